// Position, size, visibility, z-order, minimize/maximize and host placement.
#include "driver/headless/headless_driver.h"
#include "win/wm_internal.h"
#include "wm_fixture.h"

using namespace wmtest;

namespace {

// Moves, sizes, shows, minimizes and maximizes windows and checks three results: the messages the
// window gets, the position it reports, and the state of the driver's host window behind a
// top-level window. The usual path is to create a window, call Record with the messages of
// interest, act, and then compare Log() and a queried SWP with fixed values. Window coordinates
// start at the bottom left, while the host counts y down from the top of a screen 768 high, so
// tests that cross between the two convert y.
class PosTest : public WmTest {
protected:
    // Returns a snapshot by value, so it has to be called again after a change; an earlier result
    // does not follow the window.
    pm::driver::HeadlessWindow Host(HWND top) {
        pm::driver::HeadlessWindow state;
        EXPECT_TRUE(pm::driver::ActiveHeadless().WindowState(pm::win::HostWindowOf(top), &state));
        return state;
    }
};

// One row of the table below: the class and style to create a window with, the numbers and flags
// for one WinSetWindowPos call, and the exact messages it must cause, in order.
struct PosCase {
    const char* name;
    const char* cls;
    ULONG style;
    LONG x, y, cx, cy;
    ULONG fl;
    // The rows are built before their windows exist, so no handle could be named here.
    std::vector<Msg> expected;  // hwnd kAny
};

TEST_F(PosTest, SetWindowPosSendsWhatChanged) {
    // The loop creates its windows 40 wide and 30 high. WM_SIZE carries the old size in its first
    // parameter with the width in the low half, so this is 30 * 65536 + 40 = 1966120.
    const ULONG kOld = MAKEULONG(40, 30);
    // The rows fix these rules: a move or size first asks with WM_ADJUSTWINDOWPOS, even when the
    // window is already there, unless SWP_NOADJUST is set; WM_SIZE comes before WM_MOVE or
    // WM_SHOW; showing a shown window or changing only the z-order sends none of the recorded
    // messages.
    const PosCase cases[] = {
        {"move",
         kRecClass,
         WS_VISIBLE,
         9,
         9,
         40,
         30,
         SWP_MOVE,
         {{kAny, WM_ADJUSTWINDOWPOS, kAny, 0}, {kAny, WM_MOVE, 0, 0}}},
        {"move without adjusting",
         kRecClass,
         WS_VISIBLE,
         9,
         9,
         40,
         30,
         SWP_MOVE | SWP_NOADJUST,
         {{kAny, WM_MOVE, 0, 0}}},
        {"move, no move notification",
         kPlainClass,
         WS_VISIBLE,
         9,
         9,
         40,
         30,
         SWP_MOVE,
         {{kAny, WM_ADJUSTWINDOWPOS, kAny, 0}}},
        {"move to where it is",
         kRecClass,
         WS_VISIBLE,
         5,
         5,
         40,
         30,
         SWP_MOVE,
         {{kAny, WM_ADJUSTWINDOWPOS, kAny, 0}}},
        {"size",
         kRecClass,
         WS_VISIBLE,
         5,
         5,
         60,
         70,
         SWP_SIZE,
         {{kAny, WM_ADJUSTWINDOWPOS, kAny, 0}, {kAny, WM_SIZE, kOld, MAKEULONG(60, 70)}}},
        {"move and size",
         kRecClass,
         WS_VISIBLE,
         1,
         2,
         60,
         70,
         SWP_MOVE | SWP_SIZE,
         {{kAny, WM_ADJUSTWINDOWPOS, kAny, 0},
          {kAny, WM_SIZE, kOld, MAKEULONG(60, 70)},
          {kAny, WM_MOVE, 0, 0}}},
        {"hide", kRecClass, WS_VISIBLE, 0, 0, 0, 0, SWP_HIDE, {{kAny, WM_SHOW, FALSE, 0}}},
        {"show", kRecClass, 0, 0, 0, 0, 0, SWP_SHOW, {{kAny, WM_SHOW, TRUE, 0}}},
        {"show the shown", kRecClass, WS_VISIBLE, 0, 0, 0, 0, SWP_SHOW, {}},
        {"size and show",
         kRecClass,
         0,
         0,
         0,
         50,
         50,
         SWP_SIZE | SWP_SHOW,
         {{kAny, WM_ADJUSTWINDOWPOS, kAny, 0},
          {kAny, WM_SIZE, kOld, MAKEULONG(50, 50)},
          {kAny, WM_SHOW, TRUE, 0}}},
        {"z-order only", kRecClass, WS_VISIBLE, 0, 0, 0, 0, SWP_ZORDER, {}},
    };
    // All rows share this parent. Each row destroys its own child at the end, so siblings do not
    // pile up.
    HWND parent = Make(HWND_DESKTOP, 0, 0, 300, 300);
    for (const PosCase& c : cases) {
        // All rows fail at the same source lines, so the trace is what tells them apart.
        SCOPED_TRACE(c.name);
        HWND w = WinCreateWindow(parent, c.cls, "", c.style, 5, 5, 40, 30, NULLHANDLE, HWND_TOP, 0, 0, 0);
        // Recording is set up after creation, so the messages of WinCreateWindow stay out of the
        // expected lists.
        Record({WM_ADJUSTWINDOWPOS, WM_MOVE, WM_SIZE, WM_SHOW, WM_CREATE, WM_DESTROY});
        // HWND_BOTTOM matters only in the row with SWP_ZORDER; without that flag the sibling
        // argument is ignored.
        ASSERT_TRUE(WinSetWindowPos(w, HWND_BOTTOM, c.x, c.y, c.cx, c.cy, c.fl));
        EXPECT_EQ(Log(), c.expected);
        SWP swp;
        WinQueryWindowPos(w, &swp);
        // Numbers are compared only if their flag was set. The hide row, for example, passes 0 for
        // all four, which is not a request to go to 0,0.
        if (c.fl & SWP_MOVE) {
            EXPECT_EQ(swp.x, c.x);
        }
        if (c.fl & SWP_SIZE) {
            EXPECT_EQ(swp.cx, c.cx);
        }
        WinDestroyWindow(w);
    }
}

TEST_F(PosTest, SeveralWindowsAtOnce) {
    HWND a = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    HWND b = Make(HWND_DESKTOP, 0, 0, 10, 10, 0);
    SWP swps[2] = {};
    // SWP lists its fields as fl, cy, cx, y, x, so height comes before width and y before x: this
    // moves a to x 40, y 30, and the next entry makes b 60 wide and 50 high.
    swps[0] = SWP{SWP_MOVE, 0, 0, 30, 40, NULLHANDLE, a, 0, 0};
    swps[1] = SWP{SWP_SIZE | SWP_SHOW, 50, 60, 0, 0, NULLHANDLE, b, 0, 0};
    ASSERT_TRUE(WinSetMultWindowPos(hab, swps, 2));
    SWP swp;
    WinQueryWindowPos(a, &swp);
    EXPECT_EQ(swp.x, 40);
    EXPECT_EQ(swp.y, 30);
    WinQueryWindowPos(b, &swp);
    EXPECT_EQ(swp.cx, 60);
    EXPECT_EQ(swp.cy, 50);
    EXPECT_TRUE(WinIsWindowVisible(b));
    // The second entry is still valid, so one bad handle is enough to make the whole call fail,
    // wherever it stands in the array.
    swps[0].hwnd = HWND(0x7ABC1234);
    EXPECT_FALSE(WinSetMultWindowPos(hab, swps, 2));
}

TEST_F(PosTest, AdjustWindowPosMayChangeTheRequest) {
    HWND w = Make(HWND_DESKTOP, 0, 0, 50, 50, 0);
    // mp1 points to the SWP of the pending request, so edits made here change what WinSetWindowPos
    // then carries out.
    OnMessage() = [](HWND, ULONG msg, MPARAM mp1, MPARAM, bool* handled) -> MRESULT {
        if (msg != WM_ADJUSTWINDOWPOS) return nullptr;
        auto* swp = static_cast<PSWP>(PVOIDFROMMP(mp1));
        swp->cx = std::min<LONG>(swp->cx, 100);  // a window with a largest width
        // With the flag gone, the x and y of 10 are ignored: the window stays at 0 and no WM_MOVE
        // follows.
        swp->fl &= ~SWP_MOVE;
        *handled = true;
        return nullptr;
    };
    Record({WM_SIZE, WM_MOVE});
    // Asks for 400 by 80 at 10,10; the handler turns this into 100 by 80 with no move.
    WinSetWindowPos(w, NULLHANDLE, 10, 10, 400, 80, SWP_MOVE | SWP_SIZE);
    SWP swp;
    WinQueryWindowPos(w, &swp);
    EXPECT_EQ(swp.cx, 100);
    EXPECT_EQ(swp.cy, 80);
    EXPECT_EQ(swp.x, 0);
    EXPECT_EQ(Log(), (std::vector<Msg>{{w, WM_SIZE, MAKEULONG(50, 50), MAKEULONG(100, 80)}}));
}

TEST_F(PosTest, TopLevelWindowsPlaceTheirHostWindow) {
    // Style 0 leaves out WS_VISIBLE. The host window exists already but must stay hidden until
    // SWP_SHOW.
    HWND top = Make(HWND_DESKTOP, 100, 200, 300, 150, 0);
    auto host = Host(top);
    EXPECT_FALSE(host.visible);
    WinSetWindowPos(top, HWND_TOP, 120, 210, 320, 160, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    host = Host(top);
    EXPECT_TRUE(host.visible);
    EXPECT_EQ(host.x, 120);
    // The host's y is the distance from the top of the screen to the window's top edge: 768 - (210
    // + 160) = 398.
    EXPECT_EQ(host.y, 768 - (210 + 160));
    EXPECT_EQ(host.cx, 320);
    EXPECT_EQ(host.cy, 160);
    WinShowWindow(top, FALSE);
    EXPECT_FALSE(Host(top).visible);
}

TEST_F(PosTest, TheHostMovingOrSizingAWindowUpdatesIt) {
    HWND top = Make(HWND_DESKTOP, 100, 200, 300, 150);
    Record({WM_SIZE, WM_MOVE, WM_ADJUSTWINDOWPOS});
    pm::driver::Event e;
    e.type = pm::driver::EventType::Moved;
    e.window = pm::win::HostWindowOf(top);
    e.x = 50;
    e.y = 60;
    pm::driver::ActiveHeadless().Inject(e);
    // The same event object is reused, so window, x and y keep their values from the move.
    e.type = pm::driver::EventType::Resized;
    e.cx = 200;
    e.cy = 100;
    pm::driver::ActiveHeadless().Inject(e);
    // The injected events reach the window while the queue is drained, so the position is queried
    // after this.
    Drain();
    SWP swp;
    WinQueryWindowPos(top, &swp);
    // The top edge stays where the host put it.
    EXPECT_EQ(swp.x, 50);
    // After the move the 150 high window has y = 768 - 60 - 150 = 558. Shrinking it to 100 with
    // the top edge fixed lifts y to 608.
    EXPECT_EQ(swp.y + swp.cy, 768 - 60);
    EXPECT_EQ(swp.cx, 200);
    EXPECT_EQ(swp.cy, 100);
    // That change of y is why a second WM_MOVE follows WM_SIZE. WM_ADJUSTWINDOWPOS is recorded too
    // but must not appear, as the host has already made the change.
    EXPECT_EQ(Log(), (std::vector<Msg>{{top, WM_MOVE, 0, 0},
                                       {top, WM_SIZE, MAKEULONG(300, 150), MAKEULONG(200, 100)},
                                       {top, WM_MOVE, 0, 0}}));
}

TEST_F(PosTest, MaximizeMinimizeRestore) {
    HWND top = Make(HWND_DESKTOP, 100, 200, 300, 150);
    SWP swp;
    // The zeros are unused because neither SWP_MOVE nor SWP_SIZE is set; the new rectangle is the
    // whole screen.
    WinSetWindowPos(top, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
    WinQueryWindowPos(top, &swp);
    EXPECT_TRUE(swp.fl & SWP_MAXIMIZE);
    EXPECT_EQ(swp.x, 0);
    EXPECT_EQ(swp.y, 0);
    EXPECT_EQ(swp.cx, 1024);
    EXPECT_EQ(swp.cy, 768);
    EXPECT_TRUE(WinQueryWindowULong(top, QWL_STYLE) & WS_MAXIMIZED);

    WinSetWindowPos(top, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
    EXPECT_TRUE(headless::HostMinimized(top));
    // Masking with both bits proves that minimizing also cleared WS_MAXIMIZED, so the maximized
    // state has to be remembered elsewhere.
    EXPECT_EQ(WinQueryWindowULong(top, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED), ULONG(WS_MINIMIZED));
    // Restoring a window minimized from maximized makes it maximized again.
    WinSetWindowPos(top, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
    EXPECT_FALSE(headless::HostMinimized(top));
    EXPECT_EQ(WinQueryWindowULong(top, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED), ULONG(WS_MAXIMIZED));
    // A second restore leaves the maximized state. The rectangle from before maximizing must have
    // survived the minimize in between.
    WinSetWindowPos(top, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
    WinQueryWindowPos(top, &swp);
    EXPECT_EQ(swp.x, 100);
    EXPECT_EQ(swp.y, 200);
    EXPECT_EQ(swp.cx, 300);
    EXPECT_EQ(swp.cy, 150);
    EXPECT_EQ(WinQueryWindowULong(top, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED), 0u);

    // A child maximizes to its parent's area.
    HWND child = Make(top, 10, 10, 20, 20);
    // top is back at 300 by 150 here, which is the area the child is expected to fill.
    WinSetWindowPos(child, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
    WinQueryWindowPos(child, &swp);
    EXPECT_EQ(swp.cx, 300);
    EXPECT_EQ(swp.cy, 150);
}

TEST_F(PosTest, VisibilityNeedsEveryAncestorAndEnablingTellsTheWindow) {
    // The parent starts hidden while the child has its own visible style, so the child's answer
    // depends on the parent alone.
    HWND top = Make(HWND_DESKTOP, 0, 0, 100, 100, 0);
    HWND child = Make(top, 0, 0, 10, 10);
    EXPECT_FALSE(WinIsWindowVisible(child));
    WinShowWindow(top, TRUE);
    EXPECT_TRUE(WinIsWindowVisible(child));
    EXPECT_TRUE(WinIsWindowVisible(HWND_DESKTOP));
    EXPECT_FALSE(WinIsWindowVisible(HWND_OBJECT));

    Record({WM_ENABLE});
    EXPECT_TRUE(WinEnableWindow(child, FALSE));
    EXPECT_TRUE(WinEnableWindow(child, FALSE));  // no change, no message
    EXPECT_FALSE(WinIsWindowEnabled(child));
    EXPECT_TRUE(WinQueryWindowULong(child, QWL_STYLE) & WS_DISABLED);
    EXPECT_TRUE(WinEnableWindow(child, TRUE));
    // Three successful calls leave two messages; mp1 holds the new enabled state.
    EXPECT_EQ(Log(), (std::vector<Msg>{{child, WM_ENABLE, FALSE, 0}, {child, WM_ENABLE, TRUE, 0}}));
}

TEST_F(PosTest, PointsMapBetweenAnyWindowsAndFindTheWindowUnderThem) {
    HWND top = Make(HWND_DESKTOP, 100, 50, 300, 200);
    HWND a = Make(top, 10, 20, 100, 100, WS_VISIBLE, 1);
    HWND a1 = Make(a, 5, 5, 30, 30, WS_VISIBLE, 2);
    HWND b = Make(top, 50, 50, 100, 100, WS_VISIBLE, 3, NULLHANDLE, HWND_TOP);  // above a
    // Covers all of top and lies above its siblings, so the hit tests below would return it if
    // hidden windows were not skipped.
    HWND hidden = Make(top, 0, 0, 300, 200, 0, 4, NULLHANDLE, HWND_TOP);
    POINTL pts[2] = {{0, 0}, {1, 2}};
    // The origin of a1 on the desktop is the sum along its parents: x = 100 + 10 + 5 = 115 and y =
    // 50 + 20 + 5 = 75.
    ASSERT_TRUE(WinMapWindowPoints(a1, HWND_DESKTOP, pts, 2));
    EXPECT_EQ(pts[0].x, 115);
    EXPECT_EQ(pts[0].y, 75);
    EXPECT_EQ(pts[1].x, 116);
    // Maps just the first point. The origin of b is 150,100, so the result is -35,-25; points
    // outside the target window are legal.
    ASSERT_TRUE(WinMapWindowPoints(HWND_DESKTOP, b, pts, 1));
    EXPECT_EQ(pts[0].x, 115 - 150);
    EXPECT_EQ(pts[0].y, 75 - 100);

    // Points are relative to top. 20,30 lies in a1, but without children the search stops at a;
    // 60,60 lies in both a and b, and b is above; 250,180 hits no visible child; 300,10 is just
    // outside, since x runs from 0 to 299.
    struct Case {
        LONG x, y;
        BOOL children;
        HWND expected;
    } cases[] = {
        {20, 30, TRUE, a1}, {20, 30, FALSE, a},    {60, 60, TRUE, b},
        {12, 22, TRUE, a},  {250, 180, TRUE, top}, {300, 10, TRUE, NULLHANDLE},
    };
    for (const Case& c : cases) {
        POINTL pt{c.x, c.y};
        EXPECT_EQ(WinWindowFromPoint(top, &pt, c.children), c.expected) << c.x << "," << c.y;
    }
    // Less top's origin of 100,50 this is 60,60 again, the point where a and b overlap.
    POINTL screen{160, 110};
    EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &screen, TRUE), b);
    // Had this creation failed, the hit tests would prove nothing about hidden windows.
    EXPECT_NE(hidden, NULLHANDLE);
}

}  // namespace
