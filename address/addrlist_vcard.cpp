// vCard address lists (versions 2.1, 3.0 and 4.0): one address per card,
// from FN (or N), ORG and the card's preferred ADR.
#include <iconv.h>

#include <algorithm>
#include <cstring>

#include "address/addrlist.h"

namespace addrlist {

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

struct Property {
    std::string name;                 // lower case, without its group
    std::vector<std::string> params;  // lower case "type=home", "charset=utf-8", bare "home"
    std::string value;                // as written: still escaped, still encoded

    bool Has(const char* param) const {
        return std::find(params.begin(), params.end(), param) != params.end();
    }
    std::string Param(const char* key) const {
        std::size_t n = std::strlen(key);
        for (const std::string& p : params)
            if (p.size() > n && p.compare(0, n, key) == 0 && p[n] == '=') return p.substr(n + 1);
        return {};
    }
    // TYPE=home, TYPE="home,postal", TYPE=home;TYPE=pref, or a bare HOME (2.1).
    bool HasType(const char* type) const {
        if (Has(type)) return true;
        std::string want = type;
        for (const std::string& p : params) {
            if (p.compare(0, 5, "type=") != 0) continue;
            std::string list = p.substr(5);
            list.erase(std::remove(list.begin(), list.end(), '"'), list.end());
            for (std::size_t at = 0; at <= list.size();) {
                std::size_t comma = list.find(',', at);
                if (comma == std::string::npos) comma = list.size();
                if (list.compare(at, comma - at, want) == 0) return true;
                at = comma + 1;
            }
        }
        return false;
    }
    bool QuotedPrintable() const {
        return Has("quoted-printable") || Lower(Param("encoding")) == "quoted-printable";
    }
};

// Content lines with their folding undone: a line that starts with a blank
// or a TAB goes on the line before; a quoted-printable value that ends in
// "=" goes on in the next line.
std::vector<std::string> Unfold(const std::string& text) {
    std::vector<std::string> lines;
    bool softBreak = false;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (softBreak && !lines.empty()) {
            lines.back().pop_back();  // the "="
            lines.back() += line;
        } else if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) {
            lines.back() += line.substr(1);
        } else {
            lines.push_back(line);
        }
        const std::string& last = lines.empty() ? line : lines.back();
        std::string head = Lower(last.substr(0, last.find(':')));
        softBreak = !last.empty() && last.back() == '=' && head.find("quoted-printable") != std::string::npos;
    }
    return lines;
}

bool ParseLine(const std::string& line, Property* p) {
    // The name and its parameters end at the first ':' outside double quotes.
    bool quoted = false;
    std::size_t colon = std::string::npos;
    std::vector<std::size_t> semicolons;
    for (std::size_t k = 0; k < line.size(); k++) {
        if (line[k] == '"') quoted = !quoted;
        if (quoted) continue;
        if (line[k] == ';') semicolons.push_back(k);
        if (line[k] == ':') {
            colon = k;
            break;
        }
    }
    if (colon == std::string::npos) return false;
    std::size_t nameEnd = semicolons.empty() ? colon : semicolons[0];
    p->name = Lower(line.substr(0, nameEnd));
    std::size_t dot = p->name.rfind('.');
    if (dot != std::string::npos) p->name.erase(0, dot + 1);
    p->params.clear();
    semicolons.push_back(colon);
    for (std::size_t k = 0; k + 1 < semicolons.size(); k++)
        p->params.push_back(Lower(line.substr(semicolons[k] + 1, semicolons[k + 1] - semicolons[k] - 1)));
    p->value = line.substr(colon + 1);
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string DecodeQuotedPrintable(const std::string& s) {
    std::string out;
    for (std::size_t k = 0; k < s.size(); k++) {
        if (s[k] == '=' && k + 2 < s.size() && HexDigit(s[k + 1]) >= 0 && HexDigit(s[k + 2]) >= 0) {
            out += static_cast<char>(HexDigit(s[k + 1]) * 16 + HexDigit(s[k + 2]));
            k += 2;
        } else if (s[k] == '=' && k + 1 == s.size()) {
            // a soft break at the very end
        } else {
            out += s[k];
        }
    }
    return out;
}

// Bytes of a quoted-printable value in the card's CHARSET to UTF-8. An
// unknown or missing charset takes UTF-8 where the bytes are UTF-8, else Latin-1.
std::string ToUtf8(const std::string& bytes, const std::string& charset) {
    std::string name = charset;
    name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
    if (!name.empty() && Lower(name) != "utf-8") {
        iconv_t cd = iconv_open("UTF-8", name.c_str());
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            std::string copy = bytes, out(bytes.size() * 4 + 4, '\0');
            char* in = copy.data();
            char* o = out.data();
            std::size_t inLeft = copy.size(), outLeft = out.size();
            bool ok = iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<std::size_t>(-1);
            iconv_close(cd);
            if (ok) {
                out.resize(out.size() - outLeft);
                return out;
            }
        }
    }
    return ValidUtf8(bytes) ? bytes : Latin1ToUtf8(bytes);
}

// The value's components split at ';' (for ADR, N and ORG), each with its
// escapes undone: "\n" a line break, "\," "\;" "\\" the character itself.
std::vector<std::string> Components(const std::string& value, bool split) {
    std::vector<std::string> parts(1);
    for (std::size_t k = 0; k < value.size(); k++) {
        char c = value[k];
        if (c == '\\' && k + 1 < value.size()) {
            char n = value[++k];
            parts.back() += (n == 'n' || n == 'N') ? '\n' : n;
        } else if (c == ';' && split) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

std::string Value(const Property& p) {
    if (!p.QuotedPrintable()) return p.value;
    return ToUtf8(DecodeQuotedPrintable(p.value), p.Param("charset"));
}

std::string Clean(std::string s) {
    // A list value ("Main Street,Building 4") reads as one line.
    for (char& c : s)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    std::size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::string CommaList(const std::string& s) {
    std::string out;
    for (std::size_t at = 0; at <= s.size();) {
        std::size_t comma = s.find(',', at);
        if (comma == std::string::npos) comma = s.size();
        std::string piece = Clean(s.substr(at, comma - at));
        if (!piece.empty()) out += (out.empty() ? "" : ", ") + piece;
        at = comma + 1;
    }
    return out;
}

// The ADR to print: one marked preferred (TYPE=pref, PREF=1), then postal,
// then home, then the first of the card.
int AdrRank(const Property& p) {
    bool pref = p.HasType("pref") || p.Param("pref") == "1";
    return (pref ? 4 : 0) + (p.HasType("postal") ? 2 : 0) + (p.HasType("home") ? 1 : 0);
}

struct Card {
    std::string fn, n, org;
    std::vector<Property> adrs;
};

RawEntry EntryOf(const Card& card) {
    Parts parts;
    parts.name = Clean(card.fn);
    if (parts.name.empty() && !card.n.empty()) {
        // N: family; given; additional; prefix; suffix
        std::vector<std::string> n = Components(card.n, true);
        n.resize(5);
        for (int k : {3, 1, 2, 0, 4}) {
            std::string piece = CommaList(n[k]);
            if (!piece.empty()) parts.name += (parts.name.empty() ? "" : " ") + piece;
        }
    }
    if (!card.org.empty()) parts.company = Clean(Components(card.org, true)[0]);
    RawEntry entry;
    const Property* best = nullptr;
    for (const Property& adr : card.adrs)
        if (!best || AdrRank(adr) > AdrRank(*best)) best = &adr;
    if (best) {
        // ADR: post office box; extended address; street; locality; region; postal code; country
        std::vector<std::string> a = Components(Value(*best), true);
        a.resize(7);
        parts.street = CommaList(a[2]);
        parts.street2 = CommaList(a[1]);
        if (parts.street2.empty()) parts.street2 = CommaList(a[0]);
        parts.city = CommaList(a[3]);
        parts.region = CommaList(a[4]);
        parts.postcode = CommaList(a[5]);
        parts.country = CommaList(a[6]);
    }
    entry.lines = ComposeLines(parts);
    if (!best || (parts.street.empty() && parts.city.empty() && parts.postcode.empty()))
        entry.flags |= kNoAddress;
    return entry;
}

}  // namespace

bool ReadVCard(const std::string& utf8, std::vector<RawEntry>* out, std::string* error) {
    Card card;
    int depth = 0;  // an AGENT card inside a 2.1 card is not an address of its own
    bool sawCard = false;
    Property p;
    for (const std::string& line : Unfold(utf8)) {
        if (!ParseLine(line, &p)) continue;
        std::string value = Lower(Clean(p.value));
        if (p.name == "begin" && value == "vcard") {
            if (depth++ == 0) card = Card();
            sawCard = true;
            continue;
        }
        if (p.name == "end" && value == "vcard" && depth > 0) {
            if (--depth == 0 && out->size() <= kMaxEntries) {
                RawEntry entry = EntryOf(card);
                if (!entry.lines.empty()) out->push_back(std::move(entry));
            }
            continue;
        }
        if (depth != 1) continue;
        if (p.name == "fn")
            card.fn = Components(Value(p), false)[0];
        else if (p.name == "n")
            card.n = Value(p);
        else if (p.name == "org")
            card.org = Value(p);
        else if (p.name == "adr" && card.adrs.size() < 64)
            card.adrs.push_back(p);
    }
    if (!sawCard) {
        *error = "The file holds no vCard.";
        return false;
    }
    return true;
}

}  // namespace addrlist
