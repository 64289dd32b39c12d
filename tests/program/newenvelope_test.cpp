// Making an envelope type in the window: the New Envelope Type dialog, as a
// person fills it in by keyboard or mouse, and the file dialog's folder.
#include <sys/stat.h>
#include <unistd.h>

#include "fixture.h"
#include "mainwindow/mainwindow.h"
#include "settings/dialogs.h"
#include "tools/quilpost-template/library.h"

namespace qtest {
namespace {

// Looks the control up afresh on every call, through the client window of the dialog that is open
// now. The tests call it inside steps because the dialog's window does not exist before the menu
// keys have been handled.
HWND NewEnvControl(USHORT id) {
    return WinWindowFromID(hwndNewEnvClient, id);
}

// Clicks a control's middle with the mouse.
void ClickControl(HWND hwnd) {
    SWP swp;
    WinQueryWindowPos(hwnd, &swp);
    headless::Click(hwnd, swp.cx / 2, swp.cy / 2);
}

// The field is emptied first because a control may already hold a default. The new text then goes
// in as keystrokes to the focused control, so the focus must be set before typing.
void Retype(USHORT id, const std::string& text) {
    WinSetFocus(HWND_DESKTOP, NewEnvControl(id));
    WinSetWindowText(NewEnvControl(id), "");
    headless::Type(text.c_str());
}

// Builds the template by calling the library directly, so a test can compare the file the dialog
// wrote byte for byte. A refused request fails the test with the library's reason, but the helper
// still returns.
std::string Expected(const qt::EnvelopeRequest& request) {
    std::string data, error;
    EXPECT_TRUE(qt::MakeEnvelopeTemplate(request, false, &data, &error)) << error;
    return data;
}

// The same envelope that the keyboard test enters, so the two must be changed together. The
// address position 103, 73 is not typed there: it is what the dialog fills in for C5.
qt::EnvelopeRequest C5WithSender() {
    qt::EnvelopeRequest r;
    r.size = "iso_c5_162x229mm";
    r.sender = {"A. Sender", "1 High Street", "Oxford OX1 1AA", "", ""};
    r.addressX = "103";
    r.addressY = "73";
    r.fontSize = "11";
    r.offsetX = "1.5";
    r.offsetY = "-2";
    return r;
}

class NewEnvelopeTest : public MainWindowTest {
protected:
    // Opens the dialog from the menu by keyboard, as F10, F, G, N.
    void OpenByKeyboard() { MenuKeys("fgn"); }
};

TEST_F(NewEnvelopeTest, AC5WithSenderAndOffsetMadeByKeyboardBecomesAType) {
    Start(kPlainSettings);
    OpenByKeyboard();
    // Steps run in order once RunLoopUntilStepsAreDone is called, so window checks belong inside
    // them. Splitting the work into several steps lets the dialog handle one step's keys before
    // the next step reads the fields.
    headless::Step([] {
        ASSERT_TRUE(hwndNewEnvFrame);
        EXPECT_EQ(WindowText(hwndNewEnvFrame), "New Envelope Type");
        // The size list has the focus; DL comes first, C5 two further.
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NewEnvControl(IDC_NEWENVSIZE));
        EXPECT_EQ(WindowText(NewEnvControl(IDC_NEWENVWIDTH)), "220");
        headless::Key(VK_DOWN);
        headless::Key(VK_DOWN);
    });
    headless::Step([] {
        // The size is named 162x229, but the dialog's width is the long side, so 229 goes here and
        // 162 in the height.
        EXPECT_EQ(WindowText(NewEnvControl(IDC_NEWENVWIDTH)), "229");
        EXPECT_EQ(WindowText(NewEnvControl(IDC_NEWENVHEIGHT)), "162");
        // The address position follows the size.
        EXPECT_EQ(WindowText(NewEnvControl(IDC_NEWENVADDRX)), "103");
        EXPECT_EQ(WindowText(NewEnvControl(IDC_NEWENVADDRY)), "73");
        // Alt+A: the label's mnemonic reaches the first sender line.
        headless::Char('a', KC_ALT);
        headless::Type("A. Sender");
        headless::Key(VK_TAB);
        headless::Type("1 High Street");
        headless::Key(VK_TAB);
        headless::Type("Oxford OX1 1AA");
        headless::Char('o', KC_ALT);
        // Backspace has to leave the field empty: the finished file is compared with one made for
        // an offset of exactly 1.5, so a leftover digit would show.
        headless::Key(VK_BACKSPACE);
        headless::Type("1.5");
        headless::Key(VK_TAB);
        headless::Key(VK_BACKSPACE);
        headless::Type("-2");
    });
    headless::Step([] {
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NewEnvControl(IDC_NEWENVOFFSETY));
        // Reaches the third sender line by adding 2 to the first one's id, so the ids of the
        // sender lines must stay consecutive.
        EXPECT_EQ(WindowText(NewEnvControl(IDC_NEWENVSENDER1 + 2)), "Oxford OX1 1AA");
        // The result is ignored because the folder may be there from an earlier run.
        mkdir(QUILPOST_BINARY_DIR "/shots", 0755);
        headless::SaveScreenshot(hwndNewEnvFrame, QUILPOST_BINARY_DIR "/shots/program-newenv.png");
        headless::Key(VK_NEWLINE);  // Create is the default button
    });
    std::string question;
    AnswerBox("~Yes", &question);
    RunLoopUntilStepsAreDone();
    EXPECT_EQ(question, "Save changes now?");
    EXPECT_FALSE(hwndNewEnvFrame);
    std::string path = folder_->Path() + "/C5-postscript.BIN";
    EXPECT_EQ(EnvelopeTypes(), std::vector<std::string>{Entry("C5-postscript", path)});
    EXPECT_EQ(ReadFile("C5-postscript.BIN"), Expected(C5WithSender()));
    EXPECT_NE(ReadFile("QUILPOST.INI").find(Entry("C5-postscript", path)), std::string::npos)
        << "Yes saved at once";
}

TEST_F(NewEnvelopeTest, ACustomSizeInInchesIsMadeByMouse) {
    Start(kPlainSettings);
    OpenByKeyboard();
    headless::Step([] {
        // The custom entry comes after all the named sizes, so its zero-based index equals their
        // number.
        SHORT custom = (SHORT)qt::EnvelopeSizes().size();
        WinSendMsg(NewEnvControl(IDC_NEWENVSIZE), LM_SELECTITEM, MPFROMSHORT(custom), MPFROMSHORT(TRUE));
        EXPECT_TRUE(WinIsWindowEnabled(NewEnvControl(IDC_NEWENVWIDTH)));
        ClickControl(NewEnvControl(IDC_NEWENVINCHES));
    });
    headless::Step([] { ClickControl(NewEnvControl(IDC_NEWENVWIDTH)); });
    headless::Step([] {
        WinSetWindowText(NewEnvControl(IDC_NEWENVWIDTH), "");
        headless::Type("9.5");
        headless::Key(VK_TAB);
    });
    headless::Step([] {
        WinSetWindowText(NewEnvControl(IDC_NEWENVHEIGHT), "");
        headless::Type("4.125");
    });
    headless::Step([] { ClickControl(NewEnvControl(IDC_NEWENVMM)); });
    headless::Step([] {
        // The sides are converted with the unit.
        EXPECT_EQ(WindowText(NewEnvControl(IDC_NEWENVWIDTH)), "241.3");
        // 4.125 in x 25.4 = 104.775 mm, and 9.5 in x 25.4 = 241.3 mm. The field keeps all three
        // decimals.
        EXPECT_EQ(WindowText(NewEnvControl(IDC_NEWENVHEIGHT)), "104.775");
        ClickControl(NewEnvControl(IDC_NEWENVINCHES));
    });
    headless::Step([] {
        // Going back to inches must give 9.5 again, with no rounding residue from the trip through
        // millimetres.
        EXPECT_EQ(WindowText(NewEnvControl(IDC_NEWENVWIDTH)), "9.5");
        ClickControl(NewEnvControl(IDC_NEWENVCREATE));
    });
    std::string question;
    AnswerBox("~No", &question);
    RunLoopUntilStepsAreDone();
    EXPECT_EQ(question, "Save changes now?");
    // Answering No only declines the save: the type is still in the window's list. This is an
    // ASSERT because the next line reads element 0.
    ASSERT_EQ(EnvelopeTypes().size(), 1u);
    // The name puts the short side first and rounds to two decimals, so 104.775 becomes 104.78. It
    // is 32 characters long, and the four padding spaces up to 36 prove that nothing follows it.
    EXPECT_EQ(EnvelopeTypes()[0].substr(0, 36), "custom_104.78x241.3mm-postscript    ") << EnvelopeTypes()[0];
}

// What the tool refuses is said in the dialog's words, and nothing is made.
TEST_F(NewEnvelopeTest, WhatCannotBeMadeIsRefusedAndTheDialogStaysAsTyped) {
    // An empty text means that no field is retyped and the refusal comes from the size and printer
    // language alone. C4 is 324 mm wide, so an address at 320 leaves only 4 mm.
    struct Case {
        USHORT field;
        const char* text;
        bool pcl;
        const char* said;
    } cases[] = {
        {IDC_NEWENVOFFSETX, "60", false, "The printer offset 60,0: more than 50 mm"},
        {IDC_NEWENVFONTSIZE, "200", false, "The font size 200 (a number from 4 to 72)"},
        {IDC_NEWENVADDRX, "320", false, "leaves no room"},
        {IDC_NEWENVADDRY, "", true, "PCL 5 has no page size for the C4 envelope"},
    };
    Start(kPlainSettings);
    for (const Case& c : cases) {
        OpenByKeyboard();
        std::string said;
        headless::Step([&] {
            WinSendMsg(NewEnvControl(IDC_NEWENVSIZE), LM_SELECTITEM, MPFROMSHORT(1),
                       MPFROMSHORT(TRUE));  // C4
            if (c.pcl) ClickControl(NewEnvControl(IDC_NEWENVPCL));
            if (*c.text) Retype(c.field, c.text);
        });
        headless::Step([] { headless::Char('r', KC_ALT); });
        AnswerBox("OK", &said);
        headless::Step([&] {
            EXPECT_TRUE(hwndNewEnvFrame) << c.text;
            if (*c.text) {
                EXPECT_EQ(WindowText(NewEnvControl(c.field)), c.text);
            }
            // Closes the refused dialog so that the next case can open it again from the menu.
            headless::Key(VK_ESC);
        });
        // The loop must finish within each round, because the steps hold references to this
        // round's variables.
        RunLoopUntilStepsAreDone();
        EXPECT_NE(said.find("This envelope type cannot be made:"), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
    EXPECT_TRUE(EnvelopeTypes().empty());
    EXPECT_EQ(access("C4-postscript.BIN", F_OK), -1);
}

// A name that is taken is never written over: the next free number is used.
TEST_F(NewEnvelopeTest, ATakenNameGetsTheNextNumberAndTheOldFilesStay) {
    // Neither file is listed in the settings, so it is their presence in the folder that makes the
    // names taken and leads to number 3.
    WriteFile("DL-postscript.BIN", "mine");
    WriteFile("DL-postscript-2.BIN", "mine too");
    Start(kPlainSettings);
    OpenByKeyboard();
    headless::Step([] { headless::Key(VK_NEWLINE); });
    AnswerBox("~No");
    RunLoopUntilStepsAreDone();
    EXPECT_EQ(ReadFile("DL-postscript.BIN"), "mine");
    EXPECT_EQ(ReadFile("DL-postscript-2.BIN"), "mine too");
    qt::EnvelopeRequest dl;
    dl.size = "iso_dl_110x220mm";
    double x = 0, y = 0;
    ASSERT_TRUE(qt::DefaultAddressPosition(dl.size, &x, &y));
    // std::to_string writes six decimals, 103 as "103.000000", while the dialog shows "103". The
    // comparison below therefore relies on the template depending on the number and not on its
    // spelling.
    dl.addressX = std::to_string(x);
    dl.addressY = std::to_string(y);
    EXPECT_EQ(ReadFile("DL-postscript-3.BIN"), Expected(dl));
    EXPECT_EQ(EnvelopeTypes(),
              std::vector<std::string>{Entry("DL-postscript-3", folder_->Path() + "/DL-postscript-3.BIN")});
}

// The file dialog opens where the last template was chosen in this run.
TEST_F(NewEnvelopeTest, TheFileDialogStartsInTheFolderLastUsed) {
    mkdir("elsewhere", 0755);
    WriteFile("elsewhere/ONE.BIN", "aaa aaa aaa aaa aaa aaa");
    Start(kPlainSettings);
    std::vector<std::string> paths;
    // The second time the file's name alone finds it: the dialog looks there.
    for (const char* typed : {"elsewhere/ONE.BIN", "ONE.BIN"}) {
        MenuKeys("fga");
        headless::Step([typed] {
            headless::Type(typed);
            headless::Key(VK_NEWLINE);
        });
        headless::Step([&paths] {
            // If the add dialog did not open, an empty path is recorded, so the final comparison
            // shows which round failed.
            paths.push_back(hwndAddEnvClient ? WindowText(WinWindowFromID(hwndAddEnvClient, IDC_ADDENVPATH))
                                             : "");
            // Closes the add dialog without adding the type, leaving the main window ready for the
            // second round.
            headless::Key(VK_F4, KC_ALT);
        });
        RunLoopUntilStepsAreDone();
    }
    std::string one = folder_->Path() + "/elsewhere/ONE.BIN";
    EXPECT_EQ(paths, (std::vector<std::string>{one, one}));
}

}  // namespace
}  // namespace qtest
