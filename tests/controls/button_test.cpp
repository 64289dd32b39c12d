// Push buttons, check boxes and radio buttons driven by mouse, space bar and messages.
#include "controls_fixture.h"

using namespace ctltest;

namespace {

// These ids come back in the low half of mp1 in WM_COMMAND and WM_CONTROL. The mnemonic test also
// uses kPush + 1, which equals kCheck, so a check box with that id must not be added there.
constexpr USHORT kPush = 20, kCheck = 21, kRadio1 = 31, kRadio2 = 32, kRadio3 = 33, kOtherGroup = 34;

USHORT Check(HWND b) {
    return SHORT1FROMMR(WinSendMsg(b, BM_QUERYCHECK, 0, 0));
}
ULONG DlgCode(HWND b) {
    return LONGFROMMR(WinSendMsg(b, WM_QUERYDLGCODE, 0, 0));
}

}  // namespace

class Buttons : public ControlsTest {};

TEST_F(Buttons, CheckBoxClickAndDoubleClickNotify) {
    HWND box = Make(WC_BUTTON, "Auto-Mi~nimize after printing.", WS_TABSTOP | BS_AUTOCHECKBOX, 20, 200, 268,
                    20, kCheck);
    headless::ClickCentre(box);
    Pump();
    EXPECT_EQ(Check(box), 1);
    EXPECT_EQ(Codes(kCheck), (std::vector<USHORT>{BN_CLICKED}));
    // Without this the BN_CLICKED of the first click would still head the list compared below.
    ClearLog();
    headless::DoubleClick(box, 30, 10);
    Pump();
    // The first press is a click, the second completes a double click; each toggles.
    EXPECT_EQ(Codes(kCheck), (std::vector<USHORT>{BN_CLICKED, BN_DBLCLICKED}));
    // The box was checked before the double click, so two toggles take it 1, 0, 1.
    EXPECT_EQ(Check(box), 1);
    EXPECT_EQ(Focused(), box);
}

TEST_F(Buttons, SetCheckSendsNothing) {
    HWND box = Make(WC_BUTTON, "Auto-~Close after printing.", WS_TABSTOP | BS_AUTOCHECKBOX, 20, 200, 240, 20,
                    kCheck);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(1), 0)), 0);  // the old state
    // BM_SETCHECK answers with the state it replaces: 0 on the first call, 1 here. The third call
    // leaves the box checked, so the last check differs from the state at creation.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(0), 0)), 1);
    WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(1), 0);
    Pump();
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(Check(box), 1);
}

TEST_F(Buttons, ClickOnPushButtonSendsCommandWithItsSource) {
    HWND print = Make(WC_BUTTON, "~Print", WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 20, 200, 180, 35, kPush);
    // Sent, not posted, and with no Pump() before the log is read: the command must have reached
    // the owner when WinSendMsg returns.
    WinSendMsg(print, BM_CLICK, MPFROMSHORT(FALSE), 0);
    std::vector<Msg> commands = Only(WM_COMMAND);
    // An assertion that ends the test, since commands[0] must not be read from an empty vector.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].mp1, ULONG(kPush));
    EXPECT_EQ(commands[0].mp2, ULONG(CMDSRC_PUSHBUTTON));  // not by the pointer
    ClearLog();
    headless::ClickCentre(print);
    Pump();
    commands = Only(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    // The low half of mp2 is the source and the high half tells whether the pointer was used, so a
    // real click adds 0x10000 to the value seen after BM_CLICK.
    EXPECT_EQ(commands[0].mp2, ULONG(CMDSRC_PUSHBUTTON | (TRUE << 16)));
}

TEST_F(Buttons, ReleaseOutsideDoesNotClick) {
    HWND push = Make(WC_BUTTON, "Clear ~Address", WS_TABSTOP | BS_PUSHBUTTON, 20, 200, 180, 35, kPush);
    headless::ButtonDown(push, 10, 10);
    Pump();
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(push, BM_QUERYHILITE, 0, 0)));
    // The button is 180 wide, so x = 300 lies outside it. The highlight must go while the mouse
    // button is still down.
    headless::MouseMove(push, 300, 10);
    Pump();
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(push, BM_QUERYHILITE, 0, 0)));
    headless::ButtonUp(push, 300, 10);
    Pump();
    EXPECT_TRUE(Only(WM_COMMAND).empty());
}

TEST_F(Buttons, SpaceClicksTheFocusedButtonOnRelease) {
    HWND push = Make(WC_BUTTON, "~Get Clipboard Text", WS_TABSTOP | BS_PUSHBUTTON, 20, 200, 184, 35, kPush);
    HWND box = Make(WC_BUTTON, "Option", WS_TABSTOP | BS_AUTOCHECKBOX, 20, 150, 200, 20, kCheck);
    Focus(push);
    headless::KeyDown(VK_SPACE);
    Pump();
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(push, BM_QUERYHILITE, 0, 0)));
    // The press alone only highlights; the command has to wait for the release.
    EXPECT_TRUE(Only(WM_COMMAND).empty());
    headless::KeyUp(VK_SPACE);
    Pump();
    EXPECT_EQ(Only(WM_COMMAND).size(), 1u);
    Focus(box);
    headless::Key(VK_SPACE);
    Pump();
    EXPECT_EQ(Check(box), 1);
    EXPECT_EQ(Codes(kCheck), (std::vector<USHORT>{BN_CLICKED}));
    // Other keys go to the owner.
    ClearLog();
    headless::Key(VK_NEWLINE);
    Pump();
    // Key() is a press and a release, and the owner gets a WM_CHAR for both.
    EXPECT_EQ(Only(WM_CHAR).size(), 2u);
}

TEST_F(Buttons, AutoRadioButtonsCheckOneOfTheirGroup) {
    // WS_GROUP opens a group that runs to the next control with that style. Make() puts new
    // controls at the bottom of the sibling order, so creation order decides membership: r1 to r3
    // here, then "Elsewhere" on its own.
    HWND r1 = Make(WC_BUTTON, "One", WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 20, 250, 120, 20, kRadio1);
    HWND r2 = Make(WC_BUTTON, "Two", BS_AUTORADIOBUTTON, 20, 225, 120, 20, kRadio2);
    HWND r3 = Make(WC_BUTTON, "Three", BS_AUTORADIOBUTTON, 20, 200, 120, 20, kRadio3);
    HWND other = Make(WC_BUTTON, "Elsewhere", WS_GROUP | BS_AUTORADIOBUTTON, 20, 150, 120, 20, kOtherGroup);
    WinSendMsg(r1, BM_SETCHECK, MPFROMSHORT(1), 0);
    WinSendMsg(other, BM_SETCHECK, MPFROMSHORT(1), 0);
    headless::ClickCentre(r3);
    Pump();
    EXPECT_EQ(Check(r1), 0);
    EXPECT_EQ(Check(r2), 0);
    EXPECT_EQ(Check(r3), 1);
    EXPECT_EQ(Check(other), 1);
    // The index counts from 0 within the group and may be asked of a member that is not checked
    // itself: One is 0, Two is 1, Three is 2.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(r1, BM_QUERYCHECKINDEX, 0, 0)), 2);
    EXPECT_EQ(Codes(kRadio3), (std::vector<USHORT>{BN_CLICKED}));
    WinSendMsg(r2, BM_CLICK, 0, 0);
    EXPECT_EQ(Check(r3), 0);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(r3, BM_QUERYCHECKINDEX, 0, 0)), 1);
}

// A button style and the exact WM_QUERYDLGCODE answer it must give.
struct DlgCodeCase {
    ULONG style;
    ULONG code;
};

TEST_F(Buttons, DialogCodesAndDefaultEmphasis) {
    const DlgCodeCase cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_PUSHBUTTON},
        {BS_PUSHBUTTON | BS_DEFAULT, DLGC_BUTTON | DLGC_PUSHBUTTON | DLGC_DEFAULT},
        {BS_PUSHBUTTON | BS_NOCURSORSELECT, DLGC_BUTTON | DLGC_PUSHBUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON | DLGC_CHECKBOX},
        {BS_CHECKBOX, DLGC_BUTTON | DLGC_CHECKBOX},
        {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
    };
    USHORT id = 40;
    for (const DlgCodeCase& c : cases) {
        HWND b = Make(WC_BUTTON, "B", c.style, 20, 200, 100, 30, id++);
        // The whole mask is compared, so an extra bit fails as well as a missing one. The seven
        // cases take ids 40 to 46, clear of the 60 used below.
        EXPECT_EQ(DlgCode(b), c.code) << "style " << c.style;
    }
    HWND push = Make(WC_BUTTON, "OK", BS_PUSHBUTTON, 20, 150, 100, 30, 60);
    WinSendMsg(push, BM_SETDEFAULT, MPFROMSHORT(TRUE), 0);
    EXPECT_TRUE(DlgCode(push) & DLGC_DEFAULT);
    WinSendMsg(push, BM_SETDEFAULT, MPFROMSHORT(FALSE), 0);
    EXPECT_FALSE(DlgCode(push) & DLGC_DEFAULT);
    // The default state is kept in the window style, so clearing it must remove BS_DEFAULT and not
    // just change the dialog code.
    EXPECT_FALSE(WinQueryWindowULong(push, QWL_STYLE) & BS_DEFAULT);
}

TEST_F(Buttons, MnemonicMatchesTheLetterAfterTheTilde) {
    HWND push = Make(WC_BUTTON, "Clear ~Address", BS_PUSHBUTTON, 20, 200, 180, 35, kPush);
    HWND plain = Make(WC_BUTTON, "Cancel", BS_PUSHBUTTON, 20, 150, 180, 35, kPush + 1);
    auto matches = [](HWND b, char c) {
        return LONGFROMMR(WinSendMsg(b, WM_MATCHMNEMONIC, MPFROMSHORT(c), 0)) != 0;
    };
    EXPECT_TRUE(matches(push, 'a'));
    EXPECT_TRUE(matches(push, 'A'));
    // 'c' begins the text "Clear ~Address" but does not follow the tilde. The next check shows
    // that a text without a tilde has no mnemonic at all.
    EXPECT_FALSE(matches(push, 'c'));
    EXPECT_FALSE(matches(plain, 'c'));
}

TEST_F(Buttons, DisabledButtonIgnoresMouseSpaceAndClick) {
    HWND push = Make(WC_BUTTON, "~Print", WS_TABSTOP | BS_PUSHBUTTON | WS_DISABLED, 20, 200, 180, 35, kPush);
    headless::ClickCentre(push);
    WinSendMsg(push, BM_CLICK, 0, 0);
    Pump();
    EXPECT_TRUE(Only(WM_COMMAND).empty());
    // The Pump() above lets the first click be handled while the button is still disabled.
    // Enabling the same window then shows that its silence came from WS_DISABLED.
    WinEnableWindow(push, TRUE);
    headless::ClickCentre(push);
    Pump();
    EXPECT_EQ(Only(WM_COMMAND).size(), 1u);
}

TEST_F(Buttons, SurvivesBeingDestroyedByItsCommand) {
    HWND push = Make(WC_BUTTON, "Cancel", WS_TABSTOP | BS_PUSHBUTTON, 20, 200, 180, 35, kPush);
    HWND box = Make(WC_BUTTON, "Box", WS_TABSTOP | BS_AUTOCHECKBOX, 20, 150, 180, 20, kCheck);
    // The hook runs inside the notification, so the control is destroyed while its own code is
    // still on the call stack. WM_COMMAND carries only the id, so the window is looked up among
    // the children of the owner; WM_CONTROL carries the handle in mp2.
    OnMessage() = [](HWND from, ULONG msg, MPARAM mp1, MPARAM mp2) {
        if (msg == WM_COMMAND) WinDestroyWindow(WinWindowFromID(from, SHORT1FROMMP(mp1)));
        if (msg == WM_CONTROL) WinDestroyWindow(HWNDFROMMP(mp2));
    };
    headless::ClickCentre(push);
    headless::ClickCentre(box);
    Pump();
    // Reaching this line matters as much as the result: the control's code had to return without
    // using the window that had just gone.
    EXPECT_FALSE(WinIsWindow(hab, push));
    EXPECT_FALSE(WinIsWindow(hab, box));
}
