// Address lists: decoding a file, choosing its reader, and turning what the
// readers found into six code page lines with their marks.
#include "address/addrlist.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace addrlist {

namespace {

// Turns the bytes of an address file into entries of code page lines, with marks for what was
// changed, too long or left out. Load reads the file within the size limit and passes its bytes
// and bare name to Parse. Parse decodes them to UTF-8, picks a format, has the matching reader
// append raw entries, and sends their lines through FinishLine. ComposeLines works on the readers'
// side: it turns named parts into ordered lines before Parse sees them. No state is shared;
// failures travel back as text in the list's error.
void AppendUtf8(std::string* out, char32_t c) {
    if (c < 0x80) {
        *out += static_cast<char>(c);
    } else if (c < 0x800) {
        *out += static_cast<char>(0xC0 | (c >> 6));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out += static_cast<char>(0xE0 | (c >> 12));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (c >> 18));
        *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool ValidUtf8(const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        unsigned char c = *p;
        // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4
        // is 14, so three. A stray continuation byte such as 0x80 gives 0 and fails.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Must come before the loop below, which reads p[1] to p[n - 1] without a further check of
        // the end.
        if (n == 0 || static_cast<std::size_t>(end - p) < n) return false;
        char32_t v = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; k < n; k++) {
            if ((p[k] & 0xC0) != 0x80) return false;
            v = (v << 6) | (p[k] & 0x3F);
        }
        // The smallest value that needs each length, indexed by n. C0 80 decodes to 0, which is
        // below 0x80, and so is refused as overlong.
        static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (v < kLeast[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
        p += n;
    }
    return true;
}

// Cannot fail, as each Latin-1 byte is its own code point: E9 becomes C3 A9. The cast to unsigned
// char keeps bytes from 0x80 up from turning into huge values where char is signed.
std::string Latin1ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) AppendUtf8(&out, static_cast<unsigned char>(c));
    return out;
}

namespace {

// Starts at from, so the caller can step over the byte-order mark. An odd byte at the end is
// dropped.
std::string Utf16ToUtf8(const std::string& bytes, std::size_t from, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](std::size_t at) -> char32_t {
        auto b0 = static_cast<unsigned char>(bytes[at]), b1 = static_cast<unsigned char>(bytes[at + 1]);
        return bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
    };
    for (std::size_t at = from; at + 1 < bytes.size(); at += 2) {
        char32_t c = unit(at);
        if (c >= 0xD800 && c <= 0xDBFF && at + 3 < bytes.size()) {
            char32_t low = unit(at + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The low half is
                // stepped over here, on top of the loop's own step.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
            }
        }
        // Without this the output would not be valid UTF-8, and DecodeText would read all of it
        // again as Latin-1.
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;  // a lone surrogate
        AppendUtf8(&out, c);
    }
    return out;
}

// A text file has no NUL and few other control bytes in its first 8 KB.
bool LooksBinary(const std::string& utf8) {
    std::size_t n = std::min<std::size_t>(utf8.size(), 8192), controls = 0;
    for (std::size_t k = 0; k < n; k++) {
        auto c = static_cast<unsigned char>(utf8[k]);
        if (c == 0) return true;
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F) controls++;
    }
    // More than one control byte in twenty: of 100 bytes, 5 pass and 6 do not. An empty text
    // passes, as 0 is not above 0.
    return controls * 20 > n;
}

std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n\f\v"), e = s.find_last_not_of(" \t\r\n\f\v");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Changes A to Z alone, whatever the locale, so the bytes of longer UTF-8 characters stay whole;
// an accented capital keeps its case.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// How the lines below the street go, by country.
enum class Order {
    kCityRegionPostcode,  // "Springfield, IL 62704" (US, Canada, Australia)
    kPostcodeCity,        // "75008 Paris" (most of Europe)
    kPostcodeCityRegion,  // "00144 Roma RM"
    kCityThenPostcode,    // "LONDON" then "SW1A 1AA" (UK)
};

struct CountryRule {
    const char* names;  // lower case, '|' between the names and codes a file may use
    Order order;
};

const CountryRule kCountries[] = {
    {"us|usa|united states|united states of america|u.s.a.|ca|can|canada|au|aus|australia",
     Order::kCityRegionPostcode},
    {"gb|uk|united kingdom|great britain|england|scotland|wales|northern ireland", Order::kCityThenPostcode},
    {"it|ita|italy|italia", Order::kPostcodeCityRegion},
    {"de|deu|germany|deutschland|at|aut|austria|österreich|ch|che|switzerland|schweiz|suisse|fr|fra|france|"
     "es|esp|spain|españa|nl|nld|netherlands|nederland|be|bel|belgium|belgië|belgique|lu|luxembourg|"
     "dk|dnk|denmark|danmark|se|swe|sweden|sverige|no|nor|norway|norge|fi|fin|finland|suomi|"
     "pl|pol|poland|polska|cz|cze|czech republic|czechia|česko|sk|slovakia|pt|prt|portugal|"
     "hu|hungary|magyarország|si|slovenia|hr|croatia|hrvatska|gr|greece|is|iceland|li|liechtenstein|"
     "ru|russia|ua|ukraine|ro|romania|bg|bulgaria|rs|serbia|tr|turkey|türkiye|br|brazil|brasil|"
     "mx|mexico|méxico|ar|argentina",
     Order::kPostcodeCity},
};

// Compares whole names between the bars, lengths first, so "us" does not match the front of "usa".
// After the last name the step lands on the terminator and ends the loop.
bool NamesCountry(const char* names, const std::string& country) {
    std::string want = Lower(country);
    for (const char* at = names; *at;) {
        const char* bar = std::strchr(at, '|');
        std::size_t n = bar ? static_cast<std::size_t>(bar - at) : std::strlen(at);
        if (want.size() == n && want.compare(0, n, at, n) == 0) return true;
        at += n + (bar ? 1 : 0);
    }
    return false;
}

// The country's order; without a country, a region suggests the American
// order and its absence the European one.
Order OrderFor(const Parts& p) {
    for (const CountryRule& rule : kCountries)
        if (!p.country.empty() && NamesCountry(rule.names, Trim(p.country))) return rule.order;
    // Also reached for a country that is not in the table: its region alone then decides.
    return p.region.empty() ? Order::kPostcodeCity : Order::kCityRegionPostcode;
}

// Skips empty parts, so a missing one leaves no stray separator behind.
std::string Join(std::initializer_list<std::string> parts, const char* between) {
    std::string out;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!out.empty()) out += between;
        out += part;
    }
    return out;
}

std::vector<std::string> CityLines(const Parts& p) {
    switch (OrderFor(p)) {
        case Order::kCityRegionPostcode:
            // The inner Join makes "IL 62704", the outer one puts the city and a comma in front.
            // Without a city the line is just "IL 62704".
            return {Join({p.city, Join({p.region, p.postcode}, " ")}, ", ")};
        case Order::kPostcodeCity:
            return {Join({p.postcode, p.city}, " ")};
        case Order::kPostcodeCityRegion:
            return {Join({p.postcode, p.city, p.region}, " ")};
        case Order::kCityThenPostcode:
            // One line each; empty ones are dropped by the add in ComposeLines.
            return {p.city, p.region, p.postcode};
    }
    return {};
}

// A line as the code page has it: stand-ins for what it lacks, no control
// characters (an entry field never holds one).
std::string FinishLine(const std::string& utf8, ToCodePage toCodePage, unsigned* flags) {
    // Tabs become blanks before the conversion, so they do not count as a loss the way other
    // control characters do.
    bool lossy = false;
    std::string spaced = utf8;
    for (char& c : spaced)
        if (c == '\t') c = ' ';
    std::string bytes = toCodePage(spaced, &lossy);
    std::string clean;
    clean.reserve(bytes.size());
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F)
            lossy = true;
        else
            clean += ch;
    }
    if (lossy) *flags |= kReplaced;
    // Counted in code page bytes after the conversion. The line is marked but not cut. The marks
    // are ORed in, so those of the reader and of earlier lines remain.
    if (clean.size() > kLineMax) *flags |= kLongLine;
    return clean;
}

// The extension must be given in lower case, since only the name's end is lowered.
bool EndsWith(const std::string& name, const char* ext) {
    std::size_t n = std::strlen(ext);
    return name.size() >= n && Lower(name.substr(name.size() - n)) == ext;
}

bool StartsVCard(const std::string& utf8) {
    std::size_t at = utf8.find_first_not_of(" \t\r\n");
    return at != std::string::npos && Lower(utf8.substr(at, 11)) == "begin:vcard";
}

// CSV when at least two of the first lines have the same number of separators.
bool LooksLikeCsv(const std::string& utf8) {
    // The separators are counted with no regard to quotes, over at most ten lines that are not
    // blank.
    char sep = DetectSeparator(utf8);
    std::size_t lines = 0, agreeing = 0, first = 0;
    for (std::size_t at = 0; at < utf8.size() && lines < 10;) {
        std::size_t end = utf8.find('\n', at);
        if (end == std::string::npos) end = utf8.size();
        std::string line = Trim(utf8.substr(at, end - at));
        at = end + 1;
        if (line.empty()) continue;
        std::size_t count = static_cast<std::size_t>(std::count(line.begin(), line.end(), sep));
        if (lines++ == 0)
            first = count;
        else if (count == first && count > 0)
            agreeing++;
    }
    // A lone line with a separator is enough. Otherwise at least half of the lines after the first
    // must agree with it: of nine, 5 suffice (10 >= 9) and 4 do not (8 < 9).
    return first > 0 && (lines == 1 || agreeing * 2 >= lines - 1);
}

}  // namespace

bool DecodeText(const std::string& bytes, std::string* utf8, std::string* error) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    if (bytes.size() >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF)
        *utf8 = bytes.substr(3);
    else if (bytes.size() >= 2 && b(0) == 0xFF && b(1) == 0xFE)
        *utf8 = Utf16ToUtf8(bytes, 2, false);
    else if (bytes.size() >= 2 && b(0) == 0xFE && b(1) == 0xFF)
        *utf8 = Utf16ToUtf8(bytes, 2, true);
    else if (ValidUtf8(bytes))
        *utf8 = bytes;
    else
        *utf8 = Latin1ToUtf8(bytes);
    // Only the first branch can bring invalid text here, as the others check it or build it valid.
    if (!ValidUtf8(*utf8)) *utf8 = Latin1ToUtf8(*utf8);  // a UTF-8 mark in front of something else
    // This also refuses UTF-16 without a mark when it holds plain letters: it passes as UTF-8, but
    // every other byte is NUL.
    if (LooksBinary(*utf8)) {
        *error = "The file is not a text file.";
        return false;
    }
    return true;
}

// May return more than six lines: a British address with all its parts gives eight. Parse keeps
// the first six and sets kExtraLines.
std::vector<std::string> ComposeLines(const Parts& p) {
    std::vector<std::string> lines;
    auto add = [&](const std::string& s) {
        std::string t = Trim(s);
        if (!t.empty()) lines.push_back(t);
    };
    add(p.name);
    // The same text in both, whatever its case, is printed once.
    if (Lower(Trim(p.company)) != Lower(Trim(p.name))) add(p.company);
    // The label is used only when street, city and postcode are all missing. Its lines are
    // compared with all lines added so far, so a line repeated within the label goes too.
    if (p.street.empty() && p.city.empty() && p.postcode.empty() && !p.formatted.empty()) {
        // A label often repeats the name and the company.
        for (const std::string& line : p.formatted)
            if (std::none_of(lines.begin(), lines.end(),
                             [&](const std::string& l) { return Lower(l) == Lower(Trim(line)); }))
                add(line);
        return lines;
    }
    add(p.street);
    add(p.street2);
    for (const std::string& line : CityLines(p)) add(line);
    add(p.country);
    return lines;
}

char DetectSeparator(const std::string& utf8) {
    const char kCandidates[] = {'\t', ';', ','};
    std::vector<std::array<std::size_t, 3>> counts;
    bool quoted = false;
    std::array<std::size_t, 3> line{};
    for (std::size_t at = 0; at < utf8.size() && counts.size() < 20; at++) {
        char c = utf8[at];
        // A doubled quote inside a quoted field flips this twice and so changes nothing.
        // Separators and line breaks within quotes are not counted.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n') {
            // Lines without any candidate are left out, so a blank line or a plain title does not
            // become the first line that the others are measured against.
            if (line != std::array<std::size_t, 3>{}) counts.push_back(line);
            line = {};
        }
        for (int k = 0; k < 3; k++)
            if (c == kCandidates[k]) line[k]++;
    }
    // The last line may have no line break to close it.
    if (line != std::array<std::size_t, 3>{}) counts.push_back(line);
    if (counts.empty()) return ',';
    // The one that splits the most lines as it splits the first, then the
    // one that splits them most often.
    int best = 2;
    std::size_t bestAlike = 0, bestCount = 0;
    for (int k = 0; k < 3; k++) {
        std::size_t first = counts[0][k], alike = 0;
        if (first == 0) continue;
        // The first line counts as alike with itself. For "a;b,c" and "d;e", the semicolon scores
        // 2 and the comma 1, so the semicolon wins. On a full tie the earlier candidate stays:
        // TAB, then semicolon, then comma.
        for (const auto& c : counts) alike += c[k] == first;
        if (alike > bestAlike || (alike == bestAlike && first > bestCount)) {
            best = k;
            bestAlike = alike;
            bestCount = first;
        }
    }
    return kCandidates[best];
}

Format DetectFormat(const std::string& utf8, const std::string& fileName) {
    if (StartsVCard(utf8) || EndsWith(fileName, ".vcf") || EndsWith(fileName, ".vcard"))
        return Format::kVCard;
    if (EndsWith(fileName, ".csv") || EndsWith(fileName, ".tsv")) return Format::kCsv;
    if (EndsWith(fileName, ".txt")) return Format::kText;
    return LooksLikeCsv(utf8) ? Format::kCsv : Format::kText;
}

List Parse(const std::string& bytes, const std::string& fileName, ToCodePage toCodePage) {
    List list;
    std::string utf8;
    if (!DecodeText(bytes, &utf8, &list.error)) return list;
    list.format = DetectFormat(utf8, fileName);
    std::vector<RawEntry> raw;
    bool read = list.format == Format::kCsv     ? ReadCsv(utf8, &raw, &list.error)
                : list.format == Format::kVCard ? ReadVCard(utf8, &raw, &list.error)
                                                : ReadText(utf8, &raw, &list.error);
    if (!read) return list;
    // ReadCsv hands over one entry more than the limit when it had to stop, which is what sets
    // truncated here.
    if (raw.size() > kMaxEntries) {
        raw.resize(kMaxEntries);
        list.truncated = true;
    }
    list.entries.reserve(raw.size());
    for (const RawEntry& r : raw) {
        Entry entry;
        // Starts from the reader's marks: ReadCsv without a header keeps six columns itself and
        // reports further ones by its own kExtraLines.
        entry.flags = r.flags;
        std::size_t n = std::min(r.lines.size(), kLines);
        if (r.lines.size() > kLines) entry.flags |= kExtraLines;
        bool any = false;
        for (std::size_t k = 0; k < n; k++) {
            entry.lines[k] = FinishLine(r.lines[k], toCodePage, &entry.flags);
            any |= !entry.lines[k].empty();
        }
        if (any) list.entries.push_back(std::move(entry));  // not one of only control characters
    }
    if (list.entries.empty()) list.error = "The file holds no address.";
    return list;
}

List Load(const std::string& path, ToCodePage toCodePage) {
    List list;
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; the test for a regular
    // file then turns it away. fstat asks about the opened descriptor, so the answer holds for the
    // very file that is read.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        // The message is built before close, which could change errno.
        list.error = std::string("The file cannot be read: ") + std::strerror(errno) + ".";
        if (fd >= 0) close(fd);
        return list;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        list.error = "This is not a regular file.";
        return list;
    }
    std::string bytes;
    std::size_t have = 0;
    // The size said is only a start: a file that grows while it is read is
    // still read no further than one byte past the limit.
    bool tooLarge = static_cast<unsigned long long>(st.st_size) > kMaxFileBytes;
    // The spare byte lets a file of the stated size reach its end without growing the buffer: the
    // next read has room and returns 0. It also gives an empty file a buffer to read into.
    bytes.resize(tooLarge ? 0 : static_cast<std::size_t>(st.st_size) + 1);
    while (!tooLarge) {
        // A full buffer of 11 bytes grows to 11 * 2 + 4096 = 4118. At the cap of limit plus one
        // the loop has already ended through tooLarge, so this always adds room, and read is not
        // asked for 0 bytes, which would look like the end.
        if (have == bytes.size()) bytes.resize(std::min(bytes.size() * 2 + 4096, kMaxFileBytes + 1));
        ssize_t n = read(fd, &bytes[have], bytes.size() - have);
        // A signal came before any data; the read is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            list.error = std::string("The file cannot be read: ") + std::strerror(errno) + ".";
            close(fd);
            return list;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
        // A file of exactly the limit is accepted; one byte more is refused.
        tooLarge = have > kMaxFileBytes;
    }
    close(fd);
    if (tooLarge) {
        list.error = "The file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB.";
        return list;
    }
    // Cuts off the unused zero bytes, which LooksBinary could otherwise take for NULs in the file.
    bytes.resize(have);
    std::size_t slash = path.find_last_of('/');
    return Parse(bytes, slash == std::string::npos ? path : path.substr(slash + 1), toCodePage);
}

}  // namespace addrlist
