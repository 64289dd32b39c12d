// CSV address lists (quoting as RFC 4180 has it, read by libcsv): a header
// row names the columns as address books export them; without one, the
// first six columns are the six lines.
#include <csv.h>

#include <algorithm>
#include <cstring>

#include "address/addrlist.h"

namespace addrlist {

namespace {

// What a column holds.
enum class Field {
    kNone,
    kName,
    kPrefix,
    kFirst,
    kMiddle,
    kLast,
    kSuffix,
    kCompany,
    kStreet,
    kStreet2,
    kPoBox,
    kCity,
    kRegion,
    kPostcode,
    kCountry,
    kFormatted,
};

struct FieldName {
    const char* name;  // lower case, words between single blanks
    Field field;
};

// Names without a group ("Home", "Work", "Address 1 -") in front.
const FieldName kFieldNames[] = {
    {"name", Field::kName},
    {"display name", Field::kName},
    {"full name", Field::kName},
    {"formatted name", Field::kName},
    {"name prefix", Field::kPrefix},
    {"prefix", Field::kPrefix},
    {"first name", Field::kFirst},
    {"given name", Field::kFirst},
    {"firstname", Field::kFirst},
    {"middle name", Field::kMiddle},
    {"additional name", Field::kMiddle},
    {"last name", Field::kLast},
    {"family name", Field::kLast},
    {"surname", Field::kLast},
    {"lastname", Field::kLast},
    {"name suffix", Field::kSuffix},
    {"suffix", Field::kSuffix},
    {"company", Field::kCompany},
    {"company name", Field::kCompany},
    {"organization", Field::kCompany},
    {"organisation", Field::kCompany},
    {"organization name", Field::kCompany},
    {"organisation name", Field::kCompany},
    {"address", Field::kStreet},
    {"street", Field::kStreet},
    {"street address", Field::kStreet},
    {"address 1", Field::kStreet},
    {"address1", Field::kStreet},
    {"address line 1", Field::kStreet},
    {"street 1", Field::kStreet},
    {"address 2", Field::kStreet2},
    {"address2", Field::kStreet2},
    {"address line 2", Field::kStreet2},
    {"street 2", Field::kStreet2},
    {"extended address", Field::kStreet2},
    {"po box", Field::kPoBox},
    {"city", Field::kCity},
    {"town", Field::kCity},
    {"locality", Field::kCity},
    {"region", Field::kRegion},
    {"state", Field::kRegion},
    {"province", Field::kRegion},
    {"county", Field::kRegion},
    {"state province", Field::kRegion},
    {"postcode", Field::kPostcode},
    {"post code", Field::kPostcode},
    {"postal code", Field::kPostcode},
    {"postalcode", Field::kPostcode},
    {"zip", Field::kPostcode},
    {"zipcode", Field::kPostcode},
    {"zip code", Field::kPostcode},
    {"country", Field::kCountry},
    {"country region", Field::kCountry},
    {"country name", Field::kCountry},
    {"formatted", Field::kFormatted},
};

// The groups an export puts in front of its address columns, in the order
// they are preferred when a row has more than one address.
const char* const kGroups[] = {"home", "address 1", "business", "work", "address 2", "other", "address 3"};
constexpr int kNoGroup = -1;

struct Column {
    Field field = Field::kNone;
    int group = kNoGroup;
};

// "Home ZipCode", "Address 1 - Postal Code", "E-mail 1 - Value": lower case,
// one blank between words.
std::string Normalize(const std::string& header) {
    std::string out;
    for (char ch : header) {
        auto c = static_cast<unsigned char>(ch);
        bool word = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
        if (word)
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

Field FieldOf(const std::string& name) {
    for (const FieldName& f : kFieldNames)
        if (name == f.name) return f.field;
    return Field::kNone;
}

Column ColumnOf(const std::string& header) {
    std::string name = Normalize(header);
    Column column;
    column.field = FieldOf(name);
    if (column.field != Field::kNone) return column;
    for (int g = 0; g < static_cast<int>(std::size(kGroups)); g++) {
        std::size_t n = std::strlen(kGroups[g]);
        if (name.size() > n + 1 && name.compare(0, n, kGroups[g]) == 0 && name[n] == ' ') {
            Field field = FieldOf(name.substr(n + 1));
            // A group holds address parts, not names ("Work Title" is no name).
            if (field >= Field::kStreet) return {field, g};
        }
    }
    // "Organization 1 - Name" and its like.
    if (name == "organization 1 name" || name == "organisation 1 name") return {Field::kCompany, kNoGroup};
    return column;
}

struct Reader {
    std::vector<std::vector<std::string>> rows;  // at most kMaxColumns fields each
    std::vector<std::string> row;
    std::size_t fieldsInRow = 0;
    std::size_t rowsEnded = 0;
    bool tooMany = false;
};

void OnField(void* data, std::size_t length, void* self) {
    auto* r = static_cast<Reader*>(self);
    if (r->fieldsInRow++ < kMaxColumns)
        r->row.emplace_back(static_cast<const char*>(data), data ? length : 0);
}

void OnRow(int, void* self) {
    auto* r = static_cast<Reader*>(self);
    r->fieldsInRow = 0;
    r->rowsEnded++;
    if (r->rows.size() > kMaxEntries) {  // one row past the limit marks the list truncated
        r->tooMany = true;
        r->row.clear();
        return;
    }
    r->rows.push_back(std::move(r->row));
    r->row.clear();
}

bool EmptyRow(const std::vector<std::string>& row) {
    return std::all_of(row.begin(), row.end(),
                       [](const std::string& f) { return f.find_first_not_of(" \t") == std::string::npos; });
}

// Splits the text into rows; false when a quoted field is never closed.
bool SplitRows(const std::string& utf8, char separator, Reader* reader, std::string* error) {
    struct csv_parser parser;
    // Strict: a quote out of place is reported with its line rather than
    // guessed at, and so is a quoted field that never ends.
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL);
    csv_set_delim(&parser, static_cast<unsigned char>(separator));
    // Blanks around a field are the field's: only the address lines trim them,
    // and a TAB separator must never be taken for one.
    csv_set_space_func(&parser, [](unsigned char) { return 0; });
    // The line a row starts on, for the message about an open quote.
    std::size_t line = 1, rowStartLine = 1, rowsBefore = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t end = utf8.find('\n', at);
        end = end == std::string::npos ? utf8.size() : end + 1;
        if (csv_parse(&parser, utf8.data() + at, end - at, OnField, OnRow, reader) != end - at) {
            *error = csv_error(&parser) == CSV_EPARSE
                         ? "Line " + std::to_string(line) + " has a quote where none may stand."
                         : std::string("The file cannot be read as CSV: ") +
                               csv_strerror(csv_error(&parser)) + ".";
            csv_free(&parser);
            return false;
        }
        bool blank = utf8.find_first_not_of("\r\n", at) >= end;
        if (reader->rowsEnded != rowsBefore || (blank && rowStartLine == line)) {
            rowsBefore = reader->rowsEnded;
            rowStartLine = line + 1;
        }
        line++;
        at = end;
    }
    bool closed = csv_fini(&parser, OnField, OnRow, reader) == 0;
    csv_free(&parser);
    if (!closed) {
        *error = "A quoted field that starts on line " + std::to_string(rowStartLine) + " is never closed.";
        return false;
    }
    return true;
}

bool IsHeader(const std::vector<Column>& columns) {
    return std::count_if(columns.begin(), columns.end(),
                         [](const Column& c) { return c.field != Field::kNone; }) >= 2;
}

// A field as one line: the line breaks of a quoted field become ", ".
std::string Clean(const std::string& s) {
    std::string out;
    bool gap = false;
    for (char c : s) {
        if (c == '\r' || c == '\n') {
            gap = true;
            continue;
        }
        if (gap && !out.empty()) out += ", ";
        gap = false;
        out += c;
    }
    std::size_t b = out.find_first_not_of(" \t"), e = out.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : out.substr(b, e - b + 1);
}

// The fields of a row under a header. The address comes from the first
// group (home before work) that has a street, a city or a label.
RawEntry EntryFromRow(const std::vector<std::string>& row, const std::vector<Column>& columns) {
    std::string name, prefix, first, middle, last, suffix;
    Parts parts;
    std::vector<Parts> groups(std::size(kGroups) + 1);  // the last: columns of no group
    auto groupOf = [&](int g) -> Parts& { return groups[g == kNoGroup ? std::size(kGroups) : g]; };
    for (std::size_t k = 0; k < row.size() && k < columns.size(); k++) {
        std::string value = columns[k].field == Field::kFormatted ? row[k] : Clean(row[k]);
        if (Clean(value).empty()) continue;
        Parts& p = groupOf(columns[k].group);
        switch (columns[k].field) {
            case Field::kNone:
                break;
            case Field::kName:
                name = value;
                break;
            case Field::kPrefix:
                prefix = value;
                break;
            case Field::kFirst:
                first = value;
                break;
            case Field::kMiddle:
                middle = value;
                break;
            case Field::kLast:
                last = value;
                break;
            case Field::kSuffix:
                suffix = value;
                break;
            case Field::kCompany:
                parts.company = value;
                break;
            case Field::kStreet:
                p.street = value;
                break;
            case Field::kStreet2:
                p.street2 = value;
                break;
            case Field::kPoBox:
                p.street2 = p.street2.empty() ? value : p.street2;
                break;
            case Field::kCity:
                p.city = value;
                break;
            case Field::kRegion:
                p.region = value;
                break;
            case Field::kPostcode:
                p.postcode = value;
                break;
            case Field::kCountry:
                p.country = value;
                break;
            case Field::kFormatted: {
                std::size_t at = 0;
                while (at <= value.size()) {
                    std::size_t nl = value.find('\n', at);
                    if (nl == std::string::npos) nl = value.size();
                    p.formatted.push_back(Clean(value.substr(at, nl - at)));
                    at = nl + 1;
                }
                break;
            }
        }
    }
    for (const Parts& g : groups) {
        if (g.street.empty() && g.city.empty() && g.formatted.empty()) continue;
        std::string company = parts.company;
        parts = g;
        parts.company = company;
        break;
    }
    if (name.empty()) {
        for (const std::string* piece : {&prefix, &first, &middle, &last, &suffix}) {
            if (piece->empty()) continue;
            if (!name.empty()) name += ' ';
            name += *piece;
        }
    }
    parts.name = name;
    RawEntry entry;
    entry.lines = ComposeLines(parts);
    if (parts.street.empty() && parts.city.empty() && parts.formatted.empty()) entry.flags |= kNoAddress;
    return entry;
}

}  // namespace

bool ReadCsv(const std::string& utf8, std::vector<RawEntry>* out, std::string* error) {
    Reader reader;
    if (!SplitRows(utf8, DetectSeparator(utf8), &reader, error)) return false;
    std::vector<Column> columns;
    if (!reader.rows.empty())
        for (const std::string& header : reader.rows[0]) columns.push_back(ColumnOf(header));
    bool header = IsHeader(columns);
    for (std::size_t r = header ? 1 : 0; r < reader.rows.size(); r++) {
        const std::vector<std::string>& row = reader.rows[r];
        if (EmptyRow(row)) continue;
        if (header) {
            RawEntry entry = EntryFromRow(row, columns);
            if (!entry.lines.empty()) out->push_back(std::move(entry));
            continue;
        }
        RawEntry entry;
        for (std::size_t k = 0; k < row.size() && k < kLines; k++) entry.lines.push_back(Clean(row[k]));
        while (!entry.lines.empty() && entry.lines.back().empty()) entry.lines.pop_back();
        for (std::size_t k = kLines; k < row.size(); k++)
            if (!Clean(row[k]).empty()) entry.flags |= kExtraLines;
        out->push_back(std::move(entry));
    }
    if (reader.tooMany) out->resize(kMaxEntries + 1);  // marks the list truncated
    return true;
}

}  // namespace addrlist
