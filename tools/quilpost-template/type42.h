// A TrueType font inside PostScript (FontType 42), cut down to the glyphs of
// one code page, for printers whose resident fonts lack its letters.
#pragma once

#include <string>
#include <vector>

#include "codepage.h"

namespace qt {

// The installed TrueType font to embed (Liberation Sans, else DejaVu Sans,
// found through fontconfig); false with why in *error.
bool FindEmbedFont(std::string* path, std::string* error);

struct Type42 {
    std::string resource;  // the font's definition, ready for the prolog
    size_t glyphs = 0;     // glyphs kept
};

// The font in file bytes as a Type 42 font named fontName, its Encoding the
// code page's and its CharStrings the glyph names GlyphNames gives (with
// uniXXXX for characters that have none). False with why in *error.
bool MakeType42(const std::string& ttf, const CodePage& cp, const std::string& fontName, Type42* out,
                std::string* error);

}  // namespace qt
