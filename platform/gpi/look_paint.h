// Pixel primitives the painter's files share (window coordinates of the PS).
#pragma once

#include <initializer_list>

#include "gpi/gpi_private.h"
#include "gpi/look.h"

namespace pm::look::paint {

using gpi::Ps;

struct Scheme {
    ULONG face, light, dark, black, window, windowText, disabledText;
};
Scheme Colors();

void Fill(Ps* ps, LONG x0, LONG y0, LONG x1, LONG y1, ULONG rgb);  // exclusive right/top
inline void Fill(Ps* ps, const RECTL& r, ULONG rgb) {
    Fill(ps, r.xLeft, r.yBottom, r.xRight, r.yTop, rgb);
}
// One ring of a rectangle: topLeft on the top and left sides, bottomRight on
// the bottom and right ones (the corners top-right and bottom-left belong to
// bottomRight).
void Ring(Ps* ps, const RECTL& r, ULONG topLeft, ULONG bottomRight);
RECTL Inset(const RECTL& r, LONG d);

// A picture drawn from rows of characters, top row first, with its top-left
// pixel at (x, yTop - 1); each character maps to a colour, ' ' leaves the
// pixel alone.
struct Ink {
    char key;
    ULONG rgb;
};
void Pixmap(Ps* ps, LONG x, LONG yTop, std::initializer_list<const char*> rows,
            std::initializer_list<Ink> inks);

// Text with "~" mnemonics in a rectangle; returns the width of the text.
// The extent of the text drawn goes to *extent when given.
LONG Text(Ps* ps, HPS hps, const RECTL& r, const char* text, ULONG dtFlags, ULONG rgb,
          RECTL* extent = nullptr);

// Dotted rectangle, every other pixel, the dots fixed to the surface so
// that neighbouring rectangles line up.
void Dotted(Ps* ps, const RECTL& r, ULONG rgb);

}  // namespace pm::look::paint
