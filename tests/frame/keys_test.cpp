// Keys the frame translates: accelerator tables, the system keys, F1 help,
// and the keys that lead into the menu.
#include "controls/frame_internal.h"
#include "frame_fixture.h"

using namespace frametest;

namespace {
constexpr ULONG kMain = FCF_SIZEBORDER | FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_VERTSCROLL;
// Lies outside the ids of the standard menu (100 to 201), so a command with this id can only come
// from the table.
constexpr USHORT kCloseCmd = 10013;

HACCEL AltF4Table(HAB hab) {
    ACCELTABLE t = {};
    t.cAccel = 1;
    t.codepage = 850;
    // With neither AF_SYSCOMMAND nor AF_HELP set, a match becomes a WM_COMMAND.
    t.aaccel[0] = {AF_VIRTUALKEY | AF_ALT, VK_F4, kCloseCmd};
    return WinCreateAccelTable(hab, &t);
}
}  // namespace

class FrameKeys : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        frame = MakeFrame(kMain, "Keys", 100, 300, 400, 300, StandardMenu());
        // The focus sits in a control inside the client, so keys start two levels below the frame.
        // The F1 test expects the id 42.
        edit = WinCreateWindow(Client(frame), WC_ENTRYFIELD, "", WS_VISIBLE, 10, 10, 150, 20, Client(frame),
                               HWND_TOP, 42, nullptr, nullptr);
        WinSetFocus(HWND_DESKTOP, edit);
        Pump();
        // Creating the entry field and giving it the focus can send WM_CONTROL to its owner, the
        // client, and that must not count.
        ClearLog();
    }
    HWND frame = NULLHANDLE, edit = NULLHANDLE;
};

TEST_F(FrameKeys, AltF4ThroughTheApplicationTableIsItsCommand) {
    HACCEL haccel = AltF4Table(hab);
    ASSERT_TRUE(haccel);
    ASSERT_TRUE(WinSetAccelTable(hab, haccel, frame));
    Run({[] { headless::Key(VK_F4, KC_ALT); }});
    // The whole log is compared: a WM_CLOSE beside the command would mean the system key had acted
    // as well.
    std::vector<Msg> want = {{WM_COMMAND, kCloseCmd, LONGFROMMP(MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE))}};
    EXPECT_SEQUENCE(Log(), want);
}

TEST_F(FrameKeys, AltF4WithoutATableClosesTheWindow) {
    Run({[] { headless::Key(VK_F4, KC_ALT); }});
    // The client swallows WM_CLOSE, so the frame lives on until TearDown. No WM_SYSCOMMAND may
    // show up at the client either.
    std::vector<Msg> want = {{WM_CLOSE, 0, 0}};
    EXPECT_SEQUENCE(Log(), want);
}

TEST_F(FrameKeys, HostCloseClosesTheWindow) {
    Run({[&] { headless::HostClose(frame); }});
    std::vector<Msg> want = {{WM_CLOSE, 0, 0}};
    EXPECT_SEQUENCE(Log(), want);
}

// Without a help manager F1 is no help request and above all no command of
// the focused control's id.
TEST_F(FrameKeys, F1WithoutAHelpManagerIsNoCommand) {
    Run({[] { headless::Key(VK_F1); }});
    EXPECT_TRUE(Only(WM_HELP).empty()) << Describe(Log());
    EXPECT_TRUE(Only(WM_COMMAND).empty()) << Describe(Log());
}

TEST_F(FrameKeys, AHelpManagerTakesTheF1RouteOver) {
    struct Asked {
        HWND frame;
        USHORT id;
        SHORT context;
    };
    // Static because the route below captures nothing and could not reach a local; it is emptied
    // since it would survive a repeated run.
    static std::vector<Asked> asked;
    asked.clear();
    pm::controls::SetHelpKeyRoute([](HWND f, USHORT id, SHORT context, PQMSG q) -> BOOL {
        asked.push_back({f, id, context});
        // Turned into WM_NULL, the key has no further effect. The message pointer is tested first
        // because the route may be called without one.
        if (q) q->msg = WM_NULL;
        return TRUE;
    });
    // The first F1 finds the entry field focused. Alt+F then opens File with Open highlighted, so
    // the second asks about a menu item. One Esc closes the pull-down, the next leaves the bar.
    Run({[] { headless::Key(VK_F1); }, [] { headless::Char('f', KC_ALT); }, [] { headless::Key(VK_F1); },
         [] { headless::Key(VK_ESC); }, [] { headless::Key(VK_ESC); }});
    // Reset before the assertions: a failing ASSERT returns at once and would leave the route in
    // place for later tests.
    pm::controls::SetHelpKeyRoute(nullptr);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].frame, frame);
    EXPECT_EQ(asked[0].id, 42);
    EXPECT_EQ(asked[0].context, HLPM_WINDOW);
    EXPECT_EQ(asked[1].id, kOpen);
    EXPECT_EQ(asked[1].context, HLPM_MENU);
    EXPECT_TRUE(Only(WM_HELP).empty());
}

TEST_F(FrameKeys, AltLetterWithoutAMenuMnemonicReachesTheWindow) {
    // 'z' is no mnemonic of the menu: no menu mode, nothing chosen, the key
    // went on to the window with the focus.
    Run({[] { headless::Char('z', KC_ALT); }, [] { headless::Key(VK_DOWN); },
         [] { headless::Key(VK_NEWLINE); }});
    // Had menu mode begun, Down and Enter would have chosen Open; an empty log rules out even a
    // WM_MENUSELECT.
    EXPECT_TRUE(Log().empty()) << Describe(Log());
}

TEST_F(FrameKeys, LoneAltLeadsIntoTheMenu) {
    // Alt highlights File on the bar, Down opens it on Open, Enter chooses. The log also holds
    // menu notifications, so only commands are compared.
    Run({[] { headless::Key(VK_ALT); }, [] { headless::Key(VK_DOWN); }, [] { headless::Key(VK_NEWLINE); }});
    std::vector<Msg> want = {{WM_COMMAND, kOpen, LONGFROMMP(MPFROM2SHORT(CMDSRC_MENU, FALSE))}};
    EXPECT_EQ(Only(WM_COMMAND), want) << Describe(Log());
}

TEST_F(FrameKeys, ApplicationKeysWinOverTheSystemKeys) {
    ACCELTABLE t = {};
    t.cAccel = 1;
    t.aaccel[0] = {AF_VIRTUALKEY, VK_F10, 555};
    HACCEL haccel = WinCreateAccelTable(hab, &t);
    WinSetAccelTable(hab, haccel, frame);
    Run({[] { headless::Key(VK_F10); }});
    std::vector<Msg> want = {{WM_COMMAND, 555, LONGFROMMP(MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE))}};
    // Without a table F10 leads into the menu; comparing the full log shows that no menu
    // notification came along with the command.
    EXPECT_SEQUENCE(Log(), want);
}

TEST_F(FrameKeys, TheQueuesTableComesAfterTheFramesOwn) {
    ACCELTABLE own = {};
    own.cAccel = 1;
    own.aaccel[0] = {AF_VIRTUALKEY, VK_F5, 501};
    ACCELTABLE queue = {};
    queue.cAccel = 1;
    queue.aaccel[0] = {AF_VIRTUALKEY, VK_F5, 502};
    ACCELTABLE queueOnly = {};
    queueOnly.cAccel = 1;
    queueOnly.aaccel[0] = {AF_VIRTUALKEY, VK_F6, 503};
    HACCEL a = WinCreateAccelTable(hab, &own), b = WinCreateAccelTable(hab, &queue);
    WinSetAccelTable(hab, a, frame);
    // A null window sets the table of the queue instead of that of one frame.
    WinSetAccelTable(hab, b, NULLHANDLE);
    Run({[] { headless::Key(VK_F5); }});
    // F5 has to be through before this swap. Both tables held it, and 501 rather than 502 shows
    // the frame's own was asked first; F6 stands only in the new queue table and must still be
    // found.
    WinSetAccelTable(hab, WinCreateAccelTable(hab, &queueOnly), NULLHANDLE);
    Run({[] { headless::Key(VK_F6); }});
    WinSetAccelTable(hab, NULLHANDLE, NULLHANDLE);
    const ULONG src = LONGFROMMP(MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    std::vector<Msg> want = {{WM_COMMAND, 501, src}, {WM_COMMAND, 503, src}};
    EXPECT_SEQUENCE(Log(), want);
}
