// Fonts, metrics and text: WinDrawText, GpiCharStringAt, GpiQueryTextBox.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gpi_fixture.h"

using gpitest::Canvas;

namespace {

// In the 0xRRGGBB form that Canvas takes as its fill and that At returns with the top byte masked
// off, so pixels compare with it directly.
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The three channels must each be below half, so pure red (0xFF0000) does not count as dark.
// Near-black pixels pass too, which spares a caller from demanding exactly 0x000000.
bool IsDark(std::uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) < 0x80 && ((rgb >> 8) & 0xFF) < 0x80 && (rgb & 0xFF) < 0x80;
}

}  // namespace

TEST(FontMetrics, SystemFontGivesTheDialogUnitMetrics) {
    HPS hps = WinGetScreenPS(HWND_DESKTOP);
    FONTMETRICS fm;
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
    // The numbers below depend on one another: ascender 13 plus descender 4 is the baseline extent
    // 17, and 17 less the internal leading 4 is the em height 13. The nominal size is in tenths of
    // a point, so 100 is the 10 point font.
    EXPECT_EQ(fm.lAveCharWidth, 7);
    EXPECT_EQ(fm.lMaxBaselineExt, 17);
    EXPECT_EQ(fm.lMaxAscender, 13);
    EXPECT_EQ(fm.lMaxDescender, 4);
    EXPECT_EQ(fm.lEmHeight, 13);
    EXPECT_EQ(fm.lInternalLeading, 4);
    EXPECT_EQ(fm.sNominalPointSize, 100);
    EXPECT_STREQ(fm.szFamilyname, "DejaVu Sans");
    EXPECT_GT(fm.lXHeight, 5);
    EXPECT_LT(fm.lXHeight, 10);
    EXPECT_GE(fm.lMaxCharInc, fm.lAveCharWidth);

    // The toolkit's conversion: the main window's 324 x 168 units.
    LONG cxChar = (fm.lAveCharWidth + 1) & ~1L;
    // The height is rounded up to a multiple of four, 17 to 20, and the width above to a multiple
    // of two, 7 to 8. Dialog units are quarters of that width and eighths of that height, so the
    // divisions below leave no remainder.
    LONG cyChar = (fm.lMaxBaselineExt + 3) & ~3L;
    // With the rounded cell of 8 x 20 this is 324 * 8 / 4 = 648 across and 168 * 20 / 8 = 420
    // down. The unrounded 7 x 17 would give 567 and 357.
    EXPECT_EQ(324 * cxChar / 4, 648);
    EXPECT_EQ(168 * cyChar / 8, 420);
    WinReleasePS(hps);
}

// A font's metrics are read from its tables; they must be the ones pango's
// own metrics give (which lay out a sample text to get them).
TEST(FontMetrics, FontTablesGiveWhatPangoMeasures) {
    // The last row names a family list, which pango tries from left to right. It holds whether or
    // not Utopia is installed, because both sides of the comparison start from the same
    // description.
    struct {
        const char* family;
        int size;
        bool bold;
    } fonts[] = {{"DejaVu Sans", 10, false},       {"DejaVu Sans", 10, true},
                 {"DejaVu Sans", 7, false},        {"DejaVu Sans", 9, true},
                 {"DejaVu Sans Mono", 12, false},  {"DejaVu Serif", 14, true},
                 {"Utopia,DejaVu Sans", 11, false}};
    for (const auto& c : fonts) {
        pm::gpi::Font* f = pm::gpi::FontFor(c.family, c.size, c.bold);
        // Pango measures with the font's own description, so both sides speak of the same face,
        // size and weight. The metrics object belongs to the caller and is released at the end of
        // the pass.
        PangoFontMetrics* m =
            pango_context_get_metrics(pm::gpi::ScreenContext(), f->desc, pango_language_from_string("en-us"));
        // Pango counts in units of 1/PANGO_SCALE pixel, 1024 to the pixel. lround takes halves
        // away from zero, so 1536 units, 1.5 pixels, become 2.
        auto pixels = [](int units) { return LONG(std::lround(units / double(PANGO_SCALE))); };
        std::string name = std::string(c.family) + " " + std::to_string(c.size) + (c.bold ? " bold" : "");
        EXPECT_EQ(f->ascent, pixels(pango_font_metrics_get_ascent(m))) << name;
        EXPECT_EQ(f->descent, pixels(pango_font_metrics_get_descent(m))) << name;
        // The leading is what the line height leaves over the ascent and descent after rounding.
        // Rounding can push those two past the height: 12.6 and 3.6 become 13 + 4 = 17 while 16.2
        // becomes 16, and the resulting -1 is raised to 0.
        EXPECT_EQ(f->externalLeading,
                  std::max<LONG>(0, pixels(pango_font_metrics_get_height(m)) - f->ascent - f->descent))
            << name;
        // A thin line in a small font may round to 0 pixels; the floor of 1 keeps the underline
        // visible.
        EXPECT_EQ(f->underlineSize, std::max<LONG>(1, pixels(pango_font_metrics_get_underline_thickness(m))))
            << name;
        // Pango measures this position upwards from the baseline, so an underline below it is
        // negative. The sign is turned to give a distance downwards and one row is added: -1.2
        // pixels become 1, then 2. The floor keeps the line at least one row down.
        EXPECT_EQ(f->underlinePos,
                  std::max<LONG>(1, pixels(-pango_font_metrics_get_underline_position(m)) + 1))
            << name;
        // This position lies above the baseline and is positive there already, so unlike the
        // underline's it needs no change of sign.
        EXPECT_EQ(f->strikeoutPos, pixels(pango_font_metrics_get_strikethrough_position(m))) << name;
        EXPECT_EQ(pm::gpi::AverageCharWidth(f), pixels(pango_font_metrics_get_approximate_char_width(m)))
            << name;
        pango_font_metrics_unref(m);
    }
}

TEST(FontMetrics, ShortBufferAndBadArguments) {
    HPS hps = pm::gpi::CreateMeasuringPS();
    FONTMETRICS fm;
    // The pattern makes untouched bytes recognisable, so the check on szFacename can tell a field
    // left alone from one that was cleared.
    std::memset(&fm, 0x5A, sizeof fm);
    // The length is that of the family name, the first field of the structure. A short buffer is
    // therefore a success that fills as much as was asked for, not an error.
    ASSERT_TRUE(GpiQueryFontMetrics(hps, FACESIZE, &fm));
    EXPECT_STREQ(fm.szFamilyname, "DejaVu Sans");
    EXPECT_EQ(static_cast<unsigned char>(fm.szFacename[0]), 0x5A);  // nothing written past the length
    // The three refusals differ in cause: a negative length, no buffer to write to, and a handle
    // that names no presentation space.
    EXPECT_FALSE(GpiQueryFontMetrics(hps, -1, &fm));
    EXPECT_FALSE(GpiQueryFontMetrics(hps, sizeof fm, nullptr));
    EXPECT_FALSE(GpiQueryFontMetrics(0x777, sizeof fm, &fm));
    pm::gpi::DestroyPS(hps);
}

TEST(FontMetrics, FontNameSizeParsing) {
    // A name is a point size, a dot and a face. The first dot ends the size, so in "10.Helv.Bold"
    // the second one belongs to the face and introduces the weight, as a blank does in "9.WarpSans
    // Bold". The refused rows lack the dot, the digits or the face, have a letter in the size, or
    // give a size of 0.
    struct Case {
        const char* text;
        bool ok;
        const char* family;
        int size;
        bool bold;
    } cases[] = {
        {"10.System Proportional", true, "DejaVu Sans", 10, false},
        {"9.WarpSans", true, "DejaVu Sans Condensed", 9, false},
        {"8.Helv", true, "DejaVu Sans", 8, false},
        {"9.WarpSans Bold", true, "DejaVu Sans Condensed", 9, true},
        {"10.Helv.Bold", true, "DejaVu Sans", 10, true},
        {"10.Courier", true, "DejaVu Sans Mono", 10, false},
        {"11.System Monospaced", true, "DejaVu Sans Mono", 11, false},
        {"Helv", false, "", 0, false},
        {".Helv", false, "", 0, false},
        {"10.", false, "", 0, false},
        {"x1.Helv", false, "", 0, false},
        {"0.Helv", false, "", 0, false},
    };
    for (const Case& k : cases) {
        std::string family;
        int size = 0;
        bool bold = false;
        ASSERT_EQ(pm::gpi::ParseFontNameSize(k.text, &family, &size, &bold), k.ok) << k.text;
        // For a refused name just the result is tested; what the call leaves in the three outputs
        // is not fixed here, so callers should not lean on it.
        if (!k.ok) continue;
        EXPECT_EQ(family, k.family) << k.text;
        EXPECT_EQ(size, k.size) << k.text;
        EXPECT_EQ(bold, k.bold) << k.text;
    }
    // A face fontconfig must find keeps the system family behind it.
    std::string family;
    int size;
    bool bold;
    ASSERT_TRUE(pm::gpi::ParseFontNameSize("12.Utopia", &family, &size, &bold));
    EXPECT_EQ(family, "Utopia,DejaVu Sans");
}

TEST(Text, WidthsAndTextBox) {
    Canvas c(10, 10);
    // A length of -1 means the text runs to its terminating zero; a count of 0 or more, as in the
    // checks below, is taken as it stands.
    LONG w = pm::gpi::TextWidth(c.hps, "Envelope", -1);
    EXPECT_GT(w, 40);
    EXPECT_LT(w, 80);
    // The count ends the text before its terminator does, so three characters of the longer word
    // measure exactly as the short one.
    EXPECT_EQ(pm::gpi::TextWidth(c.hps, "Envelope", 3), pm::gpi::TextWidth(c.hps, "Env", -1));
    EXPECT_EQ(pm::gpi::TextWidth(c.hps, "", 0), 0);
    LONG a = 0, d = 0;
    pm::gpi::FontExtents(c.hps, &a, &d);
    EXPECT_EQ(a, 13);
    EXPECT_EQ(d, 4);

    POINTL box[TXTBOX_COUNT];
    // The box is relative to a text starting at (0, 0) on the baseline with y upwards: the top is
    // the ascent, 13, and the bottom the descent as a negative, -4. The concatenation point is
    // where a following string would start, one text width along on the baseline.
    ASSERT_TRUE(GpiQueryTextBox(c.hps, 8, "Envelope", TXTBOX_COUNT, box));
    EXPECT_EQ(box[TXTBOX_TOPLEFT].x, 0);
    EXPECT_EQ(box[TXTBOX_TOPLEFT].y, 13);
    EXPECT_EQ(box[TXTBOX_BOTTOMLEFT].y, -4);
    EXPECT_EQ(box[TXTBOX_TOPRIGHT].x, w);
    EXPECT_EQ(box[TXTBOX_BOTTOMRIGHT].x, w);
    EXPECT_EQ(box[TXTBOX_CONCAT].x, w);
    EXPECT_EQ(box[TXTBOX_CONCAT].y, 0);
    // Six points are more than TXTBOX_COUNT, and the request is refused as a whole instead of
    // being cut down to what exists.
    EXPECT_FALSE(GpiQueryTextBox(c.hps, 8, "Envelope", 6, box));
}

// Caret positions come from one shaping of the whole text: each is where the
// character starts as drawn, which is the width of the text before it give
// or take the kerning of the pair (2 pixels for "To"); the last is the width.
TEST(Text, OffsetsAreWhereEachCharacterStarts) {
    Canvas c(10, 10);
    // The literals with \xE1 are split before the "e" because a hex escape swallows every hex
    // digit after it; unsplit it would read \xE1e, which does not fit a char.
    for (const char* text : {"Envelope", "AVAWAY To",
                             "M\x81ller Stra\xE1"
                             "e",
                             "a", ""}) {
        LONG n = LONG(std::strlen(text));
        // One slot per byte and one more for the end of the text, so the empty text still has a
        // slot, which must be both 0 and the width. The -1 exposes a slot that was left unwritten.
        std::vector<LONG> offsets(std::size_t(n) + 1, -1);
        pm::gpi::TextOffsets(c.hps, text, n, offsets.data());
        EXPECT_EQ(offsets[0], 0) << text;
        EXPECT_EQ(offsets[std::size_t(n)], pm::gpi::TextWidth(c.hps, text, n)) << text;
        for (LONG i = 1; i < n; ++i) {
            // Carets must move strictly to the right, or two neighbouring characters would share a
            // position and a click could not tell them apart.
            EXPECT_LT(offsets[std::size_t(i - 1)], offsets[std::size_t(i)]) << text << " at " << i;
            // The prefix is measured by itself and so lacks the kerning with the character that
            // follows it, hence a tolerance of 2 instead of equality.
            EXPECT_NEAR(offsets[std::size_t(i)], pm::gpi::TextWidth(c.hps, text, i), 2)
                << text << " at " << i;
        }
    }
}

TEST(Text, CharStringAtPutsTheBaselineOnThePoint) {
    Canvas c(100, 40, kWhite);
    GpiSetColor(c.hps, CLR_BLACK);
    POINTL at{10, 15};
    ASSERT_EQ(GpiCharStringAt(c.hps, &at, 2, "HE"), GPI_OK);
    RECTL ink;
    ASSERT_TRUE(c.Ink(kWhite, &ink));
    // Ink reports the lowest inked row, so equality says two things: the letters touch row 15 and
    // nothing is drawn beneath it.
    EXPECT_EQ(ink.yBottom, 15);  // capitals stand on the baseline row
    EXPECT_GE(ink.xLeft, 10);
    EXPECT_LE(ink.xLeft, 12);
    // The top is exclusive: 15 + 9 asks for capitals at least nine rows tall, and 15 + 13 is the
    // ascent, which they may not pass.
    EXPECT_GE(ink.yTop, 15 + 9);
    EXPECT_LE(ink.yTop, 15 + 13);

    Canvas g(100, 40, kWhite);
    ASSERT_EQ(GpiCharStringAt(g.hps, &at, 2, "gy"), GPI_OK);
    ASSERT_TRUE(g.Ink(kWhite, &ink));
    EXPECT_LT(ink.yBottom, 15);  // descenders go below it
    EXPECT_GE(ink.yBottom, 15 - 4);
}

TEST(Text, DrawTextAlignment) {
    // The canvas is 200 x 70, leaving a margin of 10 around the rectangle. Text that strays
    // outside it lands on the canvas and shows up as a negative gap.
    const RECTL rect{10, 10, 190, 60};
    struct Case {
        ULONG flags;
        const char* name;
    } cases[] = {
        {DT_LEFT | DT_TOP, "left top"},
        {DT_CENTER | DT_TOP, "centre top"},
        {DT_RIGHT | DT_TOP, "right top"},
        {DT_LEFT | DT_VCENTER, "left vcentre"},
        {DT_CENTER | DT_VCENTER, "centre vcentre"},
        {DT_RIGHT | DT_BOTTOM, "right bottom"},
        {DT_LEFT | DT_BOTTOM, "left bottom"},
    };
    for (const Case& k : cases) {
        Canvas c(200, 70, kWhite);
        // WinDrawText gets a copy because it may write to the rectangle it is given; the gaps are
        // measured against the untouched original.
        RECTL r = rect;
        LONG n = WinDrawText(c.hps, -1, "Envelope", &r, CLR_BLACK, CLR_WHITE, k.flags);
        EXPECT_EQ(n, 8) << k.name;
        RECTL ink;
        ASSERT_TRUE(c.Ink(kWhite, &ink)) << k.name;
        // Both boxes have exclusive right and top edges, so plain differences count the free
        // pixels: ink that starts in column 10 has a left gap of 0.
        LONG leftGap = ink.xLeft - rect.xLeft, rightGap = rect.xRight - ink.xRight;
        LONG topGap = rect.yTop - ink.yTop, bottomGap = ink.yBottom - rect.yBottom;
        // DT_LEFT and DT_TOP are zero and cannot be tested as bits, so those two cases are what
        // remains in the final else branches.
        if (k.flags & DT_CENTER)
            EXPECT_LE(std::abs(leftGap - rightGap), 3) << k.name;
        else if (k.flags & DT_RIGHT)
            EXPECT_LE(rightGap, 2) << k.name;
        else
            EXPECT_LE(leftGap, 2) << k.name;
        // Capitals leave the internal leading free above them; "p" reaches
        // into the descent.
        if (k.flags & DT_VCENTER)
            EXPECT_LE(std::abs(topGap - bottomGap), 3) << k.name;
        else if (k.flags & DT_BOTTOM)
            EXPECT_LE(bottomGap, 1) << k.name;
        else
            EXPECT_LE(topGap, 4) << k.name;
        // Whatever the alignment, these four hold the ink inside the rectangle; the bounds above
        // would accept a negative gap in several cases.
        EXPECT_GE(leftGap, 0) << k.name;
        EXPECT_GE(rightGap, 0) << k.name;
        EXPECT_GE(topGap, 0) << k.name;
        EXPECT_GE(bottomGap, 0) << k.name;
    }
}

TEST(Text, QueryExtentMeasuresWithoutDrawing) {
    Canvas c(200, 50, kWhite);
    LONG w = pm::gpi::TextWidth(c.hps, "Print", -1);
    RECTL r{10, 5, 150, 45};
    // The red background and DT_ERASERECT are there to be noticed: if the query painted at all,
    // the Ink check below would find it. The character count comes back as it would from a drawing
    // call.
    EXPECT_EQ(WinDrawText(c.hps, -1, "Print", &r, CLR_BLACK, CLR_RED,
                          DT_RIGHT | DT_TOP | DT_QUERYEXTENT | DT_ERASERECT),
              5);
    // The alignment decides which edges stay. Right and top keep 150 and 45, and the other two
    // close in on the text, by its width and by the 17 rows of one line: 45 - 17 = 28.
    EXPECT_EQ(r.xRight, 150);
    EXPECT_EQ(r.xLeft, 150 - w);
    EXPECT_EQ(r.yTop, 45);
    EXPECT_EQ(r.yBottom, 45 - 17);
    RECTL ink;
    EXPECT_FALSE(c.Ink(kWhite, &ink));

    // With mnemonics the tilde takes no room.
    RECTL m{0, 0, 100, 20};
    WinDrawText(c.hps, -1, "~Print", &m, CLR_BLACK, CLR_WHITE, DT_QUERYEXTENT | DT_MNEMONIC);
    EXPECT_EQ(m.xRight - m.xLeft, w);
}

TEST(Text, MnemonicUnderlinesTheLetterAndHidesTheTilde) {
    struct Case {
        const char* marked;
        const char* plain;
        const char* before;  // the text left of the underlined letter
        const char* letter;
    } cases[] = {
        {"~File", "File", "", "F"},
        {"E~xit", "Exit", "E", "x"},
        {"Save ~as", "Save as", "Save ", "a"},
    };
    for (const Case& k : cases) {
        Canvas plain(150, 30, kWhite), marked(150, 30, kWhite);
        RECTL r1{5, 5, 145, 25}, r2 = r1;
        // The unmarked text is drawn with DT_MNEMONIC as well, so the two calls differ in the
        // tilde alone and any differing pixel comes from it.
        WinDrawText(plain.hps, -1, k.plain, &r1, CLR_BLACK, CLR_WHITE, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
        WinDrawText(marked.hps, -1, k.marked, &r2, CLR_BLACK, CLR_WHITE, DT_LEFT | DT_VCENTER | DT_MNEMONIC);
        // The text starts at the rectangle's left edge, 5, and the letter after the width of what
        // precedes it. For "Save ~as" that is 5 plus the width of "Save " with its blank; x1 is
        // exclusive.
        LONG x0 = 5 + pm::gpi::TextWidth(marked.hps, k.before, -1);
        LONG x1 = x0 + pm::gpi::TextWidth(marked.hps, k.letter, -1);
        // Every pixel that differs is an underline pixel under the letter.
        int differing = 0;
        // Stays -1 until the first differing pixel sets it. Later ones must lie in the same row,
        // which makes the underline one pixel thick.
        LONG row = -1;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 150; ++x) {
                if (plain.At(x, y) == marked.At(x, y)) continue;
                ++differing;
                EXPECT_GE(x, x0) << k.marked;
                EXPECT_LT(x, x1) << k.marked;
                EXPECT_TRUE(IsDark(marked.At(x, y))) << k.marked;
                if (row < 0) row = y;
                EXPECT_EQ(y, row) << k.marked;
            }
        // Two identical drawings would pass every check in the loop above without running one;
        // this is what demands an underline.
        EXPECT_GE(differing, 3) << k.marked;
    }
}

TEST(Text, DoubleTildeDrawsATilde) {
    Canvas a(100, 30, kWhite), b(100, 30, kWhite);
    RECTL r1{0, 0, 100, 30}, r2 = r1;
    // With DT_MNEMONIC a doubled tilde stands for one literal tilde. The second canvas draws
    // without the flag, where a single tilde is an ordinary character, and no letter may be
    // underlined in either.
    WinDrawText(a.hps, -1, "a~~b", &r1, CLR_BLACK, CLR_WHITE, DT_MNEMONIC);
    WinDrawText(b.hps, -1, "a~b", &r2, CLR_BLACK, CLR_WHITE, 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
}

TEST(Text, WordBreakDrawsOneLineAndCountsWhatItUsed) {
    Canvas c(300, 100, kWhite);
    const char* text = "alpha beta gamma";
    LONG fit = pm::gpi::TextWidth(c.hps, "alpha beta", -1);
    // Wide enough for the first two words with 2 pixels to spare, which the third cannot use.
    RECTL r{0, 0, fit + 2, 100};
    LONG n = WinDrawText(c.hps, -1, text, &r, CLR_BLACK, CLR_WHITE, DT_WORDBREAK);
    EXPECT_EQ(n, 11);  // "alpha beta" and the blank after it
    RECTL ink;
    ASSERT_TRUE(c.Ink(kWhite, &ink));
    EXPECT_LE(ink.xRight, fit + 1);

    // A caller's loop draws every word, one line per call.
    int lines = 0;
    LONG done = 0, total = LONG(std::strlen(text));
    // One pixel wider than "gamma", so one word fits on a line but two do not. The calls use 6, 5
    // and 5 characters, blanks included, which adds up to the total of 16.
    RECTL line{0, 0, pm::gpi::TextWidth(c.hps, "gamma", -1) + 1, 100};
    // The limit of 10 ends the loop if the lines come out far shorter than expected; the check on
    // lines then reports it.
    while (done < total && lines < 10) {
        RECTL rr = line;
        LONG used = WinDrawText(c.hps, total - done, text + done, &rr, CLR_BLACK, CLR_WHITE, DT_WORDBREAK);
        ASSERT_GT(used, 0);
        done += used;
        // y grows upwards, so the next line is reached by lowering the top edge by one line
        // height, 17.
        line.yTop -= 17;
        ++lines;
    }
    EXPECT_EQ(lines, 3);

    // A word wider than the line still makes progress.
    RECTL narrow{0, 0, 3, 100};
    // No letter fits in 3 pixels, yet at least one must be used up. With 0 a loop like the one
    // above would stay on the same word for good.
    EXPECT_GE(WinDrawText(c.hps, -1, "Wide", &narrow, CLR_BLACK, CLR_WHITE, DT_WORDBREAK), 1);
    // A line end ends the line; the count includes it.
    RECTL wide{0, 0, 300, 100};
    // Three letters plus both bytes of the line end make 5. The next call has a lone line feed, 3
    // + 1 = 4, and no DT_WORDBREAK: a line end counts without that flag too.
    EXPECT_EQ(WinDrawText(c.hps, -1, "one\r\ntwo", &wide, CLR_BLACK, CLR_WHITE, DT_WORDBREAK), 5);
    EXPECT_EQ(WinDrawText(c.hps, -1, "one\ntwo", &wide, CLR_BLACK, CLR_WHITE, 0), 4);
}

// Statics and message boxes wrap their text into lines with the same rule
// as WinDrawText's word break; the width is given in words that must fit.
TEST(Text, WrapLinesBreaksAsTheDrawingDoes) {
    Canvas c(300, 100, kWhite);
    auto width = [&](const char* t) { return pm::gpi::TextWidth(c.hps, t, -1); };
    struct Case {
        const char* text;
        const char* fits;  // the widest line that must fit
        std::vector<std::string> lines;
    };
    // The rows fix the edge cases: empty text is one empty line, blanks at a break vanish however
    // many there are, an empty line in the middle is kept, and a line end at the very end adds
    // nothing. A tilde stays in the result but takes no width, and a word too wide is split where
    // it stops fitting.
    const Case cases[] = {
        {"", "x", {""}},
        {"alpha beta gamma", "alpha beta", {"alpha beta", "gamma"}},
        {"alpha   beta alpha", "alpha", {"alpha", "beta", "alpha"}},
        {"one\r\ntwo\nthree", "one two three", {"one", "two", "three"}},
        {"one\n\ntwo\n", "one two", {"one", "", "two"}},
        {"~File opens files", "File opens", {"~File opens", "files"}},
        {"Wide", "Wi", {"Wi", "de"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(pm::gpi::WrapLines(c.hps, k.text, width(k.fits)), k.lines);
    }
}

TEST(Text, EraseRectHalftoneAndColours) {
    Canvas c(100, 30, kWhite);
    RECTL r{10, 5, 90, 25};
    WinDrawText(c.hps, -1, "Text", &r, CLR_WHITE, CLR_BLUE, DT_ERASERECT | DT_CENTER | DT_VCENTER);
    // A corner pixel of the rectangle, well away from the centred text, so its blue can come just
    // from the erasing. The next check is one column outside.
    EXPECT_EQ(c.At(11, 6), 0x0000FFu);
    EXPECT_EQ(c.At(9, 6), kWhite);
    RECTL ink;
    ASSERT_TRUE(c.Ink(kWhite, &ink));
    EXPECT_EQ(ink.xLeft, 10);  // the erased rectangle, nothing outside

    // Halftoned text is grey, never the full foreground.
    Canvas h(100, 30, kWhite);
    RECTL hr{0, 0, 100, 30};
    WinDrawText(h.hps, -1, "Text", &hr, CLR_BLACK, CLR_WHITE, DT_HALFTONE);
    bool anyInk = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) {
            std::uint32_t p = h.At(x, y);
            if (p == kWhite) continue;
            anyInk = true;
            // The blue channel is enough here: text in full black would bring it down to 0, while
            // halftoned text must stay at 0x60 or above.
            EXPECT_GE(p & 0xFF, 0x60u);
        }
    EXPECT_TRUE(anyInk);
}

TEST(Text, CodePageBytesAreConverted) {
    // 0x81 is u-umlaut in code page 850; it must not show as the "?" of an
    // unknown byte.
    Canvas a(100, 30, kWhite), b(100, 30, kWhite);
    RECTL r1{0, 0, 100, 30}, r2 = r1;
    // The two strings have the same length and differ in one byte, so any differing pixel comes
    // from how 0x81 is shown. A conversion that fell back to "?" would make both canvases equal.
    WinDrawText(a.hps, -1, "M\x81ller", &r1, CLR_BLACK, CLR_WHITE, 0);
    WinDrawText(b.hps, -1, "M?ller", &r2, CLR_BLACK, CLR_WHITE, 0);
    bool differs = false;
    for (int y = 0; y < 30 && !differs; ++y)
        for (int x = 0; x < 100; ++x)
            if (a.At(x, y) != b.At(x, y)) differs = true;
    EXPECT_TRUE(differs);
}

// From its second drawing on, a text is composited through its coverage,
// kept with its shaped layout; the pixels must be those of drawing every
// glyph: any colours, cut by the rectangle, by the window's region or by the
// surface's edge, in a bold font, with a mnemonic, glyphs that overlap.
TEST(Text, ATextDrawnAgainGivesTheSamePixels) {
    struct Case {
        const char* what;
        const char* text;
        RECTL rect;
        LONG fg, bg;
        ULONG flags;
        bool bold = false;
        int ox = 0;         // the window's left edge on the surface
        bool hole = false;  // the window's region has a hole across the text
    } cases[] = {
        {"black on grey",
         "Get Clipboard Text",
         {4, 4, 190, 30},
         CLR_BLACK,
         CLR_PALEGRAY,
         DT_LEFT | DT_VCENTER},
        {"white on blue, erased",
         "Envelope type 0",
         {4, 4, 190, 30},
         CLR_WHITE,
         CLR_DARKBLUE,
         DT_LEFT | DT_VCENTER | DT_ERASERECT},
        {"glyphs that overlap",
         "AVAWAY ffi Wyjg",
         {4, 4, 190, 30},
         CLR_BLACK,
         CLR_WHITE,
         DT_CENTER | DT_VCENTER},
        {"cut by its rectangle",
         "Send-to Address, and more",
         {30, 4, 90, 30},
         CLR_BLACK,
         CLR_WHITE,
         DT_LEFT | DT_VCENTER},
        {"mnemonic",
         "Auto-Mi~nimize after printing.",
         {4, 4, 190, 30},
         CLR_BLACK,
         CLR_WHITE,
         DT_LEFT | DT_VCENTER | DT_MNEMONIC},
        {"bold title",
         "QUILPOST for OS/2",
         {4, 4, 190, 30},
         CLR_WHITE,
         CLR_DARKBLUE,
         DT_CENTER | DT_VCENTER | DT_ERASERECT,
         true},
        {"off the surface's left edge",
         "Reminder: the flap goes down",
         {-40, 4, 190, 30},
         CLR_BLACK,
         CLR_WHITE,
         DT_LEFT | DT_VCENTER,
         false,
         0},
        {"window left of the surface",
         "M\x81ller, Stra\xE1"
         "e 5",
         {4, 4, 190, 30},
         CLR_BLACK,
         CLR_WHITE,
         DT_LEFT | DT_VCENTER,
         false,
         -20},
        {"a hole in the region",
         "Clear Address and print",
         {4, 4, 190, 30},
         CLR_DARKRED,
         CLR_WHITE,
         DT_LEFT | DT_VCENTER,
         false,
         0,
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Both are in surface coordinates. The hole covers columns 50 to 61 and rows 10 to 24, so
        // it cuts through the middle of the text and not just its edge.
        cairo_rectangle_int_t own{0, 0, 200, 40}, hole{50, 10, 12, 15};
        cairo_region_t* clip = cairo_region_create_rectangle(&own);
        if (k.hole) cairo_region_subtract_rectangle(clip, &hole);
        auto draw = [&](Canvas& c) {
            pm::gpi::Ps* ps = pm::gpi::LookupPS(c.hps);
            // The font belongs to the presentation space, so the bold one has to be set on each
            // canvas before drawing. It is returned because the lookup of the kept coverage goes
            // by font as well as text.
            if (k.bold) ps->font = pm::gpi::FontFor(ps->font->family, ps->font->pointSize, true);
            RECTL r = k.rect;
            WinDrawText(c.hps, -1, k.text, &r, k.fg, k.bg, k.flags);
            return ps->font;
        };
        // The order matters: the first canvas must get the text's first drawing in its font. A
        // text already drawn earlier in the same process would go through its coverage here too,
        // and the comparison would prove nothing. The mid-grey ground lets both black and white
        // text show.
        Canvas first(200, 40, 0x808080, k.ox, 0, clip), second(200, 40, 0x808080, k.ox, 0, clip),
            third(200, 40, 0x808080, k.ox, 0, clip);
        cairo_region_destroy(clip);
        draw(first);
        draw(second);
        pm::gpi::Font* font = draw(third);
        // The kept entry is found by the text as drawn, without its tilde: "Auto-Mi~nimize" is
        // looked up as "Auto-Minimize".
        pm::gpi::Label label = pm::gpi::StripMnemonic(k.text, std::strlen(k.text));
        EXPECT_NE(pm::gpi::ShapedEntry(font, label.text.data(), label.text.size())->mask, nullptr)
            << "drawn through its coverage";
        int differ = 0, ink = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x) {
                // A pixel may be counted twice, once against each later drawing, which does no
                // harm as the sum must be 0.
                differ += first.Surface(x, y) != second.Surface(x, y);
                differ += first.Surface(x, y) != third.Surface(x, y);
                ink += first.Surface(x, y) != 0x808080;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(ink, 20);
    }
}

// Long texts each drawn twice: the coverages kept stay within their budget in
// bytes, the latest text keeps its own, and the oldest have given theirs up.
TEST(Text, KeptCoveragesStayWithinTheirBudget) {
    Canvas c(200, 40, kWhite);
    pm::gpi::Font* font = pm::gpi::LookupPS(c.hps)->font;
    // The leading number makes each text distinct, so none shares another's entry, and the 900
    // wide letters make each coverage large enough for 150 of them to press on the budget.
    auto text = [](int i) { return std::to_string(i) + std::string(900, 'W'); };
    const int kTexts = 150;
    for (int i = 0; i < kTexts; ++i) {
        std::string t = text(i);
        // Two drawings are needed because a coverage is kept from the second one on; with one
        // there would be nothing to count.
        for (int draw = 0; draw < 2; ++draw) {
            RECTL r{0, 0, 200, 40};
            WinDrawText(c.hps, -1, t.c_str(), &r, CLR_BLACK, CLR_WHITE, DT_LEFT | DT_VCENTER);
        }
        ASSERT_LE(pm::gpi::KeptMaskBytes(), pm::gpi::kMaskBudget) << "after text " << i;
    }
    std::string last = text(kTexts - 1), first = text(0);
    // The lookup yields an entry for both texts. What tells them apart is the mask, which is null
    // where the coverage was given up.
    EXPECT_NE(pm::gpi::ShapedEntry(font, last.data(), last.size())->mask, nullptr);
    EXPECT_EQ(pm::gpi::ShapedEntry(font, first.data(), first.size())->mask, nullptr);
    EXPECT_GT(pm::gpi::KeptMaskBytes(), pm::gpi::kMaskBudget / 2) << "the budget is used, not left idle";
}

// A text's width from the advances of its characters, as long lists and
// long entry fields measure it, is its drawn width but for kerning, which
// only ever narrows the drawn text (by at most a pixel in two characters).
TEST(Text, CharAdvancesAddUpToTheTextWidth) {
    Canvas c(200, 40, kWhite);
    // The table is indexed by the byte as it stands in the text's code page, one advance per
    // value, and belongs to the font in force.
    const LONG* advances = pm::gpi::CharAdvances(c.hps);
    EXPECT_EQ(advances[0x0A], 0) << "control characters take no room";
    EXPECT_GT(advances['W'], advances['i']);
    for (const char* text : {"Envelope type 12345", "AVAWAY Tea Wyjg",
                             "M\x81ller, Stra\xE1"
                             "e 5",
                             "Commercial 10                       >>C:\\TEMPLATES\\COM10.BIN"}) {
        SCOPED_TRACE(text);
        LONG sum = 0;
        // The cast matters where char is signed: 0x81 would otherwise be a negative index.
        for (const char* p = text; *p; ++p) sum += advances[static_cast<unsigned char>(*p)];
        LONG drawn = pm::gpi::TextWidth(c.hps, text, -1);
        EXPECT_GE(sum, drawn);
        // Half a pixel per character, rounded down, plus one: "Envelope type 12345" has 19
        // characters, so the sum may exceed the drawn width by 9 + 1 = 10 pixels.
        EXPECT_LE(sum, drawn + LONG(std::strlen(text)) / 2 + 1);
    }
}
