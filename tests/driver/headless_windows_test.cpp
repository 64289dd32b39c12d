// Scripted input on real windows: a click at a point of a window arrives
// there as the window system's own message, through the queue.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "os2.h"
#include "pmheadless.h"

namespace {

// Opens real windows on the headless host and records which mouse and close messages reach their
// window procedure, and with what coordinates. A test makes its windows, queues input as steps and
// calls Run, which adds a last step that posts WM_QUIT and then pumps messages. The steps run
// while WinGetMsg waits, so the global list of messages is complete once Run returns. Checks of
// the screen sit inside a step instead, while the message loop is still running.
struct Seen {
    HWND hwnd;
    ULONG msg;
    SHORT x, y;
};
// Global because the window procedure has no way to the fixture; SetUp empties it for the next
// test.
std::vector<Seen> seen;

MRESULT EXPENTRY Recorder(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_BUTTON1DOWN:
        case WM_BUTTON1UP:
        case WM_BUTTON1DBLCLK:
        case WM_BUTTON2DOWN:
            seen.push_back(
                {hwnd, msg, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))});
            return (MRESULT)TRUE;
        case WM_SYSCOMMAND:
            // The low word of mp1 is the command. Returning 0 without the default procedure keeps
            // the window open, so the test can still use it.
            seen.push_back({hwnd, msg, static_cast<SHORT>(SHORT1FROMMP(mp1)), 0});
            return 0;
        case WM_PAINT: {
            RECTL r;
            HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
            // The fill colour is in the window's own data at offset 0, where Make puts it.
            WinFillRect(hps, &r, (LONG)WinQueryWindowULong(hwnd, 0));
            WinEndPaint(hps);
            return 0;
        }
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

class HeadlessWindows : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Use(400, 300);
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_TRUE(WinRegisterClass(hab, "Recorder", Recorder, 0, 8));
        seen.clear();
    }
    void TearDown() override {
        for (HWND w : windows) WinDestroyWindow(w);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    HWND Make(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG colour) {
        HWND w = WinCreateWindow(parent, "Recorder", "", WS_VISIBLE, x, y, cx, cy, NULLHANDLE, HWND_TOP, 1,
                                 nullptr, nullptr);
        EXPECT_NE(w, NULLHANDLE);
        WinSetWindowULong(w, 0, colour);
        // The colour is set after the window exists, so a repaint is requested to make it show.
        WinInvalidateRect(w, nullptr, TRUE);
        // Children are left out, as destroying the parent destroys them too.
        if (parent == HWND_DESKTOP) windows.push_back(w);
        return w;
    }
    // Run the message loop until the script is done.
    void Run() {
        // Steps run in order, so the quit comes after the test's own steps. Run needs at least one
        // top-level window to post it to.
        headless::Step([this] { WinPostMsg(windows.front(), WM_QUIT, 0, 0); });
        QMSG qmsg;
        while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    }
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    std::vector<HWND> windows;
};

TEST_F(HeadlessWindows, AClickArrivesAtThePointOfTheWindowClicked) {
    HWND top = Make(HWND_DESKTOP, 50, 40, 200, 150, CLR_WHITE);
    HWND child = Make(top, 20, 30, 60, 40, CLR_RED);
    headless::Step([&] { headless::Click(child, 5, 7); });
    headless::Step([&] { headless::DoubleClick(top, 150, 100); });
    headless::Step([&] { headless::ClickCentre(child, 2); });
    Run();
    // The centre of the 60 x 40 child is (30, 20). The list ends with the press of button 2
    // because Recorder does not record its release.
    std::vector<Seen> want = {
        {child, WM_BUTTON1DOWN, 5, 7},   {child, WM_BUTTON1UP, 5, 7},       {top, WM_BUTTON1DOWN, 150, 100},
        {top, WM_BUTTON1UP, 150, 100},   {top, WM_BUTTON1DBLCLK, 150, 100}, {top, WM_BUTTON1UP, 150, 100},
        {child, WM_BUTTON2DOWN, 30, 20},
    };
    ASSERT_EQ(seen.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].hwnd, want[i].hwnd);
        EXPECT_EQ(seen[i].msg, want[i].msg);
        EXPECT_EQ(seen[i].x, want[i].x);
        EXPECT_EQ(seen[i].y, want[i].y);
    }
}

TEST_F(HeadlessWindows, AClickGoesToTheWindowOnTopThere) {
    HWND lower = Make(HWND_DESKTOP, 10, 10, 200, 200, CLR_WHITE);
    HWND upper = Make(HWND_DESKTOP, 100, 100, 200, 150, CLR_BLUE);
    // A point of the lower window that the upper one covers.
    headless::Step([&] { headless::Click(lower, 150, 150); });
    Run();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].hwnd, upper);
    // Point 150 of the lower window is 10 + 150 = 160 on the screen, and 160 - 100 = 60 in the
    // upper one.
    EXPECT_EQ(seen[0].x, 60);
    EXPECT_EQ(seen[0].y, 60);
}

// The window manager's close is the window's close command.
TEST_F(HeadlessWindows, HostCloseReachesTheWindow) {
    HWND top = Make(HWND_DESKTOP, 10, 10, 100, 100, CLR_WHITE);
    headless::Step([&] { headless::HostClose(top); });
    Run();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].hwnd, top);
    EXPECT_EQ(seen[0].msg, ULONG(WM_SYSCOMMAND));
    // The command was stored as a signed SHORT. Cast back to unsigned, a value above 0x7FFF
    // compares correctly.
    EXPECT_EQ(static_cast<USHORT>(seen[0].x), SC_CLOSE);
}

TEST_F(HeadlessWindows, ScreenshotsShowPaintedWindowsWherePmPutsThem) {
    HWND top = Make(HWND_DESKTOP, 50, 40, 200, 150, CLR_WHITE);
    HWND child = Make(top, 20, 30, 60, 40, CLR_RED);
    std::string path =
        std::string(::testing::TempDir()) + "headless_child_" + std::to_string(getpid()) + ".png";
    bool saved = false;
    headless::Step([&] {
        // PM screen points: the child spans x 70..129, y 70..109.
        EXPECT_EQ(headless::PixelAt(70, 70), 0xFF0000u);
        // The child starts at 50 + 20 = 70 and 40 + 30 = 70, so its far corner is 70 + 59 = 129
        // and 70 + 39 = 109.
        EXPECT_EQ(headless::PixelAt(129, 109), 0xFF0000u);
        EXPECT_EQ(headless::PixelAt(130, 109), 0xFFFFFFu);
        EXPECT_EQ(headless::PixelAt(69, 70), 0xFFFFFFu);
        EXPECT_EQ(headless::PixelAt(49, 40), 0x008080u);
        saved = headless::SaveScreenshot(child, path.c_str());
    });
    Run();
    ASSERT_TRUE(saved);
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    std::remove(path.c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    // A screenshot of a child holds its own 60 x 40 area and not the whole top-level window.
    EXPECT_EQ(cairo_image_surface_get_width(s), 60);
    EXPECT_EQ(cairo_image_surface_get_height(s), 40);
    cairo_surface_flush(s);
    auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
    EXPECT_EQ(px[0] & 0xFFFFFF, 0xFF0000u);
    cairo_surface_destroy(s);
}

}  // namespace
