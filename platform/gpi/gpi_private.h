// What the files of the drawing layer share among themselves.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <list>
#include <string>
#include <unordered_map>

#include "gpi/gpi_internal.h"

namespace pm::gpi {

// A font the layer has set up: its description, a reused layout and its
// metrics in whole pixels (hint metrics are on, so they are integers).
struct Font {
    PangoFontDescription* desc = nullptr;
    PangoLayout* layout = nullptr;
    int pointSize = 10;
    bool bold = false;
    LONG ascent = 0, descent = 0;
    LONG aveCharWidth = 0, maxCharInc = 0, emHeight = 0, xHeight = 0;
    bool widthMeasured = false;  // aveCharWidth: see AverageCharWidth
    LONG advances[256] = {};     // see CharAdvances
    bool advancesMeasured = false;
    LONG lowerAscent = 0, lowerDescent = 0, externalLeading = 0;
    LONG underlinePos = 0, underlineSize = 1, strikeoutPos = 0, strikeoutSize = 1;
    std::string family;
    // Layouts already shaped, by their UTF-8 text, the most recently used
    // first: a repaint draws the same texts again, and shaping is most of
    // what drawing a text costs.
    struct Shaped {
        PangoLayout* layout;
        std::list<std::string>::iterator age;
        // The text's coverage (A8), made when it is drawn a second time, and
        // its top-left corner from the layout's origin.
        SurfaceOwner mask;
        int maskX = 0, maskY = 0;
        int draws = 0;
    };
    std::unordered_map<std::string, Shaped> shaped;
    std::list<std::string> shapedAge;
};

// The font's average character width, measured the first time it is asked for.
LONG AverageCharWidth(Font* f);

// The font's layout of the text (in the process code page), shaped once and
// kept for the next time; valid until the next call for this font.
PangoLayout* ShapedLayout(Font* font, const char* text, std::size_t len);
Font::Shaped* ShapedEntry(Font* font, const char* text, std::size_t len);
// The coverages kept for texts drawn again hold at most this many bytes in
// all; the least recently drawn texts of the font give theirs up first.
constexpr std::size_t kMaskBudget = 8u << 20;
// Keeps the mask for the entry when it fits the budget.
bool KeepMask(Font* font, Font::Shaped* shaped, SurfaceOwner mask);
std::size_t KeptMaskBytes();

struct Ps;
// PM's y grows upward from the window's lower edge, a surface's rows
// downward from its top: these two are where drawing turns one into the
// other. The turn is its own inverse, so SurfaceEdgeY(ps, 0) is also the PM
// y of the surface's top edge.
// The surface y of the horizontal edge at PM y (the line between two rows).
double SurfaceEdgeY(const Ps* ps, double y);
// The surface row of PM's pixel row y (the row just above the edge at y).
long SurfaceRow(const Ps* ps, long y);

struct Ps {
    Ps() = default;
    Ps(const Ps&) = delete;
    Ps& operator=(const Ps&) = delete;
    // The context goes first: it holds a reference to the surface.
    ~Ps() {
        if (cairo) cairo_destroy(cairo);
    }

    SurfaceOwner surface;
    cairo_t* cairo = nullptr;  // drawn through with Context(), which sets its clip
    int surfaceHeight = 0;
    int surfaceWidth = 0;
    int originX = 0, originY = 0;
    HWND hwnd = NULLHANDLE;
    bool measuring = false;
    Font* font = nullptr;
    LONG color = CLR_DEFAULT;
    LONG backColor = CLR_DEFAULT;
    LONG lineType = LINETYPE_DEFAULT;
    POINTL pos{0, 0};
    // Where the PS may draw, in surface pixels: its window's visible part
    // (null: anywhere) and the rectangles PushClip narrowed it to, each
    // within the one before. Solid fills write the pixels themselves within
    // these, so every clip change goes through PushClip and PopClip.
    RegionOwner clip;
    std::vector<cairo_rectangle_int_t> narrowed;
    // Whether cairo clips to the visible part (first) and to each narrowed
    // rectangle: most windows only fill, so cairo is told only when drawn
    // through.
    std::vector<bool> clipApplied{false};
    // The surface's pixels when one PM pixel is one surface pixel (no
    // scale), else null and every fill goes through cairo.
    std::uint32_t* pixels = nullptr;
    int pixelsPerRow = 0;
};

inline double SurfaceEdgeY(const Ps* ps, double y) {
    return double(ps->surfaceHeight) - (double(ps->originY) + y);
}
inline long SurfaceRow(const Ps* ps, long y) {
    return long(ps->surfaceHeight) - (long(ps->originY) + y) - 1;
}

// The PS behind a handle, or nullptr after recording PMERR_INVALID_HPS.
Ps* LookupPS(HPS hps);
// Surface coordinates beyond this are cut or skipped: cairo's fixed-point
// numbers end near 2^23.
constexpr double kFarAway = 4194304.0;

// Record an error for WinGetLastError.
void Fail(ERRORID error);

// Fonts.
Font* FontFor(const std::string& family, int pointSize, bool bold);
// The screen PS's font, whose metrics give dialog units.
Font* SystemFontEntry();
// The font of windows that name none.
Font* WindowFontEntry();
// The font a window's PP_FONTNAMESIZE names ("10.Helv"), or the window font.
Font* FontOfWindow(HWND hwnd);
// Parse "size.face" into a family and size; false when it names no font.
bool ParseFontNameSize(const char* text, std::string* family, int* pointSize, bool* bold);
// Code page text to UTF-8 that pango accepts.
std::string Utf8(const char* text, std::size_t len);

// The PS's cairo context with the PS's clip in force. Take it anew after a
// PushClip: the narrower clip is set when it is asked for.
cairo_t* Context(Ps* ps);

// Colour helpers.
bool IsValidColor(LONG color);
ULONG ResolveBackColor(LONG color);
void SetSource(cairo_t* cr, ULONG rgb);

// Fill a rectangle of the PS's window coordinates (exclusive right/top).
void FillRect(Ps* ps, const RECTL& rcl, ULONG rgb);
// PushClip and PopClip for a PS at hand.
void PushClip(Ps* ps, const RECTL& rcl);
void PopClip(Ps* ps);
// Fill pixels x0..x1, y0..y1 inclusive (window coordinates).
void FillPixels(Ps* ps, LONG x0, LONG y0, LONG x1, LONG y1, ULONG rgb);

// The window manager's services this layer reads.
ULONG SysColor(LONG sysclr);
bool WindowFontNameSize(HWND hwnd, char* buf, ULONG cb);

}  // namespace pm::gpi

namespace pm::gpi {

// Text with PM's "~" mnemonic marker taken out: the bytes to draw and the
// index of the byte to underline (-1 for none). "~~" is a tilde.
struct Label {
    std::string text;
    int mnemonic = -1;
};
Label StripMnemonic(const char* text, std::size_t len);
// Width in pixels of code page text in a font.
LONG MeasureText(Font* font, const char* text, std::size_t len);
// Draw code page text with the left end of its baseline at the window point
// (x, y), underlining the byte at index underline (-1: none).
void DrawTextAt(Ps* ps, LONG x, LONG y, const std::string& text, int underline, ULONG rgb);

}  // namespace pm::gpi
