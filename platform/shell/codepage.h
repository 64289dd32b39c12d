// The process code page (PM_CODEPAGE, default 850) and the host's UTF-8.
// Text inside the platform and the program is one byte a character in the
// process code page; it is converted only at the host boundary.
#pragma once

#include <string>

namespace pm::cp {

// The process code page number (850 unless PM_CODEPAGE names another, or
// UseCodePage chose one).
int CodePage();

// Makes codePage the process code page, from now on, for text converted
// from then on; false, with nothing changed, when it is no code page the
// process can use (as ChooseCodePage refuses). 0 names the current one.
bool UseCodePage(int codePage);

// Whether the process can use the code page (0: the current one).
bool IsUsable(int codePage);

// One byte of code page `from` as a byte of code page `to` (0: the process
// code page). False when `to` lacks the character: *out is then its
// one-letter stand-in, or '?'; or when either is no usable code page.
bool TranslateChar(int from, int to, unsigned char in, unsigned char* out);

// The code page a PM_CODEPAGE setting asks for (null or "": the default),
// and its iconv name. A setting that is no number, names a code page iconv
// does not know, or one whose characters take more than one byte gives the
// default and, in *complaint, what was wrong (said on standard error).
int ChooseCodePage(const char* setting, std::string* charset, std::string* complaint);

// Code page bytes to UTF-8. Every byte has a character, so nothing is lost.
std::string ToUtf8(const char* bytes, std::size_t length);
inline std::string ToUtf8(const std::string& bytes) {
    return ToUtf8(bytes.data(), bytes.size());
}

// UTF-8 to code page bytes. A character the code page lacks becomes its
// stand-in ("EUR" for the euro sign, "L" for Ł, '"' for “) and, where it has
// none (CJK, emoji), "?", so that the text shows that something was there;
// *lossy tells whether anything was changed. Invalid UTF-8 bytes are
// dropped. Control characters pass unchanged.
std::string FromUtf8(const std::string& utf8, bool* lossy = nullptr);

// One UTF-8 character to one code page byte; false when the code page lacks it.
bool CharFromUtf8(const char* utf8, unsigned char* out);

// What typing one UTF-8 character types: its code page byte, or its
// stand-in (one or more bytes); false when it has neither.
bool TypedFromUtf8(const char* utf8, std::string* bytes);

// An ASCII stand-in of a character, or null (the table of translit.cpp).
const char* AsciiStandIn(char32_t c);

}  // namespace pm::cp
