// Input from the host: mouse messages to the window under the pointer or the
// capture, keys as WM_CHAR to the focus, accelerators, the system-modal
// window, and the window manager's own events.
#include "driver/headless/headless_driver.h"
#include "win/wm.h"
#include "wm_fixture.h"

using namespace wmtest;

namespace {

// Injects mouse, key and close events through the headless host and checks which window hears of
// them and in what form. SetUp builds a top window with two overlapping children, a and b, and
// leaves the focus on a. A typical test names the messages to Record, injects events, calls Drain
// to run the queue and then compares Log. Injected input is routed as the queue is worked off, so
// state such as focus, capture or modality has to be right by the time of Drain, not just when the
// event is made.
class InputTest : public WmTest {
protected:
    void SetUp() override {
        WmTest::SetUp();
        // In top's coordinates a covers 10 to 109 and b covers 80 to 179 on both axes, so they
        // share the square from 80 to 109. The points clicked in the tests rely on these numbers.
        top = Make(HWND_DESKTOP, 100, 100, 300, 200);
        a = Make(top, 10, 10, 100, 100, WS_VISIBLE, 1);
        b = Make(top, 80, 80, 100, 100, WS_VISIBLE, 2, NULLHANDLE, HWND_TOP);  // overlaps a, above it
        WinSetFocus(HWND_DESKTOP, a);
        // Works off the messages that creation and focusing caused, so that they do not mix with
        // what a test injects.
        Drain();
    }
    // Moves are recorded with the buttons but dropped here, so expectations need only list presses
    // and releases, and element 0 is the first press.
    std::vector<Msg> Mouse() {
        std::vector<Msg> out;
        for (const Msg& m : Log())
            if (m.msg != WM_MOUSEMOVE) out.push_back(m);
        return out;
    }
    HWND top, a, b;
};

constexpr ULONG kButtons[] = {WM_MOUSEMOVE,   WM_BUTTON1DOWN, WM_BUTTON1UP,   WM_BUTTON1DBLCLK,
                              WM_BUTTON2DOWN, WM_BUTTON2UP,   WM_BUTTON3DOWN, WM_BUTTON3UP};

// The expected position is the click less the target's origin: (90, 95) lies in both children,
// goes to b as the higher one, and arrives as (10, 15) because b starts at (80, 80).
TEST_F(InputTest, PressesGoToTheWindowUnderThePointerInItsCoordinates) {
    struct Case {
        const char* name;
        LONG x, y;  // in top's coordinates
        int button;
        HWND target;
        SHORT tx, ty;
    } cases[] = {
        {"a alone", 20, 30, 1, a, 10, 20},
        {"b above a", 90, 95, 1, b, 10, 15},
        {"b only", 170, 170, 2, b, 90, 90},
        {"the top window itself", 250, 20, 3, top, 250, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record(std::vector<ULONG>(std::begin(kButtons), std::end(kButtons)));
        headless::Click(top, c.x, c.y, c.button);
        Drain();
        // Each button has three consecutive messages: down, up and double click. Button 2
        // therefore starts 3 after WM_BUTTON1DOWN, and down + 1 is the matching release.
        ULONG down = WM_BUTTON1DOWN + 3 * (c.button - 1);
        ULONG pos = MAKEULONG(c.tx, c.ty);
        EXPECT_EQ(Mouse(), (std::vector<Msg>{{c.target, down, pos, MAKEULONG(HT_NORMAL, 0)},
                                             {c.target, down + 1, pos, MAKEULONG(HT_NORMAL, 0)}}));
    }
}

TEST_F(InputTest, TheCaptureTakesAllMouseInput) {
    ASSERT_TRUE(WinSetCapture(HWND_DESKTOP, a));
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), a);
    Record(std::vector<ULONG>(std::begin(kButtons), std::end(kButtons)));
    headless::Click(top, 170, 170);  // over b
    Drain();
    // The click at (170, 170) less a's origin (10, 10). The result lies outside a, which is only
    // 100 wide and high: captured positions are not clipped to the window.
    ULONG pos = MAKEULONG(160, 160);
    EXPECT_EQ(Mouse(), (std::vector<Msg>{{a, WM_BUTTON1DOWN, pos, 0}, {a, WM_BUTTON1UP, pos, 0}}));
    WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
    // A disabled window that takes the capture still hears the mouse.
    WinEnableWindow(b, FALSE);
    WinSetCapture(HWND_DESKTOP, b);
    ClearLog();
    // The pointer is over a here, so only the capture can bring the click to b.
    headless::Click(a, 5, 5);
    Drain();
    ASSERT_EQ(Mouse().size(), 2u);
    EXPECT_EQ(Mouse()[0].hwnd, b);
    // Disabling the window that holds the capture ends it.
    WinEnableWindow(b, TRUE);
    WinSetCapture(HWND_DESKTOP, b);
    WinEnableWindow(b, FALSE);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}

TEST_F(InputTest, DoubleClicksAndModifiers) {
    Record(std::vector<ULONG>(std::begin(kButtons), std::end(kButtons)));
    headless::DoubleClick(a, 5, 5);
    Drain();
    std::vector<ULONG> got;
    for (const Msg& m : Mouse()) got.push_back(m.msg);
    // The second press arrives as WM_BUTTON1DBLCLK in place of a second WM_BUTTON1DOWN, while both
    // releases stay ordinary.
    EXPECT_EQ(got, (std::vector<ULONG>{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1DBLCLK, WM_BUTTON1UP}));
    ClearLog();
    headless::KeyDown(VK_SHIFT);
    headless::Click(a, 5, 5);
    headless::KeyUp(VK_SHIFT);
    Drain();
    ASSERT_FALSE(Mouse().empty());
    // The low word of mp2 is the hit test result and the high word holds the modifier keys down at
    // the time of the press.
    EXPECT_EQ(Mouse()[0].mp2, MAKEULONG(HT_NORMAL, KC_SHIFT));
}

TEST_F(InputTest, DisabledWindowsGetNoInput) {
    WinEnableWindow(b, FALSE);
    Record(std::vector<ULONG>(std::begin(kButtons), std::end(kButtons)));
    // This point is in b but not in a. The empty log also shows that the press is not passed on to
    // top, the parent beneath.
    headless::Click(top, 170, 170);
    Drain();
    EXPECT_TRUE(Mouse().empty());
}

TEST_F(InputTest, APressOnAnInactiveWindowActivatesIt) {
    HWND other = Make(HWND_DESKTOP, 600, 100, 100, 100);
    WinSetActiveWindow(HWND_DESKTOP, other);
    ASSERT_EQ(WinQueryActiveWindow(HWND_DESKTOP), other);
    // Hits top itself, clear of both children, so the focus checked below can come back to a only
    // because it was remembered, not because a was clicked.
    headless::Click(top, 250, 20);
    Drain();
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), top);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), a);  // its last focus comes back
}

TEST_F(InputTest, PointerMovesSetTheArrowAndThePointerPosition) {
    // Starts from another shape, so that the arrow seen after the move must have been set by the
    // move.
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    EXPECT_EQ(headless::PointerShape(), SPTR_WAIT);
    headless::MouseMove(a, 7, 8);
    Drain();
    EXPECT_EQ(headless::PointerShape(), SPTR_ARROW);
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    POINTL pt;
    ASSERT_TRUE(WinQueryPointerPos(HWND_DESKTOP, &pt));
    // The position is in desktop coordinates: top's origin, then a's origin within top, then the
    // point in a, giving (117, 118).
    EXPECT_EQ(pt.x, 100 + 10 + 7);
    EXPECT_EQ(pt.y, 100 + 10 + 8);
}

struct KeyCase {
    const char* name;
    std::function<void()> press;
    std::vector<std::pair<ULONG, ULONG>> expected;  // mp1, mp2 of each WM_CHAR
};

TEST_F(InputTest, KeysBecomeWmCharAsPmFormsIt) {
    // Builds mp1 from the flags in the low word, a repeat count of 1 in the next byte and the scan
    // code in the top byte. In mp2 the character is the low word and the virtual key the high
    // word.
    auto mp1 = [](ULONG fs, ULONG scan) { return fs | (1u << 16) | (scan << 24); };
    auto mp2 = [](ULONG chr, ULONG vk) { return chr | (vk << 16); };
    // Each key gives a press and a release, and the release has neither KC_CHAR nor a character.
    // Ctrl+C reports the letter c with KC_CTRL, not a control code. Text that comes without a key
    // has scan code 0, and its UTF-8 is turned into the code page: the two bytes C3 BC become
    // 0x81.
    const KeyCase cases[] = {
        {"F5",
         [] { headless::Key(VK_F5); },
         {{mp1(KC_VIRTUALKEY | KC_SCANCODE, 0x3F), mp2(0, VK_F5)},
          {mp1(KC_VIRTUALKEY | KC_SCANCODE | KC_KEYUP, 0x3F), mp2(0, VK_F5)}}},
        {"a",
         [] { headless::Char('a'); },
         {{mp1(KC_CHAR | KC_SCANCODE, 0x1E), mp2('a', 0)}, {mp1(KC_SCANCODE | KC_KEYUP, 0x1E), mp2(0, 0)}}},
        {"Ctrl+C",
         [] { headless::Char('c', KC_CTRL); },
         {{mp1(KC_CHAR | KC_SCANCODE | KC_CTRL, 0x2E), mp2('c', 0)},
          {mp1(KC_SCANCODE | KC_CTRL | KC_KEYUP, 0x2E), mp2(0, 0)}}},
        {"space",
         [] { headless::Key(VK_SPACE); },
         {{mp1(KC_CHAR | KC_VIRTUALKEY | KC_SCANCODE, 0x39), mp2(' ', VK_SPACE)},
          {mp1(KC_VIRTUALKEY | KC_SCANCODE | KC_KEYUP, 0x39), mp2(0, VK_SPACE)}}},
        {"u umlaut, code page 850",
         [] { headless::Type("\xC3\xBC"); },
         {{mp1(KC_CHAR, 0), mp2(0x81, 0)}, {mp1(KC_KEYUP, 0), mp2(0, 0)}}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Record({WM_CHAR});
        c.press();
        Drain();
        std::vector<Msg> expected;
        for (auto [m1, m2] : c.expected) expected.push_back(Msg{a, WM_CHAR, m1, m2});
        EXPECT_EQ(Log(), expected);
    }
}

// An input method commits a word at once, as one host text event or several:
// every character reaches the focus, none cut in two at an event's end.
TEST_F(InputTest, AnInputMethodsCommitArrivesWhole) {
    auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    const std::string eAcute = "\xC3\xA9", boxLine = "\xE2\x94\x80";  // 0x82 and 0xC4 in code page 850
    // The texts take 18, 80 and 38 bytes as UTF-8 but must arrive as 9, 40 and 14 single-byte
    // characters. The leading "ab" moves the three-byte characters to offsets 2, 5, 8 and so on.
    const struct {
        const char* name;
        std::string utf8;
        std::string typed;
    } cases[] = {
        {"nine e acute", times(eAcute, 9), std::string(9, '\x82')},
        {"more than one host event holds", times(eAcute, 40), std::string(40, '\x82')},
        {"three-byte characters across an event's end", "ab" + times(boxLine, 12),
         "ab" + std::string(12, '\xC4')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Record({WM_CHAR});
        headless::CommitText(c.utf8.c_str());
        Drain();
        std::string typed;
        for (const Msg& m : Log()) {
            EXPECT_EQ(m.hwnd, a);
            // Releases carry no character, so only messages with KC_CHAR add to the text; the low
            // byte of mp2 is the character in the code page.
            if (CHARMSG_FS(MPFROMLONG(m.mp1)) & KC_CHAR) typed += static_cast<char>(m.mp2 & 0xFF);
        }
        EXPECT_EQ(typed, c.typed);
    }
}

TEST_F(InputTest, UnusedKeysGoUpTheOwnersButStayInTheirWindow) {
    HWND owned = Make(a, 0, 0, 10, 10, WS_VISIBLE, 3, b);                   // a control owned by its sibling
    HWND box = Make(HWND_DESKTOP, 600, 100, 100, 100, WS_VISIBLE, 0, top);  // a box owned by top
    HWND boxField = Make(box, 0, 0, 10, 10, WS_VISIBLE, 0, box);
    Record({WM_CHAR});
    WinSetFocus(HWND_DESKTOP, owned);
    headless::KeyDown(VK_F7);
    Drain();  // keys go where the focus is when they are taken from the queue
    WinSetFocus(HWND_DESKTOP, boxField);
    headless::KeyDown(VK_F8);
    Drain();
    std::vector<HWND> got;
    for (const Msg& m : Log()) got.push_back(m.hwnd);
    // F7 goes from owned to its owner b and not to its parent a. F8 goes from boxField to box and
    // stops there, although top owns box: the climb ends at a window that sits directly on the
    // desktop.
    EXPECT_EQ(got, (std::vector<HWND>{owned, b, boxField, box}));
}

TEST_F(InputTest, KeysGoToTheActiveWindowWhenNothingHasTheFocus) {
    HWND other = Make(HWND_DESKTOP, 600, 100, 100, 100);
    WinSetActiveWindow(HWND_DESKTOP, other);
    // The new window has no child that held the focus before, so activating it gives the focus to
    // the window itself.
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), other);
    Record({WM_CHAR});
    headless::Char('x');
    Drain();
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log()[0].hwnd, other);
}

TEST_F(InputTest, AnAcceleratorRewritesTheMessageTakenFromTheQueue) {
    // The top window translates F3 into a command, as a frame with an accelerator table does.
    Record({WM_TRANSLATEACCEL, WM_COMMAND, WM_CHAR});
    // Returning without setting handled leaves a message to the default procedure, which is how
    // a's WM_TRANSLATEACCEL climbs to top. Only top answers, and TRUE means that the message has
    // been translated.
    OnMessage() = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, bool* handled) -> MRESULT {
        if (msg != WM_TRANSLATEACCEL || hwnd != top) return nullptr;
        // Points to the very message being taken from the queue, so the fields written below are
        // what gets dispatched: F3 down reaches top as WM_COMMAND 300, and a never sees it as
        // WM_CHAR.
        auto* q = static_cast<PQMSG>(PVOIDFROMMP(mp1));
        *handled = true;
        if (CHARMSG_VKEY(q->mp2) != VK_F3) return MRFROMLONG(FALSE);
        q->hwnd = top;
        q->msg = WM_COMMAND;
        q->mp1 = MPFROMSHORT(300);
        q->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
        return MRFROMLONG(TRUE);
    };
    headless::Key(VK_F3);
    headless::Key(VK_F4);
    Drain();
    std::vector<std::pair<HWND, ULONG>> got;
    for (const Msg& m : Log()) got.push_back({m.hwnd, m.msg});
    // The focus window's default hands WM_TRANSLATEACCEL up to its parent.
    std::vector<std::pair<HWND, ULONG>> expected = {
        {a, WM_TRANSLATEACCEL}, {top, WM_TRANSLATEACCEL}, {top, WM_COMMAND},  // F3 down
        {a, WM_CHAR},                                                         // F3 up
        {a, WM_TRANSLATEACCEL}, {top, WM_TRANSLATEACCEL}, {a, WM_CHAR},       // F4 down
        {a, WM_CHAR},                                                         // F4 up
    };
    // Only presses are offered for translation. The release of F3 still reaches a as WM_CHAR,
    // though its press was turned into a command.
    EXPECT_EQ(got, expected);
}

TEST_F(InputTest, ASystemModalWindowTakesAllInputAndBeepsAtTheRest) {
    HWND modal = Make(HWND_DESKTOP, 600, 100, 100, 100);
    HWND inside = Make(modal, 0, 0, 50, 50);
    ASSERT_TRUE(WinSetSysModalWindow(HWND_DESKTOP, modal));
    WinSetFocus(HWND_DESKTOP, inside);
    // The count of beeps starts here, so anything sounded while the windows were set up does not
    // matter.
    headless::ClearAlarms();
    Record(std::vector<ULONG>(std::begin(kButtons), std::end(kButtons)));
    headless::Click(a, 5, 5);
    headless::Click(inside, 5, 5);
    Drain();
    std::vector<Msg> got = Mouse();
    // The two messages are the press and release inside the modal window; the click on a leaves
    // none.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].hwnd, inside);
    // One warning for the whole blocked click, not one each for its press and its release.
    EXPECT_EQ(headless::Alarms(), (std::vector<ULONG>{WA_WARNING}));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), modal);
    WinSetSysModalWindow(HWND_DESKTOP, NULLHANDLE);
}

TEST_F(InputTest, TheHostsCloseAndQuitArriveAsMessages) {
    Record({WM_SYSCOMMAND, WM_CLOSE});
    headless::HostClose(top);
    QMSG q;
    ASSERT_TRUE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    WinDispatchMsg(hab, &q);
    // Without a frame to handle the command the window closes as told, and
    // its default WM_CLOSE ends the loop.
    EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(Log(), (std::vector<Msg>{{top, WM_SYSCOMMAND, SC_CLOSE, MAKEULONG(CMDSRC_OTHER, FALSE)},
                                       {top, WM_CLOSE, 0, 0}}));
    // The WM_QUIT from the close was consumed by the WinGetMsg above, so the next FALSE has to
    // come from the host's quit.
    headless::HostQuit();
    EXPECT_FALSE(WinGetMsg(hab, &q, NULLHANDLE, 0, 0));
    EXPECT_EQ(q.msg, ULONG(WM_QUIT));
}

TEST_F(InputTest, HitTestDragsByTheTitleBarAndSizesByTheBorder) {
    static const PSZ kTitle = WC_TITLEBAR;
    // Both class names get the default procedure, so the frame does not lay out a title bar of its
    // own; the test places one by hand with the id FID_TITLEBAR.
    WinRegisterClass(hab, kTitle, WinDefWindowProc, 0, 0);
    WinRegisterClass(hab, WC_FRAME, WinDefWindowProc, 0, 0);
    HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE | FS_SIZEBORDER, 100, 100, 200, 100,
                                 0, HWND_TOP, 0, nullptr, nullptr);
    HWND title =
        WinCreateWindow(frame, kTitle, "", WS_VISIBLE, 4, 74, 192, 22, 0, HWND_TOP, FID_TITLEBAR, 0, 0);
    ASSERT_NE(title, NULLHANDLE);
    using pm::driver::HitArea;
    auto host = pm::win::HostWindowOf(frame);
    // The frame is 200 by 100 and host y counts down, so host y is 99 less PM y. The title bar, at
    // PM y 74 to 95, is host y 4 to 25: (100, 10) falls in it and (100, 50) below it. Points 1 or
    // 2 pixels from an edge fall on the sizing border, and near two edges at once they name the
    // corner.
    struct Case {
        int x, y;  // host coordinates of the window: y down
        HitArea area;
    } cases[] = {
        {100, 10, HitArea::Drag},       {100, 50, HitArea::Normal},
        {1, 50, HitArea::ResizeLeft},   {198, 50, HitArea::ResizeRight},
        {100, 1, HitArea::ResizeTop},   {100, 98, HitArea::ResizeBottom},
        {1, 1, HitArea::ResizeTopLeft}, {198, 98, HitArea::ResizeBottomRight},
    };
    for (const Case& c : cases) EXPECT_EQ(pm::win::HitTest(host, c.x, c.y), c.area) << c.x << "," << c.y;
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
    EXPECT_EQ(pm::win::HitTest(host, 100, 10), HitArea::Normal);  // a maximized frame stays put
}

}  // namespace
