// What drawing takes from the window manager: the system colours, a
// window's font presentation parameter and the last error.
#include <cstring>

#include "gpi/look.h"
#include "gpi_fixture.h"
#include "pmheadless.h"

using gpitest::Canvas;

namespace {

// Leaves each message to WinDefWindowProc, so the fonts seen in these tests come from the window
// manager and the presentation parameters, not from handling here.
MRESULT EXPENTRY PlainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class WindowDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Use(800, 600);
        // The queue needs the anchor block, and the class is registered with it before Make can
        // name the class; TearDown takes queue and anchor block down in the reverse order.
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_TRUE(WinRegisterClass(hab, "GpiPlain", PlainProc, 0, 8));
    }
    void TearDown() override {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    // The owner is NULLHANDLE, so the parent is the only window from which a window made here can
    // inherit.
    HWND Make(HWND parent) {
        return WinCreateWindow(parent, "GpiPlain", "", WS_VISIBLE, 0, 0, 100, 50, NULLHANDLE, HWND_TOP, 1,
                               nullptr, nullptr);
    }
    // The metrics of a PS drawing for hwnd.
    FONTMETRICS MetricsFor(HWND hwnd) {
        // Zeroed because EXPECT_TRUE lets the helper go on after a failed query: the caller then
        // compares zeros, not leftovers. ASSERT_TRUE cannot stand in a function that returns a
        // value.
        FONTMETRICS fm{};
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
        pm::gpi::PsTarget t;
        t.surface = s;
        t.surfaceHeight = 10;
        t.hwnd = hwnd;
        HPS hps = pm::gpi::CreatePS(t);
        // Gives up the test's own reference while the PS is still to be used, so the PS has to
        // hold one itself until DestroyPS.
        cairo_surface_destroy(s);
        EXPECT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
        pm::gpi::DestroyPS(hps);
        return fm;
    }
    // The width is the x of the concatenation point, where a following string would start, not the
    // edge of the last glyph. A failed query leaves the zeroed box, and so a width of 0.
    static LONG WidthIn(HWND hwnd, const char* text) {
        HPS hps = WinGetPS(hwnd);
        POINTL box[TXTBOX_COUNT] = {};
        GpiQueryTextBox(hps, LONG(std::strlen(text)), text, TXTBOX_COUNT, box);
        WinReleasePS(hps);
        return box[TXTBOX_CONCAT].x;
    }
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};

}  // namespace

TEST_F(WindowDrawing, SystemColoursComeFromTheWindowManager) {
    for (LONG clr : {SYSCLR_ACTIVETITLE, SYSCLR_BUTTONMIDDLE, SYSCLR_WINDOW, SYSCLR_MENUHILITEBGND})
        EXPECT_EQ(pm::gpi::ResolveColor(clr), ULONG(WinQuerySysColor(HWND_DESKTOP, clr, 0))) << clr;
    // Index and colour alternate, and the count passed below is of LONGs, not of pairs: 2 for this
    // one pair.
    LONG change[] = {SYSCLR_ACTIVETITLE, 0x336699};
    LONG before = WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLE, 0);
    ASSERT_TRUE(WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 2, change));
    // Resolving the colour again after the change shows that the drawing side follows the window
    // manager and keeps no earlier value.
    EXPECT_EQ(pm::gpi::ResolveColor(SYSCLR_ACTIVETITLE), 0x336699u);
    Canvas c(20, 20);
    RECTL r{0, 0, 20, 20};
    WinFillRect(c.hps, &r, SYSCLR_ACTIVETITLE);
    EXPECT_EQ(c.At(5, 5), 0x336699u);
    // Puts back the colour read before the change, so that it does not outlast the test.
    LONG restore[] = {SYSCLR_ACTIVETITLE, before};
    WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 2, restore);
}

TEST_F(WindowDrawing, FontFollowsTheWindowsPresentationParameter) {
    // A window that names no font draws in the narrower window font, which
    // "9.WarpSans" names too.
    HWND plain = Make(HWND_DESKTOP);
    FONTMETRICS fm = MetricsFor(plain);
    // Nominal sizes are in tenths of a point: 90 is 9 point.
    EXPECT_EQ(fm.sNominalPointSize, 90);
    EXPECT_STREQ(fm.szFamilyname, "DejaVu Sans");  // its condensed face
    EXPECT_EQ(fm.lMaxAscender, 12);
    EXPECT_EQ(fm.lMaxDescender, 3);
    EXPECT_EQ(fm.lAveCharWidth, 6);

    HWND small = Make(HWND_DESKTOP);
    const char* warp = "9.WarpSans";
    // The length counts the terminating null: "9.WarpSans" has 10 characters, so 11 bytes are
    // passed.
    ASSERT_TRUE(
        WinSetPresParam(small, PP_FONTNAMESIZE, ULONG(std::strlen(warp) + 1), const_cast<char*>(warp)));
    EXPECT_EQ(MetricsFor(small).sNominalPointSize, 90);

    HWND helv = Make(HWND_DESKTOP);
    const char* helv10 = "10.Helv";
    ASSERT_TRUE(
        WinSetPresParam(helv, PP_FONTNAMESIZE, ULONG(std::strlen(helv10) + 1), const_cast<char*>(helv10)));
    fm = MetricsFor(helv);
    EXPECT_EQ(fm.sNominalPointSize, 100);
    EXPECT_STREQ(fm.szFamilyname, "DejaVu Sans");
    EXPECT_EQ(fm.lMaxBaselineExt, 17);
    // The condensed face is narrower than DejaVu Sans 9 would be.
    const char* name = "Commercial #10 (4 1/8 x 9 1/2in)";
    // Size alone makes 9 point about nine tenths as wide as 10 point, so only a narrower face gets
    // below that. The product comes first because the division is of integers: a width of 205
    // gives 184.
    EXPECT_LT(WidthIn(plain, name), WidthIn(helv, name) * 9 / 10);
    // A child inherits its parent's font.
    HWND child = Make(helv);
    // Nothing was set on the child itself; without inheritance it would report the 90 of the
    // window font.
    EXPECT_EQ(MetricsFor(child).sNominalPointSize, 100);

    HWND mono = Make(HWND_DESKTOP);
    const char* courier = "10.Courier";
    WinSetPresParam(mono, PP_FONTNAMESIZE, ULONG(std::strlen(courier) + 1), const_cast<char*>(courier));
    fm = MetricsFor(mono);
    EXPECT_STREQ(fm.szFamilyname, "DejaVu Sans Mono");
    // In a fixed-pitch face the average width and the widest advance are the same.
    EXPECT_EQ(fm.lAveCharWidth, fm.lMaxCharInc);

    // Nonsense falls back to the window font.
    HWND odd = Make(HWND_DESKTOP);
    // It has no point size and dot before the name, unlike the other values here.
    const char* junk = "Helvetica";
    WinSetPresParam(odd, PP_FONTNAMESIZE, ULONG(std::strlen(junk) + 1), const_cast<char*>(junk));
    EXPECT_EQ(MetricsFor(odd).sNominalPointSize, 90);

    // The same through the window manager's PS of the window.
    HPS hps = WinGetPS(helv);
    ASSERT_NE(hps, NULLHANDLE);
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
    EXPECT_EQ(fm.sNominalPointSize, 100);
    WinReleasePS(hps);
}

TEST_F(WindowDrawing, ScreenPsGivesTheDialogUnitMetrics) {
    HPS hps = WinGetScreenPS(HWND_DESKTOP);
    FONTMETRICS fm;
    // The structure is not initialised, so a failed query has to end the test before the fields
    // are read.
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
    EXPECT_EQ(fm.lAveCharWidth, 7);
    EXPECT_EQ(fm.lMaxBaselineExt, 17);
    WinReleasePS(hps);
}

TEST_F(WindowDrawing, BadHandlesSetTheLastError) {
    // Reading the last error also resets it, so this drops whatever was left and each later read
    // reports the call just before it.
    WinGetLastError(hab);
    EXPECT_EQ(GpiQueryColor(0x4242), CLR_ERROR);
    EXPECT_EQ(WinGetLastError(hab), ERRORID(PMERR_INVALID_HPS));
    EXPECT_FALSE(GpiDeleteBitmap(0x4242));
    EXPECT_EQ(WinGetLastError(hab), ERRORID(PMERR_INVALID_HBITMAP));
    // The PS is a real one, which leaves the pointer handle as the only bad argument.
    EXPECT_FALSE(WinDrawPointer(WinGetScreenPS(HWND_DESKTOP), 0, 0, 0x4242, DP_NORMAL));
    EXPECT_EQ(WinGetLastError(hab), ERRORID(PMERR_INVALID_HPTR));
}

TEST_F(WindowDrawing, MetricsAgreeWithTheSystemValues) {
    EXPECT_EQ(pm::look::TitleBarHeight(), WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR));
    EXPECT_EQ(pm::look::MenuBarHeight(), WinQuerySysValue(HWND_DESKTOP, SV_CYMENU));
    EXPECT_EQ(pm::look::ScrollBarWidth(), WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL));
    // True asks for the border of a sizeable frame, false for that of a dialog frame.
    EXPECT_EQ(pm::look::FrameBorderWidth(true), WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER));
    EXPECT_EQ(pm::look::FrameBorderWidth(false), WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME));
}
