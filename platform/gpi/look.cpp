// The painter of every built-in control: bevels, buttons, check boxes,
// radio buttons, group boxes, fields, menus and list items.
#include <algorithm>
#include <cstring>
#include <string>

#include "gpi/look_paint.h"

namespace pm::look {
namespace paint {

// Paints controls from a rectangle, a text and state flags. The drawing functions first look up
// the PS and do nothing for a bad handle; they then resolve their colours anew and work from back
// to front: background, bevel rings, mark, text, focus rectangle. Backgrounds, rings and pixmaps
// end in Fill, text goes through WinDrawText, and the dotted rectangle and the cascade arrow use
// cairo directly. Rectangles are in PM coordinates with y upwards and with right and top
// exclusive. Each clip pushed around a text must be popped before the function returns.
Scheme Colors() {
    using gpi::ResolveColor;
    return Scheme{ResolveColor(SYSCLR_BUTTONMIDDLE),    ResolveColor(SYSCLR_BUTTONLIGHT),
                  ResolveColor(SYSCLR_BUTTONDARK),      0x000000,
                  ResolveColor(SYSCLR_WINDOW),          ResolveColor(SYSCLR_WINDOWTEXT),
                  ResolveColor(SYSCLR_MENUDISABLEDTEXT)};
}

// x1 and y1 are exclusive, so a single pixel is x, y, x + 1, y + 1.
void Fill(Ps* ps, LONG x0, LONG y0, LONG x1, LONG y1, ULONG rgb) {
    gpi::FillRect(ps, RECTL{x0, y0, x1, y1}, rgb);
}

// Draws a frame one pixel thick just inside r. The top row stops a pixel short of the right and
// the left column a pixel above the bottom, so the top right and bottom left corners take the
// bottomRight colour. For 0, 0, 10, 10 the top row covers x 0 to 8 and the right column y 0 to 9.
void Ring(Ps* ps, const RECTL& r, ULONG topLeft, ULONG bottomRight) {
    // An empty or inverted rectangle draws nothing, which lets callers nest insets on a tiny
    // control.
    if (r.xRight <= r.xLeft || r.yTop <= r.yBottom) return;
    Fill(ps, r.xLeft, r.yTop - 1, r.xRight - 1, r.yTop, topLeft);
    Fill(ps, r.xLeft, r.yBottom + 1, r.xLeft + 1, r.yTop, topLeft);
    Fill(ps, r.xLeft, r.yBottom, r.xRight, r.yBottom + 1, bottomRight);
    Fill(ps, r.xRight - 1, r.yBottom, r.xRight, r.yTop, bottomRight);
}

RECTL Inset(const RECTL& r, LONG d) {
    // A rectangle smaller than 2 * d comes out inverted; Ring and Dotted ignore such a one.
    return RECTL{r.xLeft + d, r.yBottom + d, r.xRight - d, r.yTop - d};
}

void Pixmap(Ps* ps, LONG x, LONG yTop, std::initializer_list<const char*> rows,
            std::initializer_list<Ink> inks) {
    // yTop is the exclusive upper edge, so the first string lands on the row below it, and y falls
    // with each string.
    LONG y = yTop - 1;
    for (const char* row : rows) {
        for (LONG i = 0; row[i]; ++i) {
            if (row[i] == ' ') continue;
            // The first ink with the key wins, and a character without an ink stays transparent
            // like a blank.
            for (const Ink& ink : inks)
                if (ink.key == row[i]) {
                    Fill(ps, x + i, y, x + i + 1, y + 1, ink.rgb);
                    break;
                }
        }
        --y;
    }
}

LONG Text(Ps* ps, HPS hps, const RECTL& r, const char* text, ULONG dtFlags, ULONG rgb, RECTL* extent) {
    (void)ps;
    if (!text || !*text) {
        // Callers may pass on the extent without testing the text, so it is set to an empty box at
        // the lower left corner.
        if (extent) *extent = RECTL{r.xLeft, r.yBottom, r.xLeft, r.yBottom};
        return 0;
    }
    // Word breaking is left to DrawLabel, erasing would paint over the background, and the query
    // flag must be off for the second call to draw. Mnemonics are on whatever the caller passed.
    ULONG flags = (dtFlags & ~(DT_QUERYEXTENT | DT_ERASERECT | DT_WORDBREAK)) | DT_MNEMONIC;
    RECTL ext = r;
    WinDrawText(hps, -1, text, &ext, gpi::RgbColor(rgb), CLR_BACKGROUND, flags | DT_QUERYEXTENT);
    // The query has replaced its rectangle with the text's box, so drawing starts from a fresh
    // copy of r.
    RECTL draw = r;
    WinDrawText(hps, -1, text, &draw, gpi::RgbColor(rgb), CLR_BACKGROUND, flags);
    if (extent) *extent = ext;
    return ext.xRight - ext.xLeft;
}

void Dotted(Ps* ps, const RECTL& r, ULONG rgb) {
    // A measuring PS has no pixels to draw on.
    if (ps->measuring || r.xRight <= r.xLeft || r.yTop <= r.yBottom) return;
    cairo_t* cr = gpi::Context(ps);
    cairo_save(cr);
    // Without antialiasing each 1 by 1 rectangle fills exactly one surface pixel.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    gpi::SetSource(cr, rgb);
    auto dot = [&](LONG x, LONG y) {
        long sx = long(ps->originX) + x, sy = gpi::SurfaceRow(ps, y);
        if (sx < 0 || sy < 0 || sx >= ps->surfaceWidth || sy >= ps->surfaceHeight) return;
        // Which pixels are set depends on the surface position, not on the rectangle's corner:
        // (10, 4) is drawn and (11, 4) is not. Neighbouring rectangles therefore share one
        // pattern.
        if (((sx + sy) & 1) == 0) cairo_rectangle(cr, double(sx), double(sy), 1, 1);
    };
    // Only the visible stretch of each side is walked.
    LONG visX0 = std::max<LONG>(r.xLeft, -ps->originX - 1),
         visX1 = std::min<LONG>(r.xRight, ps->surfaceWidth - ps->originX + 1);
    // The upright sides leave out the corner rows, which the loop over x has already dotted: from
    // 0 to 10 they cover y 1 to 8.
    LONG visY0 = std::max<LONG>(r.yBottom + 1, -ps->originY - 1);
    LONG visY1 = std::min<LONG>(r.yTop - 1, LONG(gpi::SurfaceEdgeY(ps, 0)) + 1);
    for (LONG x = visX0; x < visX1; ++x) {
        dot(x, r.yTop - 1);
        // In a rectangle one row high both sides are the same row, so it is walked once; the loop
        // below does likewise for one column.
        if (r.yTop - 1 > r.yBottom) dot(x, r.yBottom);
    }
    for (LONG y = visY0; y < visY1; ++y) {
        dot(r.xLeft, y);
        if (r.xRight - 1 > r.xLeft) dot(r.xRight - 1, y);
    }
    // The dots were gathered into a single path, so one fill paints them together.
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace paint

using namespace paint;

namespace {

constexpr LONG kCheckSize = 13;
constexpr LONG kRadioSize = 12;
constexpr LONG kTextGap = 5;          // between a check box and its text
constexpr LONG kMenuTextIndent = 20;  // room for the check mark
constexpr LONG kMenuKeyRight = 16;    // room for a submenu's arrow

ULONG TextColor(unsigned state, ULONG normal) {
    return (state & kDisabled) ? Colors().disabledText : normal;
}

// The focus rectangle around a text extent, kept inside the control.
void FocusAround(Ps* ps, const RECTL& ext, const RECTL& bounds) {
    // Two pixels of air left and right, then cut to the bounds: an extent of 10 to 50 becomes 8 to
    // 52, or 8 to 51 if the control ends there.
    RECTL f{ext.xLeft - 2, ext.yBottom, ext.xRight + 2, ext.yTop};
    f.xLeft = std::max(f.xLeft, bounds.xLeft);
    f.yBottom = std::max(f.yBottom, bounds.yBottom);
    f.xRight = std::min(f.xRight, bounds.xRight);
    f.yTop = std::min(f.yTop, bounds.yTop);
    Dotted(ps, f, Colors().black);
}

void CheckMark(Ps* ps, LONG x, LONG yTop, ULONG rgb) {
    Pixmap(ps, x, yTop,
           {
               "      #",
               "     ##",
               "#   ###",
               "## ### ",
               "#####  ",
               " ###   ",
               "  #    ",
           },
           {{'#', rgb}});
}

}  // namespace

void DrawBevel(HPS hps, const RECTL& rcl, bool raised, int width) {
    Ps* ps = gpi::LookupPS(hps);
    if (!ps) return;
    Scheme c = Colors();
    RECTL r = rcl;
    // Each ring lies one pixel inside the last, so the bevel grows inwards. A width of 0 or less
    // draws nothing.
    for (int i = 0; i < width; ++i, r = Inset(r, 1))
        Ring(ps, r, raised ? c.light : c.dark, raised ? c.dark : c.light);
}

void DrawSunkenField(HPS hps, const RECTL& rcl, LONG fillColor) {
    Ps* ps = gpi::LookupPS(hps);
    if (!ps) return;
    Scheme c = Colors();
    // The fill covers the whole rectangle, border included, so the rings have to follow it.
    Fill(ps, rcl, gpi::ResolveColor(fillColor));
    Ring(ps, rcl, c.dark, c.light);
    Ring(ps, Inset(rcl, 1), c.black, c.face);
}

void DrawFocusRect(HPS hps, const RECTL& rcl) {
    if (Ps* ps = gpi::LookupPS(hps)) Dotted(ps, rcl, Colors().black);
}

// Returns the width of the text, or of its widest line when it wraps, and 0 for a bad handle or
// null text.
LONG DrawLabel(HPS hps, const RECTL& rcl, const char* text, ULONG dtFlags, LONG fgColor, bool disabled) {
    Ps* ps = gpi::LookupPS(hps);
    if (!ps || !text) return 0;
    ULONG rgb = disabled ? Colors().disabledText : gpi::ResolveColor(fgColor);
    if (!(dtFlags & DT_WORDBREAK)) return Text(ps, hps, rcl, text, dtFlags, rgb);
    // Word-wrapped: one line after another from the top.
    LONG widest = 0, lineHeight = ps->font->ascent + ps->font->descent;
    std::size_t len = std::strlen(text), done = 0;
    RECTL line{rcl.xLeft, rcl.yTop - lineHeight, rcl.xRight, rcl.yTop};
    // Only the horizontal alignment is taken from the caller. The line rectangle itself moves
    // down, so the text must sit at its top.
    ULONG flags = (dtFlags & (DT_CENTER | DT_RIGHT)) | DT_TOP | DT_MNEMONIC | DT_WORDBREAK;
    // A line is drawn as long as its top is above the lower edge, even if it fits only in part: 40
    // pixels with lines of 16 have tops at 40, 24 and 8, so three lines.
    while (done < len && line.yTop > rcl.yBottom) {
        RECTL ext = line;
        WinDrawText(hps, LONG(len - done), text + done, &ext, 0, 0, flags | DT_QUERYEXTENT);
        RECTL draw = line;
        LONG used =
            WinDrawText(hps, LONG(len - done), text + done, &draw, gpi::RgbColor(rgb), CLR_BACKGROUND, flags);
        // The call returns how many bytes it used; without progress the loop would not end.
        if (used <= 0) break;
        widest = std::max(widest, ext.xRight - ext.xLeft);
        done += std::size_t(used);
        line.yTop -= lineHeight;
        line.yBottom -= lineHeight;
    }
    return widest;
}

void DrawPushButton(HPS hps, const RECTL& rcl, const char* text, unsigned state, LONG faceColor) {
    Ps* ps = gpi::LookupPS(hps);
    if (!ps) return;
    Scheme c = Colors();
    RECTL r = rcl;
    // The black ring of a default button takes one pixel on each side, so its face and bevel are
    // smaller by that much.
    if (state & kDefault) {
        Ring(ps, r, c.black, c.black);
        r = Inset(r, 1);
    }
    Fill(ps, r, gpi::ResolveColor(faceColor));
    if (state & kPressed) {
        Ring(ps, r, c.black, c.light);
        Ring(ps, Inset(r, 1), c.dark, c.face);
    } else {
        Ring(ps, r, c.light, c.black);
        Ring(ps, Inset(r, 1), c.light, c.dark);
    }
    RECTL inner = Inset(r, 2);
    RECTL textRect = inner;
    // Moves the text one pixel right and down with the pressed face; down is minus, as y grows
    // upwards.
    if (state & kPressed) {
        textRect.xLeft += 1;
        textRect.xRight += 1;
        textRect.yBottom -= 1;
        textRect.yTop -= 1;
    }
    RECTL ext;
    // Keeps long or shifted text and its focus rectangle off the two bevel rings.
    gpi::PushClip(ps, inner);
    Text(ps, hps, textRect, text, DT_CENTER | DT_VCENTER, TextColor(state, c.windowText), &ext);
    if ((state & kFocused) && text && *text)
        FocusAround(ps, RECTL{ext.xLeft, ext.yBottom, ext.xRight, ext.yTop}, inner);
    gpi::PopClip(ps);
}

namespace {

// The part of a check box or radio button right of its mark, and the mark's
// bottom row: the mark is centred on the text line.
LONG MarkBottom(const RECTL& rcl, LONG size) {
    // An odd pixel goes above the mark: a height of 20 and a mark of 13 leave 7, so 3 below and 4
    // above.
    return rcl.yBottom + (rcl.yTop - rcl.yBottom - size) / 2;
}

void LabelRight(Ps* ps, HPS hps, const RECTL& rcl, LONG markSize, const char* text, unsigned state) {
    // The text begins 13 + 5 = 18 pixels from the left edge for a check box and 12 + 5 = 17 for a
    // radio button.
    RECTL tr{rcl.xLeft + markSize + kTextGap, rcl.yBottom, rcl.xRight, rcl.yTop};
    RECTL ext;
    Text(ps, hps, tr, text, DT_LEFT | DT_VCENTER, TextColor(state, Colors().windowText), &ext);
    // The bounds begin two pixels left of the text, so the focus rectangle may reach into the gap
    // but stays 3 pixels off the mark.
    if ((state & kFocused) && text && *text)
        FocusAround(ps, ext, RECTL{tr.xLeft - 2, rcl.yBottom, rcl.xRight, rcl.yTop});
}

}  // namespace

void DrawCheckBox(HPS hps, const RECTL& rcl, const char* text, unsigned state, LONG backColor) {
    Ps* ps = gpi::LookupPS(hps);
    if (!ps) return;
    Scheme c = Colors();
    Fill(ps, rcl, gpi::ResolveColor(backColor));
    RECTL box{rcl.xLeft, MarkBottom(rcl, kCheckSize), rcl.xLeft + kCheckSize,
              MarkBottom(rcl, kCheckSize) + kCheckSize};
    // A pressed or disabled box has the face colour inside instead of the window colour.
    bool grey = state & (kPressed | kDisabled);
    Fill(ps, box, grey ? c.face : c.window);
    Ring(ps, box, c.dark, c.light);
    Ring(ps, Inset(box, 1), c.black, c.face);
    // The mark is 7 by 7 pixels, so an offset of 3 centres it in the box: 3 + 7 + 3 = 13.
    if (state & kChecked) CheckMark(ps, box.xLeft + 3, box.yTop - 3, (state & kDisabled) ? c.dark : c.black);
    LabelRight(ps, hps, rcl, kCheckSize, text, state);
}

void DrawRadioButton(HPS hps, const RECTL& rcl, const char* text, unsigned state, LONG backColor) {
    Ps* ps = gpi::LookupPS(hps);
    if (!ps) return;
    Scheme c = Colors();
    Fill(ps, rcl, gpi::ResolveColor(backColor));
    LONG x = rcl.xLeft, top = MarkBottom(rcl, kRadioSize) + kRadioSize;
    bool grey = state & (kPressed | kDisabled);
    // The picture is 12 by 12 and has to match kRadioSize, from which its place and the text's are
    // worked out. The blank corners let the background filled above show through.
    Pixmap(ps, x, top,
           {
               "    DDDD    ",
               "  DDKKKKDD  ",
               " DKK....KKW ",
               " DK......FW ",
               "DK........FW",
               "DK........FW",
               "DK........FW",
               "DK........FW",
               " DF......FW ",
               " WFF....FFW ",
               "  WWFFFFWW  ",
               "    WWWW    ",
           },
           {{'D', c.dark}, {'K', c.black}, {'W', c.light}, {'F', c.face}, {'.', grey ? c.face : c.window}});
    // The dot is 4 by 4 pixels, centred by the offset of 4 in a circle of 12.
    if (state & kChecked)
        Pixmap(ps, x + 4, top - 4, {" ## ", "####", "####", " ## "},
               {{'#', (state & kDisabled) ? c.dark : c.black}});
    LabelRight(ps, hps, rcl, kRadioSize, text, state);
}

void DrawGroupBox(HPS hps, const RECTL& rcl, const char* text, LONG fgColor, LONG backColor) {
    Ps* ps = gpi::LookupPS(hps);
    if (!ps) return;
    Scheme c = Colors();
    LONG lineHeight = ps->font->ascent + ps->font->descent;
    // The frame's top line runs through the middle of the text line.
    LONG top = rcl.yTop - lineHeight / 2;
    // The extra 1 makes the exclusive top edge take in the row at top. With yTop 100 and lines of
    // 17, top is 92 and the frame line lies on row 92.
    RECTL frame{rcl.xLeft, rcl.yBottom, rcl.xRight, top + 1};
    // A box too small for the etched frame draws nothing, not even its text.
    if (frame.yTop - frame.yBottom < 4 || frame.xRight - frame.xLeft < 4) return;
    // Above the frame line the box is the text's; the inside belongs to the
    // controls in the group and is left alone.
    Fill(ps, rcl.xLeft, frame.yTop, rcl.xRight, rcl.yTop, gpi::ResolveBackColor(backColor));
    // Etched: a dark line with a light one inside it.
    RECTL outer{frame.xLeft, frame.yBottom + 1, frame.xRight - 1, frame.yTop};
    // The same size as the outer ring but shifted one pixel right and down. It is drawn first, so
    // the dark line wins where the two cross.
    RECTL inner{frame.xLeft + 1, frame.yBottom, frame.xRight, frame.yTop - 1};
    Ring(ps, inner, c.light, c.light);
    Ring(ps, outer, c.dark, c.dark);
    if (text && *text) {
        RECTL tr{rcl.xLeft + 8, rcl.yTop - lineHeight, rcl.xRight - 8, rcl.yTop};
        RECTL ext = tr;
        WinDrawText(hps, -1, text, &ext, 0, 0, DT_LEFT | DT_TOP | DT_MNEMONIC | DT_QUERYEXTENT);
        // Text wider than the box is cut by its rectangle, so the gap must not run on past it
        // either.
        ext.xRight = std::min(ext.xRight, tr.xRight);
        // The gap behind the text: two pixels either side.
        Fill(ps, ext.xLeft - 2, ext.yBottom, ext.xRight + 2, ext.yTop, gpi::ResolveBackColor(backColor));
        // Drawn after the gap has been filled, or the fill would wipe it out.
        Text(ps, hps, tr, text, DT_LEFT | DT_TOP, gpi::ResolveColor(fgColor));
    }
}

namespace {

// The background of a menu item (on the action bar or in a pull-down) in its
// state; returns the colour of its text.
ULONG FillMenuItem(Ps* ps, const RECTL& rcl, unsigned state) {
    bool hot = state & kHot;
    Fill(ps, rcl, gpi::ResolveColor(hot ? SYSCLR_MENUHILITEBGND : SYSCLR_MENU));
    // A disabled item under the highlight keeps the highlighted background; only its text colour
    // changes.
    if (state & kDisabled) return gpi::ResolveColor(SYSCLR_MENUDISABLEDTEXT);
    return gpi::ResolveColor(hot ? SYSCLR_MENUHILITE : SYSCLR_MENUTEXT);
}

}  // namespace

void DrawMenuBarItem(HPS hps, const RECTL& rcl, const char* text, unsigned state) {
    Ps* ps = gpi::LookupPS(hps);
    if (!ps) return;
    ULONG fg = FillMenuItem(ps, rcl, state);
    Text(ps, hps, rcl, text, DT_CENTER | DT_VCENTER, fg);
}

void DrawMenuItem(HPS hps, const RECTL& rcl, const char* text, unsigned state) {
    Ps* ps = gpi::LookupPS(hps);
    if (!ps) return;
    ULONG fg = FillMenuItem(ps, rcl, state);
    LONG mid = (rcl.yBottom + rcl.yTop) / 2;
    // Seven rows down from mid + 4 run from mid + 3 to mid - 3, which centres the mark on mid. It
    // ends 13 pixels in, short of the text indent.
    if (state & kChecked) CheckMark(ps, rcl.xLeft + 6, mid + 4, fg);
    // An item without text still gets its background and check mark.
    if (!text) return;
    std::string label = text, key;
    // Splits "Open\tCtrl+O" into "Open" at the left and "Ctrl+O" at the right. The key is copied
    // out before the label is cut at the tab.
    if (std::size_t tab = label.find('\t'); tab != std::string::npos) {
        key = label.substr(tab + 1);
        label.erase(tab);
    }
    Text(ps, hps, RECTL{rcl.xLeft + kMenuTextIndent, rcl.yBottom, rcl.xRight - 4, rcl.yTop}, label.c_str(),
         DT_LEFT | DT_VCENTER, fg);
    if (!key.empty())
        Text(ps, hps, RECTL{rcl.xLeft + kMenuTextIndent, rcl.yBottom, rcl.xRight - kMenuKeyRight, rcl.yTop},
             key.c_str(), DT_RIGHT | DT_VCENTER, fg);
}

void DrawCascadeArrow(HPS hps, const RECTL& rcl, unsigned state) {
    Ps* ps = gpi::LookupPS(hps);
    if (!ps) return;
    double sx, sy;
    // Cairo draws in surface coordinates, so the middle of the arrow's left side is converted
    // first. The triangle is 4 pixels wide and 8 high and points right.
    gpi::ToSurface(hps, rcl.xRight - 12, (rcl.yBottom + rcl.yTop) / 2, &sx, &sy);
    ULONG rgb = gpi::ResolveColor(state & kHot ? SYSCLR_MENUHILITE : SYSCLR_MENUTEXT);
    cairo_t* cr = gpi::Context(ps);
    cairo_save(cr);
    // Splits 0xRRGGBB into the 0 to 1 range cairo wants: a part of 0x80 becomes 128 / 255, about
    // 0.5.
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
    cairo_move_to(cr, sx, sy - 4);
    cairo_line_to(cr, sx + 4, sy);
    cairo_line_to(cr, sx, sy + 4);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void DrawMenuSeparator(HPS hps, const RECTL& rcl) {
    Ps* ps = gpi::LookupPS(hps);
    if (!ps) return;
    Scheme c = Colors();
    Fill(ps, rcl, gpi::ResolveColor(SYSCLR_MENU));
    LONG mid = (rcl.yBottom + rcl.yTop) / 2;
    // The dark row lies at mid with the light one directly below it, which looks like a groove;
    // both stay 2 pixels clear of the sides.
    Fill(ps, rcl.xLeft + 2, mid, rcl.xRight - 2, mid + 1, c.dark);
    Fill(ps, rcl.xLeft + 2, mid - 1, rcl.xRight - 2, mid, c.light);
}

void DrawMenuFrame(HPS hps, const RECTL& rcl) {
    Ps* ps = gpi::LookupPS(hps);
    if (!ps) return;
    Scheme c = Colors();
    // Two rings make a raised edge two pixels thick. The inside is not painted, so the items must
    // fill it themselves.
    Ring(ps, rcl, c.face, c.black);
    Ring(ps, Inset(rcl, 1), c.light, c.dark);
}

void DrawListItem(HPS hps, const RECTL& rcl, const char* text, LONG xOffset, unsigned state) {
    Ps* ps = gpi::LookupPS(hps);
    if (!ps) return;
    bool selected = state & (kChecked | kHot);
    Fill(ps, rcl, gpi::ResolveColor(selected ? SYSCLR_HILITEBACKGROUND : SYSCLR_WINDOW));
    ULONG fg = gpi::ResolveColor(selected ? SYSCLR_HILITEFOREGROUND : SYSCLR_WINDOWTEXT);
    // Replaces the text colour even on a selected item, whose highlighted background stays.
    if (state & kDisabled) fg = Colors().disabledText;
    // The text rectangle below goes beyond the item on purpose: an xOffset of 30 starts it 28
    // pixels left of the item, and the extra 4096 on the right keeps it from cutting the text.
    // This clip does the cutting instead.
    gpi::PushClip(ps, rcl);
    if (text && *text) {
        // List items show their text as it is: a "~" is a tilde here.
        RECTL tr{rcl.xLeft + 2 - xOffset, rcl.yBottom, rcl.xRight + 4096, rcl.yTop};
        WinDrawText(hps, -1, text, &tr, gpi::RgbColor(fg), CLR_BACKGROUND, DT_LEFT | DT_VCENTER);
    }
    gpi::PopClip(ps);
    // Comes after the text so that the dots lie on top, in the highlight's text colour when
    // selected so that they show against it.
    if (state & kFocused)
        Dotted(ps, rcl, selected ? gpi::ResolveColor(SYSCLR_HILITEFOREGROUND) : Colors().black);
}

}  // namespace pm::look
