// The look: one picture per element in every state (written to the build
// folder's shots/ for a person to look at) and checks of what each state
// must show.
#include "gpi/look.h"

#include "gpi_fixture.h"

using gpitest::Canvas;
namespace look = pm::look;

namespace {

// The canvas colour behind the parts in these tests. At 0xCC a channel it is neither white nor
// below Dark's limit of 0x60, so bare background adds nothing to a count of white or dark pixels.
constexpr std::uint32_t kFace = 0xCCCCCC;

// Expected system colours go through the library's own resolver, so a check names the system
// colour a pixel must have and stays right when the RGB value behind it changes.
ULONG Sys(LONG sysclr) {
    return pm::gpi::ResolveColor(sysclr);
}

// Pixels of a colour inside a rectangle (PM coordinates).
int Count(Canvas& c, const RECTL& r, std::uint32_t rgb) {
    // The loops leave out yTop and xRight: {12, 36, 21, 45} covers 9 x 9 = 81 pixels, and an empty
    // rectangle gives 0. Only exact matches count, so a glyph's blended edge pixels are missed.
    int n = 0;
    for (LONG y = r.yBottom; y < r.yTop; ++y)
        for (LONG x = r.xLeft; x < r.xRight; ++x) n += c.At(x, y) == rgb;
    return n;
}

// All three channels must be below 0x60: black and near-black pass, pure red with 0xFF in one
// channel does not. Partly covered text pixels count only when close to black, so totals depend on
// the glyph shapes and the checks on text set lower limits instead of exact numbers.
bool Dark(std::uint32_t p) {
    return ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
}

int CountDark(Canvas& c, const RECTL& r) {
    int n = 0;
    for (LONG y = r.yBottom; y < r.yTop; ++y)
        for (LONG x = r.xLeft; x < r.xRight; ++x) n += Dark(c.At(x, y));
    return n;
}

}  // namespace

TEST(Look, PushButtons) {
    // The order matters: the checks below find a state by its index, button i starting at x = 10 +
    // 100 * i. The default button has index 2, hence x = 210, and the disabled one index 4, hence
    // x = 410.
    const unsigned states[] = {look::kNormal, look::kPressed, look::kDefault, look::kFocused | look::kDefault,
                               look::kDisabled};
    Canvas c(5 * 100 + 10, 40, kFace);
    int i = 0;
    for (unsigned s : states) {
        // Top and right are exclusive, so button 0 has its top-left pixel at (10, 33) and its
        // bottom-right one at (99, 8): 8 + 26 - 1 = 33 and 10 + 90 - 1 = 99.
        RECTL r{10 + i * 100, 8, 10 + i * 100 + 90, 8 + 26};
        look::DrawPushButton(c.hps, r, "~Print", s, SYSCLR_BUTTONMIDDLE);
        ++i;
    }
    c.Save("look-pushbuttons");
    // Raised: white top-left, black bottom-right; pressed: the other way.
    EXPECT_EQ(c.At(10, 33), 0xFFFFFFu);
    EXPECT_EQ(c.At(99, 8), 0x000000u);
    EXPECT_EQ(c.At(110, 33), 0x000000u);
    EXPECT_EQ(c.At(199, 8), 0xFFFFFFu);
    // The default button has a black outline all round.
    EXPECT_EQ(c.At(210, 33), 0x000000u);
    // One pixel in from the corner on both axes: the outline takes the outermost ring and the
    // raised white edge starts inside it.
    EXPECT_EQ(c.At(211, 32), 0xFFFFFFu);
    // Text is black in every enabled button, grey in the disabled one.
    EXPECT_GT(CountDark(c, RECTL{14, 12, 96, 30}), 20);
    // The rectangle is the button less 4 pixels a side, 410 + 4 = 414 to 500 - 4 = 496, which
    // keeps the edges out of the count and leaves face and text.
    EXPECT_EQ(CountDark(c, RECTL{414, 12, 496, 30}), 0);
    EXPECT_GT(Count(c, RECTL{414, 12, 496, 30}, Sys(SYSCLR_MENUDISABLEDTEXT)), 10);
    // The focused one has dots the unfocused default one lacks.
    EXPECT_GT(CountDark(c, RECTL{314, 12, 396, 30}), CountDark(c, RECTL{214, 12, 296, 30}) + 10);
}

TEST(Look, PressedButtonTextMovesOnePixel) {
    // Both states are drawn at the same place on canvases of their own, so the two text positions
    // can be compared directly.
    Canvas up(100, 30, kFace), down(100, 30, kFace);
    RECTL r{0, 0, 100, 30};
    look::DrawPushButton(up.hps, r, "OK", look::kNormal, SYSCLR_BUTTONMIDDLE);
    look::DrawPushButton(down.hps, r, "OK", look::kPressed, SYSCLR_BUTTONMIDDLE);
    // The inner rectangle keeps the black edges out of the measurement. The boxes start inside
    // out, left at 100 and top at 0, so the first dark pixel replaces both values; if no text were
    // drawn they would stay equal and the checks for a shift would fail.
    RECTL inner{4, 4, 96, 26}, a{100, 100, 0, 0}, b = a;
    // Finds only the left and top limits of the dark pixels, which is enough to detect a shift;
    // xRight and yBottom keep their starting values.
    auto box = [](Canvas& c, const RECTL& in, RECTL* out) {
        for (LONG y = in.yBottom; y < in.yTop; ++y)
            for (LONG x = in.xLeft; x < in.xRight; ++x)
                if (Dark(c.At(x, y))) {
                    out->xLeft = std::min(out->xLeft, x);
                    // The top is exclusive, hence y + 1: a topmost dark pixel in row 20 gives yTop
                    // = 21.
                    out->yTop = std::max(out->yTop, y + 1);
                }
    };
    box(up, inner, &a);
    box(down, inner, &b);
    EXPECT_EQ(b.xLeft, a.xLeft + 1);
    // PM rows count upwards, so moving down one pixel makes yTop smaller by one.
    EXPECT_EQ(b.yTop, a.yTop - 1);
}

TEST(Look, CheckBoxesAndRadioButtons) {
    // The checks address states by column, which starts at 10 + 130 * i: 10 is unchecked, 140
    // checked, 270 checked with focus. Changing the order here moves the states away from their
    // checks.
    const unsigned states[] = {look::kNormal, look::kChecked, look::kChecked | look::kFocused, look::kPressed,
                               look::kDisabled | look::kChecked};
    Canvas c(5 * 130 + 10, 60, kFace);
    int i = 0;
    for (unsigned s : states) {
        // Each state gives one column: the check box in rows 32 to 49, the radio button in rows 6
        // to 23. The 8 free rows between them let a check look slightly past one part without
        // meeting the other.
        look::DrawCheckBox(c.hps, RECTL{10 + i * 130, 32, 10 + i * 130 + 120, 50}, "~Auto-Close", s,
                           SYSCLR_DIALOGBACKGROUND);
        look::DrawRadioButton(c.hps, RECTL{10 + i * 130, 6, 10 + i * 130 + 120, 24}, "~Minimize", s,
                              SYSCLR_DIALOGBACKGROUND);
        ++i;
    }
    c.Save("look-checkboxes");
    // The 13 x 13 box: white inside, a mark only when checked.
    RECTL unchecked{10 + 2, 36, 10 + 11, 45}, checked{140 + 2, 36, 140 + 11, 45};
    EXPECT_EQ(CountDark(c, unchecked), 0);
    EXPECT_GT(CountDark(c, checked), 12);
    // The area is 9 x 14 = 126 pixels of the unchecked box; more than 60 must be pure white, so a
    // box merely left in the face colour fails.
    EXPECT_GT(Count(c, RECTL{10 + 2, 34, 10 + 11, 48}, 0xFFFFFF), 60);
    // Radio: a dot when checked.
    EXPECT_EQ(CountDark(c, RECTL{10 + 4, 11, 10 + 8, 19}), 0);
    // The sampled area is 4 x 8 = 32 pixels around the middle of the button, narrow enough to miss
    // the ring, which the unchecked case above confirms by finding nothing dark.
    EXPECT_GE(CountDark(c, RECTL{140 + 4, 11, 140 + 8, 19}), 12);
    // The focused one draws dots around its text.
    EXPECT_GT(CountDark(c, RECTL{270 + 16, 30, 270 + 120, 52}),
              CountDark(c, RECTL{140 + 16, 30, 140 + 120, 52}) + 10);
}

TEST(Look, GroupBoxLeavesAGapBehindItsText) {
    Canvas c(220, 80, kFace);
    look::DrawGroupBox(c.hps, RECTL{10, 10, 210, 70}, "Options", CLR_BLACK, SYSCLR_DIALOGBACKGROUND);
    c.Save("look-groupbox");
    // The top line runs through the middle of the 17-pixel text row, not along the rectangle's
    // top: 17 / 2 is 8 in integer division, so the line is at 70 - 8 = 62.
    LONG topLine = 70 - 17 / 2;
    EXPECT_EQ(c.At(10, topLine), Sys(SYSCLR_BUTTONDARK));
    // Etched means a dark line with a white one beside it, one pixel to the right and one below,
    // hence (11, 61) next to the dark corner at (10, 62).
    EXPECT_EQ(c.At(11, topLine - 1), 0xFFFFFFu);
    EXPECT_EQ(c.At(200, topLine), Sys(SYSCLR_BUTTONDARK));
    // Where the text is the line is not.
    LONG w = pm::gpi::TextWidth(c.hps, "Options", -1);
    // The text starts 8 pixels in from the box's left edge at 10. The white line is the one tested
    // because black text may itself put dark pixels where the dark line would run, but cannot make
    // white ones.
    for (LONG x = 18; x < 18 + w; ++x) EXPECT_NE(c.At(x, topLine - 1), 0xFFFFFFu) << x;
    EXPECT_GT(CountDark(c, RECTL{18, 53, 18 + w, 70}), 30);
    // Bottom and sides are etched too; the inside is left alone.
    EXPECT_EQ(c.At(100, 11), Sys(SYSCLR_BUTTONDARK));
    EXPECT_EQ(c.At(100, 10), 0xFFFFFFu);
    // An exact count: 207 - 13 = 194 columns by 50 - 13 = 37 rows, so a single changed pixel
    // fails. The rectangle stops at row 50, below the text row that begins at 53.
    EXPECT_EQ(Count(c, RECTL{13, 13, 207, 50}, kFace), 194 * 37);
}

TEST(Look, TitleBars) {
    Canvas c(320, 60, kFace);
    look::DrawTitleBar(c.hps, RECTL{5, 32, 315, 54}, "QUILPOST for OS/2", look::kActive);
    look::DrawTitleBar(c.hps, RECTL{5, 5, 315, 27}, "QUILPOST for OS/2", look::kNormal);
    c.Save("look-titlebars");
    // One pixel in from the bar's lower-left corner, well away from the centred text, so the fill
    // colour itself is read.
    EXPECT_EQ(c.At(6, 33), Sys(SYSCLR_ACTIVETITLE));
    EXPECT_EQ(c.At(6, 6), Sys(SYSCLR_INACTIVETITLE));
    EXPECT_GT(Count(c, RECTL{5, 32, 315, 54}, Sys(SYSCLR_ACTIVETITLETEXT)), 40);
    // The text is centred.
    RECTL ink{1000, 0, 0, 0};
    // Whatever differs from the bar's fill counts as ink, so blended edge pixels of the letters
    // are included. Only the horizontal limits are needed.
    for (LONG y = 32; y < 54; ++y)
        for (LONG x = 5; x < 315; ++x)
            if (c.At(x, y) != Sys(SYSCLR_ACTIVETITLE)) {
                ink.xLeft = std::min(ink.xLeft, x);
                ink.xRight = std::max(ink.xRight, x + 1);
            }
    // Compares the free space on the two sides. Ink from 85 to 233 would leave 80 and 82 pixels, a
    // difference of 2, which passes; the limit of 3 leaves room for rounding and for the blank
    // margins within the outer letters.
    EXPECT_LE(std::abs((ink.xLeft - 5) - (315 - ink.xRight)), 3);
}

TEST(Look, GlyphButtonsAndScrollParts) {
    const look::Glyph glyphs[] = {look::Glyph::Up,      look::Glyph::Down,     look::Glyph::Left,
                                  look::Glyph::Right,   look::Glyph::Minimize, look::Glyph::Maximize,
                                  look::Glyph::Restore, look::Glyph::SysMenu,  look::Glyph::Close};
    Canvas c(9 * 30 + 10, 100, kFace);
    int i = 0;
    for (look::Glyph g : glyphs) {
        // Each glyph gets a column 30 pixels wide with three buttons: normal and pressed at 22
        // pixels, then normal at 16, to show how the shape scales down. The checks below read only
        // the top row.
        look::DrawGlyphButton(c.hps, RECTL{10 + i * 30, 70, 10 + i * 30 + 22, 92}, g, look::kNormal);
        look::DrawGlyphButton(c.hps, RECTL{10 + i * 30, 45, 10 + i * 30 + 22, 67}, g, look::kPressed);
        look::DrawGlyphButton(c.hps, RECTL{10 + i * 30, 25, 10 + i * 30 + 16, 41}, g, look::kNormal);
        ++i;
    }
    look::DrawScrollTrack(c.hps, RECTL{10, 5, 200, 21});
    look::DrawScrollThumb(c.hps, RECTL{60, 5, 100, 21}, look::kNormal);
    c.Save("look-glyphs");
    // Every glyph draws something dark inside its face.
    for (int k = 0; k < 9; ++k)
        EXPECT_GT(CountDark(c, RECTL{10 + k * 30 + 3, 73, 10 + k * 30 + 19, 89}), 5) << k;
    // An up arrow is wider at the bottom than at the top.
    auto widthAt = [&](LONG y) {
        // Counts dark pixels in one row of the first button, the up arrow. Columns 13 to 28 are
        // its face at 10 to 31 less 3 pixels a side.
        int n = 0;
        for (LONG x = 13; x < 29; ++x) n += Dark(c.At(x, y));
        return n;
    };
    LONG lo = 1000, hi = -1;
    for (LONG y = 73; y < 89; ++y)
        if (widthAt(y)) lo = std::min(lo, y), hi = std::max(hi, y);
    // With nothing dark, lo stays 1000 and hi stays -1, so this stops the test; a glyph of a
    // single row fails as well, since it has no top and bottom to compare.
    ASSERT_LT(lo, hi);
    // Rows count upwards, so lo is the arrow's base and hi its tip.
    EXPECT_GT(widthAt(lo), widthAt(hi));
    // Column 30 lies in the track, left of the thumb that starts at 60.
    EXPECT_EQ(c.At(30, 10), Sys(SYSCLR_SCROLLBAR));
}

TEST(Look, MenuItems) {
    Canvas c(240, 150, kFace);
    RECTL frame{10, 10, 230, 110};
    // The background has to come before the frame, since the fill covers the whole rectangle,
    // edges included.
    WinFillRect(c.hps, &frame, SYSCLR_MENU);
    look::DrawMenuFrame(c.hps, frame);
    LONG h = look::MenuItemHeight();
    // Rows are stacked downwards from here, 2 pixels inside the frame's top at 110. top is always
    // the upper edge of the next row, and the checks repeat the sum: the third item ends at 108 -
    // 2 * h - 8 because of the separator.
    LONG top = 108;
    look::DrawMenuItem(c.hps, RECTL{12, top - h, 228, top}, "~Print\tCtrl+P", look::kNormal);
    top -= h;
    look::DrawMenuItem(c.hps, RECTL{12, top - h, 228, top}, "~Auto-Close\tF5", look::kHot);
    top -= h;
    look::DrawMenuSeparator(c.hps, RECTL{12, top - 8, 228, top});
    top -= 8;
    look::DrawMenuItem(c.hps, RECTL{12, top - h, 228, top}, "Mi~nimize", look::kChecked);
    top -= h;
    // An empty item in a row of 12 pixels instead of h; it is drawn for the picture only.
    look::DrawMenuItem(c.hps, RECTL{12, top - 12, 228, top}, "", look::kNormal);
    // A menu bar above it.
    RECTL bar{10, 118, 230, 118 + look::MenuBarHeight()};
    WinFillRect(c.hps, &bar, SYSCLR_MENU);
    look::DrawMenuBarItem(c.hps, RECTL{12, bar.yBottom, 60, bar.yTop}, "~File", look::kHot);
    look::DrawMenuBarItem(c.hps, RECTL{60, bar.yBottom, 120, bar.yTop}, "~Options", look::kNormal);
    look::DrawMenuBarItem(c.hps, RECTL{120, bar.yBottom, 170, bar.yTop}, "~Help", look::kDisabled);
    c.Save("look-menus");
    // The highlighted item has the highlight colours; the key text sits at the right.
    EXPECT_EQ(c.At(14, 108 - h - 2), Sys(SYSCLR_MENUHILITEBGND));
    EXPECT_GT(Count(c, RECTL{12, 108 - 2 * h, 228, 108 - h}, Sys(SYSCLR_MENUHILITE)), 30);
    EXPECT_GT(CountDark(c, RECTL{170, 108 - h, 212, 108}), 10);
    // The space between label and key text must be empty. Key text placed straight after the
    // label, instead of at the right, would leave dark pixels here.
    EXPECT_EQ(CountDark(c, RECTL{120, 108 - h, 165, 108}), 0);
    // The checked item shows a mark in the left margin.
    RECTL margin{12, 108 - 3 * h - 8, 30, 108 - 2 * h - 8};
    EXPECT_GT(CountDark(c, margin), 10);
}

TEST(Look, ListItemsAndFields) {
    Canvas c(200, 100, kFace);
    RECTL well{10, 10, 190, 90};
    look::DrawSunkenField(c.hps, well, SYSCLR_WINDOW);
    look::DrawListItem(c.hps, RECTL{12, 70, 188, 88}, "Envelope C5", 0, look::kNormal);
    // kChecked marks the selected row for a list item, as the highlight colours tested below show.
    // Rows are 18 pixels high and inset by 2, which leaves the field's sunken edge visible.
    look::DrawListItem(c.hps, RECTL{12, 52, 188, 70}, "Envelope DL", 0, look::kChecked | look::kFocused);
    look::DrawListItem(c.hps, RECTL{12, 34, 188, 52}, "Envelope C6 ~ wide", 30, look::kNormal);
    c.Save("look-lists");
    EXPECT_EQ(c.At(10, 89), Sys(SYSCLR_BUTTONDARK));
    EXPECT_EQ(c.At(189, 10), 0xFFFFFFu);
    EXPECT_EQ(c.At(11, 88), 0x000000u);
    // Row 20 is below the last item, which ends at 34, so this is the field's own fill.
    EXPECT_EQ(c.At(100, 20), Sys(SYSCLR_WINDOW));
    EXPECT_EQ(c.At(100, 54), Sys(SYSCLR_HILITEBACKGROUND));
    EXPECT_GT(Count(c, RECTL{12, 52, 188, 70}, Sys(SYSCLR_HILITEFOREGROUND)), 40);
    // The scrolled item starts left of its rectangle: its first letters are cut.
    RECTL plain{12, 34, 40, 52};
    Canvas ref(200, 100, kFace);
    look::DrawListItem(ref.hps, RECTL{12, 34, 188, 52}, "Envelope C6 ~ wide", 0, look::kNormal);
    // In columns 12 to 39 the reference shows the start of the text, while the item scrolled by 30
    // pixels shows a later part, so the dark counts differ.
    EXPECT_NE(CountDark(c, plain), CountDark(ref, plain));
}

TEST(Look, BoxIconsAndFrameBorders) {
    Canvas c(4 * 44 + 10 + 130, 60, kFace);
    const look::BoxIcon icons[] = {look::BoxIcon::Question, look::BoxIcon::Warning,
                                   look::BoxIcon::Information, look::BoxIcon::Error};
    int i = 0;
    for (look::BoxIcon icon : icons) {
        look::DrawBoxIcon(c.hps, RECTL{10 + i * 44, 14, 10 + i * 44 + 32, 46}, icon);
        ++i;
    }
    RECTL size{190, 5, 250, 55}, dlg{260, 5, 310, 55};
    look::DrawFrameBorder(c.hps, size, true, true);
    look::DrawFrameBorder(c.hps, dlg, false, true);
    c.Save("look-icons");
    // The tests take ranges of red, green and blue instead of exact values, which lets the icons
    // be shaded without breaking them.
    auto blueish = [](std::uint32_t p) { return (p & 0xFF) > 0x90 && ((p >> 16) & 0xFF) < 0x60; };
    auto reddish = [](std::uint32_t p) { return ((p >> 16) & 0xFF) > 0xB0 && (p & 0xFF) < 0x40; };
    auto yellow = [](std::uint32_t p) {
        return ((p >> 16) & 0xFF) > 0xE0 && ((p >> 8) & 0xFF) > 0xB0 && (p & 0xFF) < 0x40;
    };
    EXPECT_TRUE(blueish(c.At(14, 30)));
    EXPECT_TRUE(yellow(c.At(54 + 5, 18)));
    EXPECT_TRUE(blueish(c.At(98 + 4, 30)));
    EXPECT_TRUE(reddish(c.At(142 + 4, 30)));
    // The information and error marks are white.
    EXPECT_EQ(c.At(142 + 16, 30), 0xFFFFFFu);
    EXPECT_GT(Count(c, RECTL{98, 14, 130, 46}, 0xFFFFFF), 20);
    EXPECT_EQ(look::FrameBorderWidth(true), 4);
    EXPECT_EQ(look::FrameBorderWidth(false), 3);
    EXPECT_EQ(c.At(190, 54), 0xFFFFFFu);
    EXPECT_EQ(c.At(249, 5), 0x000000u);
    // Three pixels in from the left and top, 190 + 3 and 54 - 3, is the innermost ring of the
    // 4-pixel sizing border.
    EXPECT_EQ(c.At(193, 51), Sys(SYSCLR_BUTTONDARK));  // the sunken inner edge
}

TEST(Look, LabelsWrapAndGrey) {
    Canvas c(120, 80, kFace);
    RECTL r{5, 5, 115, 75};
    LONG w = look::DrawLabel(c.hps, r, "Save changes to the envelope list now?",
                             DT_LEFT | DT_TOP | DT_WORDBREAK, CLR_BLACK, false);
    c.Save("look-label");
    // The label returns a width that must fit the rectangle, 115 - 5 = 110; the sentence on one
    // line would be wider, so the result describes wrapped text.
    EXPECT_GT(w, 50);
    EXPECT_LE(w, 110);
    // At least two lines of text.
    EXPECT_GT(CountDark(c, RECTL{5, 58, 115, 75}), 20);
    // Lines are 17 pixels high: the first takes rows 58 to 74 and this one, the second, rows 41 to
    // 57.
    EXPECT_GT(CountDark(c, RECTL{5, 41, 115, 58}), 20);
    Canvas g(120, 30, kFace);
    look::DrawLabel(g.hps, RECTL{0, 0, 120, 30}, "~Cancel", DT_CENTER | DT_VCENTER, CLR_BLACK, true);
    EXPECT_EQ(CountDark(g, RECTL{0, 0, 120, 30}), 0);
}

// A whole window drawn from the parts, to judge how they sit together.
TEST(Look, WindowOfParts) {
    Canvas c(360, 260, kFace);
    RECTL all{0, 0, 360, 260};
    // The frame goes first because it covers the whole canvas; the parts after it are laid on top,
    // inside its border.
    look::DrawFrameBorder(c.hps, all, true, true);
    LONG b = look::FrameBorderWidth(true);
    // The title bar's height also serves as the width of its square buttons: one at the left and
    // two at the right, hence b + t and 360 - b - 2 * t for the title's ends.
    LONG t = look::TitleBarHeight();
    RECTL title{b + t, 260 - b - t, 360 - b - 2 * t, 260 - b};
    look::DrawGlyphButton(c.hps, RECTL{b, title.yBottom, b + t, title.yTop}, look::Glyph::SysMenu, 0);
    look::DrawTitleBar(c.hps, title, "QUILPOST for OS/2", look::kActive);
    look::DrawGlyphButton(c.hps, RECTL{360 - b - 2 * t, title.yBottom, 360 - b - t, title.yTop},
                          look::Glyph::Minimize, 0);
    look::DrawGlyphButton(c.hps, RECTL{360 - b - t, title.yBottom, 360 - b, title.yTop},
                          look::Glyph::Maximize, 0);
    LONG m = look::MenuBarHeight();
    RECTL bar{b, title.yBottom - m, 360 - b, title.yBottom};
    WinFillRect(c.hps, &bar, SYSCLR_MENU);
    look::DrawMenuBarItem(c.hps, RECTL{b + 2, bar.yBottom, b + 44, bar.yTop}, "~File", 0);
    look::DrawMenuBarItem(c.hps, RECTL{b + 44, bar.yBottom, b + 110, bar.yTop}, "~Options", 0);
    look::DrawMenuBarItem(c.hps, RECTL{b + 110, bar.yBottom, b + 156, bar.yTop}, "~Help", 0);
    look::DrawGroupBox(c.hps, RECTL{12, 92, 348, 200}, "Send to", CLR_BLACK, SYSCLR_DIALOGBACKGROUND);
    for (int i = 0; i < 3; ++i) {
        RECTL f{22, 160 - i * 26, 338, 160 - i * 26 + 22};
        look::DrawSunkenField(c.hps, f, SYSCLR_ENTRYFIELD);
        RECTL tr{f.xLeft + 4, f.yBottom, f.xRight - 4, f.yTop};
        // The two escapes are code page 850 bytes. The second is octal because a hex escape would
        // take the following "e" as another digit, whereas an octal one ends after three.
        const char* lines[] = {"Anna M\x81ller", "Hauptstra\341e 12", "12345 Musterstadt"};
        WinDrawText(c.hps, -1, lines[i], &tr, CLR_BLACK, CLR_WHITE, DT_LEFT | DT_VCENTER);
    }
    RECTL combo{12, 56, 250, 80};
    look::DrawSunkenField(c.hps, combo, SYSCLR_ENTRYFIELD);
    // The item ends 18 pixels before the combo's right edge, exactly where the 16-pixel arrow
    // button begins; the last 2 pixels are the sunken edge.
    look::DrawListItem(c.hps, RECTL{combo.xLeft + 2, combo.yBottom + 2, combo.xRight - 18, combo.yTop - 2},
                       "DL 110 x 220", 0, look::kChecked);
    look::DrawGlyphButton(c.hps,
                          RECTL{combo.xRight - 18, combo.yBottom + 2, combo.xRight - 2, combo.yTop - 2},
                          look::Glyph::Down, 0);
    look::DrawCheckBox(c.hps, RECTL{260, 60, 350, 78}, "~Auto-Close", look::kChecked,
                       SYSCLR_DIALOGBACKGROUND);
    look::DrawPushButton(c.hps, RECTL{12, 14, 100, 40}, "~Print", look::kDefault | look::kFocused,
                         SYSCLR_BUTTONMIDDLE);
    look::DrawPushButton(c.hps, RECTL{110, 14, 198, 40}, "~Clear", 0, SYSCLR_BUTTONMIDDLE);
    look::DrawPushButton(c.hps, RECTL{208, 14, 296, 40}, "~Help", look::kDisabled, SYSCLR_BUTTONMIDDLE);
    c.Save("look-window");
    EXPECT_EQ(c.At(0, 259), 0xFFFFFFu);
    // Only this and the frame's corner are checked. The rest of the window is for the saved
    // picture, and each part has its own test above.
    EXPECT_EQ(c.At(title.xLeft + 1, title.yBottom + 1), Sys(SYSCLR_ACTIVETITLE));
}
