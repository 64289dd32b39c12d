// Focus and activation: the order of WM_FOCUSCHANGE, WM_SETFOCUS and WM_ACTIVATE.
#include "driver/headless/headless_driver.h"
#include "win/wm_internal.h"
#include "wm_fixture.h"

using namespace wmtest;

namespace {

// Two top-level windows side by side, top1 holding a and b, top2 holding c. Each test starts with
// the focus on a and therefore with top1 active.
class FocusTest : public WmTest {
protected:
    void SetUp() override {
        WmTest::SetUp();
        top1 = Make(HWND_DESKTOP, 0, 0, 200, 200);
        a = Make(top1, 0, 0, 50, 50);
        b = Make(top1, 60, 0, 50, 50);
        top2 = Make(HWND_DESKTOP, 300, 0, 200, 200);
        c = Make(top2, 0, 0, 50, 50);
        // The focus is set before recording starts, so the logs below hold only what the test
        // itself causes.
        ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, a));
        Record({WM_FOCUSCHANGE, WM_SETFOCUS, WM_ACTIVATE});
    }
    HWND top1, a, b, top2, c;
};

// In both focus messages mp1 names the other window and mp2 tells whether the receiver gains the
// focus. The loser hears both before the winner hears either, and no WM_ACTIVATE comes, since top1
// stays active.
TEST_F(FocusTest, WithinOneTopLevelWindow) {
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, b));
    EXPECT_EQ(Log(), (std::vector<Msg>{{a, WM_FOCUSCHANGE, b, FALSE},
                                       {a, WM_SETFOCUS, b, FALSE},
                                       {b, WM_FOCUSCHANGE, a, TRUE},
                                       {b, WM_SETFOCUS, a, TRUE}}));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), b);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top1);
    ClearLog();
    // Setting the focus where it already is succeeds without a single message.
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, b));
    EXPECT_TRUE(Log().empty());
}

TEST_F(FocusTest, IntoAnotherTopLevelWindowActivatesIt) {
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, c));
    // The activation change sits between the two halves: a loses the focus, top1 is deactivated,
    // top2 is activated, and only then does c gain the focus.
    EXPECT_EQ(Log(), (std::vector<Msg>{{a, WM_FOCUSCHANGE, c, FALSE},
                                       {a, WM_SETFOCUS, c, FALSE},
                                       {top1, WM_ACTIVATE, FALSE, top1},
                                       {top2, WM_ACTIVATE, TRUE, top2},
                                       {c, WM_FOCUSCHANGE, a, TRUE},
                                       {c, WM_SETFOCUS, a, TRUE}}));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top2);
    // The host window of the newly active window is raised and given the keyboard.
    EXPECT_EQ(pm::driver::ActiveHeadless().FocusHost(), pm::win::HostWindowOf(top2));
}

TEST_F(FocusTest, AWindowActivatedWhileHiddenGetsTheHostKeyboardWhenShown) {
    HWND hidden = Make(HWND_DESKTOP, 0, 0, 100, 100, 0);
    HWND field = Make(hidden, 0, 0, 10, 10);
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, field));  // as a dialog is built before it is shown
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hidden);
    auto& host = pm::driver::ActiveHeadless();
    // The activation has moved to the hidden window at once, but the host's keyboard has not;
    // showing the window makes up for it.
    EXPECT_NE(host.FocusHost(), pm::win::HostWindowOf(hidden));
    WinShowWindow(hidden, TRUE);
    EXPECT_EQ(host.FocusHost(), pm::win::HostWindowOf(hidden));
}

// A host tells of the keyboard going where the platform sent it, late and
// in order: the echo of an activation the platform has since moved on from
// must not take the activation back; the host's own change still counts.
TEST_F(FocusTest, OnlyTheHostsLastWordOnTheKeyboardActivates) {
    auto& host = pm::driver::ActiveHeadless();
    // Plays the host: queues the event it would send when the window's host window gets the
    // keyboard. Nothing happens until Drain handles it.
    auto gained = [&](HWND top) {
        pm::driver::Event e;
        e.type = pm::driver::EventType::FocusGained;
        e.window = pm::win::HostWindowOf(top);
        host.Inject(e);
    };
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, c));
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, a));
    // These are the echoes of the two WinSetFocus calls above, in their order. If the first were
    // obeyed, top2 would become active again although the focus has long gone back to a.
    gained(top2);
    gained(top1);
    Drain();
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top1);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), a);
    // No activation is waiting for its echo now, so this event is news. It activates top2, which
    // gives the focus back to c, where it last was.
    gained(top2);  // a click on the other window's frame, say
    Drain();
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top2);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), c);
}

TEST_F(FocusTest, ActivationGivesBackTheLastFocus) {
    WinSetFocus(HWND_DESKTOP, b);
    WinSetActiveWindow(HWND_DESKTOP, top2);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), top2);  // no focus there yet: the window itself
    ClearLog();
    // top1 remembers b, not a, because b had the focus when top1 was left.
    ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, top1));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), b);
    EXPECT_EQ(Log(), (std::vector<Msg>{{top2, WM_FOCUSCHANGE, b, FALSE},
                                       {top2, WM_SETFOCUS, b, FALSE},
                                       {top2, WM_ACTIVATE, FALSE, top2},
                                       {top1, WM_ACTIVATE, TRUE, top1},
                                       {b, WM_FOCUSCHANGE, top2, TRUE},
                                       {b, WM_SETFOCUS, top2, TRUE}}));
}

TEST_F(FocusTest, AHandlerMovingTheFocusAgainWins) {
    OnMessage() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM mp2, bool*) -> MRESULT {
        // The test of mp2 limits this to b gaining the focus. Moving it on to c sends b a second
        // WM_SETFOCUS, with FALSE, which must not start another move.
        if (msg == WM_SETFOCUS && hwnd == b && LONGFROMMP(mp2)) WinSetFocus(HWND_DESKTOP, c);
        return nullptr;
    };
    WinSetFocus(HWND_DESKTOP, b);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), c);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top2);
    // The inner move ends the log, and it names b as the loser: b really had the focus for a
    // moment, and the outer call does not take it back afterwards.
    EXPECT_EQ(Log().back(), (Msg{c, WM_SETFOCUS, b, TRUE}));
}

TEST_F(FocusTest, DestroyingTheFocusOrTheActiveWindowMovesThem) {
    WinDestroyWindow(a);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), top1);  // the parent of the gone focus
    // The last argument makes top2 the owner. The parent is still the desktop, so this is a
    // top-level window that can be active itself.
    HWND owned = Make(HWND_DESKTOP, 50, 50, 50, 50, WS_VISIBLE, 0, top2);
    WinSetActiveWindow(HWND_DESKTOP, owned);
    WinDestroyWindow(owned);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top2);  // its owner takes over
    // Hiding the active window passes the activation on too, here to the other visible top-level
    // window.
    WinShowWindow(top2, FALSE);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top1);
}

TEST_F(FocusTest, ASystemModalWindowKeepsTheActivation) {
    // Making a window system modal also activates it; top1 was active until here.
    ASSERT_TRUE(WinSetSysModalWindow(HWND_DESKTOP, top2));
    EXPECT_EQ(WinQuerySysModalWindow(HWND_DESKTOP), top2);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top2);
    // Windows outside the modal one are refused, whether asked for directly or through the focus
    // on a child. c lies inside top2 and is accepted.
    EXPECT_FALSE(WinSetActiveWindow(HWND_DESKTOP, top1));
    EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, b));
    EXPECT_TRUE(WinSetFocus(HWND_DESKTOP, c));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top2);
    // NULLHANDLE ends the modal state, and top1 can be activated again.
    ASSERT_TRUE(WinSetSysModalWindow(HWND_DESKTOP, NULLHANDLE));
    EXPECT_TRUE(WinSetActiveWindow(HWND_DESKTOP, top1));
    // Gone with its window.
    WinSetSysModalWindow(HWND_DESKTOP, top2);
    WinDestroyWindow(top2);
    EXPECT_EQ(WinQuerySysModalWindow(HWND_DESKTOP), NULLHANDLE);
}

}  // namespace
