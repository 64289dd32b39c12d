// Presentation spaces: coordinates, clipping, colours, lines and boxes.
#include <algorithm>
#include <vector>

#include "gpi_fixture.h"

using gpitest::Canvas;

TEST(PresentationSpace, FillRectUsesPmCoordinates) {
    Canvas c(100, 100, 0x000000);
    RECTL r{10, 10, 20, 20};
    ASSERT_TRUE(WinFillRect(c.hps, &r, CLR_WHITE));
    RECTL ink;
    ASSERT_TRUE(c.Ink(0x000000, &ink));
    EXPECT_EQ(ink.xLeft, 10);
    EXPECT_EQ(ink.xRight, 20);
    EXPECT_EQ(ink.yBottom, 10);
    EXPECT_EQ(ink.yTop, 20);
    // Surface rows 80..89, columns 10..19.
    EXPECT_EQ(c.Surface(10, 80), 0xFFFFFFu);
    EXPECT_EQ(c.Surface(19, 89), 0xFFFFFFu);
    EXPECT_EQ(c.Surface(10, 90), 0x000000u);
    EXPECT_EQ(c.Surface(10, 79), 0x000000u);
    EXPECT_EQ(c.Surface(20, 85), 0x000000u);
}

TEST(PresentationSpace, WindowOriginAndClipRegion) {
    // The window's lower-left corner is at (30, 20) of a 200 x 100 surface;
    // the clip admits surface columns 30..39 only.
    cairo_rectangle_int_t allowed{30, 0, 10, 100};
    cairo_region_t* clip = cairo_region_create_rectangle(&allowed);
    Canvas c(200, 100, 0x000000, 30, 20, clip);
    cairo_region_destroy(clip);  // the PS keeps what it needs
    RECTL r{0, 0, 50, 5};
    ASSERT_TRUE(WinFillRect(c.hps, &r, 0xFF0000));
    RECTL ink;
    ASSERT_TRUE(c.Ink(0x000000, &ink));
    EXPECT_EQ(ink.xLeft, 30);
    EXPECT_EQ(ink.xRight, 40);
    EXPECT_EQ(ink.yBottom, 20);
    EXPECT_EQ(ink.yTop, 25);
    EXPECT_EQ(c.At(30, 20), 0xFF0000u);
}

// Solid fills write the pixels themselves; what they leave must be what
// cairo leaves for the same fill under the same clips: the window's region
// (here with a hole, as a child makes one), PushClip rectangles nested or
// reaching outside the one before, fills past the surface's edges.
TEST(PresentationSpace, FillsMatchCairoUnderEveryClip) {
    struct Case {
        const char* what;
        RECTL fill;
        std::vector<RECTL> pushed;  // window coordinates
    } cases[] = {
        {"inside the region", {2, 2, 30, 20}, {}},
        {"across the hole", {0, 0, 80, 60}, {}},
        {"past every edge", {-50, -50, 500, 500}, {}},
        {"one pixel on the hole's edge", {29, 29, 30, 30}, {}},
        {"in a pushed rectangle", {0, 0, 80, 60}, {{10, 5, 50, 45}}},
        {"nested, narrower", {0, 0, 80, 60}, {{10, 5, 50, 45}, {20, 0, 70, 30}}},
        {"nested, disjoint", {0, 0, 80, 60}, {{0, 0, 10, 10}, {20, 20, 30, 30}}},
        {"pushed past the surface", {-9, -9, 99, 99}, {{-100, -100, 1000, 1000}}},
        {"huge coordinates", {-(1 << 30), -(1 << 30), 1 << 30, 1 << 30}, {{5, 5, 1 << 30, 1 << 30}}},
    };
    const int w = 90, h = 70, ox = 6, oy = 4;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The window's visible part: its rectangle less a child at (20..40, 20..40).
        cairo_rectangle_int_t own{ox, h - oy - 60, 80, 60}, child{ox + 20, h - oy - 40, 20, 20};
        cairo_region_t* clip = cairo_region_create_rectangle(&own);
        cairo_region_subtract_rectangle(clip, &child);
        Canvas ours(w, h, 0x102030, ox, oy, clip);
        Canvas cairo(w, h, 0x102030);
        cairo_t* cr = cairo_create(cairo.surface);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        for (int i = 0; i < cairo_region_num_rectangles(clip); ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(clip, i, &r);
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        }
        cairo_clip(cr);
        // cairo's own clips, cut to the surface as its fixed point needs.
        auto surfaceBox = [&](const RECTL& r, double* x0, double* y0, double* x1, double* y1) {
            *x0 = std::clamp(ox + double(r.xLeft), 0.0, double(w));
            *x1 = std::clamp(ox + double(r.xRight), 0.0, double(w));
            *y0 = std::clamp(h - (oy + double(r.yTop)), 0.0, double(h));
            *y1 = std::clamp(h - (oy + double(r.yBottom)), 0.0, double(h));
        };
        double x0, y0, x1, y1;
        for (const RECTL& p : k.pushed) {
            pm::gpi::PushClip(ours.hps, p);
            surfaceBox(p, &x0, &y0, &x1, &y1);
            cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
            cairo_clip(cr);
        }
        ASSERT_TRUE(WinFillRect(ours.hps, &k.fill, 0xE0C010));
        cairo_set_source_rgb(cr, 0xE0 / 255.0, 0xC0 / 255.0, 0x10 / 255.0);
        surfaceBox(k.fill, &x0, &y0, &x1, &y1);
        cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_region_destroy(clip);
        for (std::size_t i = 0; i < k.pushed.size(); ++i) pm::gpi::PopClip(ours.hps);
        int differ = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) differ += ours.Surface(x, y) != cairo.Surface(x, y);
        EXPECT_EQ(differ, 0);
    }
}

// After PopClip the whole visible part takes fills again.
TEST(PresentationSpace, PopClipWidensFillsAgain) {
    Canvas c(40, 40, 0x000000);
    pm::gpi::PushClip(c.hps, RECTL{0, 0, 10, 10});
    RECTL all{0, 0, 40, 40};
    WinFillRect(c.hps, &all, 0xFF0000);
    pm::gpi::PopClip(c.hps);
    EXPECT_EQ(c.At(5, 5), 0xFF0000u);
    EXPECT_EQ(c.At(20, 20), 0x000000u);
    WinFillRect(c.hps, &all, 0x00FF00);
    EXPECT_EQ(c.At(20, 20), 0x00FF00u);
    EXPECT_EQ(c.At(39, 39), 0x00FF00u);
}

// cairo learns the clips only when something draws through it; whatever
// the order of pushes, pops and cairo's own save and restore, a paint
// through the context keeps to the visible part and the pushed rectangle.
TEST(PresentationSpace, CairoDrawingKeepsToTheClipsInForce) {
    cairo_rectangle_int_t own{0, 0, 40, 40}, hole{10, 10, 10, 10};
    cairo_region_t* clip = cairo_region_create_rectangle(&own);
    cairo_region_subtract_rectangle(clip, &hole);
    Canvas c(60, 60, 0x000000, 0, 20, clip);  // the window's rows are the surface's 0..39
    cairo_region_destroy(clip);
    auto paint = [&](std::uint32_t rgb) {
        cairo_t* cr = pm::gpi::Cairo(c.hps);
        pm::gpi::SetSource(cr, rgb);
        cairo_paint(cr);
    };
    pm::gpi::PushClip(c.hps, RECTL{0, 20, 30, 40});  // surface rows 0..19, columns 0..29
    cairo_save(pm::gpi::Cairo(c.hps));
    paint(0xFF0000);
    cairo_restore(pm::gpi::Cairo(c.hps));
    EXPECT_EQ(c.Surface(5, 5), 0xFF0000u);
    EXPECT_EQ(c.Surface(15, 15), 0x000000u);  // the hole
    EXPECT_EQ(c.Surface(35, 5), 0x000000u);   // right of the pushed rectangle
    EXPECT_EQ(c.Surface(5, 25), 0x000000u);   // below it
    pm::gpi::PopClip(c.hps);
    paint(0x00FF00);
    EXPECT_EQ(c.Surface(35, 5), 0x00FF00u);
    EXPECT_EQ(c.Surface(5, 35), 0x00FF00u);
    EXPECT_EQ(c.Surface(15, 15), 0x000000u);
    EXPECT_EQ(c.Surface(45, 45), 0x000000u);  // outside the window
    pm::gpi::PushClip(c.hps, RECTL{0, 0, 5, 5});
    paint(0x0000FF);
    pm::gpi::PopClip(c.hps);
    EXPECT_EQ(c.Surface(2, 37), 0x0000FFu);
    EXPECT_EQ(c.Surface(7, 37), 0x00FF00u);
}

TEST(PresentationSpace, SurfaceMappingHelpers) {
    Canvas c(100, 50, 0, 5, 7);
    double x, y, w, h;
    pm::gpi::ToSurface(c.hps, 0, 0, &x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 43);  // the bottom edge of the window's row 0
    pm::gpi::RectToSurface(c.hps, RECTL{1, 2, 11, 22}, &x, &y, &w, &h);
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 21);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 20);
}

TEST(PresentationSpace, HandlesAreChecked) {
    HPS bad = 0x12345;
    EXPECT_FALSE(pm::gpi::IsValidPS(bad));
    EXPECT_FALSE(pm::gpi::IsValidPS(NULLHANDLE));
    RECTL r{0, 0, 1, 1};
    EXPECT_FALSE(WinFillRect(bad, &r, CLR_RED));
    EXPECT_EQ(GpiQueryColor(bad), CLR_ERROR);
    EXPECT_EQ(pm::gpi::Cairo(bad), nullptr);

    HPS m = pm::gpi::CreateMeasuringPS();
    ASSERT_TRUE(pm::gpi::IsValidPS(m));
    EXPECT_NE(pm::gpi::Cairo(m), nullptr);
    EXPECT_TRUE(pm::gpi::DestroyPS(m));
    // A destroyed handle stays invalid; it is never handed out again.
    EXPECT_FALSE(pm::gpi::IsValidPS(m));
    EXPECT_FALSE(pm::gpi::DestroyPS(m));
    HPS again = pm::gpi::CreateMeasuringPS();
    EXPECT_NE(again, m);
    pm::gpi::DestroyPS(again);
}

TEST(Colours, ResolveRgbAndColourIndices) {
    struct Case {
        LONG color;
        ULONG rgb;
    } cases[] = {
        {0x123456, 0x123456},
        {0xFFFFFF, 0xFFFFFF},
        {CLR_BLACK, 0x000000},
        {CLR_WHITE, 0xFFFFFF},
        {CLR_BACKGROUND, 0xFFFFFF},
        {CLR_DEFAULT, 0x000000},
        {CLR_NEUTRAL, 0x000000},
        {CLR_BLUE, 0x0000FF},
        {CLR_RED, 0xFF0000},
        {CLR_DARKGRAY, 0x808080},
        {CLR_DARKBLUE, 0x000080},
        {CLR_PALEGRAY, 0xCCCCCC},
        {pm::gpi::RgbColor(0x000000), 0x000000},
        {pm::gpi::RgbColor(0x00000F), 0x00000F},
    };
    for (const Case& k : cases) EXPECT_EQ(pm::gpi::ResolveColor(k.color), k.rgb) << "colour " << k.color;
}

TEST(Colours, SetAndQueryColours) {
    Canvas c(10, 10);
    EXPECT_TRUE(GpiSetColor(c.hps, CLR_RED));
    EXPECT_EQ(GpiQueryColor(c.hps), CLR_RED);
    EXPECT_TRUE(GpiSetBackColor(c.hps, 0x00FF00));
    EXPECT_EQ(GpiQueryBackColor(c.hps), 0x00FF00);
    EXPECT_FALSE(GpiSetColor(c.hps, 0x7000000));
    EXPECT_EQ(GpiQueryColor(c.hps), CLR_RED);
}

TEST(Lines, HorizontalVerticalAndDotted) {
    Canvas c(40, 20, 0xFFFFFF);
    GpiSetColor(c.hps, CLR_BLACK);
    POINTL a{2, 3}, b{12, 3};
    GpiMove(c.hps, &a);
    EXPECT_EQ(GpiLine(c.hps, &b), GPI_OK);
    // Both end points are drawn, nothing else.
    RECTL ink;
    ASSERT_TRUE(c.Ink(0xFFFFFF, &ink));
    EXPECT_EQ(ink.xLeft, 2);
    EXPECT_EQ(ink.xRight, 13);
    EXPECT_EQ(ink.yBottom, 3);
    EXPECT_EQ(ink.yTop, 4);

    // The current position moved to the end: the next line starts there.
    POINTL up{12, 10};
    GpiLine(c.hps, &up);
    EXPECT_EQ(c.At(12, 10), 0x000000u);

    GpiSetLineType(c.hps, LINETYPE_ALTERNATE);
    POINTL d0{20, 15}, d1{29, 15};
    GpiMove(c.hps, &d0);
    GpiLine(c.hps, &d1);
    for (int x = 20; x <= 29; ++x) EXPECT_EQ(c.At(x, 15), (x - 20) % 2 ? 0xFFFFFFu : 0x000000u) << x;
    EXPECT_FALSE(GpiSetLineType(c.hps, 42));
}

TEST(Boxes, OutlineAndFill) {
    Canvas c(30, 30, 0xFFFFFF);
    GpiSetColor(c.hps, CLR_BLUE);
    POINTL p0{5, 5}, p1{14, 12};
    GpiMove(c.hps, &p0);
    EXPECT_EQ(GpiBox(c.hps, DRO_OUTLINE, &p1, 0, 0), GPI_OK);
    EXPECT_EQ(c.At(5, 5), 0x0000FFu);
    EXPECT_EQ(c.At(14, 12), 0x0000FFu);
    EXPECT_EQ(c.At(5, 12), 0x0000FFu);
    EXPECT_EQ(c.At(10, 5), 0x0000FFu);
    EXPECT_EQ(c.At(10, 8), 0xFFFFFFu);  // the inside is left alone
    EXPECT_EQ(c.At(15, 12), 0xFFFFFFu);
    EXPECT_EQ(c.At(4, 5), 0xFFFFFFu);

    GpiSetColor(c.hps, CLR_RED);
    POINTL q0{20, 20}, q1{24, 22};
    GpiMove(c.hps, &q0);
    EXPECT_EQ(GpiBox(c.hps, DRO_FILL, &q1, 0, 0), GPI_OK);
    for (int x = 20; x <= 24; ++x)
        for (int y = 20; y <= 22; ++y) EXPECT_EQ(c.At(x, y), 0xFF0000u);
    EXPECT_EQ(c.At(25, 21), 0xFFFFFFu);
    EXPECT_EQ(c.At(22, 23), 0xFFFFFFu);
    EXPECT_EQ(GpiBox(c.hps, 7, &q1, 0, 0), GPI_ERROR);
}

TEST(Borders, WidthsAndInterior) {
    Canvas c(30, 30, 0xFFFFFF);
    RECTL r{5, 5, 25, 20};
    ASSERT_TRUE(WinDrawBorder(c.hps, &r, 2, 1, CLR_BLACK, CLR_RED, DB_PATCOPY | DB_INTERIOR));
    EXPECT_EQ(c.At(5, 10), 0x000000u);  // left side, 2 wide
    EXPECT_EQ(c.At(6, 10), 0x000000u);
    EXPECT_EQ(c.At(7, 10), 0xFF0000u);   // interior
    EXPECT_EQ(c.At(24, 10), 0x000000u);  // right side
    EXPECT_EQ(c.At(23, 10), 0x000000u);
    EXPECT_EQ(c.At(22, 10), 0xFF0000u);
    EXPECT_EQ(c.At(10, 19), 0x000000u);  // top, 1 high
    EXPECT_EQ(c.At(10, 18), 0xFF0000u);
    EXPECT_EQ(c.At(10, 5), 0x000000u);
    EXPECT_EQ(c.At(10, 6), 0xFF0000u);
    EXPECT_EQ(c.At(10, 20), 0xFFFFFFu);
    EXPECT_EQ(c.At(4, 10), 0xFFFFFFu);
}

TEST(Lines, FarEndPointsAreCutToTheSurface) {
    Canvas c(50, 20, 0xFFFFFF);
    GpiSetColor(c.hps, CLR_BLACK);
    POINTL a{0, 5}, far{2000000000, 5};
    GpiMove(c.hps, &a);
    EXPECT_EQ(GpiLine(c.hps, &far), GPI_OK);
    for (int x = 0; x < 50; ++x) EXPECT_EQ(c.At(x, 5), 0x000000u) << x;
    EXPECT_EQ(c.At(10, 6), 0xFFFFFFu);

    POINTL from{-2000000000, -2000000000}, to{2000000000, 2000000000};
    GpiMove(c.hps, &from);
    EXPECT_EQ(GpiLine(c.hps, &to), GPI_OK);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(c.At(i, i), 0x000000u) << i;

    // A box far larger than the surface: its visible sides only.
    Canvas b(30, 30, 0xFFFFFF);
    GpiSetColor(b.hps, CLR_RED);
    POINTL p0{10, 10}, p1{2147483647, 2147483647};
    GpiMove(b.hps, &p0);
    EXPECT_EQ(GpiBox(b.hps, DRO_OUTLINEFILL, &p1, 0, 0), GPI_OK);
    EXPECT_EQ(b.At(29, 29), 0xFF0000u);
    EXPECT_EQ(b.At(9, 9), 0xFFFFFFu);
}
