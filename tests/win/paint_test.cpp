// Invalid regions, WM_PAINT, clipping between windows and the pixels that
// reach the host.
#include "driver/headless/headless_driver.h"
#include "win/wm_internal.h"
#include "wm_fixture.h"

using namespace wmtest;

namespace {

struct Painted {
    HWND hwnd;
    RECTL rcl;
};
std::vector<Painted>& Paints() {
    static std::vector<Painted> paints;
    return paints;
}

// Fills what it is asked to paint with the colour in its window word 0.
MRESULT EXPENTRY PainterProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        RECTL rcl;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
        WinFillRect(hps, &rcl, static_cast<LONG>(WinQueryWindowULong(hwnd, 0)));
        WinEndPaint(hps);
        Paints().push_back(Painted{hwnd, rcl});
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class PaintTest : public WmTest {
protected:
    void SetUp() override {
        WmTest::SetUp();
        ASSERT_TRUE(WinRegisterClass(hab, "Painter", PainterProc, 0, 8));
        Paints().clear();
    }
    HWND Painter(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG rgb, ULONG style = WS_VISIBLE) {
        HWND w =
            WinCreateWindow(parent, "Painter", "", style, x, y, cx, cy, NULLHANDLE, HWND_BOTTOM, 0, 0, 0);
        WinSetWindowULong(w, 0, rgb);
        return w;
    }
    // Runs the queue until it would wait: every paint done, the damage presented.
    void Idle() {
        headless::Step([] { WinPostMsg(NULLHANDLE, WM_QUIT, 0, 0); });
        QMSG q;
        while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
    }
    int Presents(HWND top) {
        pm::driver::HeadlessWindow state;
        pm::driver::ActiveHeadless().WindowState(pm::win::HostWindowOf(top), &state);
        return state.presents;
    }
    // What the host's own pixels hold at a point of the window (PM
    // coordinates), whether presented yet or not.
    ULONG HostPixelAt(HWND top, LONG x, LONG y) {
        pm::driver::Surface host;
        if (!pm::driver::ActiveHeadless().GetSurface(pm::win::HostWindowOf(top), &host)) return 0xDEAD;
        auto* row =
            static_cast<const std::uint32_t*>(host.pixels) + (host.height - 1 - y) * (host.stride / 4);
        return row[x] & 0xFFFFFF;
    }
    std::vector<HWND> PaintedWindows() {
        std::vector<HWND> out;
        for (const Painted& p : Paints()) out.push_back(p.hwnd);
        return out;
    }
};

constexpr ULONG kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080;

TEST_F(PaintTest, AFillAtPmCoordinatesLandsOnTheRightPixels) {
    HWND top = Painter(HWND_DESKTOP, 100, 50, 120, 80, kGrey);
    HWND child = Painter(top, 10, 20, 40, 30, kBlue);
    Idle();
    HPS hps = WinGetPS(child);
    RECTL corner{0, 0, 3, 2};  // the child's lower-left corner: origin lower left, right and top exclusive
    WinFillRect(hps, &corner, kRed);
    WinReleasePS(hps);
    Idle();
    LONG x0 = 100 + 10, y0 = 50 + 20;
    EXPECT_EQ(headless::PixelAt(x0, y0), kRed);
    EXPECT_EQ(headless::PixelAt(x0 + 2, y0 + 1), kRed);
    EXPECT_EQ(headless::PixelAt(x0 + 3, y0), kBlue);
    EXPECT_EQ(headless::PixelAt(x0, y0 + 2), kBlue);
    EXPECT_EQ(headless::PixelAt(x0 - 1, y0), kGrey);
    EXPECT_EQ(headless::PixelAt(x0 + 39, y0 + 29), kBlue);
    EXPECT_EQ(headless::PixelAt(x0 + 40, y0 + 29), kGrey);
    EXPECT_EQ(headless::PixelAt(100, 50), kGrey);
    EXPECT_EQ(headless::PixelAt(219, 129), kGrey);
    EXPECT_EQ(headless::PixelAt(220, 129), pm::driver::kDesktopColour);
}

TEST_F(PaintTest, APaintNeverCoversAChildOrAHigherSibling) {
    HWND top = Painter(HWND_DESKTOP, 0, 0, 200, 200, kGrey);
    WinSetWindowBits(top, QWL_STYLE, WS_CLIPCHILDREN, WS_CLIPCHILDREN);
    HWND low = Painter(top, 10, 10, 100, 100, kBlue);
    HWND high = Painter(top, 60, 60, 100, 100, kGreen);
    WinSetWindowPos(high, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    HWND grandchild = Painter(low, 0, 0, 20, 20, kRed);
    Idle();
    // Repainting the lower windows alone leaves what covers them as it was.
    Paints().clear();
    WinSetWindowBits(low, QWL_STYLE, WS_CLIPCHILDREN, WS_CLIPCHILDREN);
    WinInvalidateRect(low, nullptr, FALSE);
    WinInvalidateRect(top, nullptr, FALSE);
    Idle();
    EXPECT_EQ(PaintedWindows(), (std::vector<HWND>{top, low}));
    EXPECT_EQ(headless::PixelAt(5, 5), kGrey);
    EXPECT_EQ(headless::PixelAt(15, 15), kRed);  // the grandchild
    EXPECT_EQ(headless::PixelAt(50, 50), kBlue);
    EXPECT_EQ(headless::PixelAt(100, 100), kGreen);  // the higher sibling over the lower one
    EXPECT_EQ(headless::PixelAt(150, 150), kGreen);
    EXPECT_EQ(headless::PixelAt(190, 190), kGrey);
    EXPECT_NE(grandchild, NULLHANDLE);
}

TEST_F(PaintTest, InvalidatingIncludesChildrenUnlessTheWindowClipsThem) {
    HWND top = Painter(HWND_DESKTOP, 0, 0, 200, 200, kGrey);
    HWND child = Painter(top, 10, 10, 50, 50, kBlue);
    HWND hiddenChild = Painter(top, 10, 10, 50, 50, kBlue, 0);
    Idle();
    struct Case {
        const char* name;
        ULONG topStyle;
        BOOL includeChildren;
        bool childPainted;
    } cases[] = {
        {"no clip, without children", 0, FALSE, true},
        {"clip children, without children", WS_CLIPCHILDREN, FALSE, false},
        {"clip children, with children", WS_CLIPCHILDREN, TRUE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WinSetWindowBits(top, QWL_STYLE, c.topStyle, WS_CLIPCHILDREN);
        Paints().clear();
        RECTL part{0, 0, 30, 30};
        ASSERT_TRUE(WinInvalidateRect(top, &part, c.includeChildren));
        RECTL update;
        EXPECT_TRUE(WinQueryUpdateRect(top, &update));
        EXPECT_TRUE(WinEqualRect(hab, &update, &part));
        EXPECT_EQ(WinQueryUpdateRect(child, &update) != FALSE, c.childPainted);
        if (c.childPainted) {
            RECTL inChild{0, 0, 20, 20};
            EXPECT_TRUE(WinEqualRect(hab, &update, &inChild));
        }
        Idle();
        ASSERT_FALSE(Paints().empty());
        EXPECT_EQ(Paints()[0].hwnd, top);
        EXPECT_TRUE(WinEqualRect(hab, &Paints()[0].rcl, &part));
        EXPECT_EQ(Paints().size(), c.childPainted ? 2u : 1u);
    }
    EXPECT_NE(hiddenChild, NULLHANDLE);
}

TEST_F(PaintTest, MovingAChildRepaintsWhatItUncovered) {
    HWND top = Painter(HWND_DESKTOP, 0, 0, 200, 200, kGrey);
    HWND child = Painter(top, 10, 10, 50, 50, kBlue);
    Idle();
    EXPECT_EQ(headless::PixelAt(20, 20), kBlue);
    Paints().clear();
    WinSetWindowPos(child, NULLHANDLE, 100, 100, 0, 0, SWP_MOVE);
    Idle();
    EXPECT_EQ(headless::PixelAt(20, 20), kGrey);
    EXPECT_EQ(headless::PixelAt(120, 120), kBlue);
    WinShowWindow(child, FALSE);
    Idle();
    EXPECT_EQ(headless::PixelAt(120, 120), kGrey);
    WinShowWindow(child, TRUE);
    Idle();
    EXPECT_EQ(headless::PixelAt(120, 120), kBlue);
    WinDestroyWindow(child);
    Idle();
    EXPECT_EQ(headless::PixelAt(120, 120), kGrey);
}

TEST_F(PaintTest, OnlyWhatChangedIsPresented) {
    HWND top = Painter(HWND_DESKTOP, 0, 0, 100, 100, kGrey);
    Idle();
    int before = Presents(top);
    EXPECT_GT(before, 0);
    WinPostMsg(top, WM_USER, 0, 0);
    Idle();
    EXPECT_EQ(Presents(top), before);  // nothing was drawn
    RECTL r{0, 0, 5, 5};
    WinInvalidateRect(top, &r, FALSE);
    Idle();
    EXPECT_EQ(Presents(top), before + 1);
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceAndBeginPaintValidates) {
    HWND top = Painter(HWND_DESKTOP, 0, 0, 100, 100, kGrey);
    HWND child = Painter(top, 0, 0, 10, 10, kBlue);
    Idle();
    Paints().clear();
    WinInvalidateRect(top, nullptr, TRUE);
    ASSERT_TRUE(WinUpdateWindow(top));
    EXPECT_EQ(PaintedWindows(), (std::vector<HWND>{top, child}));
    EXPECT_FALSE(WinQueryUpdateRect(top, nullptr));
    EXPECT_FALSE(WinQueryUpdateRect(child, nullptr));
    RECTL r{0, 0, 5, 5};
    WinInvalidateRect(top, &r, FALSE);
    WinValidateRect(top, nullptr, TRUE);  // the child under the rectangle was invalidated too
    QMSG q;
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, WM_PAINT, WM_PAINT, PM_REMOVE));
}

// A PS may stay open across the idle moments in which frames are composed
// (and a window's pixels move into the host's): what it draws still shows.
TEST_F(PaintTest, APsKeptOpenAcrossFramesStillDrawsOnTheWindow) {
    HWND top = Painter(HWND_DESKTOP, 0, 0, 60, 40, kGrey);
    HPS hps = WinGetPS(top);
    Idle();
    RECTL r{0, 0, 10, 10};
    WinFillRect(hps, &r, kRed);
    Idle();
    WinFillRect(hps, &r, kGreen);
    WinReleasePS(hps);
    Idle();
    EXPECT_EQ(headless::PixelAt(5, 5), kGreen);
    EXPECT_EQ(headless::PixelAt(30, 30), kGrey);
}

// The host frees the pixels of a window that is resized or destroyed; a PS
// still open on them draws nothing more (the sanitizer run would see a write
// into freed memory), and the window's new pixels are all painted.
TEST_F(PaintTest, APsOpenWhileItsWindowIsResizedOrDestroyedDrawsNothingMore) {
    HWND top = Painter(HWND_DESKTOP, 0, 0, 60, 40, kGrey);
    Idle();
    HPS hps = WinGetPS(top);
    ASSERT_TRUE(WinSetWindowPos(top, NULLHANDLE, 0, 0, 300, 200, SWP_SIZE));
    RECTL all{0, 0, 300, 200};
    WinFillRect(hps, &all, kRed);
    WinDrawText(hps, -1, "text", &all, CLR_BLACK, CLR_WHITE, DT_CENTER | DT_VCENTER | DT_ERASERECT);
    Idle();
    EXPECT_EQ(headless::PixelAt(5, 5), kGrey);
    EXPECT_EQ(headless::PixelAt(290, 190), kGrey);
    EXPECT_EQ(headless::PixelAt(150, 100), kGrey);
    WinReleasePS(hps);
    hps = WinGetPS(top);
    WinDestroyWindow(top);
    WinFillRect(hps, &all, kRed);
    EXPECT_TRUE(WinReleasePS(hps));
}

// A host may free the pixels a window was drawn in and hand out new ones
// of the same size (SDL does when it re-makes a window's surface): the
// window is painted whole again, and from then on its frames are copied.
TEST_F(PaintTest, AHostThatRenewsItsSurfaceGetsTheWholeWindowAgain) {
    HWND top = Painter(HWND_DESKTOP, 0, 0, 120, 80, kGrey);
    HWND child = Painter(top, 10, 10, 30, 20, kBlue);
    Idle();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "drawn in the host's pixels" : "copied");
        pm::driver::ActiveHeadless().RenewSurfaceAtNextGet(pm::win::HostWindowOf(top));
        RECTL corner{100, 60, 110, 70};
        WinInvalidateRect(top, &corner, FALSE);
        Paints().clear();
        Idle();
        if (round == 0) {
            EXPECT_EQ(PaintedWindows(), (std::vector<HWND>{top, top, child}));
        }
        EXPECT_EQ(headless::PixelAt(105, 65), kGrey);
        EXPECT_EQ(headless::PixelAt(2, 2), kGrey);
        EXPECT_EQ(headless::PixelAt(119, 79), kGrey);
        EXPECT_EQ(headless::PixelAt(20, 20), kBlue);
    }
}

MRESULT EXPENTRY LazyProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) return nullptr;  // forgets to validate
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(PaintTest, AWindowThatDoesNotValidateIsNotPaintedForEver) {
    ASSERT_TRUE(WinRegisterClass(hab, "Lazy", LazyProc, 0, 0));
    HWND lazy = WinCreateWindow(HWND_DESKTOP, "Lazy", "", WS_VISIBLE, 0, 0, 50, 50, 0, HWND_TOP, 0, 0, 0);
    Idle();
    EXPECT_FALSE(WinQueryUpdateRect(lazy, nullptr));
}

// As on the SDL host: a window shown is mapped with its first frame, never
// blank; painting it and everything in it happens while it is unmapped.
TEST_F(PaintTest, AShownWindowIsMappedWithItsFirstFrame) {
    headless::MapWithFirstFrame(true);
    for (bool createdVisible : {true, false}) {
        SCOPED_TRACE(createdVisible ? "created visible" : "shown later");
        Paints().clear();
        HWND top = Painter(HWND_DESKTOP, 100, 50, 120, 80, kGrey, createdVisible ? WS_VISIBLE : 0);
        HWND child = Painter(top, 10, 20, 40, 30, kBlue);
        if (!createdVisible) WinShowWindow(top, TRUE);
        EXPECT_FALSE(headless::HostShown(top)) << "mapped before it was painted";
        EXPECT_TRUE(WinIsWindowVisible(top)) << "shown as far as the program can tell";
        Idle();
        EXPECT_EQ(PaintedWindows(), (std::vector<HWND>{top, child}));
        EXPECT_TRUE(headless::HostShown(top));
        EXPECT_EQ(Presents(top), 1) << "one frame, presented as it maps";
        EXPECT_EQ(headless::PixelAt(100, 50), kGrey);
        EXPECT_EQ(headless::PixelAt(110, 70), kBlue);
        WinShowWindow(top, FALSE);
        EXPECT_FALSE(headless::HostShown(top));
        WinDestroyWindow(top);
    }
}

// On such a host the first frame is drawn straight into the host's pixels,
// whatever the window drew while hidden; and what the host does to those
// pixels before the window maps (a new surface, a resize) still ends in a
// whole, right picture.
TEST_F(PaintTest, AFirstFrameIsDrawnInTheHostsPixels) {
    headless::MapWithFirstFrame(true);
    enum class Before { Nothing, SurfaceRenewed, Resized };
    for (Before before : {Before::Nothing, Before::SurfaceRenewed, Before::Resized}) {
        SCOPED_TRACE(before == Before::Nothing   ? "nothing"
                     : before == Before::Resized ? "resized"
                                                 : "renewed");
        HWND top = Painter(HWND_DESKTOP, 100, 50, 120, 80, kGrey, 0);
        HWND child = Painter(top, 10, 20, 40, 30, kBlue);
        HPS hidden = WinGetPS(top);  // as a window measures its text before it is shown
        RECTL all{0, 0, 120, 80};
        WinFillRect(hidden, &all, kRed);
        WinReleasePS(hidden);
        WinShowWindow(top, TRUE);
        WinUpdateWindow(top);
        EXPECT_EQ(HostPixelAt(top, 60, 70), kGrey) << "painted in the host's pixels, not copied there";
        EXPECT_EQ(HostPixelAt(top, 20, 30), kBlue);
        EXPECT_FALSE(headless::HostShown(top));
        LONG cx = 120;
        if (before == Before::SurfaceRenewed)
            pm::driver::ActiveHeadless().RenewSurfaceAtNextGet(pm::win::HostWindowOf(top));
        if (before == Before::Resized) {
            cx = 160;
            ASSERT_TRUE(WinSetWindowPos(top, NULLHANDLE, 0, 0, cx, 80, SWP_SIZE));
        }
        Idle();
        EXPECT_TRUE(headless::HostShown(top));
        EXPECT_EQ(headless::PixelAt(100 + cx - 2, 50 + 2), kGrey);
        EXPECT_EQ(headless::PixelAt(102, 128), kGrey);
        EXPECT_EQ(headless::PixelAt(120, 80), kBlue);
        // Later frames still reach the screen.
        WinSetWindowULong(child, 0, kGreen);
        WinInvalidateRect(child, nullptr, FALSE);
        Idle();
        EXPECT_EQ(headless::PixelAt(120, 80), kGreen);
        EXPECT_EQ(headless::PixelAt(102, 128), kGrey);
        WinDestroyWindow(top);
    }
}

}  // namespace
