// The main window's commands and the dispatch scheme behind every window.
#include <functional>

#include "common/context.h"
#include "fixture.h"
#include "settings/settingsfile.h"

namespace qtest {
namespace {

// Puts the control's id in the low half of mp1, the notification code in the high half and the
// window handle in mp2, the layout of a real WM_CONTROL. The message is sent, not posted, so its
// handler has finished when this returns.
void SendControl(USHORT id, USHORT code) {
    WinSendMsg(hwndMainClient, WM_CONTROL, MPFROM2SHORT(id, code), MPFROMHWND(MainControl(id)));
}

TEST_F(MainWindowTest, CheckBoxesActOnClickedAndDoubleClickedOnly) {
    Start(kPlainSettings);
    struct Case {
        USHORT code;
        bool acts;
    };
    for (Case c :
         {Case{BN_CLICKED, true}, Case{BN_DBLCLICKED, true}, Case{BN_PAINT, false}, Case{4, false}}) {
        SCOPED_TRACE(c.code);
        // Both boxes are checked by message, a state that clicks would not leave, so that an
        // acting handler visibly clears the other box. Setting them anew gives each code the same
        // start.
        WinSendMsg(MainControl(IDC_AUTOMINIMIZE), BM_SETCHECK, MPFROMSHORT(1), 0);
        WinSendMsg(MainControl(IDC_AUTOCLOSE), BM_SETCHECK, MPFROMSHORT(1), 0);
        // Cleared after the boxes are set, so that a set flag can come from the notification
        // alone.
        SettingsDirty = FALSE;
        SendControl(IDC_AUTOCLOSE, c.code);
        // The flag is compared with a bool, so it must be exactly 1, not merely nonzero. For
        // BN_CLICKED that means a flag of 1 and Auto-Minimize unchecked; for code 4 the flag stays
        // 0 and the box stays checked.
        EXPECT_EQ(SettingsDirty, c.acts);
        EXPECT_EQ(Checked(IDC_AUTOMINIMIZE), !c.acts);
    }
}

TEST_F(MainWindowTest, OptionsExcludeEachOtherInTheDirectionOfTheLatestClick) {
    Start(kPlainSettings);
    auto click = [](USHORT id) {
        // The click is queued as mouse input, so the queue must be pumped before the boxes are
        // looked at.
        headless::ClickCentre(MainControl(id));
        Pump();
    };
    click(IDC_AUTOCLOSE);
    EXPECT_TRUE(Checked(IDC_AUTOCLOSE));
    EXPECT_TRUE(SettingsDirty);
    click(IDC_AUTOMINIMIZE);
    EXPECT_TRUE(Checked(IDC_AUTOMINIMIZE));
    EXPECT_FALSE(Checked(IDC_AUTOCLOSE));
    // The earlier clicks have already set the flag; without this reset the last check would pass
    // even if unchecking marked nothing.
    SettingsDirty = FALSE;
    click(IDC_AUTOMINIMIZE);  // unchecking leaves the other alone, and still marks a change
    EXPECT_FALSE(Checked(IDC_AUTOMINIMIZE));
    EXPECT_FALSE(Checked(IDC_AUTOCLOSE));
    EXPECT_TRUE(SettingsDirty);
}

TEST_F(MainWindowTest, AMenuCommandArrivingAsAControlNotificationDoesNothing) {
    Start(kPlainSettings);
    // The same id is then sent as WM_COMMAND, which shows that it is a working command and that
    // the kind of message makes the difference. The refused form has to come first, because
    // quitSeen_ stays set once a WM_QUIT has been pumped.
    SendControl(IDM_CLOSE, 1);
    EXPECT_FALSE(QuitQueued());
    WinSendMsg(hwndMainClient, WM_COMMAND, MPFROMSHORT(IDM_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    EXPECT_TRUE(QuitQueued());
}

TEST_F(MainWindowTest, ScrollNotificationsOfTheFrameScrollBarAreNotDispatched) {
    Start(kPlainSettings);
    SetField(IDC_ADDRESS1, "Keep");
    // FID_VERTSCROLL is the standard id of a frame's own scroll bar. The message must be answered
    // with 0 and leave the address alone.
    MRESULT r =
        WinSendMsg(hwndMainClient, WM_VSCROLL, MPFROMSHORT(FID_VERTSCROLL), MPFROM2SHORT(0, SB_LINEDOWN));
    EXPECT_EQ(LONGFROMMR(r), 0u);
    EXPECT_EQ(Field(IDC_ADDRESS1), "Keep");
    // A scroll message from a control in the table is dispatched with the
    // scroll command as its notification code.
    WinSendMsg(hwndMainClient, WM_VSCROLL, MPFROMSHORT(IDC_CLEARADDRESS), MPFROM2SHORT(0, SB_LINEUP));
    // SB_LINEUP has the same value as BN_CLICKED, 1, so to the table this scroll message looks
    // like a click on the button, and the address is cleared.
    EXPECT_EQ(Field(IDC_ADDRESS1), "");
}

TEST_F(MainWindowTest, AMessageBoxShownByACommandLeavesTheCommandsContextIntact) {
    Start(kPlainSettings);
    // With no text to take, Get Clipboard Text shows a message box, and the box's own loop then
    // runs the steps below.
    headless::ClearClipboard();
    // The context hangs on the window, not on a single message, so a message handled while a
    // command is still running uses the same block.
    PWINDOWCONTEXT pwc = (PWINDOWCONTEXT)WinQueryWindowPtr(hwndMainClient, 0);
    ASSERT_TRUE(pwc);
    bool painted = false;
    // Invalidating and checking are separate steps, so that the loop can deliver the paint between
    // them. In one step the update region would still be pending.
    headless::Step([&] { WinInvalidateRect(hwndMainClient, NULL, FALSE); });
    headless::Step([&] {
        RECTL update;
        // WinQueryUpdateRect returns FALSE when nothing is left to repaint, which here means that
        // the paint has been handled.
        painted = !WinQueryUpdateRect(hwndMainClient, &update);
        // The paint went through the same window procedure in the meantime, so these fields hold
        // the command's values only if the nested message put them back.
        EXPECT_EQ(pwc->msg, WM_COMMAND);
        EXPECT_EQ(pwc->usCmdId, IDC_GETCLIPBOARD);
        EXPECT_EQ(pwc->usNotifyCode, 0);
        PressButton("OK");
    });
    // The send returns after the box has been answered, so the locals that the steps capture by
    // reference are still alive when they run.
    WinSendMsg(hwndMainClient, WM_COMMAND, MPFROMSHORT(IDC_GETCLIPBOARD),
               MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    EXPECT_TRUE(painted) << "the client repaints while the box is up";
}

TEST_F(MainWindowTest, EnterInAnAddressLineOrTheReminderPressesPrintAndEscChangesNothing) {
    Start(kPlainSettings);
    for (USHORT id : {IDC_ADDRESS3, IDC_REMINDER}) {
        SCOPED_TRACE(id);
        WinSetFocus(HWND_DESKTOP, MainControl(id));
        SetField(IDC_ADDRESS1, "Ann");
        headless::Key(VK_ESC);
        Pump();
        EXPECT_EQ(Field(IDC_ADDRESS1), "Ann");
        // Print looks for the default printer first; this one has no description.
        PrfWriteProfileString(HINI_PROFILE, "PM_SPOOLER", "PRINTER", "nosuch;");
        std::string first, second;
        // Answers are matched to boxes in the order they are queued, and they must be queued
        // before Enter, because the boxes come up inside Pump.
        AnswerBox("OK", &first);
        AnswerBox("OK", &second);
        headless::Key(VK_NEWLINE);
        Pump();
        EXPECT_EQ(first, "Error on second profile read");
        EXPECT_EQ(second, "Printer Error\nThere is no such printer.");
        // A NULL key removes the whole PM_SPOOLER section, so the false printer does not outlast
        // this round.
        PrfWriteProfileString(HINI_PROFILE, "PM_SPOOLER", NULL, NULL);
    }
}

// Alt+G leaves the focus, and with it the default emphasis, on Get
// Clipboard Text; a click into a line then moves the focus by mouse. Enter
// there prints, as in any line, and does not paste over what was typed.
TEST_F(MainWindowTest, EnterInALineClickedIntoAfterAltGPrintsRatherThanPastingAgain) {
    Start(kPlainSettings);
    headless::SetClipboardText("Clip");
    headless::KeyDown(VK_ALT);
    headless::Char('g', KC_ALT);
    headless::KeyUp(VK_ALT);
    Pump();
    ASSERT_EQ(Field(IDC_ADDRESS1), "Clip");
    headless::Click(MainControl(IDC_ADDRESS3), 20, 10);
    Pump();
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), MainControl(IDC_ADDRESS3));
    // The pasted text is replaced, so a second paste would show itself by bringing back "Clip".
    SetField(IDC_ADDRESS1, "Ann");
    PrfWriteProfileString(HINI_PROFILE, "PM_SPOOLER", "PRINTER", "nosuch;");
    std::string first, second;
    AnswerBox("OK", &first);
    AnswerBox("OK", &second);
    headless::Key(VK_NEWLINE);
    Pump();
    PrfWriteProfileString(HINI_PROFILE, "PM_SPOOLER", NULL, NULL);
    EXPECT_EQ(Field(IDC_ADDRESS1), "Ann");
    EXPECT_EQ(first, "Error on second profile read") << "Enter ran Print";
    EXPECT_EQ(second, "Printer Error\nThere is no such printer.");
    // The default emphasis must have moved back as well: Print carries BS_DEFAULT again and Get
    // Clipboard Text has lost it.
    EXPECT_TRUE(WinQueryWindowULong(MainControl(IDC_PRINT), QWL_STYLE) & BS_DEFAULT);
    EXPECT_FALSE(WinQueryWindowULong(MainControl(IDC_GETCLIPBOARD), QWL_STYLE) & BS_DEFAULT);
}

TEST_F(MainWindowTest, AnAddressLineTakesFiftyCharactersAndLineTwoMovesOnWhenFull) {
    Start(kPlainSettings);
    WinSetFocus(HWND_DESKTOP, MainControl(IDC_ADDRESS1));
    headless::Type(std::string(55, 'a').c_str());
    Pump();
    EXPECT_EQ(Field(IDC_ADDRESS1), std::string(50, 'a'));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), MainControl(IDC_ADDRESS1));
    WinSetFocus(HWND_DESKTOP, MainControl(IDC_ADDRESS2));
    headless::Type((std::string(50, 'b') + "cd").c_str());
    Pump();
    EXPECT_EQ(Field(IDC_ADDRESS2), std::string(50, 'b'));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), MainControl(IDC_ADDRESS3));
    EXPECT_EQ(Field(IDC_ADDRESS3), "cd");
}

// A small class of the scheme for what the program's windows cannot show.
HWND testFrame, testClient;
// Counts the calls of the three handlers below; the test resets it before its first command.
int actions;
// Destroys the window whose message is still being dispatched, so the dispatcher must not rely on
// the context once the handler returns.
void DestroySelf(PWINDOWCONTEXT) {
    actions++;
    WinDestroyWindow(testFrame);
}
// Sends a second command to its own window while the first is running. The command id in the
// shared context goes from 2002 to 2001 for Inner, and must read 2002 again after the send.
void Nested(PWINDOWCONTEXT pwc) {
    actions++;
    WinSendMsg(pwc->hwnd, WM_COMMAND, MPFROMSHORT(2001), 0);
    EXPECT_EQ(pwc->usCmdId, 2002) << "the outer command's fields are back";
    EXPECT_EQ(pwc->msg, WM_COMMAND);
}
void Inner(PWINDOWCONTEXT pwc) {
    actions++;
    EXPECT_EQ(pwc->usCmdId, 2001);
}
const COMMANDENTRY kTestCommands[] = {
    {2000, CODES_BUTTON, DestroySelf}, {2001, CODES_MENU, Inner}, {2002, CODES_MENU, Nested}};
// The 3 is the number of rows in kTestCommands and must change with the table. The scheme gets the
// addresses of the two handles, because it sets them itself.
const WINDOWCLASSSPEC kTestClass = {&testFrame, &testClient, kTestCommands, 3, NULL, NULL, NULL, FALSE};
// A window procedure has no parameter for the class description, so this wrapper supplies it.
MRESULT EXPENTRY TestWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return ContextWindowProc(hwnd, msg, mp1, mp2, &kTestClass);
}

TEST_F(MainWindowTest, TheSchemeSurvivesNestingAndADestroyInsideAHandler) {
    Start(kPlainSettings);
    // The class must reserve CLASS_WINDOW_WORDS, since the scheme keeps its context pointer in the
    // window words.
    WinRegisterClass(hab, "SchemeTest", TestWindowProc, CLASS_STYLE, CLASS_WINDOW_WORDS);
    ULONG flags = FCF_TITLEBAR;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "SchemeTest", "Test", 0, NULLHANDLE, 0, &client);
    ASSERT_TRUE(frame && client);
    EXPECT_EQ(testClient, client);
    actions = 0;
    WinSendMsg(client, WM_COMMAND, MPFROMSHORT(2002), 0);
    // Nested counts one and the Inner it triggers counts another, which makes 2; DestroySelf then
    // brings the total to 3.
    EXPECT_EQ(actions, 2);
    WinSendMsg(client, WM_CONTROL, MPFROM2SHORT(2000, BN_CLICKED), 0);
    EXPECT_EQ(actions, 3);
    EXPECT_FALSE(WinIsWindow(hab, frame));
    // The test never clears this handle itself; the scheme must do so when the window goes.
    EXPECT_FALSE(testClient);
}

}  // namespace
}  // namespace qtest

namespace qtest {
namespace {

TEST_F(MainWindowTest, ArrowKeysWalkTheGroupOfTheAddressBoxPassingOverItsStatics) {
    Start(kPlainSettings);
    WinSetFocus(HWND_DESKTOP, MainControl(IDC_ADDRESS5));
    std::vector<USHORT> seen;
    for (USHORT vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_UP, VK_UP}) {
        headless::Key(vk);
        Pump();
        seen.push_back(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID));
    }
    EXPECT_EQ(seen,
              (std::vector<USHORT>{IDC_ADDRESS6, IDC_REMINDER, IDC_ADDRESS3, IDC_REMINDER, IDC_ADDRESS6}));
}

TEST_F(MainWindowTest, AClickInsideTheAddressBoxReachesTheLineUnderIt) {
    Start(kPlainSettings);
    headless::Click(MainControl(IDC_ADDRESS4), 20, 10);
    Pump();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), MainControl(IDC_ADDRESS4));
}

}  // namespace
}  // namespace qtest

namespace qtest {
namespace {

// Alt+F4 on the product information box, then Alt+G: the Alt that went
// with F4 was the box's; Alt+G presses Get Clipboard Text.
TEST_F(MainWindowTest, AltGAfterAltF4OnTheProductInformationPressesGetClipboardText) {
    Start(kPlainSettings);
    headless::SetClipboardText("Ann Smith\r\nMain Street");
    MenuKeys("hp");
    headless::Step([] {
        ASSERT_TRUE(hwndAboutFrame);
        headless::KeyDown(VK_ALT);
        headless::Key(VK_F4);
    });
    // Alt is released in a step of its own, so that the close started by F4 can be handled before
    // the key comes up.
    headless::Step([] { headless::KeyUp(VK_ALT); });
    headless::Step([] {
        EXPECT_FALSE(hwndAboutFrame);
        headless::KeyDown(VK_ALT);
        headless::Char('g', KC_ALT);
        headless::KeyUp(VK_ALT);
    });
    RunLoopUntilStepsAreDone();
    EXPECT_EQ(Field(IDC_ADDRESS1), "Ann Smith");
    EXPECT_EQ(Field(IDC_ADDRESS2), "Main Street");
}

}  // namespace
}  // namespace qtest

namespace qtest {
namespace {

// A window's popups go with it: minimizing the main window (Alt+F9, its
// button, Auto-Minimize) while the Envelope Type list is dropped closes the
// list, rather than leaving it alone on the screen.
TEST_F(MainWindowTest, MinimizingClosesTheDroppedList) {
    Start("      -1      -1  --\r\nRem\r\n" + Entry("A", "/t/a.BIN") + "\r\n" + Entry("B", "/t/b.BIN") +
          "\r\n");
    const struct {
        const char* name;
        std::function<void()> minimize;
    } ways[] = {
        {"alt_f9", [] { headless::Key(VK_F9, KC_ALT); }},
        {"set_window_pos", [] { WinSetWindowPos(hwndMainFrame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // The second round starts with the window minimized by the first, so it has to be restored
        // and activated before a list can be dropped.
        WinSetWindowPos(hwndMainFrame, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ACTIVATE | SWP_SHOW);
        WinSetFocus(HWND_DESKTOP, MainControl(IDC_ENVTYPE));
        headless::Key(VK_DOWN, KC_ALT);
        Pump();
        ASSERT_TRUE(SHORT1FROMMR(WinSendMsg(MainControl(IDC_ENVTYPE), CBM_ISLISTSHOWING, 0, 0)));
        way.minimize();
        Pump();
        EXPECT_TRUE(WinQueryWindowULong(hwndMainFrame, QWL_STYLE) & WS_MINIMIZED);
        EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(MainControl(IDC_ENVTYPE), CBM_ISLISTSHOWING, 0, 0)));
        // Walks the top-level windows from the top of the z-order down. The main frame is passed
        // over because it still exists while minimized.
        for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT))
            EXPECT_FALSE(w != hwndMainFrame && WinIsWindowVisible(w)) << "a window is left on the screen";
        // A capture left behind would send later mouse input to a window that is no longer shown.
        EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
    }
}

}  // namespace
}  // namespace qtest
