// The title bar, the min/max buttons and the system menu, driven by the mouse
// and the keyboard.
#include <functional>
#include <string>

#include "frame_fixture.h"
#include "gpi/look.h"

using namespace frametest;

namespace {
// Most tests build their frame with these controls. The layout matters to them: ClickMinMax splits
// the min/max window into two halves, and the smallest width in
// SizingStopsAtTheSmallestUsefulFrame counts on a system menu and both buttons.
constexpr ULONG kStandard = FCF_SIZEBORDER | FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON;

ULONG Style(HWND hwnd) {
    return WinQueryWindowULong(hwnd, QWL_STYLE);
}

// A click on the left (0) or right (1) half of the min/max window.
void ClickMinMax(HWND minmax, int button) {
    RECTL rc;
    WinQueryWindowRect(minmax, &rc);
    // Half the window is one button, so button * w + w / 2 is the middle of the chosen half. In a
    // window 40 wide, w is 20 and the clicks land at x = 10 for minimize and x = 30 for maximize.
    LONG w = (rc.xRight - rc.xLeft) / 2;
    headless::Click(minmax, button * w + w / 2, (rc.yTop - rc.yBottom) / 2);
}

// Filters the client's log for WM_CLOSE and keeps the order. The log goes on growing, so a test
// that counts closes in more than one round has to call ClearLog in between.
std::vector<Msg> Closes() {
    std::vector<Msg> out;
    for (const Msg& m : ClientLog())
        if (m.msg == WM_CLOSE) out.push_back(m);
    return out;
}
}  // namespace

class FrameButtons : public FrameTest {};

TEST_F(FrameButtons, MaximizeButtonMaximizesThenRestores) {
    HWND frame = MakeFrame(kStandard, "MinMax", 100, 100, 400, 300);
    HWND minmax = Control(frame, FID_MINMAX);
    ClickMinMax(minmax, 1);
    Pump();
    EXPECT_TRUE(Style(frame) & WS_MAXIMIZED);
    SWP swp;
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ(swp.cx, 1024);
    // The maximize button is now a restore button at the same place.
    ClickMinMax(Control(frame, FID_MINMAX), 1);
    Pump();
    EXPECT_FALSE(Style(frame) & WS_MAXIMIZED);
    // The restored frame must have the place and width it was created with, not merely have lost
    // the maximized style.
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ(swp.x, 100);
    EXPECT_EQ(swp.cx, 400);
}

// The icon the platform shows for a minimized frame on a host that shows
// none: the frame's own host window goes, and the icon stands at the bottom
// left of the screen.
HWND MinimizedIcon() {
    HWND found = NULLHANDLE;
    HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
    // The enumeration ends with a null handle, which also ends the loop. The result stays
    // NULLHANDLE if no window matches.
    for (HWND w; (w = WinGetNextWindow(e));) {
        CHAR cls[32] = "";
        WinQueryClassName(w, sizeof cls, cls);
        // Hidden windows are passed over, so NULLHANDLE means that no icon is on show, not that no
        // icon window exists. If several are visible, the last one enumerated wins.
        if (std::string(cls) == "PM_MinimizedIcon" && WinIsWindowVisible(w)) found = w;
    }
    WinEndEnumWindows(e);
    return found;
}

TEST_F(FrameButtons, WithoutAHostThatShowsMinimizedWindowsAnIconStandsInAndRestores) {
    // Each case is one way to bring the frame back. The Enter case ignores the icon handle: its
    // key names no window, so it counts on the icon being the active window, which the loop checks
    // first.
    struct Case {
        const char* how;
        std::function<void(HWND icon)> restore;
    } cases[] = {
        {"double click", [](HWND icon) { headless::DoubleClick(icon, 10, 10); }},
        {"Enter", [](HWND) { headless::Key(VK_NEWLINE); }},
    };
    // This has to be set before the frame is minimized, since it decides whether an icon stands in
    // for the frame.
    headless::SetHostShowsMinimized(false);
    HWND frame = MakeFrame(kStandard, "Envelope printer", 100, 100, 400, 300);
    WinSetActiveWindow(HWND_DESKTOP, frame);
    // Both rounds use the same frame, so the second one also shows that a frame restored from its
    // icon can be minimized again.
    for (const Case& c : cases) {
        ClickMinMax(Control(frame, FID_MINMAX), 0);
        Pump();
        ASSERT_TRUE(Style(frame) & WS_MINIMIZED) << c.how;
        HWND icon = MinimizedIcon();
        ASSERT_TRUE(icon) << c.how;
        SWP swp;
        WinQueryWindowPos(icon, &swp);
        EXPECT_LT(swp.x, 20);
        EXPECT_LT(swp.y, 20);
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), icon);
        // The frame's pixels are off the screen: only the icon is there.
        EXPECT_NE(headless::PixelAt(300, 250), headless::PixelAt(swp.x + swp.cx / 2, swp.y + 2)) << c.how;
        // c is a reference into the array, so comparing addresses picks out the first round, and
        // the screenshot is taken once.
        if (&c == &cases[0])
            Run({[] { headless::SaveScreenshot(HWND_DESKTOP, ShotPath("minimized-icon").c_str()); }});
        c.restore(icon);
        Pump();
        EXPECT_FALSE(Style(frame) & WS_MINIMIZED) << c.how;
        EXPECT_FALSE(MinimizedIcon()) << c.how;
        // MinimizedIcon would also return null for an icon that was merely hidden. This check
        // demands that the icon window itself is destroyed.
        EXPECT_FALSE(WinIsWindow(NULLHANDLE, icon)) << c.how;
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame) << c.how;
    }
}

TEST_F(FrameButtons, MinimizeButtonMinimizesTheHostWindow) {
    HWND frame = MakeFrame(kStandard, "MinMax", 100, 100, 400, 300);
    ClickMinMax(Control(frame, FID_MINMAX), 0);
    Pump();
    EXPECT_TRUE(Style(frame) & WS_MINIMIZED);
    EXPECT_TRUE(headless::HostMinimized(frame));
    // The restore is sent as a system command with a source other than menu or accelerator, and
    // FALSE says that the pointer did not cause it.
    WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    Pump();
    EXPECT_FALSE(Style(frame) & WS_MINIMIZED);
    EXPECT_FALSE(headless::HostMinimized(frame));
}

TEST_F(FrameButtons, PressAndReleaseOutsideTheButtonDoesNothing) {
    HWND frame = MakeFrame(kStandard, "MinMax", 100, 100, 400, 300);
    HWND minmax = Control(frame, FID_MINMAX);
    RECTL rc;
    WinQueryWindowRect(minmax, &rc);
    LONG w = (rc.xRight - rc.xLeft) / 2;
    // The press is in the right half, the maximize button. Window coordinates start at the bottom
    // left, so y = -40 is below the window, and the release there must cancel the press.
    headless::ButtonDown(minmax, w + w / 2, 5);
    headless::MouseMove(minmax, w + w / 2, -40);
    headless::ButtonUp(minmax, w + w / 2, -40);
    Pump();
    EXPECT_FALSE(Style(frame) & (WS_MAXIMIZED | WS_MINIMIZED));
}

TEST_F(FrameButtons, SystemMenuCloseByMouseClosesTheClient) {
    HWND frame = MakeFrame(kStandard, "Sys", 100, 100, 400, 300);
    HWND sysmenu = Control(frame, FID_SYSMENU);
    // Declared outside the steps because the second one fills it in and the check after Run still
    // needs it.
    HWND popup = NULLHANDLE;
    // Opening the menu and looking for it are separate steps: the popup can be found only once the
    // click has been handled.
    Run({[&] { headless::ClickCentre(sysmenu); },
         [&] {
             popup = ShownMenuOwnedBy(frame);
             ASSERT_TRUE(popup);
             ClickItem(popup, SC_CLOSE);
         }});
    ASSERT_EQ(Closes().size(), 1u);
    EXPECT_FALSE(WinIsWindowVisible(popup));
}

TEST_F(FrameButtons, SystemMenuCloseByKeyboard) {
    struct Case {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"Alt+Space", [] { headless::Key(VK_SPACE, KC_ALT); }},
        {"Shift+Esc", [] { headless::Key(VK_ESC, KC_SHIFT); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND frame = MakeFrame(kStandard, "Sys", 100, 100, 400, 300);
        WinSetFocus(HWND_DESKTOP, Client(frame));
        Run({c.open, [] { headless::Char('c'); }});
        // The whole entry is compared, so this asks for exactly one WM_CLOSE whose other two
        // fields are zero.
        std::vector<Msg> want = {{WM_CLOSE, 0, 0}};
        EXPECT_EQ(Closes(), want);
        // The command reached the frame as a system command from the menu.
        ClearLog();
        // Each round makes its own frame. The old one goes first, so that the next shortcut has
        // just the new frame to act on.
        WinDestroyWindow(frame);
    }
}

TEST_F(FrameButtons, SystemMenuItemsThatDoNotApplyAreDisabled) {
    HWND frame = MakeFrame(kStandard, "Sys", 100, 100, 400, 300);
    HWND dialog = MakeFrame(FCF_DLGBORDER | FCF_TITLEBAR | FCF_SYSMENU, "Dialog", 550, 100, 300, 200);
    // The order of the rows matters: the first needs the frame in its normal state, and the second
    // leaves it maximized. The dialog has no sizing border and no min/max buttons, so Size,
    // Minimize and Maximize are disabled for it.
    struct Case {
        HWND frame;
        ULONG swp;
        std::vector<USHORT> enabled, disabled;
    } cases[] = {
        {frame, 0, {SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE}, {SC_RESTORE}},
        {frame, SWP_MAXIMIZE, {SC_RESTORE, SC_MINIMIZE, SC_CLOSE}, {SC_MOVE, SC_SIZE, SC_MAXIMIZE}},
        {dialog, 0, {SC_MOVE, SC_CLOSE}, {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame == dialog ? "dialog" : c.swp ? "maximized" : "normal");
        if (c.swp) WinSetWindowPos(c.frame, NULLHANDLE, 0, 0, 0, 0, c.swp);
        // Alt+Space is not aimed at a window, so the frame under test has to be active before the
        // key is pressed.
        WinSetActiveWindow(HWND_DESKTOP, c.frame);
        Pump();
        HWND popup = NULLHANDLE;
        Run({[] { headless::Key(VK_SPACE, KC_ALT); },
             [&] {
                 popup = ShownMenuOwnedBy(c.frame);
                 // A failed ASSERT returns from this lambda only. The item checks and the closing
                 // Esc are then skipped, but the outer loop goes on.
                 ASSERT_TRUE(popup);
                 // The query returns the item's attributes masked with MIA_DISABLED, so an enabled
                 // item gives 0 and a disabled one gives the flag itself. FALSE keeps the search
                 // out of submenus.
                 for (USHORT id : c.enabled)
                     EXPECT_EQ(SHORT1FROMMR(WinSendMsg(popup, MM_QUERYITEMATTR, MPFROM2SHORT(id, FALSE),
                                                       MPFROMSHORT(MIA_DISABLED))),
                               0)
                         << id;
                 for (USHORT id : c.disabled)
                     EXPECT_EQ(SHORT1FROMMR(WinSendMsg(popup, MM_QUERYITEMATTR, MPFROM2SHORT(id, FALSE),
                                                       MPFROMSHORT(MIA_DISABLED))),
                               MIA_DISABLED)
                         << id;
                 // Closes the menu, so that the next case starts without one open.
                 headless::Key(VK_ESC);
             }});
    }
    // A disabled item is not chosen by its letter: Restore of a normal frame.
    ClearLog();
    WinSetActiveWindow(HWND_DESKTOP, frame);
    // The second case left this frame maximized. It has to be normal again for Restore to be a
    // disabled item.
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
    Pump();
    // The letter should choose nothing and leave the menu up, so a final Esc ends menu mode.
    Run({[] { headless::Key(VK_SPACE, KC_ALT); }, [] { headless::Char('r'); },
         [] { headless::Key(VK_ESC); }});
    EXPECT_FALSE(Style(frame) & (WS_MAXIMIZED | WS_MINIMIZED));
    EXPECT_TRUE(Closes().empty());
}

TEST_F(FrameButtons, ClientThatDestroysItsFrameOnCloseFromTheSystemMenu) {
    HWND frame = MakeFrame(kStandard, "Sys", 100, 100, 400, 300);
    // The frame, and its client with it, is destroyed inside the handling of the WM_CLOSE that the
    // menu command caused. The code that is still on the call stack must survive the loss of its
    // windows.
    OnClientMessage() = [&](HWND, ULONG msg, MPARAM, MPARAM) {
        if (msg == WM_CLOSE) WinDestroyWindow(frame);
    };
    Run({[] { headless::Key(VK_SPACE, KC_ALT); }, [] { headless::Char('c'); }});
    EXPECT_FALSE(WinIsWindow(hab, frame));
    EXPECT_EQ(Closes().size(), 1u);
}

TEST_F(FrameButtons, DeactivationEndsMenuMode) {
    HWND a = MakeFrame(kStandard, "A", 100, 100, 300, 300, StandardMenu());
    HWND b = MakeFrame(kStandard, "B", 500, 100, 300, 300);
    WinSetActiveWindow(HWND_DESKTOP, a);
    Pump();
    // The submenu's handle is fetched before the menu is opened, so the steps can watch one window
    // appear and vanish.
    HWND file = SubMenu(Control(a, FID_MENU), kFile);
    // The middle step checks that the menu is really open before it activates the other frame.
    // Without that, the later checks would also pass if Alt+F had done nothing.
    Run({[] { headless::Char('f', KC_ALT); },
         [&] {
             EXPECT_TRUE(WinIsWindowVisible(file));
             WinSetActiveWindow(HWND_DESKTOP, b);
         },
         [&] { EXPECT_FALSE(WinIsWindowVisible(file)); }});
    EXPECT_FALSE(WinIsWindowVisible(file));
}

TEST_F(FrameButtons, DoubleClickOnTheSystemMenuButtonCloses) {
    HWND frame = MakeFrame(kStandard, "Sys", 100, 100, 400, 300);
    HWND sysmenu = Control(frame, FID_SYSMENU);
    // A double click begins with an ordinary click on the button, yet the client must get one
    // WM_CLOSE in all.
    Run({[&] { headless::DoubleClick(sysmenu, 5, 5); }});
    EXPECT_EQ(Closes().size(), 1u);
}

TEST_F(FrameButtons, CloseWithoutClientQuits) {
    // The last two arguments ask for no menu and no client, so there is no client window to
    // receive WM_CLOSE.
    HWND frame = MakeFrame(kStandard, "No client", 100, 100, 400, 300, {}, false);
    WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    QMSG q;
    bool quit = false;
    // The queue is read by hand because WinPeekMsg hands WM_QUIT over like any other message,
    // where it can be noted. The rest is dispatched, and the loop ends when the queue is empty.
    while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) {
        if (q.msg == WM_QUIT)
            quit = true;
        else
            WinDispatchMsg(hab, &q);
    }
    EXPECT_TRUE(quit);
}

TEST_F(FrameButtons, DoubleClickOnTheTitleBarMaximizesAndRestores) {
    HWND frame = MakeFrame(kStandard, "Title", 100, 100, 400, 300);
    headless::DoubleClick(Control(frame, FID_TITLEBAR), 50, 5);
    Pump();
    EXPECT_TRUE(Style(frame) & WS_MAXIMIZED);
    // The control is looked up again and clicked at the same offset, which lies within the title
    // bar at either size.
    headless::DoubleClick(Control(frame, FID_TITLEBAR), 50, 5);
    Pump();
    EXPECT_FALSE(Style(frame) & WS_MAXIMIZED);
}

TEST_F(FrameButtons, DraggingTheTitleBarMovesTheFrame) {
    HWND frame = MakeFrame(kStandard, "Drag", 100, 100, 400, 300);
    RECTL title = ScreenRect(Control(frame, FID_TITLEBAR));
    LONG x = title.xLeft + 40, y = title.yBottom + 10;
    // Screen points: the title bar moves under the pointer while it is dragged.
    headless::ButtonDown(HWND_DESKTOP, x, y);
    Pump();
    headless::MouseMove(HWND_DESKTOP, x + 30, y + 20);
    Pump();
    // Both moves are measured from the press. The end is 80 right and 15 down, giving 180 and 85.
    // If the moves were added up, the frame would end at 210 and 105.
    headless::MouseMove(HWND_DESKTOP, x + 80, y - 15);
    Pump();
    headless::ButtonUp(HWND_DESKTOP, x + 80, y - 15);
    Pump();
    SWP swp;
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ(swp.x, 180);
    EXPECT_EQ(swp.y, 85);
    EXPECT_EQ(swp.cx, 400);
    EXPECT_EQ(swp.cy, 300);
    // The frame must not keep the mouse captured once the button is up.
    EXPECT_NE(WinQueryCapture(HWND_DESKTOP), frame);
}

TEST_F(FrameButtons, DraggingTheSizingBorderSizesTheFrame) {
    HWND frame = MakeFrame(kStandard, "Size", 100, 100, 400, 300);
    // The right edge, half way up.
    headless::ButtonDown(HWND_DESKTOP, 100 + 398, 250);
    Pump();
    // The frame covers x from 100 to 499, so 498 is on the right border. A move of 50 widens it
    // from 400 to 450, and the left edge stays.
    headless::MouseMove(HWND_DESKTOP, 100 + 448, 250);
    Pump();
    headless::ButtonUp(HWND_DESKTOP, 100 + 448, 250);
    Pump();
    SWP swp;
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ(swp.x, 100);
    EXPECT_EQ(swp.cx, 450);
    EXPECT_EQ(swp.cy, 300);
    // The bottom left corner moves the left and bottom edges.
    headless::ButtonDown(HWND_DESKTOP, 101, 101);
    Pump();
    headless::MouseMove(HWND_DESKTOP, 91, 81);
    Pump();
    headless::ButtonUp(HWND_DESKTOP, 91, 81);
    Pump();
    WinQueryWindowPos(frame, &swp);
    // The pointer went 10 left and 20 down, so the origin moves by that much and the size grows by
    // the same: 450 + 10 and 300 + 20. The right edge stays at 550 and the top edge at 400.
    EXPECT_EQ(swp.x, 90);
    EXPECT_EQ(swp.y, 80);
    EXPECT_EQ(swp.cx, 460);
    EXPECT_EQ(swp.cy, 320);
}

TEST_F(FrameButtons, SizingStopsAtTheSmallestUsefulFrame) {
    HWND frame = MakeFrame(kStandard, "Size", 100, 100, 400, 300);
    LONG b = pm::look::FrameBorderWidth(true), h = pm::look::TitleBarHeight();
    // Top right corner dragged far down and to the left.
    headless::ButtonDown(HWND_DESKTOP, 100 + 398, 100 + 298);
    Pump();
    // The pointer goes 488 left and 388 down, which would make both width and height negative (400
    // - 488 = -88), so the limit has to step in.
    headless::MouseMove(HWND_DESKTOP, 10, 10);
    Pump();
    headless::ButtonUp(HWND_DESKTOP, 10, 10);
    Pump();
    SWP swp;
    WinQueryWindowPos(frame, &swp);
    // The corner opposite the dragged one stays put even when the size is held at the limit.
    EXPECT_EQ(swp.x, 100);
    EXPECT_EQ(swp.y, 100);
    EXPECT_EQ(swp.cx, 2 * b + 5 * h) << "system menu, two buttons and some title";
    // The width is checked exactly, the height only from below: it must exceed the borders and
    // title bar, which leaves the client some height.
    EXPECT_GT(swp.cy, 2 * b + h);
    RECTL client;
    WinQueryWindowRect(Client(frame), &client);
    EXPECT_GT(client.yTop, 0);
}

TEST_F(FrameButtons, KeyboardMoveAndSizeFromTheSystemCommands) {
    HWND frame = MakeFrame(kStandard, "Keys", 100, 100, 400, 300);
    WinSetFocus(HWND_DESKTOP, Client(frame));
    SWP swp;
    // Move: arrows, then Enter keeps it; the focus goes back to the client.
    WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MOVE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    // The command was posted, not sent, so it is taken from the queue when Run handles messages,
    // and the arrow keys then act on the move it starts.
    Run({[] {
        headless::Key(VK_RIGHT);
        headless::Key(VK_RIGHT);
        headless::Key(VK_UP);
        headless::Key(VK_NEWLINE);
    }});
    WinQueryWindowPos(frame, &swp);
    // An arrow key moves the frame by 8: two to the right give 100 + 16, one up gives 100 + 8.
    EXPECT_EQ(swp.x, 116);
    EXPECT_EQ(swp.y, 108);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Client(frame));
    // Size: Esc puts the frame back.
    WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_SIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    Run({[] {
        headless::Key(VK_RIGHT);
        headless::Key(VK_DOWN);
        headless::Key(VK_ESC);
    }});
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ(swp.x, 116);
    EXPECT_EQ(swp.cx, 400);
    EXPECT_EQ(swp.cy, 300);
    // Size: Right and Down grow the right and bottom edges.
    WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_SIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    Run({[] {
        headless::Key(VK_RIGHT);
        headless::Key(VK_DOWN);
        // This is the keypad's Enter, while the move above ended with VK_NEWLINE, the main one.
        // Both have to accept the result.
        headless::Key(VK_ENTER);
    }});
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ(swp.cx, 408);
    EXPECT_EQ(swp.cy, 308);
    // The frame stood at y = 108 with a height of 300. Down lowers the bottom edge by 8 to 100 and
    // makes the height 308, so the top remains at 408.
    EXPECT_EQ(swp.y, 100);
    EXPECT_EQ(swp.y + swp.cy, 408) << "the top edge stays";
}

TEST_F(FrameButtons, MoveFromTheSystemMenu) {
    HWND frame = MakeFrame(kStandard, "Keys", 100, 100, 400, 300);
    WinSetFocus(HWND_DESKTOP, Client(frame));
    // The keys go in separate steps, so the menu has opened before its letter arrives, and the
    // move has begun before the arrow does. One Left takes x from 100 to 92.
    Run({[] { headless::Key(VK_SPACE, KC_ALT); }, [] { headless::Char('m'); }, [] { headless::Key(VK_LEFT); },
         [] { headless::Key(VK_NEWLINE); }});
    SWP swp;
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ(swp.x, 92);
    EXPECT_EQ(swp.y, 100);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Client(frame));
}

TEST_F(FrameButtons, ActivationHilitesTheTitleBarAndGivesTheFocusBack) {
    HWND a = MakeFrame(kStandard, "A", 50, 300, 300, 200);
    // The entry field is a child of the client, so the later focus check can tell a remembered
    // focus window from the client that is used by default.
    HWND edit = WinCreateWindow(Client(a), WC_ENTRYFIELD, "", WS_VISIBLE, 10, 10, 100, 20, Client(a),
                                HWND_TOP, 42, nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, edit);
    HWND b = MakeFrame(kStandard, "B", 400, 300, 300, 200);
    // Creating b was enough to activate it: the highlight has already moved over from a without a
    // call to WinSetActiveWindow.
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(Control(a, FID_TITLEBAR), TBM_QUERYHILITE, 0, 0)));
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(Control(b, FID_TITLEBAR), TBM_QUERYHILITE, 0, 0)));
    WinSetActiveWindow(HWND_DESKTOP, a);
    Pump();
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(Control(a, FID_TITLEBAR), TBM_QUERYHILITE, 0, 0)));
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(Control(b, FID_TITLEBAR), TBM_QUERYHILITE, 0, 0)));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), edit);
    // A frame that never had a focus window gives it to its client.
    WinSetActiveWindow(HWND_DESKTOP, b);
    Pump();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Client(b));
}
