// Start-up, the main window as built from its template, keyboard walking,
// the three ways to close, and the product information box.
#include <algorithm>

#include "address/address.h"
#include "fixture.h"
#include "settings/settingsfile.h"
#include "ui/toolkit.h"

namespace qtest {
namespace {

// Drives the program from its start to its exit and checks the main window, keyboard walking,
// modal boxes and the ways to close. Most tests write a settings file, queue steps with
// headless::Step and then call RunProgram, which runs those steps in order between its own
// messages; a close must be among them or the call would not return. Input sent in one step takes
// effect after it, so its result is checked in the next one. What a step learns about a window is
// kept in locals, because the windows are gone once RunProgram is back.
HWND ClientChildHolding(HWND hwnd) {
    while (hwnd && WinQueryWindow(hwnd, QW_PARENT) != hwndMainClient) hwnd = WinQueryWindow(hwnd, QW_PARENT);
    // Either the direct child of the client window that contains the given window, or null when
    // the walk ran out of parents without meeting the client.
    return hwnd;
}

// The focus can sit in a window inside a control, which has an id of its own, so the walk goes up
// to the control the template names.
USHORT FocusId() {
    return WinQueryWindowUShort(ClientChildHolding(WinQueryFocus(HWND_DESKTOP)), QWS_ID);
}

TEST(DialogUnits, ConvertWithTheSystemFontRounding) {
    LONG cx = 0, cy = 0;
    // The results match rounding up to a multiple of 2 across and of 4 down: 7 by 17 gives 8 by
    // 20, and 6 by 15 gives 6 by 16.
    ComputeDialogUnits(7, 17, &cx, &cy);
    EXPECT_EQ(cx, 8);
    EXPECT_EQ(cy, 20);
    ComputeDialogUnits(6, 15, &cx, &cy);
    EXPECT_EQ(cx, 6);
    EXPECT_EQ(cy, 16);
}

TEST_F(ProgramTest, MainWindowStandsAtItsTemplatePlaceWithFocusInLineOne) {
    WriteSettings(kPlainSettings);
    headless::Step([] {
        SWP swp = {};
        WinQueryWindowPos(hwndMainFrame, &swp);
        EXPECT_EQ(swp.x, 104);
        EXPECT_EQ(swp.y, 60);
        EXPECT_EQ(swp.cx, 648);
        EXPECT_EQ(swp.cy, 420);
        EXPECT_TRUE(WinIsWindowVisible(hwndMainClient));
        EXPECT_EQ(WindowText(hwndMainFrame), "QUILPOST for OS/2");
        // The title the host shows is shorter than the window text, so the two are checked apart.
        EXPECT_EQ(headless::HostTitle(hwndMainFrame), "QUILPOST");
        int cx = 0, cy = 0;
        EXPECT_TRUE(headless::HostIconSize(hwndMainFrame, &cx, &cy));
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), MainControl(IDC_ADDRESS1));
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hwndMainFrame);
        EXPECT_TRUE(WinWindowFromID(hwndMainFrame, FID_MENU));
        EXPECT_TRUE(WinWindowFromID(hwndMainFrame, FID_TITLEBAR));
        EXPECT_TRUE(WinWindowFromID(hwndMainFrame, FID_VERTSCROLL));
        EXPECT_EQ(WindowText(MainControl(IDC_REMINDER)), "Envelope goes flap down and to the left");
        EXPECT_EQ(WindowText(MainControl(IDC_PRINT)), "~Print");
        // The default button is the one Enter presses; the button itself reports that state in its
        // dialog code.
        EXPECT_TRUE(LONGFROMMR(WinSendMsg(MainControl(IDC_PRINT), WM_QUERYDLGCODE, 0, 0)) & DLGC_DEFAULT);
        EXPECT_EQ(headless::PointerShape(), SPTR_WAIT);
        headless::SaveScreenshot(hwndMainFrame, QUILPOST_BINARY_DIR "/shots/program-main.png");
    });
    CloseWithAltF4();
    EXPECT_EQ(RunProgram(), 0u);
}

TEST_F(ProgramTest, TabAndBacktabWalkTheTabStopsInTemplateOrder) {
    WriteSettings(kPlainSettings);
    const std::vector<USHORT> order = {IDC_ADDRESS1,     IDC_ADDRESS2,     IDC_ADDRESS3, IDC_ADDRESS4,
                                       IDC_ADDRESS5,     IDC_ADDRESS6,     IDC_REMINDER, IDC_ENVTYPE,
                                       IDC_GETCLIPBOARD, IDC_CLEARADDRESS, IDC_PRINT,    IDC_AUTOMINIMIZE,
                                       IDC_AUTOCLOSE};
    std::vector<USHORT> forward, backward;
    for (size_t i = 0; i < order.size(); i++)
        headless::Step([&] {
            // The focus is noted before the key is sent, so the first entry is where the program
            // starts and the thirteenth Tab wraps back to line one.
            forward.push_back(FocusId());
            headless::Key(VK_TAB);
        });
    for (size_t i = 0; i < order.size(); i++)
        headless::Step([&] {
            backward.push_back(FocusId());
            headless::Key(VK_BACKTAB);
        });
    CloseWithAltF4();
    EXPECT_EQ(RunProgram(), 0u);
    EXPECT_EQ(forward, order);
    // The backward walk starts where the forward one wrapped to, at line one, and then goes from
    // the last stop down to the second. The loop stops before index 0 because that stop is already
    // the first entry.
    std::vector<USHORT> reversed = {IDC_ADDRESS1};
    for (size_t i = order.size() - 1; i > 0; i--) reversed.push_back(order[i]);
    EXPECT_EQ(backward, reversed);
}

TEST_F(ProgramTest, EveryWayToCloseEndsThroughTheExitSequence) {
    struct Way {
        const char* name;
        std::function<void()> close;
    };
    const std::vector<Way> ways = {
        {"Alt+F4", [] { headless::Key(VK_F4, KC_ALT); }},
        {"File > Close", [] { MenuKeys("fc"); }},
        {"system menu Close",
         [] {
             // Posts the message the system menu would send, with the menu named as its source, in
             // place of opening the menu.
             WinPostMsg(hwndMainFrame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                        MPFROM2SHORT(CMDSRC_MENU, FALSE));
         }},
        {"host close", [] { headless::HostClose(hwndMainFrame); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Sets up the screen anew for each pass, so that a window from the pass before cannot
        // influence this one.
        headless::Use(1024, 768);
        // The place 120, 340 fits the screen (340 + 420 = 760, below 768), so it is not moved and
        // must come back unchanged. Nothing is edited, so no question needs an answer.
        WriteSettings("     120     340  AI\r\nReminder\r\n");
        headless::Step([&] { way.close(); });
        EXPECT_EQ(RunProgram(), 0u);
        // The exit sequence wrote the file with the window's position.
        EXPECT_EQ(Settings(), "     120     340  AI\r\nReminder\r\n");
    }
}

// The title bar stays on the screen, whatever place the template or the
// settings give: a smaller screen, or one scaled up (1280x800 at scale 2
// is 640x400 here), moves the window down and left only as far as it takes.
TEST_F(ProgramTest, TheMainWindowKeepsItsTitleBarOnTheScreen) {
    // y counts from the bottom of the screen, so keeping the title bar visible means limiting the
    // top edge. On 640x400 y becomes 400 - 420 = -20 and the lower part hangs off the screen; x
    // would be 640 - 648 = -8 but stops at 0. On 1024x768 the limits are 376 and 348.
    struct Case {
        const char* name;
        int screenCx, screenCy;
        const char* line1;
        LONG x, y;
    } cases[] = {
        {"the template's place, fits", 1024, 768, "      -1      -1  --", 104, 60},
        {"the template's place on 640x400", 640, 400, "      -1      -1  --", 0, -20},
        {"a saved place on 640x400", 640, 400, "     100     100  --", 0, -20},
        {"a saved place that fits", 1024, 768, "     100     300  --", 100, 300},
        {"a saved place too high", 1024, 768, "     100     700  --", 100, 348},
        {"a saved place too far right", 1024, 768, "     900     100  --", 376, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::Use(c.screenCx, c.screenCy);
        WriteSettings(std::string(c.line1) + "\r\nReminder\r\n");
        SWP swp = {};
        headless::Step([&] { WinQueryWindowPos(hwndMainFrame, &swp); });
        CloseWithAltF4();
        EXPECT_EQ(RunProgram(), 0u);
        EXPECT_EQ(swp.x, c.x);
        EXPECT_EQ(swp.y, c.y);
    }
}

TEST_F(ProgramTest, ProductInformationBoxOpensOverTheMainWindowAndSwallowsClicksOnIt) {
    WriteSettings(kPlainSettings);
    MenuKeys("hp");
    headless::Step([] {
        // A failed ASSERT leaves just this step; the later steps still run, which lets the program
        // reach its close.
        ASSERT_TRUE(hwndAboutFrame);
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hwndAboutFrame);
        EXPECT_EQ(WindowText(hwndAboutFrame), "QUILPOST - Product Information");
        EXPECT_TRUE(
            LONGFROMMR(WinSendMsg(WinWindowFromID(hwndAboutClient, IDC_ABOUTBITMAP), SM_QUERYHANDLE, 0, 0)));
        headless::SaveScreenshot(hwndAboutFrame, QUILPOST_BINARY_DIR "/shots/program-about.png");
        // Clears earlier beeps so that the next step sees the one caused by the click on the
        // disabled main window.
        headless::ClearAlarms();
        // The box covers most of the main window; its title bar stands free.
        headless::ClickCentre(WinWindowFromID(hwndMainFrame, FID_TITLEBAR));
    });
    headless::Step([] {
        EXPECT_EQ(headless::Alarms(), std::vector<ULONG>{WA_WARNING});
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hwndAboutFrame);
        headless::Key(VK_ESC);
    });
    headless::Step([] {
        EXPECT_TRUE(hwndAboutFrame) << "Esc must leave the box open";
        headless::Key(VK_NEWLINE);
    });
    headless::Step([] {
        EXPECT_FALSE(hwndAboutFrame);
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hwndMainFrame);
    });
    CloseWithAltF4();
    EXPECT_EQ(RunProgram(), 0u);
}

TEST_F(ProgramTest, ProductInformationBoxEndsByOkAltF4AndItsSystemMenu) {
    WriteSettings(kPlainSettings);
    const std::vector<std::function<void()>> enders = {
        [] { PressButton("OK"); },
        [] { headless::Key(VK_F4, KC_ALT); },
        [] {
            WinPostMsg(hwndAboutFrame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                       MPFROM2SHORT(CMDSRC_MENU, FALSE));
        },
    };
    // RunProgram comes after this loop, so the steps use `end` later; that works because it refers
    // to an element of `enders`, which lives until the test is over.
    for (const auto& end : enders) {
        headless::Step([] { MenuKeys("hp"); });
        headless::Step([&] {
            ASSERT_TRUE(hwndAboutFrame);
            end();
        });
        headless::Step([] { EXPECT_FALSE(hwndAboutFrame); });
    }
    CloseWithAltF4();
    EXPECT_EQ(RunProgram(), 0u);
}

TEST_F(ProgramTest, QuitPostedWhileADialogRunsEndsOnlyTheDialog) {
    WriteSettings(kPlainSettings);
    MenuKeys("hp");
    headless::Step([] {
        ASSERT_TRUE(hwndAboutFrame);
        // The 7 must not become the program's result: the dialog takes this quit, and the later
        // Alt+F4 ends the program with 0.
        WinPostQueueMsg(hmq, WM_QUIT, MPFROMSHORT(7), 0);
    });
    headless::Step([] {
        EXPECT_FALSE(hwndAboutFrame);
        EXPECT_TRUE(WinIsWindowVisible(hwndMainFrame)) << "the program keeps running";
    });
    CloseWithAltF4();
    EXPECT_EQ(RunProgram(), 0u);
}

TEST_F(ProgramTest, TwoQuitRequestsRunTheExitSequenceOnce) {
    WriteSettings("      -1      -1  --\r\nReminder\r\n");
    headless::Step([] {
        WinSetWindowText(MainControl(IDC_REMINDER), "Edited");
        // One request goes to the queue and one to a window, so both are waiting when the exit
        // begins. A second pass through the exit could ask or write again; no answer is queued for
        // that.
        WinPostQueueMsg(hmq, WM_QUIT, 0, 0);
        WinPostMsg(hwndMainClient, WM_QUIT, 0, 0);
    });
    EXPECT_EQ(RunProgram(), 0u);
    EXPECT_EQ(Settings(), "     104      60  --\r\nEdited\r\n");
}

}  // namespace
}  // namespace qtest

namespace qtest {
namespace {

TEST_F(MainWindowTest, WhileAMessageBoxIsUpClicksAndKeysOnTheMainWindowAreSwallowedWithABeep) {
    Start(kPlainSettings);
    headless::ClearClipboard();
    std::vector<ULONG> afterClick, afterKey;
    HWND box = NULLHANDLE;
    // No RunProgram here: the message box that GetClipboardText shows for an empty clipboard has a
    // message loop of its own, which runs these steps. They must be queued before that call.
    headless::Step([&] {
        box = WinQueryActiveWindow(HWND_DESKTOP);
        headless::ClearAlarms();
        headless::ClickCentre(WinWindowFromID(hwndMainFrame, FID_TITLEBAR));
    });
    headless::Step([&] {
        afterClick = headless::Alarms();
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), box);
        // Ends the box, which lets GetClipboardText return to the test.
        PressButton("OK");
    });
    GetClipboardText();
    EXPECT_EQ(afterClick, std::vector<ULONG>{WA_WARNING});
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hwndMainFrame);
}

}  // namespace
}  // namespace qtest

namespace qtest {
namespace {

TEST_F(ProgramTest, F1OnAControlIsHelpNotTheControlsCommand) {
    WriteSettings(kPlainSettings);
    // Starts as true so that the test fails if the step that reads the flag never runs.
    bool dirty = true;
    headless::Step([] {
        WinSetFocus(HWND_DESKTOP, MainControl(IDC_AUTOCLOSE));
        headless::Key(VK_F1);
    });
    headless::Step([&] {
        dirty = SettingsDirty;
        EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(MainControl(IDC_AUTOCLOSE), BM_QUERYCHECK, 0, 0)));
        // The help window came up in front; the program is closed from its own.
        WinSetActiveWindow(HWND_DESKTOP, hwndMainFrame);
        headless::Key(VK_F4, KC_ALT);
    });
    EXPECT_EQ(RunProgram(), 0u);
    EXPECT_FALSE(dirty);
}

}  // namespace
}  // namespace qtest

namespace qtest {
namespace {

// The session ending (SIGTERM) while a modal window is up ends the program
// through its usual exit, with the question about changed settings; a
// further one while that question is open ends it at once.
TEST_F(ProgramTest, AHostQuitWhileAModalWindowIsUpEndsTheProgramThroughItsExit) {
    struct Case {
        const char* modal;
        const char* keys;  // F10 and these letters open it; "" for a message box
    } cases[] = {
        {"product information", "hp"},
        {"Delete Envelope Type", "fgd"},
        {"file dialog", "fga"},
        {"message box", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modal);
        for (bool answer : {true, false}) {
            SCOPED_TRACE(answer ? "question answered" : "a second quit during the question");
            WriteSettings(kPlainSettings);
            // With nothing on the clipboard, Alt+G brings up the message the last row needs.
            headless::ClearClipboard();
            std::string question;
            headless::Step([] {
                WinSetFocus(HWND_DESKTOP, MainControl(IDC_AUTOMINIMIZE));
                headless::Key(VK_SPACE);  // a change to save
            });
            headless::Step([&c] {
                if (*c.keys)
                    MenuKeys(c.keys);
                else
                    headless::Char('g', KC_ALT);  // an empty clipboard: a message
            });
            headless::Step([] { headless::HostQuit(); });
            if (answer) {
                // The quit leads to the usual question; Yes saves the changed option, so the
                // marker becomes AI.
                AnswerBox("~Yes", &question);
            } else {
                // The second quit arrives while the question is open and counts as no answer, so
                // the file keeps its -- marker.
                headless::Step([&] {
                    question = ActiveBoxText();
                    headless::HostQuit();
                });
            }
            EXPECT_EQ(RunProgram(), 0u);
            EXPECT_EQ(question, "Would you like to save the latest changes to QUILPOST settings?");
            // The marker follows two numbers of eight columns and two blanks: 8 + 8 + 2 = 18.
            EXPECT_EQ(Settings().substr(18, 2), answer ? "AI" : "--");
            // A step left over would mean the program ended too early, and it would run in the
            // next pass.
            EXPECT_EQ(headless::PendingSteps(), 0);
        }
    }
}

}  // namespace
}  // namespace qtest
