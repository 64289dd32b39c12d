// The painter's frame parts: borders, title bars, glyph buttons, scroll bar
// parts, message box icons and the metrics every control shares.
#include <algorithm>
#include <cmath>

#include "gpi/look_paint.h"

namespace pm::look {

using namespace paint;

namespace {

// Paints frame parts by turning a presentation space handle into its Ps, taking colours from the
// current scheme and laying down filled rectangles and one-pixel rings, bottom layer first. An
// unknown handle draws nothing. Coordinates grow upwards from the lower left, so a shift down the
// screen subtracts from y. Buttons paint face and bevel, then hand the inner rectangle to
// DrawGlyph, which sizes its mark from the space left. The message box icon instead goes through
// cairo and Pango, as it needs smooth curves. Nothing is kept between calls, and a font, clip or
// cairo state changed on the Ps is put back before returning.
constexpr int kSizeBorder = 4;
// Both widths must equal the number of rings DrawFrameBorder paints in the matching branch, four
// and three; otherwise the border overlaps the content or leaves an unpainted gap.
constexpr int kDlgBorder = 3;

// The tip is row 0 and the base is row rows - 1, which is 2 * rows - 1 pixels long. With rows = 4,
// off runs from -2 to 1, so an Up triangle has its one-pixel tip at cy + 2 and its seven-pixel
// base at cy - 1. Glyphs that are not arrows draw nothing.
void Triangle(Ps* ps, LONG cx, LONG cy, Glyph g, LONG rows, ULONG rgb) {
    // rows pixel rows growing by one pixel each side; (cx, cy) the centre.
    for (LONG i = 0; i < rows; ++i) {
        LONG half = i;
        LONG off = i - rows / 2;
        switch (g) {
            case Glyph::Up:
                Fill(ps, cx - half, cy - off, cx + half + 1, cy - off + 1, rgb);
                break;
            case Glyph::Down:
                Fill(ps, cx - half, cy + off, cx + half + 1, cy + off + 1, rgb);
                break;
            case Glyph::Left:
                Fill(ps, cx + off, cy - half, cx + off + 1, cy + half + 1, rgb);
                break;
            case Glyph::Right:
                Fill(ps, cx - off, cy - half, cx - off + 1, cy + half + 1, rgb);
                break;
            default:
                break;
        }
    }
}

void Outline(Ps* ps, LONG x0, LONG y0, LONG x1, LONG y1, ULONG rgb) {
    Ring(ps, RECTL{x0, y0, x1, y1}, rgb, rgb);
}

// Draws both diagonals row by row with two-pixel runs, so the strokes stay solid without
// antialiasing. The cross is 2 * half + 1 rows high but one column wider, reaching cx + half + 1.
void CloseCross(Ps* ps, LONG cx, LONG cy, LONG half, ULONG rgb) {
    for (LONG i = -half; i <= half; ++i) {
        Fill(ps, cx + i, cy + i, cx + i + 2, cy + i + 1, rgb);
        Fill(ps, cx + i, cy - i, cx + i + 2, cy - i + 1, rgb);
    }
}

void DrawGlyph(Ps* ps, const RECTL& r, Glyph glyph, ULONG ink, ULONG light) {
    LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
    // The (w - 1) / 2 leans left for even widths, which balances marks of even width. With w = 12,
    // cx is column 5, and a cross with half = 3 covers columns 2 to 9, leaving two free on both
    // sides.
    LONG cx = r.xLeft + (w - 1) / 2, cy = r.yBottom + h / 2;
    LONG side = std::min<LONG>({w, h, 256});  // glyphs stop growing at some point
    switch (glyph) {
        case Glyph::Up:
        case Glyph::Down:
        case Glyph::Left:
        case Glyph::Right:
            Triangle(ps, cx, cy, glyph, std::max<LONG>(3, side / 3), ink);
            break;
        case Glyph::Minimize: {
            // A small square low in the button.
            LONG s = std::max<LONG>(4, side / 4);
            LONG x0 = cx - s / 2, y0 = r.yBottom + std::max<LONG>(4, h / 4);
            Fill(ps, x0, y0, x0 + s, y0 + s, ink);
            break;
        }
        case Glyph::Maximize: {
            // A large window outline with a heavier top edge.
            LONG s = std::max<LONG>(8, side - 9);
            LONG x0 = cx - (s - 1) / 2, y0 = cy - s / 2;
            Outline(ps, x0, y0, x0 + s, y0 + s, ink);
            Fill(ps, x0, y0 + s - 2, x0 + s, y0 + s, ink);
            break;
        }
        case Glyph::Restore: {
            // A smaller window in front of one behind it.
            LONG s = std::max<LONG>(6, side * 4 / 9), d = std::max<LONG>(3, s / 2 - 1);
            LONG x0 = cx - (s + d - 1) / 2, y0 = cy - (s + d) / 2;
            Outline(ps, x0 + d, y0 + d, x0 + d + s, y0 + d + s, ink);
            Fill(ps, x0 + d, y0 + d + s - 2, x0 + d + s, y0 + d + s, ink);
            // Blanks the part of the rear window that the front one covers, so it must come after
            // the rear outline and before the front one.
            Fill(ps, x0, y0, x0 + s, y0 + s, light);
            Outline(ps, x0, y0, x0 + s, y0 + s, ink);
            Fill(ps, x0, y0 + s - 2, x0 + s, y0 + s, ink);
            break;
        }
        case Glyph::SysMenu: {
            // A short bar with a shadow, the system menu's mark.
            LONG bw = std::max<LONG>(9, side / 2 + 1), bh = 3;
            LONG x0 = cx - bw / 2, y0 = cy - 1;
            // The shadow goes first, one pixel right and down; the bar then covers all of it but a
            // strip along the right and bottom.
            Fill(ps, x0 + 1, y0 - 1, x0 + bw + 1, y0 + bh - 1, ink);
            Fill(ps, x0, y0, x0 + bw, y0 + bh, light);
            Outline(ps, x0, y0, x0 + bw, y0 + bh, ink);
            break;
        }
        case Glyph::Close:
            CloseCross(ps, cx, cy, std::max<LONG>(3, side / 4), ink);
            break;
    }
}

}  // namespace

int FrameBorderWidth(bool sizeBorder) {
    return sizeBorder ? kSizeBorder : kDlgBorder;
}

// Paints rings from the outside in and leaves the interior untouched. Only the middle colour
// depends on active; the bevel colours stay the same.
void DrawFrameBorder(HPS hps, const RECTL& rcl, bool sizeBorder, bool active) {
    Ps* ps = gpi::LookupPS(hps);
    if (!ps) return;
    Scheme c = Colors();
    ULONG middle = gpi::ResolveColor(active ? SYSCLR_ACTIVEBORDER : SYSCLR_INACTIVEBORDER);
    RECTL r = rcl;
    if (sizeBorder) {
        // Raised outside, flat middle, sunken inside: the sizing border reads
        // as a band that can be grabbed.
        Ring(ps, r, c.light, c.black);
        Ring(ps, Inset(r, 1), middle, middle);
        Ring(ps, Inset(r, 2), middle, middle);
        Ring(ps, Inset(r, 3), c.dark, c.light);
    } else {
        Ring(ps, r, c.light, c.black);
        Ring(ps, Inset(r, 1), c.light, c.dark);
        Ring(ps, Inset(r, 2), middle, middle);
    }
}

void DrawTitleBar(HPS hps, const RECTL& rcl, const char* text, unsigned state) {
    Ps* ps = gpi::LookupPS(hps);
    if (!ps) return;
    bool active = state & kActive;
    Fill(ps, rcl, gpi::ResolveColor(active ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE));
    if (!text || !*text) return;
    ULONG fg = gpi::ResolveColor(active ? SYSCLR_ACTIVETITLETEXT : SYSCLR_INACTIVETITLETEXT);
    RECTL tr{rcl.xLeft + 4, rcl.yBottom, rcl.xRight - 4, rcl.yTop};
    // Centred when it fits, else from the left and cut at the right.
    RECTL ext = tr;
    gpi::Font* normal = ps->font;
    // Measured in the same bold face that is drawn below; measuring in the normal font could
    // centre a title that is really too wide.
    ps->font = gpi::FontFor(normal->family, normal->pointSize, true);
    WinDrawText(hps, -1, text, &ext, 0, 0, DT_CENTER | DT_VCENTER | DT_QUERYEXTENT);
    ps->font = normal;
    ULONG align = ext.xRight - ext.xLeft <= tr.xRight - tr.xLeft ? DT_CENTER : DT_LEFT;
    // Keeps a long title out of the four-pixel margins. In a bar under eight pixels wide tr is
    // inverted, which PushClip turns into an empty clip. Must be matched by the PopClip below.
    gpi::PushClip(ps, tr);
    // Titles show their text as it is, tildes and all.
    ps->font = gpi::FontFor(normal->family, normal->pointSize, true);
    RECTL draw = tr;
    WinDrawText(hps, -1, text, &draw, gpi::RgbColor(fg), CLR_BACKGROUND, align | DT_VCENTER);
    // The font belongs to the presentation space, so leaving the bold one set would change later
    // text drawn by the caller.
    ps->font = normal;
    gpi::PopClip(ps);
}

void DrawGlyphButton(HPS hps, const RECTL& rcl, Glyph glyph, unsigned state) {
    Ps* ps = gpi::LookupPS(hps);
    if (!ps) return;
    Scheme c = Colors();
    Fill(ps, rcl, c.face);
    bool pressed = state & kPressed;
    if (pressed) {
        Ring(ps, rcl, c.dark, c.light);
    } else {
        Ring(ps, rcl, c.light, c.black);
        Ring(ps, Inset(rcl, 1), c.light, c.dark);
    }
    RECTL g = Inset(rcl, 2);
    // Moves the whole rectangle one pixel right and down, so the glyph follows the press without
    // changing size.
    if (pressed) {
        g.xLeft += 1;
        g.xRight += 1;
        g.yBottom -= 1;
        g.yTop -= 1;
    }
    DrawGlyph(ps, g, glyph, (state & kDisabled) ? c.dark : c.black, c.light);
}

// Covers the full rectangle, so a thumb has to be painted after it.
void DrawScrollTrack(HPS hps, const RECTL& rcl) {
    Ps* ps = gpi::LookupPS(hps);
    if (!ps) return;
    Fill(ps, rcl, gpi::ResolveColor(SYSCLR_SCROLLBAR));
}

void DrawScrollThumb(HPS hps, const RECTL& rcl, unsigned state) {
    Ps* ps = gpi::LookupPS(hps);
    if (!ps) return;
    (void)state;
    Scheme c = Colors();
    Fill(ps, rcl, c.face);
    Ring(ps, rcl, c.light, c.black);
    Ring(ps, Inset(rcl, 1), c.light, c.dark);
}

void DrawBoxIcon(HPS hps, const RECTL& rcl, BoxIcon icon) {
    Ps* ps = gpi::LookupPS(hps);
    if (!ps || ps->measuring || icon == BoxIcon::None) return;
    // The icon is a square of at most 32 pixels, centred in rcl; below 8 pixels nothing is drawn.
    // A 40 by 36 rectangle gives side 32, inset 4 from the left and 2 from the bottom.
    LONG side = std::min<LONG>({rcl.xRight - rcl.xLeft, rcl.yTop - rcl.yBottom, 32});
    if (side < 8) return;
    double x, y, w, h;
    RECTL box{rcl.xLeft + (rcl.xRight - rcl.xLeft - side) / 2,
              rcl.yBottom + (rcl.yTop - rcl.yBottom - side) / 2, 0, 0};
    box.xRight = box.xLeft + side;
    box.yTop = box.yBottom + side;
    gpi::RectToSurface(hps, box, &x, &y, &w, &h);
    // Context may apply a pending clip, so it must run before cairo_save: a clip set inside the
    // save would be undone by cairo_restore while clipApplied still said it was in place.
    cairo_t* cr = gpi::Context(ps);
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    cairo_translate(cr, x, y);
    // From here on the picture is drawn on a 32 by 32 grid with y growing downwards. Line widths
    // scale too: at side 16 a width of 1.5 becomes 0.75 pixels.
    cairo_scale(cr, side / 32.0, side / 32.0);
    auto rgb = [&](ULONG v) { gpi::SetSource(cr, v); };
    ULONG mark = 0xFFFFFF;
    const char* glyph = nullptr;
    if (icon == BoxIcon::Warning) {
        cairo_move_to(cr, 16, 1.5);
        cairo_line_to(cr, 31, 29.5);
        cairo_line_to(cr, 1, 29.5);
        cairo_close_path(cr);
        rgb(0xFFD800);
        // Preserve keeps the path, so the stroke below outlines the same triangle.
        cairo_fill_preserve(cr);
        rgb(0x000000);
        cairo_set_line_width(cr, 1.5);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        // The exclamation mark: a tapering bar and a dot.
        cairo_move_to(cr, 14.2, 10);
        cairo_line_to(cr, 17.8, 10);
        cairo_line_to(cr, 16.9, 21);
        cairo_line_to(cr, 15.1, 21);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_arc(cr, 16, 25, 1.9, 0, 2 * G_PI);
        cairo_fill(cr);
    } else {
        ULONG disc = icon == BoxIcon::Error ? 0xD01010 : 0x1A4FC4;
        cairo_arc(cr, 16, 16, 14.5, 0, 2 * G_PI);
        rgb(disc);
        cairo_fill_preserve(cr);
        rgb(icon == BoxIcon::Error ? 0x700000 : 0x0A2A70);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        rgb(mark);
        if (icon == BoxIcon::Error) {
            cairo_set_line_width(cr, 3.6);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_move_to(cr, 10.5, 10.5);
            cairo_line_to(cr, 21.5, 21.5);
            cairo_move_to(cr, 21.5, 10.5);
            cairo_line_to(cr, 10.5, 21.5);
            cairo_stroke(cr);
        } else if (icon == BoxIcon::Information) {
            cairo_arc(cr, 16, 9.5, 2.2, 0, 2 * G_PI);
            cairo_fill(cr);
            cairo_rectangle(cr, 14.1, 13.5, 3.8, 11);
            cairo_fill(cr);
            cairo_rectangle(cr, 12.5, 13.5, 3, 2);
            cairo_rectangle(cr, 12.5, 22.8, 7, 1.8);
            cairo_fill(cr);
        } else {
            glyph = "?";
        }
    }
    // Set for the question mark alone; it is painted in the white source left from the disc
    // branch.
    if (glyph) {
        PangoLayout* layout = pango_layout_new(pango_layout_get_context(ps->font->layout));
        // A copy, since the weight and size are changed below and the system font's own
        // description must stay as it is.
        PangoFontDescription* d = pango_font_description_copy(gpi::SystemFont());
        pango_font_description_set_weight(d, PANGO_WEIGHT_BOLD);
        // The absolute size is in grid units, so cairo's scale applies to it as well: 22 becomes
        // 11 pixels at side 16.
        pango_font_description_set_absolute_size(d, 22 * PANGO_SCALE);
        pango_layout_set_font_description(layout, d);
        pango_layout_set_text(layout, glyph, -1);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        // Centres the visible ink rather than the logical box, whose line spacing would put the
        // mark off centre. With ink.x = 1 and ink.width = 10 the layout starts at x = 10 and the
        // ink spans 11 to 21.
        cairo_move_to(cr, 16 - ink.x - ink.width / 2.0, 16 - ink.y - ink.height / 2.0);
        pango_cairo_show_layout(cr, layout);
        pango_font_description_free(d);
        g_object_unref(layout);
    }
    cairo_restore(cr);
}

int TitleBarHeight() {
    return 22;
}
int MenuBarHeight() {
    return 22;
}
// At 16 by 16, a glyph button has 12 by 12 pixels left inside its bevel, which gives an arrow of
// 12 / 3 = 4 rows.
int ScrollBarWidth() {
    return 16;
}
int MenuItemHeight() {
    return 22;
}

}  // namespace pm::look
