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
};

std::optional<CodePage> FindCodePage(int number);
std::string KnownCodePages();  // "437, 850, …" for messages
// The code page the program runs in (PM_CODEPAGE, 850 by default); empty
// when PM_CODEPAGE names one this tool cannot write.
std::optional<CodePage> ProgramCodePage();

// The PostScript glyph name of each byte value, ".notdef" where the standard fonts have none.
std::vector<std::string> GlyphNames(const CodePage& cp);

// UTF-8 text into the code page; false with the first character it lacks in *missing.
bool ToCodePage(const CodePage& cp, const std::string& utf8, std::string* out, std::string* missing);
// Bytes in the code page as UTF-8, for messages.
std::string FromCodePage(const CodePage& cp, const std::string& bytes);

}  // namespace qt
