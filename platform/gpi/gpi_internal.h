// What the window system and the platform's painters know of a presentation
// space beyond the public Gpi/Win calls. Never seen by programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gpi/cairo_owner.h"
#include "os2.h"

typedef struct _cairo cairo_t;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoContext PangoContext;

namespace pm::gpi {

// Where a presentation space draws: the pixels of a top-level window and the
// place of the window in it.
struct PsTarget {
    cairo_surface_t* surface = nullptr;  // RGB24 pixels of the top-level window; the PS takes a reference
    int surfaceHeight = 0;               // in pixels, to turn PM's y upwards into the surface's y downwards
    int originX = 0, originY = 0;    // the window's lower-left corner, PM coordinates of the top-level window
    cairo_region_t* clip = nullptr;  // surface coordinates (y down); the PS takes a reference; null: no clip
    HWND hwnd = NULLHANDLE;          // the window, for its font presentation parameter
};

HPS CreatePS(const PsTarget& target);
bool DestroyPS(HPS hps);
// Pixels that are about to go away (a host's surface): the PSs on them stay
// valid but draw nothing more, and the surface is finished.
void RetireSurface(cairo_surface_t* surface);
bool IsValidPS(HPS hps);

// A PS that only measures (no pixels), in the window's font (the window
// font when none is given): text extents of what a window will draw.
HPS CreateMeasuringPS(HWND hwnd = NULLHANDLE);
// WinGetScreenPS's: it measures in the system font, the one dialog units
// come from.
HPS CreateScreenPS();

// The PS's cairo context, at surface coordinates with the clip applied.
cairo_t* Cairo(HPS hps);
// Surface coordinates of a point and a rectangle given in the window's PM
// coordinates (RECTL: left and bottom inclusive, right and top exclusive).
void ToSurface(HPS hps, LONG x, LONG y, double* sx, double* sy);
void RectToSurface(HPS hps, const RECTL& rcl, double* x, double* y, double* w, double* h);
// Narrow the clip to rcl (window coordinates) until the matching PopClip,
// which also restores the colours and font state of the PS's context.
void PushClip(HPS hps, const RECTL& rcl);
void PopClip(HPS hps);

// Colours: an RGB value (0xRRGGBB), a CLR_ index or a SYSCLR_ index to RGB.
// Values 0..15 are CLR_ indices, as in PM's default colour mode; an RGB value
// that must not be taken for an index (black is 0) carries kRgbColor.
constexpr LONG kRgbColor = 0x01000000;
inline LONG RgbColor(ULONG rgb) {
    return LONG((rgb & 0xFFFFFF) | ULONG(kRgbColor));
}
ULONG ResolveColor(LONG color);

// The system font and a PS's current font. The layout is cached; callers do
// not free it. Text given to the font services is in the process code page.
PangoFontDescription* SystemFont();
// The pango context every screen text is measured and drawn with (96 dpi,
// hint metrics on).
PangoContext* ScreenContext();
PangoLayout* Layout(HPS hps);
// Set a layout's text from code page bytes (pango wants UTF-8).
void SetLayoutText(PangoLayout* layout, const char* text, std::size_t len);
// Pixel width of text in the PS's font.
LONG TextWidth(HPS hps, const char* text, LONG len);
// Where each character of text starts when the whole text is drawn in the
// PS's font, and in offsets[len] the text's width: len + 1 values, never
// decreasing. The text is shaped once.
void TextOffsets(HPS hps, const char* text, LONG len, LONG* offsets);
// The lines of a word-breaking static in width pixels, as WinDrawText's
// DT_WORDBREAK | DT_MNEMONIC breaks them one at a time: line ends kept (CR,
// LF or CR LF), words wrapped, the blanks at a break dropped, a word longer
// than a line broken where it must.
std::vector<std::string> WrapLines(HPS hps, const std::string& text, LONG width);
// How far each byte of the process code page advances in the PS's font,
// shaped alone (control characters 0): 256 values, measured once for the
// font and kept for the life of the process. A text's sum of them leaves out
// kerning, so it measures a long text or many texts at a glance, never
// narrower than the text drawn and at most a pixel in two characters wider.
const LONG* CharAdvances(HPS hps);
// Ascent and descent of the PS's font in pixels.
void FontExtents(HPS hps, LONG* ascent, LONG* descent);

// Bitmaps and pointers loaded from images of the resource format.
struct Image {
    int cx = 0, cy = 0;
    int bitCount = 0;
    SurfaceOwner surface;  // ARGB32, premultiplied
};
HBITMAP BitmapFromImage(const unsigned char* image, std::size_t size, bool withMask);
// A pointer (icon) holds several images; the best one for a size.
HPOINTER PointerFromResource(const unsigned char* data, std::size_t size);
const Image* PointerImage(HPOINTER hptr, int cx, int cy);
bool DestroyPointerImages(HPOINTER hptr);
// The pointer's image for a size as unpremultiplied 0xAARRGGBB pixels, top
// row first (for the host's window icon); false for a bad handle.
bool PointerArgb(HPOINTER hptr, int cx, int cy, std::vector<std::uint32_t>* argb, int* outCx, int* outCy);

}  // namespace pm::gpi
