// The code pages a template's text can be in: conversion and glyph names.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qt {

struct CodePage {
    int number = 850;
    const char* iconvName = "IBM850";
    const char* pclSymbolSet = "12U";  // the PCL 5 symbol set of the same characters
    // The standard fonts a PostScript printer has (the 35 of level 2) hold
    // every letter of the code page; false where they lack some (ogonek
    // letters, Cyrillic), so that a font is embedded unless told otherwise.
    bool residentFontsSuffice = true;
};

std::optional<CodePage> FindCodePage(int number);
// The code page of a PCL 5 symbol set ("17U"), if it is one of ours.
std::optional<CodePage> FindCodePageBySymbolSet(const std::string& symbolSet);
std::string KnownCodePages();  // "437, 850, …" for messages
// The code page the program runs in (PM_CODEPAGE, 850 by default); empty
// when PM_CODEPAGE names one this tool cannot write.
std::optional<CodePage> ProgramCodePage();

// The PostScript glyph name of each byte value, ".notdef" where the
// standard glyph list has none; with unicodeNames, "uniXXXX" there instead
// (the names of an embedded font's own glyphs).
std::vector<std::string> GlyphNames(const CodePage& cp, bool unicodeNames = false);
// The character of a byte, 0 when the code page leaves it undefined.
char32_t CodePoint(const CodePage& cp, unsigned char byte);

// UTF-8 text into the code page; false with the first character it lacks in *missing.
bool ToCodePage(const CodePage& cp, const std::string& utf8, std::string* out, std::string* missing);
// Bytes in the code page as UTF-8, for messages.
std::string FromCodePage(const CodePage& cp, const std::string& bytes);

}  // namespace qt
