// Address lists: the addresses of a CSV file, a vCard file or a plain text
// file, each as six lines in the process code page. No window is touched
// here; the conversion to the code page is handed in, so the readers can be
// tested and fuzzed alone.
#ifndef QUILPOST_ADDRLIST_H
#define QUILPOST_ADDRLIST_H

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace addrlist {

constexpr std::size_t kLines = 6;
constexpr std::size_t kLineMax = 50;              // characters an address line prints
constexpr std::size_t kMaxFileBytes = 32u << 20;  // larger files are refused, not read
constexpr std::size_t kMaxEntries = 50000;        // addresses kept from one file: a list box holds them all
constexpr std::size_t kMaxColumns = 4096;         // CSV columns looked at

// What the list shows beside an address.
enum Flag : unsigned {
    kReplaced = 1,    // characters the code page lacks became stand-ins, or control characters went
    kLongLine = 2,    // a line is longer than kLineMax; only its start prints
    kExtraLines = 4,  // the source had more than six lines; the rest is left out
    kNoAddress = 8,   // a name alone (a vCard without ADR, a row without street or city)
};

enum class Format { kCsv, kVCard, kText };

struct Entry {
    std::array<std::string, kLines> lines;  // code page bytes, empty lines at the end
    unsigned flags = 0;
};

struct List {
    Format format = Format::kText;
    std::vector<Entry> entries;
    std::string error;       // why nothing could be read; empty when the file was read
    bool truncated = false;  // more than kMaxEntries addresses: the rest is left out
};

// UTF-8 to the code page; *lossy tells whether a character became a stand-in.
using ToCodePage = std::string (*)(const std::string& utf8, bool* lossy);

// The parts of one postal address, in UTF-8, before they become lines.
struct Parts {
    std::string name, company, street, street2, city, region, postcode, country;
    std::vector<std::string> formatted;  // a ready label, used when no street or city is known
};

// --- the pieces, exposed for their tests

// The file's bytes as UTF-8: a UTF-8 or UTF-16 byte-order mark decides, then
// valid UTF-8 stays as it is, anything else is read as Latin-1. False, with
// *error, for a file that is no text at all.
bool DecodeText(const std::string& bytes, std::string* utf8, std::string* error);
bool ValidUtf8(const std::string& bytes);
std::string Latin1ToUtf8(const std::string& bytes);
// The lines of an address in the order of its country's envelopes.
std::vector<std::string> ComposeLines(const Parts& parts);
// CSV's field separator: ',', ';' or TAB, whichever splits the first lines alike.
char DetectSeparator(const std::string& utf8);

// Each reader appends entries of UTF-8 lines (flags kExtraLines, kNoAddress).
struct RawEntry {
    std::vector<std::string> lines;
    unsigned flags = 0;
};
bool ReadCsv(const std::string& utf8, std::vector<RawEntry>* out, std::string* error);
bool ReadVCard(const std::string& utf8, std::vector<RawEntry>* out, std::string* error);
bool ReadText(const std::string& utf8, std::vector<RawEntry>* out, std::string* error);

// --- the whole

// Which reader a file takes: a vCard by its first line, else by the name's
// extension (.csv, .tsv, .vcf, .vcard, .txt), else CSV when the first lines
// split alike at a separator, else text.
Format DetectFormat(const std::string& utf8, const std::string& fileName);
// The addresses of a file's bytes.
List Parse(const std::string& bytes, const std::string& fileName, ToCodePage toCodePage);
// The conversion of the clipboard (WinCpTranslateString), for Parse and Load.
std::string ToProcessCodePage(const std::string& utf8, bool* lossy);
// The addresses of a file: at most kMaxFileBytes are read, and only from a
// regular file.
List Load(const std::string& path, ToCodePage toCodePage);

}  // namespace addrlist

#endif
