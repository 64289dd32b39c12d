// Where the frame puts its controls and its client, before and after sizing.
#include "frame_fixture.h"
#include "gpi/look.h"

using namespace frametest;

namespace {

struct LayoutCase {
    const char* name;
    ULONG fcf;
    bool menu;
    // The client is not counted, and the minimize and maximize buttons are one control together.
    // The main window has title bar, system menu, buttons, scroll bar and menu: 5.
    int controls;  // WM_QUERYFRAMECTLCOUNT
};

// Between them the cases use no border and each of the three kinds, and take room at the top, the
// right and the bottom. A border adds no control to the count.
const LayoutCase kLayouts[] = {
    {"bare", 0, false, 0},
    {"thin border", FCF_BORDER, false, 0},
    {"dialog", FCF_DLGBORDER | FCF_TITLEBAR | FCF_SYSMENU, false, 2},
    {"standard", FCF_SIZEBORDER | FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON, false, 3},
    {"main window", FCF_SIZEBORDER | FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_VERTSCROLL, true, 5},
    {"both scroll bars", FCF_SIZEBORDER | FCF_TITLEBAR | FCF_VERTSCROLL | FCF_HORZSCROLL, false, 3},
    {"title only", FCF_TITLEBAR, true, 2},
};

// The first match wins, so a sizing border hides the other two flags.
LONG Border(ULONG fcf) {
    if (fcf & FCF_SIZEBORDER) return pm::look::FrameBorderWidth(true);
    if (fcf & FCF_DLGBORDER) return pm::look::FrameBorderWidth(false);
    if (fcf & FCF_BORDER) return 1;
    return 0;
}

// The client rectangle a frame of this size must have, in frame coordinates.
RECTL ExpectedClient(const LayoutCase& c, LONG cx, LONG cy) {
    LONG b = Border(c.fcf);
    // Starts as the area inside the border and gives up a strip for each control. The origin is at
    // the lower left: title row and menu lower yTop, a horizontal scroll bar raises yBottom.
    RECTL rc = {b, b, cx - b, cy - b};
    // The three flags share one row, so its height comes off once however many of them are set.
    if (c.fcf & (FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX)) rc.yTop -= pm::look::TitleBarHeight();
    if (c.menu) rc.yTop -= pm::look::MenuBarHeight();
    if (c.fcf & FCF_VERTSCROLL) rc.xRight -= pm::look::ScrollBarWidth();
    if (c.fcf & FCF_HORZSCROLL) rc.yBottom += pm::look::ScrollBarWidth();
    return rc;
}

// In the parent's coordinates, with the right and top edges just outside the window: position (12,
// 20) and size 50 by 16 give {12, 20, 62, 36}.
RECTL PosRect(HWND hwnd) {
    SWP swp;
    WinQueryWindowPos(hwnd, &swp);
    return {swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
}

// Each edge is compared on its own, so a failure shows which side is off.
void ExpectRect(const RECTL& got, const RECTL& want, const char* what) {
    EXPECT_EQ(got.xLeft, want.xLeft) << what;
    EXPECT_EQ(got.yBottom, want.yBottom) << what;
    EXPECT_EQ(got.xRight, want.xRight) << what;
    EXPECT_EQ(got.yTop, want.yTop) << what;
}

}  // namespace

class FrameLayout : public FrameTest {};

TEST_F(FrameLayout, ClientFillsWhatTheFrameControlsLeaveBeforeAndAfterSizing) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.name);
        HWND frame = MakeFrame(c.fcf, "Layout", 50, 60, 400, 300,
                               c.menu ? StandardMenu() : std::vector<unsigned char>{});
        ASSERT_TRUE(frame);
        ExpectRect(PosRect(Client(frame)), ExpectedClient(c, 400, 300), "after create");
        EXPECT_EQ(SHORT1FROMMR(WinSendMsg(frame, WM_QUERYFRAMECTLCOUNT, 0, 0)), c.controls);

        // Only SWP_SIZE is given, so the zeros do not move the frame. It gets wider and lower at
        // once, which makes the layout both grow and shrink.
        WinSetWindowPos(frame, NULLHANDLE, 0, 0, 520, 230, SWP_SIZE);
        Pump();
        ExpectRect(PosRect(Client(frame)), ExpectedClient(c, 520, 230), "after sizing");

        // WinCalcFrameRect turns the frame rectangle into the client's and back.
        RECTL rc = {0, 0, 520, 230};
        ASSERT_TRUE(WinCalcFrameRect(frame, &rc, TRUE));
        ExpectRect(rc, ExpectedClient(c, 520, 230), "calculated client");
        // Works on the result of the call before, so the two directions must undo each other
        // exactly.
        ASSERT_TRUE(WinCalcFrameRect(frame, &rc, FALSE));
        ExpectRect(rc, {0, 0, 520, 230}, "calculated frame");
        // TearDown checks each handle before destroying it, so a frame may go early; this keeps
        // only one on the desktop per case.
        WinDestroyWindow(frame);
    }
}

TEST_F(FrameLayout, TitleRowHasSystemMenuLeftMinMaxRightAndMenuBelow) {
    HWND frame = MakeFrame(FCF_SIZEBORDER | FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_VERTSCROLL, "Main",
                           10, 10, 400, 300, StandardMenu());
    LONG b = pm::look::FrameBorderWidth(true), h = pm::look::TitleBarHeight(), m = pm::look::MenuBarHeight();
    LONG sb = pm::look::ScrollBarWidth();
    RECTL sys = PosRect(Control(frame, FID_SYSMENU)), title = PosRect(Control(frame, FID_TITLEBAR));
    RECTL minmax = PosRect(Control(frame, FID_MINMAX)), menu = PosRect(Control(frame, FID_MENU));
    RECTL vs = PosRect(Control(frame, FID_VERTSCROLL));
    // The system menu is a square as wide as the title row is high.
    ExpectRect(sys, {b, 300 - b - h, b + h, 300 - b}, "system menu");
    // Shared edges leave neither gap nor overlap between system menu, title bar and buttons.
    EXPECT_EQ(title.xLeft, sys.xRight);
    EXPECT_EQ(title.xRight, minmax.xLeft);
    EXPECT_EQ(minmax.xRight, 400 - b);
    EXPECT_EQ(minmax.xRight - minmax.xLeft, 2 * h) << "two buttons";
    // The menu bar spans the full width inside the border, over the scroll bar as well, which
    // therefore ends at its lower edge.
    ExpectRect(menu, {b, 300 - b - h - m, 400 - b, 300 - b - h}, "menu bar");
    ExpectRect(vs, {400 - b - sb, b, 400 - b, 300 - b - h - m}, "vertical scroll bar");
}

TEST_F(FrameLayout, ControlsOfTheClientKeepTheirPlaceWhenTheFrameIsSized) {
    HWND frame = MakeFrame(FCF_SIZEBORDER | FCF_TITLEBAR, "Keep", 100, 100, 400, 300);
    // The child is placed from the client's lower left corner, so it should stay put while that
    // corner does.
    HWND child = WinCreateWindow(Client(frame), WC_STATIC, "x", WS_VISIBLE | SS_TEXT, 12, 20, 50, 16,
                                 Client(frame), HWND_TOP, 7, nullptr, nullptr);
    RECTL before = ScreenRect(child);
    // Sizing from the top right keeps the lower left corner where it was.
    WinSetWindowPos(frame, NULLHANDLE, 100, 100, 600, 450, SWP_SIZE | SWP_MOVE);
    Pump();
    // Both views are needed: a client that moved could keep the child's position inside it and
    // still shift it on the screen.
    ExpectRect(PosRect(child), {12, 20, 62, 36}, "child in the client");
    ExpectRect(ScreenRect(child), before, "child on the screen");
}

TEST_F(FrameLayout, MenuAddedLaterIsLaidOutOnUpdateFrame) {
    HWND frame = MakeFrame(FCF_SIZEBORDER | FCF_TITLEBAR, "Later", 100, 100, 400, 300);
    RECTL before = PosRect(Client(frame));
    auto menu = StandardMenu();
    // The test sends no WM_UPDATEFRAME itself; creating the menu and pumping must be enough to
    // bring the new layout.
    HWND bar = WinCreateMenu(frame, menu.data());
    ASSERT_TRUE(bar);
    Pump();
    RECTL after = PosRect(Client(frame));
    EXPECT_EQ(after.yTop, before.yTop - pm::look::MenuBarHeight());
    // The bar takes over the top edge of the old client, which shrinks by exactly the bar's
    // height.
    EXPECT_EQ(PosRect(bar).yTop, before.yTop);
}

TEST_F(FrameLayout, TitleBarTextFollowsTheFrameText) {
    HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU, "First title");
    char text[64] = "";
    WinQueryWindowText(Control(frame, FID_TITLEBAR), sizeof text, text);
    EXPECT_STREQ(text, "First title");
    ASSERT_TRUE(WinSetWindowText(frame, "Second title"));
    // The text was set on the frame only, so the title bar must have been given it, and the frame
    // must still report it too.
    WinQueryWindowText(Control(frame, FID_TITLEBAR), sizeof text, text);
    EXPECT_STREQ(text, "Second title");
    WinQueryWindowText(frame, sizeof text, text);
    EXPECT_STREQ(text, "Second title");
}

TEST_F(FrameLayout, IconIsKeptByTheFrame) {
    HWND frame = MakeFrame(FCF_TITLEBAR | FCF_SYSMENU, "Icon");
    // A frame created without an icon answers zero.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(frame, WM_QUERYICON, 0, 0)), 0u);
    HPOINTER ptr = WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, FALSE);
    WinSendMsg(frame, WM_SETICON, MPFROMLONG(ptr), 0);
    // The very handle that was set comes back, not that of a copy.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(frame, WM_QUERYICON, 0, 0)), ptr);
}

TEST_F(FrameLayout, CalcFrameRectRefusesWhatIsNotAFrame) {
    RECTL rc = {0, 0, 10, 10};
    EXPECT_FALSE(WinCalcFrameRect(0x7777, &rc, TRUE));
    // Read right after the refused call, before another call can set a different error.
    EXPECT_EQ(WinGetLastError(hab), PMERR_INVALID_HWND);
    HWND frame = MakeFrame(FCF_TITLEBAR, "x");
    // A valid frame is not enough: without a rectangle there is nothing to convert.
    EXPECT_FALSE(WinCalcFrameRect(frame, nullptr, TRUE));
}
