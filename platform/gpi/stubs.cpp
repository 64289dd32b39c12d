// Placeholders until the drawing layer lands; every call fails cleanly.
#include "gpi/gpi_internal.h"
#include "gpi/look.h"

namespace pm::gpi {
// Each creator in this namespace returns NULLHANDLE and IsValidPS rejects every handle, so a
// caller that checks either result stops before it draws. Functions with output pointers still
// fill them where the answer is plain geometry or a font height.
HPS CreatePS(const PsTarget&) { return NULLHANDLE; }
bool DestroyPS(HPS) { return false; }
bool IsValidPS(HPS) { return false; }
HPS CreateMeasuringPS() { return NULLHANDLE; }
cairo_t* Cairo(HPS) { return nullptr; }
// The point passes through unchanged: the handle is not read and the y axis is not flipped. Both
// outputs are written unconditionally, so neither pointer may be null.
void ToSurface(HPS, LONG x, LONG y, double* sx, double* sy) { *sx = x; *sy = y; }
// The origin is the left and bottom edge and the size is the difference of the edges, so left 10,
// bottom 20, right 110, top 70 gives x 10, y 20, w 100, h 50.
void RectToSurface(HPS, const RECTL& r, double* x, double* y, double* w, double* h) {
    *x = r.xLeft; *y = r.yBottom; *w = r.xRight - r.xLeft; *h = r.yTop - r.yBottom;
}
// A non-negative colour loses its top byte, so 0x01FF8000 becomes 0xFF8000; a negative one becomes
// 0, black.
ULONG ResolveColor(LONG color) { return color >= 0 ? ULONG(color) & 0xFFFFFF : 0; }
PangoFontDescription* SystemFont() { return nullptr; }
PangoLayout* Layout(HPS) { return nullptr; }
LONG TextWidth(HPS, const char*, LONG) { return 0; }
// TextWidth answers 0, but these heights are not zero, so a line height taken as their sum is 17.
void FontExtents(HPS, LONG* a, LONG* d) { *a = 13; *d = 4; }
HBITMAP BitmapFromImage(const unsigned char*, std::size_t, bool) { return NULLHANDLE; }
const Image* BitmapImage(HBITMAP) { return nullptr; }
HPOINTER PointerFromResource(const unsigned char*, std::size_t) { return NULLHANDLE; }
const Image* PointerImage(HPOINTER, int, int) { return nullptr; }
bool DestroyPointerImages(HPOINTER) { return false; }
// The output arguments are left untouched, so a caller must test the result before it reads them.
bool PointerArgb(HPOINTER, int, int, std::vector<std::uint32_t>*, int*, int*) { return false; }
}  // namespace pm::gpi

namespace pm::look {
void DrawBevel(HPS, const RECTL&, bool, int) {}
void DrawSunkenField(HPS, const RECTL&, LONG) {}
void DrawFocusRect(HPS, const RECTL&) {}
void DrawFrameBorder(HPS, const RECTL&, bool, bool) {}
// The metrics in this namespace return usable sizes although the drawing functions paint nothing,
// so layout built on them does not collapse to zero.
int FrameBorderWidth(bool sizeBorder) { return sizeBorder ? 4 : 3; }
LONG DrawLabel(HPS, const RECTL&, const char*, ULONG, LONG, bool) { return 0; }
void DrawPushButton(HPS, const RECTL&, const char*, unsigned, LONG) {}
void DrawCheckBox(HPS, const RECTL&, const char*, unsigned, LONG) {}
void DrawRadioButton(HPS, const RECTL&, const char*, unsigned, LONG) {}
void DrawGroupBox(HPS, const RECTL&, const char*, LONG, LONG) {}
void DrawTitleBar(HPS, const RECTL&, const char*, unsigned) {}
void DrawGlyphButton(HPS, const RECTL&, Glyph, unsigned) {}
void DrawScrollTrack(HPS, const RECTL&) {}
void DrawScrollThumb(HPS, const RECTL&, unsigned) {}
void DrawMenuBarItem(HPS, const RECTL&, const char*, unsigned) {}
void DrawMenuItem(HPS, const RECTL&, const char*, unsigned) {}
void DrawMenuSeparator(HPS, const RECTL&) {}
void DrawMenuFrame(HPS, const RECTL&) {}
void DrawListItem(HPS, const RECTL&, const char*, LONG, unsigned) {}
void DrawBoxIcon(HPS, const RECTL&, BoxIcon) {}
int TitleBarHeight() { return 22; }
int MenuBarHeight() { return 22; }
int ScrollBarWidth() { return 16; }
int MenuItemHeight() { return 22; }
}  // namespace pm::look

extern "C" {
BOOL APIENTRY WinFillRect(HPS, const RECTL*, LONG) { return FALSE; }
// Zero means that no characters were consumed. A caller that loops over lines has to stop on it,
// because its position in the text would not advance.
LONG APIENTRY WinDrawText(HPS, LONG, PCCH, PRECTL, LONG, LONG, ULONG) { return 0; }
BOOL APIENTRY WinDrawBorder(HPS, const RECTL*, LONG, LONG, LONG, LONG, ULONG) { return FALSE; }
BOOL APIENTRY WinDrawBitmap(HPS, HBITMAP, const RECTL*, const POINTL*, LONG, LONG, ULONG) { return FALSE; }
BOOL APIENTRY WinDrawPointer(HPS, LONG, LONG, HPOINTER, ULONG) { return FALSE; }
BOOL APIENTRY GpiQueryFontMetrics(HPS, LONG, PFONTMETRICS) { return FALSE; }
BOOL APIENTRY GpiSetColor(HPS, LONG) { return FALSE; }
// A colour query has no FALSE to return, so CLR_ERROR is what tells failure from a real colour.
LONG APIENTRY GpiQueryColor(HPS) { return CLR_ERROR; }
BOOL APIENTRY GpiSetBackColor(HPS, LONG) { return FALSE; }
LONG APIENTRY GpiQueryBackColor(HPS) { return CLR_ERROR; }
BOOL APIENTRY GpiSetLineType(HPS, LONG) { return FALSE; }
BOOL APIENTRY GpiMove(HPS, const POINTL*) { return FALSE; }
LONG APIENTRY GpiLine(HPS, const POINTL*) { return GPI_ERROR; }
LONG APIENTRY GpiBox(HPS, LONG, const POINTL*, LONG, LONG) { return GPI_ERROR; }
LONG APIENTRY GpiCharStringAt(HPS, const POINTL*, LONG, PCCH) { return GPI_ERROR; }
BOOL APIENTRY GpiQueryTextBox(HPS, LONG, PCCH, LONG, PPOINTL) { return FALSE; }
BOOL APIENTRY GpiDeleteBitmap(HBITMAP) { return FALSE; }
BOOL APIENTRY GpiQueryBitmapParameters(HBITMAP, PBITMAPINFOHEADER) { return FALSE; }
}
