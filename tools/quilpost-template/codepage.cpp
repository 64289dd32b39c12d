/*
 * Maps the bytes of a fixed set of code pages to characters and glyph names, and converts text
 * between them and UTF-8. Characters come from iconv by way of Convert, names from the tables
 * here: GlyphNames takes a byte above ASCII to its code point with CodePoint and looks that up in
 * one table after another. Choosing a code page is separate: ProgramCodePage reads PM_CODEPAGE,
 * then the current folder, then the locale, and looks the number up in kCodePages.
 */
#include "codepage.h"

#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace qt {
namespace {

// One row serves the search by number, the search by PCL symbol set and the conversion. A new row
// needs a name that iconv knows, or CodePoint gives 0 for its bytes and everything above 0x7E
// becomes .notdef. KnownCodePages lists the rows in this order.
const CodePage kCodePages[] = {
    {437, "IBM437", "10U"},        {850, "IBM850", "12U"},        {858, "IBM858", "13U"},
    {819, "ISO-8859-1", "0N"},     {923, "ISO-8859-15", "9N"},    {1252, "CP1252", "19U"},
    {852, "IBM852", "17U", false}, {1250, "CP1250", "9E", false}, {866, "IBM866", "3R", false},
    {1251, "CP1251", "9R", false},
};

// Indexed by byte minus 0x20, for 0x20 to 0x7E: "A" is 0x41, so entry 33. An entry left out would
// shift all the names after it. 0x27 and 0x60 are the straight quotesingle and grave, not the
// quoteright and quoteleft that PostScript's StandardEncoding has there.
const char* const kAscii[] = {"space",       "exclam",
                              "quotedbl",    "numbersign",
                              "dollar",      "percent",
                              "ampersand",   "quotesingle",
                              "parenleft",   "parenright",
                              "asterisk",    "plus",
                              "comma",       "hyphen",
                              "period",      "slash",
                              "zero",        "one",
                              "two",         "three",
                              "four",        "five",
                              "six",         "seven",
                              "eight",       "nine",
                              "colon",       "semicolon",
                              "less",        "equal",
                              "greater",     "question",
                              "at",          "A",
                              "B",           "C",
                              "D",           "E",
                              "F",           "G",
                              "H",           "I",
                              "J",           "K",
                              "L",           "M",
                              "N",           "O",
                              "P",           "Q",
                              "R",           "S",
                              "T",           "U",
                              "V",           "W",
                              "X",           "Y",
                              "Z",           "bracketleft",
                              "backslash",   "bracketright",
                              "asciicircum", "underscore",
                              "grave",       "a",
                              "b",           "c",
                              "d",           "e",
                              "f",           "g",
                              "h",           "i",
                              "j",           "k",
                              "l",           "m",
                              "n",           "o",
                              "p",           "q",
                              "r",           "s",
                              "t",           "u",
                              "v",           "w",
                              "x",           "y",
                              "z",           "braceleft",
                              "bar",         "braceright",
                              "asciitilde"};

// Indexed by code point minus 0xA0, for 0xA0 to 0xFF: U+00E9 is entry 73, eacute. The no-break
// space and the soft hyphen share the names space and hyphen with ASCII.
const char* const kLatin1[] = {"space",
                               "exclamdown",
                               "cent",
                               "sterling",
                               "currency",
                               "yen",
                               "brokenbar",
                               "section",
                               "dieresis",
                               "copyright",
                               "ordfeminine",
                               "guillemotleft",
                               "logicalnot",
                               "hyphen",
                               "registered",
                               "macron",
                               "degree",
                               "plusminus",
                               "twosuperior",
                               "threesuperior",
                               "acute",
                               "mu",
                               "paragraph",
                               "periodcentered",
                               "cedilla",
                               "onesuperior",
                               "ordmasculine",
                               "guillemotright",
                               "onequarter",
                               "onehalf",
                               "threequarters",
                               "questiondown",
                               "Agrave",
                               "Aacute",
                               "Acircumflex",
                               "Atilde",
                               "Adieresis",
                               "Aring",
                               "AE",
                               "Ccedilla",
                               "Egrave",
                               "Eacute",
                               "Ecircumflex",
                               "Edieresis",
                               "Igrave",
                               "Iacute",
                               "Icircumflex",
                               "Idieresis",
                               "Eth",
                               "Ntilde",
                               "Ograve",
                               "Oacute",
                               "Ocircumflex",
                               "Otilde",
                               "Odieresis",
                               "multiply",
                               "Oslash",
                               "Ugrave",
                               "Uacute",
                               "Ucircumflex",
                               "Udieresis",
                               "Yacute",
                               "Thorn",
                               "germandbls",
                               "agrave",
                               "aacute",
                               "acircumflex",
                               "atilde",
                               "adieresis",
                               "aring",
                               "ae",
                               "ccedilla",
                               "egrave",
                               "eacute",
                               "ecircumflex",
                               "edieresis",
                               "igrave",
                               "iacute",
                               "icircumflex",
                               "idieresis",
                               "eth",
                               "ntilde",
                               "ograve",
                               "oacute",
                               "ocircumflex",
                               "otilde",
                               "odieresis",
                               "divide",
                               "oslash",
                               "ugrave",
                               "uacute",
                               "ucircumflex",
                               "udieresis",
                               "yacute",
                               "thorn",
                               "ydieresis"};

// Characters beyond Latin-1 that the standard Latin fonts have.
const std::map<char32_t, const char*>& Others() {
    // Built on the first call and kept, so iterators into it stay valid. U+2017, the double low
    // line, takes the name of the single underscore, so two bytes of one code page can share a
    // glyph.
    static const std::map<char32_t, const char*> names = {
        {0x0131, "dotlessi"},
        {0x0152, "OE"},
        {0x0153, "oe"},
        {0x0160, "Scaron"},
        {0x0161, "scaron"},
        {0x0178, "Ydieresis"},
        {0x017D, "Zcaron"},
        {0x017E, "zcaron"},
        {0x0192, "florin"},
        {0x02C6, "circumflex"},
        {0x02DC, "tilde"},
        {0x2013, "endash"},
        {0x2014, "emdash"},
        {0x2017, "underscore"},
        {0x2018, "quoteleft"},
        {0x2019, "quoteright"},
        {0x201A, "quotesinglbase"},
        {0x201C, "quotedblleft"},
        {0x201D, "quotedblright"},
        {0x201E, "quotedblbase"},
        {0x2020, "dagger"},
        {0x2021, "daggerdbl"},
        {0x2022, "bullet"},
        {0x2026, "ellipsis"},
        {0x2030, "perthousand"},
        {0x2039, "guilsinglleft"},
        {0x203A, "guilsinglright"},
        {0x20AC, "Euro"},
        {0x2122, "trademark"},
    };
    return names;
}

// The letters of Central Europe and of Cyrillic, as the standard glyph list
// names them (the Cyrillic ones by their afii numbers).
const std::map<char32_t, const char*>& Extended() {
    // GlyphNames searches this after Others, so a code point in both maps would keep its name from
    // there. The afii numbers do not run in step with the code points: U+0415 is afii10022 but
    // U+0416 is afii10024, as afii10023 belongs to U+0401. An offset could not replace the list.
    static const std::map<char32_t, const char*> names = {
        {0x0100, "Amacron"},       {0x0101, "amacron"},       {0x0102, "Abreve"},
        {0x0103, "abreve"},        {0x0104, "Aogonek"},       {0x0105, "aogonek"},
        {0x0106, "Cacute"},        {0x0107, "cacute"},        {0x010C, "Ccaron"},
        {0x010D, "ccaron"},        {0x010E, "Dcaron"},        {0x010F, "dcaron"},
        {0x0110, "Dcroat"},        {0x0111, "dcroat"},        {0x0118, "Eogonek"},
        {0x0119, "eogonek"},       {0x011A, "Ecaron"},        {0x011B, "ecaron"},
        {0x0139, "Lacute"},        {0x013A, "lacute"},        {0x013D, "Lcaron"},
        {0x013E, "lcaron"},        {0x0141, "Lslash"},        {0x0142, "lslash"},
        {0x0143, "Nacute"},        {0x0144, "nacute"},        {0x0147, "Ncaron"},
        {0x0148, "ncaron"},        {0x0150, "Ohungarumlaut"}, {0x0151, "ohungarumlaut"},
        {0x0154, "Racute"},        {0x0155, "racute"},        {0x0158, "Rcaron"},
        {0x0159, "rcaron"},        {0x015A, "Sacute"},        {0x015B, "sacute"},
        {0x015E, "Scedilla"},      {0x015F, "scedilla"},      {0x0162, "Tcommaaccent"},
        {0x0163, "tcommaaccent"},  {0x0164, "Tcaron"},        {0x0165, "tcaron"},
        {0x016E, "Uring"},         {0x016F, "uring"},         {0x0170, "Uhungarumlaut"},
        {0x0171, "uhungarumlaut"}, {0x0179, "Zacute"},        {0x017A, "zacute"},
        {0x017B, "Zdotaccent"},    {0x017C, "zdotaccent"},    {0x02C7, "caron"},
        {0x02D8, "breve"},         {0x02D9, "dotaccent"},     {0x02DB, "ogonek"},
        {0x02DD, "hungarumlaut"},  {0x0401, "afii10023"},     {0x0402, "afii10051"},
        {0x0403, "afii10052"},     {0x0404, "afii10053"},     {0x0405, "afii10054"},
        {0x0406, "afii10055"},     {0x0407, "afii10056"},     {0x0408, "afii10057"},
        {0x0409, "afii10058"},     {0x040A, "afii10059"},     {0x040B, "afii10060"},
        {0x040C, "afii10061"},     {0x040E, "afii10062"},     {0x040F, "afii10145"},
        {0x0410, "afii10017"},     {0x0411, "afii10018"},     {0x0412, "afii10019"},
        {0x0413, "afii10020"},     {0x0414, "afii10021"},     {0x0415, "afii10022"},
        {0x0416, "afii10024"},     {0x0417, "afii10025"},     {0x0418, "afii10026"},
        {0x0419, "afii10027"},     {0x041A, "afii10028"},     {0x041B, "afii10029"},
        {0x041C, "afii10030"},     {0x041D, "afii10031"},     {0x041E, "afii10032"},
        {0x041F, "afii10033"},     {0x0420, "afii10034"},     {0x0421, "afii10035"},
        {0x0422, "afii10036"},     {0x0423, "afii10037"},     {0x0424, "afii10038"},
        {0x0425, "afii10039"},     {0x0426, "afii10040"},     {0x0427, "afii10041"},
        {0x0428, "afii10042"},     {0x0429, "afii10043"},     {0x042A, "afii10044"},
        {0x042B, "afii10045"},     {0x042C, "afii10046"},     {0x042D, "afii10047"},
        {0x042E, "afii10048"},     {0x042F, "afii10049"},     {0x0430, "afii10065"},
        {0x0431, "afii10066"},     {0x0432, "afii10067"},     {0x0433, "afii10068"},
        {0x0434, "afii10069"},     {0x0435, "afii10070"},     {0x0436, "afii10072"},
        {0x0437, "afii10073"},     {0x0438, "afii10074"},     {0x0439, "afii10075"},
        {0x043A, "afii10076"},     {0x043B, "afii10077"},     {0x043C, "afii10078"},
        {0x043D, "afii10079"},     {0x043E, "afii10080"},     {0x043F, "afii10081"},
        {0x0440, "afii10082"},     {0x0441, "afii10083"},     {0x0442, "afii10084"},
        {0x0443, "afii10085"},     {0x0444, "afii10086"},     {0x0445, "afii10087"},
        {0x0446, "afii10088"},     {0x0447, "afii10089"},     {0x0448, "afii10090"},
        {0x0449, "afii10091"},     {0x044A, "afii10092"},     {0x044B, "afii10093"},
        {0x044C, "afii10094"},     {0x044D, "afii10095"},     {0x044E, "afii10096"},
        {0x044F, "afii10097"},     {0x0451, "afii10071"},     {0x0452, "afii10099"},
        {0x0453, "afii10100"},     {0x0454, "afii10101"},     {0x0455, "afii10102"},
        {0x0456, "afii10103"},     {0x0457, "afii10104"},     {0x0458, "afii10105"},
        {0x0459, "afii10106"},     {0x045A, "afii10107"},     {0x045B, "afii10108"},
        {0x045C, "afii10109"},     {0x045E, "afii10110"},     {0x045F, "afii10193"},
        {0x0490, "afii10050"},     {0x0491, "afii10098"},     {0x2116, "afii61352"},
    };
    return names;
}

// Converts with iconv; false when a character has no place in the target.
bool Convert(const char* to, const char* from, const std::string& in, std::string* out) {
    // iconv_open takes the target first, as this function does. When it does not know the pair,
    // out is left as it was.
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1) return false;
    // One byte of a code page becomes at most four in UTF-32, and the 16 bytes on top leave room
    // for the final flush: three bytes of input get a buffer of 28.
    out->assign(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out->data();
    size_t dstLeft = out->size();
    // The first call converts and stops with -1 at a sequence it cannot convert. The second,
    // without a source, writes out any shift state the target encoding still needs, so it must
    // come last; it is skipped after a failure.
    bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != (size_t)-1 &&
              iconv(cd, nullptr, nullptr, &dst, &dstLeft) != (size_t)-1;
    // dstLeft is the unused room: 28 bytes with 25 left are cut to 3. After a failed conversion
    // out keeps the part before the bad character.
    out->resize(out->size() - dstLeft);
    iconv_close(cd);
    return ok;
}

}  // namespace

// Gives 0 for a byte the code page leaves undefined. Byte 0 gives 0 too, but GlyphNames never asks
// for it.
char32_t CodePoint(const CodePage& cp, unsigned char byte) {
    std::string utf32;
    std::string in(1, static_cast<char>(byte));
    // Naming the byte order keeps iconv from writing a byte order mark, so one character is
    // exactly four bytes on any machine.
    if (!Convert("UTF-32LE", cp.iconvName, in, &utf32) || utf32.size() != 4) return 0;
    // Lowest byte first: 0x80 in 1252 is the euro, AC 20 00 00, so 0xAC | 0x20 << 8 is 0x20AC.
    // Without the unsigned casts, bytes from 0x80 up could turn negative and fill the higher bits.
    return static_cast<char32_t>(
        static_cast<unsigned char>(utf32[0]) | static_cast<unsigned char>(utf32[1]) << 8 |
        static_cast<unsigned char>(utf32[2]) << 16 | static_cast<unsigned char>(utf32[3]) << 24);
}

std::optional<CodePage> FindCodePage(int number) {
    for (const CodePage& cp : kCodePages)
        if (cp.number == number) return cp;
    return std::nullopt;
}

// The whole text must match, case included: "19U" finds 1252, "19u" finds nothing.
std::optional<CodePage> FindCodePageBySymbolSet(const std::string& symbolSet) {
    for (const CodePage& cp : kCodePages)
        if (symbolSet == cp.pclSymbolSet) return cp;
    return std::nullopt;
}

std::string KnownCodePages() {
    std::string s;
    for (const CodePage& cp : kCodePages) s += (s.empty() ? "" : ", ") + std::to_string(cp.number);
    return s;
}

namespace {

// The code page the program gives a settings folder here: its QUILPOST.CP,
// 850 beside a QUILPOST.INI without one, else the locale's.
int FolderCodePage() {
    if (std::FILE* f = std::fopen("QUILPOST.CP", "rb")) {
        int number = 0;
        bool read = std::fscanf(f, "%d", &number) == 1;
        std::fclose(f);
        // A QUILPOST.CP that does not start with a number means 850, and the locale is not asked.
        // The number is not checked here; ProgramCodePage looks it up.
        return read ? number : 850;
    }
    if (std::FILE* f = std::fopen("QUILPOST.INI", "rb")) {
        std::fclose(f);
        return 850;
    }
    std::string locale;
    // The first variable that is set and not empty wins; locale.empty() keeps the later ones from
    // replacing it.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* v = std::getenv(name); v && *v && locale.empty()) locale = v;
    // Cuts off territory, encoding and modifier: "pl_PL.UTF-8" becomes "pl". A name with none of
    // them stays whole, so "C" ends at 850.
    std::string language = locale.substr(0, locale.find_first_of("_.@"));
    for (const char* l : {"pl", "cs", "sk", "hu", "sl", "hr", "ro"})
        if (language == l) return 852;
    // "sr_RS@latin" gives 852 and "sr_RS" gives 866. The test needs the whole locale, as language
    // has lost its modifier.
    for (const char* l : {"ru", "uk", "bg", "sr"})
        if (language == l) return locale.find("@latin") != std::string::npos ? 852 : 866;
    return 850;
}

}  // namespace

// The two sources fail differently: text that is no number, or an unknown number, in PM_CODEPAGE
// gives nullopt, while an unknown number from the folder becomes 850. An empty variable counts as
// unset.
std::optional<CodePage> ProgramCodePage() {
    const char* env = std::getenv("PM_CODEPAGE");
    if (env == nullptr || *env == '\0') {
        std::optional<CodePage> folder = FindCodePage(FolderCodePage());
        return folder ? folder : FindCodePage(850);
    }
    std::string name = env;
    // "cp850" and "IBM850" both become "850"; "Cp850" in mixed case keeps its prefix and is
    // refused below.
    for (const char* prefix : {"IBM", "CP", "ibm", "cp"})
        if (name.rfind(prefix, 0) == 0) name = name.substr(std::strlen(prefix));
    char* end = nullptr;
    long number = std::strtol(name.c_str(), &end, 10);
    if (end == name.c_str() || *end != '\0') return std::nullopt;
    return FindCodePage(static_cast<int>(number));
}

// The result is indexed by byte. What no table names stays .notdef, as do the control bytes below
// 0x20; unicodeNames makes names from the code points for characters the tables lack.
std::vector<std::string> GlyphNames(const CodePage& cp, bool unicodeNames) {
    std::vector<std::string> names(256, ".notdef");
    for (int b = 0x20; b < 256; b++) {
        if (b < 0x7F) {
            names[b] = kAscii[b - 0x20];
            continue;
        }
        // 0x7F also gets here; its 0 is in no table, so it stays .notdef.
        char32_t u = b >= 0x80 ? CodePoint(cp, static_cast<unsigned char>(b)) : 0;
        // Goes by code point, not by byte: 0x80 in 437 is U+00C7, so entry 0xC7 - 0xA0 = 39,
        // Ccedilla. The control characters U+0080 to U+009F match no branch and stay .notdef.
        if (u >= 0xA0 && u <= 0xFF) {
            names[b] = kLatin1[u - 0xA0];
        } else if (auto it = Others().find(u); it != Others().end()) {
            names[b] = it->second;
        } else if (auto ext = Extended().find(u); ext != Extended().end()) {
            names[b] = ext->second;
        } else if (unicodeNames && u >= 0xA0 && u <= 0xFFFF) {
            // "uni", four hex digits and the closing zero fill the 8 bytes exactly, as in
            // "uni2500" for a box line. The limit of 0xFFFF above keeps it to four digits.
            char name[8];
            std::snprintf(name, sizeof name, "uni%04X", static_cast<unsigned>(u));
            names[b] = name;
        }
    }
    return names;
}

// Converts the whole text at once and goes through it by character only after a failure. missing
// is set only when the result is false; out may then hold just the beginning of the text.
bool ToCodePage(const CodePage& cp, const std::string& utf8, std::string* out, std::string* missing) {
    if (Convert(cp.iconvName, "UTF-8", utf8, out)) return true;
    // Find the first character that does not convert, for the message.
    for (size_t i = 0; i < utf8.size();) {
        // The lead byte tells the length: 0xC3 in "é" gives 2, 0xE2 in "€" gives 3. A stray
        // continuation byte counts as one and is reported itself, since it is not valid UTF-8.
        size_t n = 1;
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0xF0)
            n = 4;
        else if (c >= 0xE0)
            n = 3;
        else if (c >= 0xC0)
            n = 2;
        std::string one;
        // When the text ends inside a character, substr gives the shorter piece and iconv refuses
        // it as incomplete.
        if (!Convert(cp.iconvName, "UTF-8", utf8.substr(i, n), &one)) {
            *missing = utf8.substr(i, n);
            return false;
        }
        i += n;
    }
    *missing = "?";
    return false;
}

std::string FromCodePage(const CodePage& cp, const std::string& bytes) {
    std::string out;
    // All or nothing: with one undefined byte the result is the input unchanged, not the part
    // converted so far.
    if (Convert("UTF-8", cp.iconvName, bytes, &out)) return out;
    return bytes;
}

}  // namespace qt
