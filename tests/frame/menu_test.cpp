// Menus by keyboard and by mouse: what reaches the client, in which order.
#include "frame_fixture.h"

using namespace frametest;

namespace {
// Opens and works the menus of one frame with synthetic keys, mouse events and posted messages,
// then checks what the client logged and which windows are still shown. Steps built by K, C or a
// lambda go to Run, and the log is compared once Run has returned. The fixture makes the frame and
// looks up its menus before each test, so a test may insert, delete or destroy freely. WM_COMMAND
// is the usual measure of what was chosen; visibility and mouse capture show that menu mode has
// ended.
constexpr ULONG kMain = FCF_SIZEBORDER | FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_VERTSCROLL;

// The second parameter expected of WM_COMMAND: the source in the low word and 1 in the high word
// when the mouse chose. A mouse choice from a menu thus gives 0x10000 + CMDSRC_MENU. The item's id
// travels in the first parameter, so it is ignored here.
ULONG Cmd(USHORT, USHORT source, bool mouse) {
    return LONGFROMMP(MPFROM2SHORT(source, mouse));
}

// Sends nothing itself but returns a step for Run. The capture is by value because vk and mods are
// gone by the time the step is called.
std::function<void()> K(unsigned vk, unsigned mods = 0) {
    return [=] { headless::Key(vk, mods); };
}
// Like K, but for a character, as the mnemonics need, instead of a virtual key.
std::function<void()> C(char ch, unsigned mods = 0) {
    return [=] { headless::Char(ch, mods); };
}
}  // namespace

class Menus : public FrameTest {
protected:
    // The log is cleared last, after the pump, so that messages from creating, showing and
    // focusing the frame cannot spoil the tests that compare the whole log.
    void SetUp() override {
        FrameTest::SetUp();
        frame = MakeFrame(kMain, "Menus", 100, 300, 400, 300, StandardMenu());
        bar = Control(frame, FID_MENU);
        file = SubMenu(bar, kFile);
        // The cascade belongs to an item of File, not of the bar, so this lookup has to descend
        // into the pull-downs.
        cascade = SubMenu(bar, kCascade);
        help = SubMenu(bar, kHelp);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // menu handle.
        ASSERT_TRUE(bar && file && cascade && help);
        WinSetFocus(HWND_DESKTOP, Client(frame));
        Pump();
        ClearLog();
    }
    std::vector<Msg> Commands() const { return Only(WM_COMMAND); }
    HWND frame = NULLHANDLE, bar = NULLHANDLE, file = NULLHANDLE, cascade = NULLHANDLE, help = NULLHANDLE;
};

// The rows share one frame, so each must leave menu mode by itself; that is why the rows that
// choose nothing end with Esc or a second F10 or Alt.
TEST_F(Menus, KeyboardChoosesTheRightItem) {
    struct Case {
        const char* name;
        std::vector<std::function<void()>> keys;
        USHORT chosen;  // 0: nothing
    };
    // Alt+F opens File with Open highlighted, and the rows count from there. Down, Down passes
    // Disabled and reaches Cascade, Right enters it at One, and Down, Enter chooses Two. After a
    // cascade is closed the highlight is still on Cascade, so Up, Up, Enter gives Open.
    const Case cases[] = {
        {"F10 Down Enter", {K(VK_F10), K(VK_DOWN), K(VK_NEWLINE)}, kOpen},
        {"Alt+F o", {C('f', KC_ALT), C('o')}, kOpen},
        {"Alt+F C", {C('f', KC_ALT), C('C', KC_SHIFT)}, kClose},
        {"Alt+F a o (cascade by mnemonic)", {C('f', KC_ALT), C('a'), C('o')}, kOne},
        {"Alt+F Down Down Right Down Enter",
         {C('f', KC_ALT), K(VK_DOWN), K(VK_DOWN), K(VK_RIGHT), K(VK_DOWN), K(VK_ENTER)},
         kTwo},
        {"Up wraps to the last item", {C('f', KC_ALT), K(VK_UP), K(VK_NEWLINE)}, kClose},
        {"End goes to the last item", {C('f', KC_ALT), K(VK_END), K(VK_NEWLINE)}, kClose},
        {"Home goes back to the first item",
         {C('f', KC_ALT), K(VK_DOWN), K(VK_DOWN), K(VK_HOME), K(VK_NEWLINE)},
         kOpen},
        {"End then Home in a cascade", {C('f', KC_ALT), C('a'), K(VK_END), K(VK_HOME), K(VK_NEWLINE)}, kOne},
        {"Home and End in a cascade", {C('f', KC_ALT), C('a'), K(VK_HOME), K(VK_END), K(VK_NEWLINE)}, kTwo},
        {"F10 Right Down Enter", {K(VK_F10), K(VK_RIGHT), K(VK_DOWN), K(VK_NEWLINE)}, kIndex},
        {"Right from a pull-down opens the next", {C('f', KC_ALT), K(VK_RIGHT), K(VK_NEWLINE)}, kIndex},
        {"Left wraps along the bar", {C('f', KC_ALT), K(VK_LEFT), K(VK_NEWLINE)}, kIndex},
        {"Left closes a cascade only",
         {C('f', KC_ALT), C('a'), K(VK_LEFT), K(VK_UP), K(VK_UP), K(VK_NEWLINE)},
         kOpen},
        {"Esc closes one level",
         {C('f', KC_ALT), C('a'), K(VK_ESC), K(VK_UP), K(VK_UP), K(VK_NEWLINE)},
         kOpen},
        {"Esc back to the bar, Down opens again",
         {C('f', KC_ALT), K(VK_ESC), K(VK_DOWN), K(VK_NEWLINE)},
         kOpen},
        {"Esc Esc leaves", {C('f', KC_ALT), K(VK_ESC), K(VK_ESC)}, 0},
        {"F10 twice leaves", {K(VK_F10), K(VK_F10)}, 0},
        {"F10 then bar mnemonics", {K(VK_F10), C('h'), C('i')}, kIndex},
        {"lone Alt twice leaves", {K(VK_ALT), K(VK_ALT), K(VK_DOWN), K(VK_NEWLINE)}, 0},
        {"disabled item by letter", {C('f', KC_ALT), C('d'), K(VK_ESC), K(VK_ESC)}, 0},
        {"disabled item by Enter", {C('f', KC_ALT), K(VK_DOWN), K(VK_NEWLINE), K(VK_ESC), K(VK_ESC)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLog();
        Run(c.keys);
        std::vector<Msg> want;
        // With chosen 0 the list stays empty, and the comparison then demands that no command at
        // all was sent.
        if (c.chosen) want.push_back({WM_COMMAND, c.chosen, Cmd(c.chosen, CMDSRC_MENU, false)});
        EXPECT_EQ(Commands(), want) << Describe(Log());
        EXPECT_FALSE(WinIsWindowVisible(file));
        EXPECT_FALSE(WinIsWindowVisible(cascade));
        EXPECT_FALSE(WinIsWindowVisible(help));
        // A capture left behind would keep sending mouse input to a closed menu.
        EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
    }
}

// F10 highlights File, the first Down opens it on Open, the next goes to Disabled, Up returns, and
// Enter chooses.
TEST_F(Menus, NotificationsComeInOrder) {
    Run({K(VK_F10), K(VK_DOWN), K(VK_DOWN), K(VK_UP), K(VK_NEWLINE)});
    // The high word of WM_MENUSELECT is TRUE only for the final choice; moving the highlight gives
    // FALSE, even on the disabled item. The menus end from the inside out, and the command comes
    // after both ends, so a client handling it no longer has an open menu.
    const std::vector<Msg> want = {
        {WM_MENUSELECT, LONGFROMMP(MPFROM2SHORT(kFile, FALSE)), bar},
        {WM_INITMENU, kFile, file},
        {WM_MENUSELECT, LONGFROMMP(MPFROM2SHORT(kOpen, FALSE)), file},
        {WM_MENUSELECT, LONGFROMMP(MPFROM2SHORT(kDisabled, FALSE)), file},
        {WM_MENUSELECT, LONGFROMMP(MPFROM2SHORT(kOpen, FALSE)), file},
        {WM_MENUSELECT, LONGFROMMP(MPFROM2SHORT(kOpen, TRUE)), file},
        {WM_MENUEND, kFile, file},
        {WM_MENUEND, FID_MENU, bar},
        {WM_COMMAND, kOpen, LONGFROMMP(MPFROM2SHORT(CMDSRC_MENU, FALSE))},
    };
    EXPECT_SEQUENCE(Log(), want);
}

TEST_F(Menus, MouseClickOnTheBarThenOnAnItem) {
    // The second step does the looking while the menu is open; by the time Run returns the
    // pull-down is hidden again.
    Run({[&] { ClickItem(bar, kFile); },
         [&] {
             EXPECT_TRUE(WinIsWindowVisible(file));
             // The pull-down hangs under its item.
             RECTL item = ScreenRect(bar), pull = ScreenRect(file);
             // PM's y axis points up, so hanging below means that the top edge of the pull-down
             // meets the bottom edge of the bar.
             EXPECT_EQ(pull.yTop, item.yBottom);
             ClickItem(file, kOpen);
         }});
    std::vector<Msg> want = {{WM_COMMAND, kOpen, Cmd(kOpen, CMDSRC_MENU, true)}};
    EXPECT_EQ(Commands(), want) << Describe(Log());
    EXPECT_FALSE(WinIsWindowVisible(file));
    // The press on the pull-down did not take the activation from the frame.
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
}

// One press held from the bar into the pull-down. The pointer crosses Open on its way, but only
// the item under the release, Close, may be chosen.
TEST_F(Menus, PressDragAndReleaseChooses) {
    Run({[&] {
             POINTL p = Centre(ItemRect(bar, kFile));
             headless::ButtonDown(bar, p.x, p.y);
         },
         [&] {
             POINTL p = Centre(ItemRect(file, kOpen));
             headless::MouseMove(file, p.x, p.y);
             p = Centre(ItemRect(file, kClose));
             headless::MouseMove(file, p.x, p.y);
             headless::ButtonUp(file, p.x, p.y);
         }});
    std::vector<Msg> want = {{WM_COMMAND, kClose, Cmd(kClose, CMDSRC_MENU, true)}};
    EXPECT_EQ(Commands(), want) << Describe(Log());
}

// The two clicks differ: on a disabled item the menu stays open, while one in the client area
// closes it without a command.
TEST_F(Menus, MouseOnADisabledItemOrOutsideChoosesNothing) {
    Run({[&] { ClickItem(bar, kFile); }, [&] { ClickItem(file, kDisabled); },
         [&] { EXPECT_TRUE(WinIsWindowVisible(file)) << "a disabled item leaves the menu open"; },
         [&] { headless::Click(Client(frame), 20, 20); }});
    EXPECT_TRUE(Commands().empty()) << Describe(Log());
    EXPECT_FALSE(WinIsWindowVisible(file));
    // The client must also be told of the end when nothing was chosen.
    EXPECT_FALSE(Only(WM_MENUEND).empty());
}

TEST_F(Menus, SecondClickOnTheOpenItemCloses) {
    Run({[&] { ClickItem(bar, kFile); }, [&] { ClickItem(bar, kFile); }});
    EXPECT_FALSE(WinIsWindowVisible(file));
    EXPECT_TRUE(Commands().empty());
}

// Once File is open, moving over Help is enough to switch; no button is pressed between the two
// items.
TEST_F(Menus, PointerOverAnotherBarItemSwitchesPullDowns) {
    Run({[&] { ClickItem(bar, kFile); },
         [&] {
             POINTL p = Centre(ItemRect(bar, kHelp));
             headless::MouseMove(bar, p.x, p.y);
         },
         [&] {
             EXPECT_FALSE(WinIsWindowVisible(file));
             EXPECT_TRUE(WinIsWindowVisible(help));
             ClickItem(help, kIndex);
         }});
    std::vector<Msg> want = {{WM_COMMAND, kIndex, Cmd(kIndex, CMDSRC_MENU, true)}};
    EXPECT_EQ(Commands(), want) << Describe(Log());
}

TEST_F(Menus, PullDownWithoutRoomBelowOpensAboveItsItem) {
    // The frame now stands on the bottom edge of the desktop and is only 90 high, so the space
    // under its bar is less than the five items of File need.
    WinSetWindowPos(frame, NULLHANDLE, 600, 0, 400, 90, SWP_MOVE | SWP_SIZE);
    Pump();
    Run({[&] { ClickItem(bar, kFile); },
         [&] {
             ASSERT_TRUE(WinIsWindowVisible(file));
             RECTL item = ScreenRect(bar), pull = ScreenRect(file);
             EXPECT_EQ(pull.yBottom, item.yTop);
             // Rules out an empty rectangle, which could meet the bar's top edge without anything
             // being shown.
             EXPECT_GT(pull.yTop, pull.yBottom);
             // The first Esc closes the pull-down and the second leaves the bar, which ends menu
             // mode.
             headless::Key(VK_ESC);
             headless::Key(VK_ESC);
         }});
}

TEST_F(Menus, CascadeOpensBesideItsItem) {
    Run({[&] { ClickItem(bar, kFile); },
         [&] {
             POINTL p = Centre(ItemRect(file, kCascade));
             // Resting the pointer on the item opens the cascade; no click is sent.
             headless::MouseMove(file, p.x, p.y);
         },
         [&] {
             ASSERT_TRUE(WinIsWindowVisible(cascade));
             RECTL outer = ScreenRect(file), inner = ScreenRect(cascade);
             // The cascade may overlap the right edge of its pull-down by up to 4 pixels, but not
             // cover more of it.
             EXPECT_GE(inner.xLeft, outer.xRight - 4);
             ClickItem(cascade, kTwo);
         }});
    std::vector<Msg> want = {{WM_COMMAND, kTwo, Cmd(kTwo, CMDSRC_MENU, true)}};
    EXPECT_EQ(Commands(), want) << Describe(Log());
}

TEST_F(Menus, F1OnAHighlightedItemWithoutAHelpManagerDoesNothing) {
    // Two Downs move from Open past Disabled to Cascade, so F1 arrives with an item highlighted.
    Run({C('f', KC_ALT), K(VK_DOWN), K(VK_DOWN), K(VK_F1), K(VK_ESC), K(VK_ESC)});
    EXPECT_TRUE(Only(WM_HELP).empty()) << Describe(Log());
    EXPECT_TRUE(Commands().empty());
}

// These messages are sent straight to the menus, without Run and without entering menu mode.
TEST_F(Menus, ItemMessages) {
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMCOUNT, 0, 0)), 2);
    // The separator counts as an item, and Cascade counts once without its own two items.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(file, MM_QUERYITEMCOUNT, 0, 0)), 5);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_ITEMIDFROMPOSITION, MPFROMSHORT(1), 0)), kHelp);
    // SHORT1FROMMR gives an unsigned value, so the negative MIT_ERROR would never compare equal
    // without the cast.
    EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(bar, MM_ITEMIDFROMPOSITION, MPFROMSHORT(9), 0))),
              MIT_ERROR);
    char text[32];
    // Close is asked of the bar but found in File. The length is 6 for "~Close", 1 for the tab and
    // 6 for "Alt+F4", without the terminator.
    EXPECT_EQ(
        SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMTEXT, MPFROM2SHORT(kClose, sizeof text), MPFROMP(text))),
        13);
    EXPECT_STREQ(text, "~Close\tAlt+F4");
    // Texts are cut to the room given and always terminated.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMTEXT, MPFROM2SHORT(kClose, 4), MPFROMP(text))), 3);
    EXPECT_STREQ(text, "~Cl");
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(bar, MM_SETITEMTEXT, MPFROMSHORT(kOpen), MPFROMP("~Open..."))));
    WinSendMsg(bar, MM_QUERYITEMTEXT, MPFROM2SHORT(kOpen, sizeof text), MPFROMP(text));
    EXPECT_STREQ(text, "~Open...");

    // Attributes, found in the pull-downs when asked to.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMATTR, MPFROM2SHORT(kDisabled, TRUE),
                                      MPFROMSHORT(MIA_DISABLED))),
              MIA_DISABLED);
    // With FALSE only the bar's own items are looked at, and Disabled is not one of them, so the
    // answer is 0.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMATTR, MPFROM2SHORT(kDisabled, FALSE),
                                      MPFROMSHORT(MIA_DISABLED))),
              0);
    WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(kOpen, TRUE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED));
    // The mask 0xFFFF reads back every attribute, which proves that setting the check mark turned
    // on nothing else.
    EXPECT_EQ(
        SHORT1FROMMR(WinSendMsg(file, MM_QUERYITEMATTR, MPFROM2SHORT(kOpen, FALSE), MPFROMSHORT(0xFFFF))),
        MIA_CHECKED);

    MENUITEM mi = {};
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(kSep, TRUE), MPFROMP(&mi))));
    EXPECT_EQ(mi.afStyle, MIS_SEPARATOR);
    // Positions start at 0 within the pull-down: Open, Disabled, Cascade, then the separator at 3.
    EXPECT_EQ(mi.iPosition, 3);

    // Insert and delete.
    MENUITEM add = {};
    add.iPosition = 1;
    add.afStyle = MIS_TEXT;
    add.id = 150;
    // The reply is the new item's position, 1, which puts it between Open and Disabled.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(file, MM_INSERTITEM, MPFROMP(&add), MPFROMP("~New"))), 1);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(file, MM_ITEMIDFROMPOSITION, MPFROMSHORT(1), 0)), 150);
    // The item is removed from File, but the reply counts the items of the menu that got the
    // message. The count of File is therefore checked separately below.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_DELETEITEM, MPFROM2SHORT(150, TRUE), 0)), 2)
        << "count of the bar";
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(file, MM_QUERYITEMCOUNT, 0, 0)), 5);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_DELETEITEM, MPFROM2SHORT(kHelp, FALSE), 0)), 1);
    EXPECT_FALSE(WinIsWindow(hab, help)) << "the pull-down goes with its item";
}

TEST_F(Menus, AnItemInsertedLaterIsChosenByItsMnemonic) {
    MENUITEM add = {};
    add.iPosition = MIT_END;
    add.afStyle = MIS_TEXT;
    add.id = 160;
    WinSendMsg(file, MM_INSERTITEM, MPFROMP(&add), MPFROMP("~Xtra"));
    // The lower-case x must match the capital after the tilde in "~Xtra", and the pull-down must
    // offer an item that was not in its template.
    Run({C('f', KC_ALT), C('x')});
    std::vector<Msg> want = {{WM_COMMAND, 160, Cmd(160, CMDSRC_MENU, false)}};
    EXPECT_EQ(Commands(), want);
}

TEST_F(Menus, SurvivesTheFrameDestroyedFromANotification) {
    // The flag in the high word is not tested, so this fires as soon as Open is highlighted, which
    // happens when the pull-down opens. The frame is gone before Down and Enter are handled.
    OnClientMessage() = [&](HWND, ULONG msg, MPARAM mp1, MPARAM) {
        if (msg == WM_MENUSELECT && SHORT1FROMMP(mp1) == kOpen) WinDestroyWindow(frame);
    };
    Run({C('f', KC_ALT), K(VK_DOWN), K(VK_NEWLINE)});
    EXPECT_FALSE(WinIsWindow(hab, frame));
    EXPECT_FALSE(WinIsWindow(hab, file));
    // Menu mode has to give up the capture even though its windows vanished under it.
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}

TEST_F(Menus, SurvivesTheFrameDestroyedByTheCommand) {
    OnClientMessage() = [&](HWND, ULONG msg, MPARAM, MPARAM) {
        // Unlike the test above, the frame goes when the choice is delivered, after the menus have
        // ended.
        if (msg == WM_COMMAND) WinDestroyWindow(frame);
    };
    Run({[&] { ClickItem(bar, kFile); }, [&] { ClickItem(file, kOpen); }});
    EXPECT_FALSE(WinIsWindow(hab, frame));
}

TEST_F(Menus, QuitDuringMenuModeEndsItAndReachesTheOuterLoop) {
    headless::Step([] { headless::Char('f', KC_ALT); });
    // Posted while the menu is open, so it is menu mode that meets WM_QUIT first and must pass it
    // on.
    headless::Step([&] { WinPostQueueMsg(hmq, WM_QUIT, MPFROMSHORT(7), 0); });
    // The test runs its own loop in place of Run, because it needs the message that ended it:
    // WinGetMsg returns FALSE on WM_QUIT and leaves it in q.
    QMSG q;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
    EXPECT_EQ(q.msg, WM_QUIT);
    EXPECT_EQ(SHORT1FROMMP(q.mp1), 7);
    EXPECT_FALSE(WinIsWindowVisible(file));
}

namespace {
std::vector<ULONG> g_filterCodes;
bool g_swallowKeys = false;
// Notes the code of each message offered and, when asked to, swallows presses of Down by returning
// TRUE. Releases and other keys pass through.
BOOL EXPENTRY RecordingFilter(HAB, PQMSG q, ULONG msgf) {
    g_filterCodes.push_back(msgf);
    return g_swallowKeys && q->msg == WM_CHAR && !(CHARMSG_FS(q->mp1) & KC_KEYUP) &&
           CHARMSG_VKEY(q->mp2) == VK_DOWN;
}
// Installing and releasing the hook must name the same function, so both take it from here.
PFN FilterPfn() {
    return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(RecordingFilter));
}
}  // namespace

TEST_F(Menus, MenuModeOffersItsMessagesToTheMessageFilter) {
    g_filterCodes.clear();
    g_swallowKeys = true;
    ASSERT_TRUE(WinSetHook(hab, hmq, HK_MSGFILTER, FilterPfn(), NULLHANDLE));
    // The filter takes Down away from the menu: Enter chooses the first item.
    Run({C('f', KC_ALT), K(VK_DOWN), K(VK_DOWN), K(VK_NEWLINE)});
    // Released before the first ASSERT that follows, since a failing ASSERT returns at once and
    // would leave the hook installed.
    WinReleaseHook(hab, hmq, HK_MSGFILTER, FilterPfn(), NULLHANDLE);
    g_swallowKeys = false;
    // The loop below would pass without checking anything if the filter had never been called.
    ASSERT_FALSE(g_filterCodes.empty());
    for (ULONG code : g_filterCodes) EXPECT_EQ(code, ULONG(MSGF_MENU));
    std::vector<Msg> want = {{WM_COMMAND, kOpen, Cmd(kOpen, CMDSRC_MENU, false)}};
    EXPECT_EQ(Commands(), want) << Describe(Log());
}

TEST_F(Menus, StartSelectAndEndMenuModeByMessage) {
    // Started with its pull-down shown, an item selected by message, chosen by Enter.
    WinPostMsg(bar, MM_STARTMENUMODE, MPFROM2SHORT(TRUE, FALSE), 0);
    Run({[&] {
             EXPECT_TRUE(WinIsWindowVisible(file));
             // TRUE lets the bar find Close inside File. The message is posted, so its effect is
             // checked in the next step.
             WinPostMsg(bar, MM_SELECTITEM, MPFROM2SHORT(kClose, TRUE), MPFROM2SHORT(0, FALSE));
         },
         [&] {
             EXPECT_EQ(SHORT1FROMMR(WinSendMsg(file, MM_QUERYSELITEMID, 0, 0)), kClose);
             headless::Key(VK_NEWLINE);
         }});
    // The mouse flag is false because Enter made the choice, although the item was selected by
    // message.
    std::vector<Msg> want = {{WM_COMMAND, kClose, Cmd(kClose, CMDSRC_MENU, false)}};
    EXPECT_EQ(Commands(), want) << Describe(Log());
    // Ended by message: nothing chosen, everything closed.
    ClearLog();
    WinPostMsg(bar, MM_STARTMENUMODE, MPFROM2SHORT(TRUE, FALSE), 0);
    Run({[&] { WinPostMsg(bar, MM_ENDMENUMODE, MPFROM2SHORT(TRUE, FALSE), 0); }});
    EXPECT_TRUE(Commands().empty());
    EXPECT_FALSE(WinIsWindowVisible(file));
    // One end for the pull-down and one for the bar.
    EXPECT_EQ(Only(WM_MENUEND).size(), 2u);
}
