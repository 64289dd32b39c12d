/*
 * Converts text between UTF-8 and a handful of single-byte code pages, and works out which
 * PostScript glyph each byte of such a page draws. Everything rests on one table of pages and on
 * Convert, which opens and closes its own iconv descriptor for each call, so calls share no
 * conversion state. Glyph names come from going byte to Unicode to name, which spares a separate
 * glyph table for each page. A caller first gets a CodePage from a number or from the environment
 * and then passes it to the conversions.
 */
#include "codepage.h"

#include <iconv.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace qt {
namespace {

// The second column goes to iconv_open as it stands. A name iconv does not know makes each Convert
// for that page fail, and GlyphNames would then leave its upper half at ".notdef". The order here
// is also the order in which KnownCodePages lists the numbers.
const CodePage kCodePages[] = {
    {437, "IBM437", "10U"},    {850, "IBM850", "12U"},     {858, "IBM858", "13U"},
    {819, "ISO-8859-1", "0N"}, {923, "ISO-8859-15", "9N"}, {1252, "CP1252", "19U"},
};

// Indexed by byte minus 0x20, so the 95 entries must stay in code order from space (0x20) to
// asciitilde (0x7E). Bytes 0x27 and 0x60 are the straight quotesingle and grave, unlike in
// PostScript's StandardEncoding, which has curly quotes there.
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

// Indexed by code point minus 0xA0, with 96 entries up to ydieresis at 0xFF. Two entries reuse a
// plain glyph: the no-break space (0xA0) is drawn as space and the soft hyphen (0xAD) as hyphen.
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
    // Keyed by Unicode value, not by byte, so one entry serves each page that has the character.
    // The Euro, for example, is byte 0xD5 in 858 and 0x80 in 1252. The double low line (0x2017) is
    // drawn with the single underscore.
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

// Converts with iconv; false when a character has no place in the target.
bool Convert(const char* to, const char* from, const std::string& in, std::string* out) {
    // A descriptor is opened for each call, and *out is left as it was if iconv does not know one
    // of the names.
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1) return false;
    // Room for the widest result, four bytes of UTF-32 for each input byte, with some to spare.
    // The buffer is not enlarged later, so a target needing more than that would make the
    // conversion fail.
    out->assign(in.size() * 4 + 16, '\0');
    // iconv takes a non-const pointer to its input but only reads through it.
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out->data();
    size_t dstLeft = out->size();
    // The second call, without input, writes out whatever a stateful encoding still holds back. A
    // count of zero or more is success; only -1 is a failure.
    bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != (size_t)-1 &&
              iconv(cd, nullptr, nullptr, &dst, &dstLeft) != (size_t)-1;
    // Cuts the buffer to what was written. One byte converted to UTF-32LE starts with 20 bytes of
    // room, leaves 16 and so ends with 4. After a failure, *out holds what was converted before
    // the stop.
    out->resize(out->size() - dstLeft);
    iconv_close(cd);
    return ok;
}

// The Unicode value of one byte, or 0 when the page assigns it none. Zero works as "no character"
// because GlyphNames finds no name for it in either table.
char32_t CodePoint(const CodePage& cp, unsigned char byte) {
    std::string utf32;
    std::string in(1, static_cast<char>(byte));
    // Naming the byte order keeps iconv from putting a byte order mark in front, so one character
    // is exactly four bytes.
    if (!Convert("UTF-32LE", cp.iconvName, in, &utf32) || utf32.size() != 4) return 0;
    // Assembled lowest byte first: 0xD5 in page 858 gives AC 20 00 00, that is 0x20AC. The casts
    // to unsigned char stop bytes from 0x80 up being sign-extended into the higher bits.
    return static_cast<char32_t>(
        static_cast<unsigned char>(utf32[0]) | static_cast<unsigned char>(utf32[1]) << 8 |
        static_cast<unsigned char>(utf32[2]) << 16 | static_cast<unsigned char>(utf32[3]) << 24);
}

}  // namespace

// Matches the number exactly and returns a copy of the row, whose two strings are literals and so
// stay valid for the whole run.
std::optional<CodePage> FindCodePage(int number) {
    for (const CodePage& cp : kCodePages)
        if (cp.number == number) return cp;
    return std::nullopt;
}

std::string KnownCodePages() {
    std::string s;
    for (const CodePage& cp : kCodePages) s += (s.empty() ? "" : ", ") + std::to_string(cp.number);
    return s;
}

// An unset or empty variable means 850, while one that is set but not understood gives nullopt
// rather than the default, so the caller can tell the two apart.
std::optional<CodePage> ProgramCodePage() {
    const char* env = std::getenv("PM_CODEPAGE");
    if (env == nullptr || *env == '\0') return FindCodePage(850);
    std::string name = env;
    // "IBM850", "cp850" and "850" all end up as "850". Only all-capital and all-small prefixes are
    // recognised, so "Cp850" fails at the number below.
    for (const char* prefix : {"IBM", "CP", "ibm", "cp"})
        if (name.rfind(prefix, 0) == 0) name = name.substr(std::strlen(prefix));
    char* end = nullptr;
    long number = std::strtol(name.c_str(), &end, 10);
    // Refuses a value with no digits, such as "IBM" alone, and one with text after the number.
    // "ISO-8859-1" is refused too; that page is reached as 819.
    if (end == name.c_str() || *end != '\0') return std::nullopt;
    return FindCodePage(static_cast<int>(number));
}

// Returns 256 names, indexed by byte value. Bytes below 0x20 keep ".notdef", as does each later
// byte for which no name is found.
std::vector<std::string> GlyphNames(const CodePage& cp) {
    std::vector<std::string> names(256, ".notdef");
    for (int b = 0x20; b < 256; b++) {
        // All the pages in the table agree with ASCII in this range, so no conversion is needed.
        if (b < 0x7F) {
            names[b] = kAscii[b - 0x20];
            continue;
        }
        // 0x7F is a control character and gets 0 without a conversion.
        char32_t u = b >= 0x80 ? CodePoint(cp, static_cast<unsigned char>(b)) : 0;
        // In page 850 byte 0x82 is U+00E9, index 0x49, which is "eacute". The ISO pages map 0x80
        // to 0x9F to control codes below 0xA0, so those fall through and stay ".notdef".
        if (u >= 0xA0 && u <= 0xFF) {
            names[b] = kLatin1[u - 0xA0];
        } else if (auto it = Others().find(u); it != Others().end()) {
            names[b] = it->second;
        }
    }
    return names;
}

// Tries the whole text at once and looks at single characters only after that fails. On failure
// *out may hold a partial result and must not be used.
bool ToCodePage(const CodePage& cp, const std::string& utf8, std::string* out, std::string* missing) {
    if (Convert(cp.iconvName, "UTF-8", utf8, out)) return true;
    // Find the first character that does not convert, for the message.
    for (size_t i = 0; i < utf8.size();) {
        // The lead byte tells how long the UTF-8 sequence is: 0xC3 starts two bytes, 0xE2 three,
        // 0xF0 four. A stray continuation byte counts as one, fails to convert and is reported
        // itself. At the end of the text substr shortens a cut-off sequence, which fails in the
        // same way.
        size_t n = 1;
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0xF0)
            n = 4;
        else if (c >= 0xE0)
            n = 3;
        else if (c >= 0xC0)
            n = 2;
        std::string one;
        if (!Convert(cp.iconvName, "UTF-8", utf8.substr(i, n), &one)) {
            *missing = utf8.substr(i, n);
            return false;
        }
        i += n;
    }
    *missing = "?";
    // Reached when each character converts alone though the whole did not; *missing is still set,
    // so the message has something to show.
    return false;
}

// Falls back to the bytes unchanged when they do not convert, so a message still shows something,
// though it may then not be valid UTF-8.
std::string FromCodePage(const CodePage& cp, const std::string& bytes) {
    std::string out;
    if (Convert("UTF-8", cp.iconvName, bytes, &out)) return out;
    return bytes;
}

}  // namespace qt
