// Text: WinDrawText's one line at a time, GpiCharStringAt and text boxes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gpi/gpi_private.h"

namespace pm::gpi {
namespace {

// Halves and rounds down, where plain C++ division would round towards zero: 3 gives 1, but -3
// gives -2. Negative values arise when a text is larger than the rectangle it is centred in.
LONG FloorHalf(LONG v) {
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

// Averages each channel on its own, so a carry cannot spill into the neighbouring one: 0xFF0000
// with 0x0000FF gives 0x7F007F. The top byte of both colours is ignored.
ULONG Mix(ULONG a, ULONG b) {
    ULONG r = (((a >> 16) & 0xFF) + ((b >> 16) & 0xFF)) / 2;
    ULONG g = (((a >> 8) & 0xFF) + ((b >> 8) & 0xFF)) / 2;
    ULONG bl = ((a & 0xFF) + (b & 0xFF)) / 2;
    return (r << 16) | (g << 8) | bl;
}

// A CR LF pair counts as one line end of 2 bytes, a lone CR or LF as 1, and any other byte or the
// end of the text as 0. A CR in the last position counts as 1, as nothing beyond len is read.
std::size_t LineEndLength(const char* text, std::size_t at, std::size_t len) {
    if (at >= len) return 0;
    if (text[at] == '\r') return (at + 1 < len && text[at + 1] == '\n') ? 2 : 1;
    if (text[at] == '\n') return 1;
    return 0;
}

// The two lengths differ whenever something is skipped without being drawn: the first is what to
// measure and draw, the second how far the caller moves on.
struct Piece {
    std::size_t length = 0;    // bytes drawn from the start of the text
    std::size_t consumed = 0;  // bytes used, with the line end or the blanks at a break
};

// Measures the text as it will appear: mnemonic marks are stripped first, since they take no room.
// All fit tests in FirstLine go through here, so the break agrees with what is drawn later.
LONG DisplayWidth(Font* font, const char* text, std::size_t len, bool mnemonic) {
    if (!mnemonic) return MeasureText(font, text, len);
    Label l = StripMnemonic(text, len);
    return MeasureText(font, l.text.data(), l.text.size());
}

// The part of the text that goes on the first line: up to the first line
// end, or with word breaking as many whole words as fit in the width.
Piece FirstLine(Font* font, const char* text, std::size_t len, bool wordBreak, LONG width, bool mnemonic) {
    std::size_t lineLen = 0;
    while (lineLen < len && text[lineLen] != '\r' && text[lineLen] != '\n') ++lineLen;
    // For "ab\r\ncd" this is length 2 and consumed 4.
    Piece whole{lineLen, lineLen + LineEndLength(text, lineLen, len)};
    // The width matters only with word breaking; without it a long line is returned whole and left
    // to the clip.
    if (!wordBreak || DisplayWidth(font, text, lineLen, mnemonic) <= width) return whole;

    // Prefix widths grow with the prefix: search the word ends, and within
    // a word too long for the line its characters, by halving.
    std::vector<std::size_t> ends;
    // A word end is a position just after a non-blank that is followed by a blank or the end of
    // the line: "ab  cd" gives 2 and 6. Runs of blanks add no entries, and a line of blanks alone
    // gives none.
    for (std::size_t i = 1; i <= lineLen; ++i)
        if ((i == lineLen || text[i] == ' ') && text[i - 1] != ' ') ends.push_back(i);
    auto fits = [&](std::size_t n) { return DisplayWidth(font, text, n, mnemonic) <= width; };
    std::size_t best = 0, lo = 0, hi = ends.size();
    // Every end before lo is known to fit and every end from hi on is known not to, so best
    // finishes as the longest run of whole words that fits.
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (fits(ends[mid])) {
            best = ends[mid];
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    if (best == 0) {
        // A word wider than the line is broken where it must be; at least one
        // character goes on each line, so a caller's loop always ends.
        std::size_t first = 1, last = ends.empty() ? lineLen : ends[0];
        // Accepted without a test, so one byte is taken even when the width is zero or negative.
        // The search then looks for a longer prefix, up to the end of the first word, or of the
        // line if it has only blanks.
        best = 1;
        while (first <= last) {
            std::size_t mid = (first + last) / 2;
            if (fits(mid)) {
                best = mid;
                first = mid + 1;
            } else {
                last = mid - 1;
            }
        }
    }
    // Blanks at the break are consumed but not drawn, so the next line starts with a word: "ab
    // cd" broken after "ab" gives length 2 and consumed 5.
    std::size_t next = best;
    while (next < lineLen && text[next] == ' ') ++next;
    // If only blanks were left, the line end goes with them; otherwise the next call would find it
    // first and return an extra empty line.
    if (next == lineLen) next += LineEndLength(text, lineLen, len);
    return Piece{best, next};
}

}  // namespace

// A doubled mark becomes one literal '~'. The first single mark that has a character after it sets
// the mnemonic, a byte offset into the stripped text; other single marks are dropped. "Sa~ve ~~"
// becomes "Save ~" with mnemonic 2.
Label StripMnemonic(const char* text, std::size_t len) {
    Label l;
    l.text.reserve(len);
    for (std::size_t i = 0; i < len; ++i) {
        if (text[i] != '~') {
            l.text += text[i];
            continue;
        }
        if (i + 1 < len && text[i + 1] == '~') {
            l.text += '~';
            ++i;
        } else if (i + 1 < len && l.mnemonic < 0) {
            l.mnemonic = int(l.text.size());
        }
    }
    return l;
}

const LONG* CharAdvances(HPS hps) {
    static const LONG none[256] = {};
    Ps* ps = LookupPS(hps);
    if (!ps) return none;
    Font* font = ps->font;
    if (!font->advancesMeasured) {
        int w = 0, h = 0;
        for (int c = 0x20; c < 256; ++c) {
            if (c == 0x7F) continue;
            char ch = char(c);
            SetLayoutText(font->layout, &ch, 1);
            pango_layout_get_pixel_size(font->layout, &w, &h);
            font->advances[c] = w;
        }
        font->advancesMeasured = true;
    }
    return font->advances;
}

// The result is the logical width, so trailing blanks count. Null or empty text returns before any
// shaping, which WinDrawText relies on when it is given no text.
LONG MeasureText(Font* font, const char* text, std::size_t len) {
    if (!text || len == 0) return 0;
    int w = 0, h = 0;
    pango_layout_get_pixel_size(ShapedLayout(font, text, len), &w, &h);
    return w;
}

namespace {

constexpr int kMaskPadding = 4;           // room around the extents for antialiased edges
constexpr int kLargestMask = 512 * 1024;  // pixels; a longer text is drawn glyph by glyph

// The smallest part of an A8 mask that holds all its coverage (at least a
// pixel), copied out; its top-left corner goes to *x, *y.
SurfaceOwner TrimmedCoverage(cairo_surface_t* mask, int* x, int* y) {
    const unsigned char* data = cairo_image_surface_get_data(mask);
    int stride = cairo_image_surface_get_stride(mask), w = cairo_image_surface_get_width(mask),
        h = cairo_image_surface_get_height(mask);
    // The box starts inside out, so the first covered pixel sets all four sides. The right and
    // bottom sides are exclusive.
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            if (data[std::ptrdiff_t(row) * stride + col] != 0) {
                x0 = std::min(x0, col);
                x1 = std::max(x1, col + 1);
                y0 = std::min(y0, row);
                y1 = std::max(y1, row + 1);
            }
    // Nothing was covered, as with a text of blanks. One transparent pixel is kept, since the
    // caller needs a surface to store.
    if (x1 <= x0) x0 = y0 = 0, x1 = y1 = 1;
    SurfaceOwner tight(cairo_image_surface_create(CAIRO_FORMAT_A8, x1 - x0, y1 - y0));
    unsigned char* out = cairo_image_surface_get_data(tight.get());
    int outStride = cairo_image_surface_get_stride(tight.get());
    // Row by row, because the narrower surface may have a different stride.
    for (int row = y0; row < y1; ++row)
        std::memcpy(out + std::ptrdiff_t(row - y0) * outStride, data + std::ptrdiff_t(row) * stride + x0,
                    std::size_t(x1 - x0));
    // The pixels were written directly and not through cairo, which must be told so before it uses
    // the surface as a source.
    cairo_surface_mark_dirty(tight.get());
    *x += x0;
    *y += y0;
    return tight;
}

// The coverage of a text drawn a second time (a repaint draws the same
// texts again): compositing the colour through one mask costs a fraction of
// compositing every glyph anew, and gives the same pixels, as cairo itself
// adds the glyphs of a text into one mask before compositing it. Null the
// first time, or for a text too large to keep or that the budget cannot hold.
cairo_surface_t* CoverageOf(Font* font, Font::Shaped* shaped) {
    if (shaped->mask || ++shaped->draws < 2) return shaped->mask.get();
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(shaped->layout, &ink, &logical);
    int x0 = std::min(ink.x, logical.x) - kMaskPadding, y0 = std::min(ink.y, logical.y) - kMaskPadding;
    int x1 = std::max(ink.x + ink.width, logical.x + logical.width) + kMaskPadding;
    int y1 = std::max(ink.y + ink.height, logical.y + logical.height) + kMaskPadding;
    if (std::int64_t(x1 - x0) * (y1 - y0) > kLargestMask) return nullptr;
    SurfaceOwner mask(cairo_image_surface_create(CAIRO_FORMAT_A8, x1 - x0, y1 - y0));
    cairo_t* cr = cairo_create(mask.get());
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_move_to(cr, -x0, -y0);
    pango_cairo_show_layout(cr, shaped->layout);
    bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (!drawn) return nullptr;
    cairo_surface_flush(mask.get());
    if (!KeepMask(font, shaped, TrimmedCoverage(mask.get(), &x0, &y0))) {
        shaped->draws = 0;
        return nullptr;
    }
    shaped->maskX = x0;
    shaped->maskY = y0;
    return shaped->mask.get();
}

}  // namespace

void DrawTextAt(Ps* ps, LONG x, LONG y, const std::string& text, int underline, ULONG rgb) {
    if (ps->measuring || text.empty()) return;
    Font::Shaped* shaped = ShapedEntry(ps->font, text.data(), text.size());
    PangoLayout* layout = shaped->layout;
    double sx = double(ps->originX) + x;
    double baseline = SurfaceEdgeY(ps, y);
    if (std::abs(sx) > kFarAway || std::abs(baseline) > kFarAway) return;
    int layoutBaseline = PANGO_PIXELS(pango_layout_get_baseline(layout));
    cairo_t* cr = Context(ps);
    cairo_save(cr);
    SetSource(cr, rgb);
    // The mask is in whole pixels: only where a PM pixel is a surface pixel.
    cairo_surface_t* coverage = ps->pixels ? CoverageOf(ps->font, shaped) : nullptr;
    if (coverage) {
        cairo_mask_surface(cr, coverage, sx + shaped->maskX, baseline - layoutBaseline + shaped->maskY);
    } else {
        cairo_move_to(cr, sx, baseline - layoutBaseline);
        pango_cairo_show_layout(cr, layout);
    }
    if (underline >= 0 && std::size_t(underline) < text.size()) {
        int index = int(Utf8(text.data(), std::size_t(underline)).size());
        PangoRectangle pos;
        pango_layout_index_to_pos(layout, index, &pos);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_rectangle(cr, sx + PANGO_PIXELS(pos.x), baseline + ps->font->underlinePos,
                        std::max(1, PANGO_PIXELS(pos.width)), ps->font->underlineSize);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

std::vector<std::string> WrapLines(HPS hps, const std::string& text, LONG width) {
    std::vector<std::string> lines;
    Ps* ps = LookupPS(hps);
    if (!ps) return {text};
    for (std::size_t done = 0; done < text.size();) {
        Piece piece = FirstLine(ps->font, text.data() + done, text.size() - done, true, width, true);
        lines.push_back(text.substr(done, piece.length));
        done += piece.consumed;
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

}  // namespace pm::gpi

using namespace pm::gpi;

extern "C" {

// Draws or measures one line and returns the bytes consumed. A caller handles longer text by
// advancing by that count and calling again with the rectangle moved.
LONG APIENTRY WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                          ULONG flCmd) {
    Ps* ps = LookupPS(hps);
    if (!ps) return 0;
    if (!prcl) {
        Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
    // A negative count means a zero-terminated string; null text becomes length 0 first, so strlen
    // never sees a null pointer.
    if (!lpchText) cchText = 0;
    std::size_t len = cchText < 0 ? std::strlen(lpchText) : std::size_t(cchText);
    Font* font = ps->font;
    const bool mnemonic = flCmd & DT_MNEMONIC;
    const RECTL rc = *prcl;
    if (flCmd & DT_TEXTATTRS) {
        clrFore = ps->color;
        clrBack = ps->backColor;
    }
    ULONG fg = ResolveColor(clrFore);
    ULONG bg = ResolveBackColor(clrBack);

    Piece piece = FirstLine(font, lpchText, len, flCmd & DT_WORDBREAK, rc.xRight - rc.xLeft, mnemonic);
    Label label =
        mnemonic ? StripMnemonic(lpchText, piece.length) : Label{std::string(lpchText, piece.length), -1};
    LONG width = MeasureText(font, label.text.data(), label.text.size());
    LONG lineHeight = font->ascent + font->descent;

    // Text wider than the rectangle overhangs both sides when centred: width 10 and text 13 gives
    // FloorHalf(-3), so it starts 2 pixels to the left of the rectangle and ends 1 past the right.
    LONG x = rc.xLeft;
    if (flCmd & DT_CENTER)
        x = rc.xLeft + FloorHalf(rc.xRight - rc.xLeft - width);
    else if (flCmd & DT_RIGHT)
        x = rc.xRight - width;
    // PM's y grows upwards, so top is the larger edge of the line. Centring 17 pixels in 30 leaves
    // 6 above and 7 below.
    LONG top = rc.yTop;
    if (flCmd & DT_BOTTOM)
        top = rc.yBottom + lineHeight;
    else if (flCmd & DT_VCENTER)
        top = rc.yTop - FloorHalf(rc.yTop - rc.yBottom - lineHeight);

    // The rectangle is replaced by the box of the text, not clipped to the original, and nothing
    // is painted.
    if (flCmd & DT_QUERYEXTENT) {
        *prcl = RECTL{x, top - lineHeight, x + width, top};
        return LONG(piece.consumed);
    }
    if (flCmd & DT_ERASERECT) FillRect(ps, rc, bg);
    // Underscore and strikeout below use the mixed colour too.
    if (flCmd & DT_HALFTONE) fg = Mix(fg, bg);

    // Keeps overhanging text and its lines inside the rectangle. There must be no return between
    // here and PopClip, or the clip would stay on the presentation space.
    PushClip(ps, rc);
    LONG baseline = top - font->ascent;
    DrawTextAt(ps, x, baseline, label.text, label.mnemonic, fg);
    // The underline's offset is measured down from the baseline, the strikeout's up from it, hence
    // the opposite signs. Both span the measured text width, not the rectangle.
    if (flCmd & DT_UNDERSCORE)
        FillRect(ps,
                 RECTL{x, baseline - font->underlinePos - font->underlineSize, x + width,
                       baseline - font->underlinePos},
                 fg);
    if (flCmd & DT_STRIKEOUT)
        FillRect(ps,
                 RECTL{x, baseline + font->strikeoutPos, x + width,
                       baseline + font->strikeoutPos + font->strikeoutSize},
                 fg);
    PopClip(ps);
    return LONG(piece.consumed);
}

// The count must be explicit; a negative one is an error here, unlike in WinDrawText. A '~' is
// drawn as it stands.
LONG APIENTRY GpiCharStringAt(HPS hps, const POINTL* pptl, LONG lCount, PCCH pchString) {
    Ps* ps = LookupPS(hps);
    if (!ps) return GPI_ERROR;
    if (!pptl || lCount < 0 || (lCount > 0 && !pchString)) {
        Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return GPI_ERROR;
    }
    std::string text(pchString ? pchString : "", std::size_t(lCount));
    DrawTextAt(ps, pptl->x, pptl->y, text, -1, ResolveColor(ps->color));
    // The current position moves to the end of the text on the same baseline, even on a measuring
    // space where nothing was drawn, so later output can continue from there.
    ps->pos = POINTL{pptl->x + MeasureText(ps->font, text.data(), text.size()), pptl->y};
    return GPI_OK;
}

// Gives a box relative to the text's starting point on the baseline, not to the current position.
// The caller may ask for fewer points than TXTBOX_COUNT and gets the leading ones.
BOOL APIENTRY GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2, PPOINTL aptlPoints) {
    Ps* ps = LookupPS(hps);
    if (!ps) return FALSE;
    if (lCount1 < 0 || (lCount1 > 0 && !pchString) || lCount2 < 0 || lCount2 > TXTBOX_COUNT ||
        (lCount2 > 0 && !aptlPoints)) {
        Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    LONG w = MeasureText(ps->font, pchString, std::size_t(lCount1));
    LONG a = ps->font->ascent, d = ps->font->descent;
    // In order: top left, bottom left, top right, bottom right, and the point where a following
    // text would start. Descent is stored as a positive number, so it is negated here.
    const POINTL box[TXTBOX_COUNT] = {{0, a}, {0, -d}, {w, a}, {w, -d}, {w, 0}};
    for (LONG i = 0; i < lCount2; ++i) aptlPoints[i] = box[i];
    return TRUE;
}

}  // extern "C"
