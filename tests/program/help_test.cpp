// Online help in the running program: how the help instance is created,
// which panel F1 shows for each kind of window, the fall-backs, the
// failures, and F1 without help.
#include <unistd.h>

#include "help_fixture.h"
#include "settings/settingsfile.h"

namespace qtest {
namespace {

// Every panel the routing tests need, and none of 10035 (Help index),
// 10054 (the About box's OK) or 10086 (Set Default Envelope).
const std::vector<int> kPanels = {10000, 9999, 10004, 10010, 10022, 10009, 10050, 10090};

// Builds the library body for UseLibrary: 9999 becomes the heading ":h1 res=9999.Panel 9999" and
// the line ":p.Text of 9999.". The res number is what ShownPanel is compared with.
std::string Panels(const std::vector<int>& panels) {
    std::string out;
    for (int p : panels)
        out += ":h1 res=" + std::to_string(p) + ".Panel " + std::to_string(p) + "\n:p.Text of " +
               std::to_string(p) + ".\n";
    return out;
}

// The main window is activated first because the help window may be in front after F1, and Alt+F4
// goes to the active window. RunProgram returns when the program exits, so a test has to queue
// this or its own closing key.
void QuitFromMainWindow() {
    headless::Step([] {
        WinSetActiveWindow(HWND_DESKTOP, hwndMainFrame);
        headless::Key(VK_F4, KC_ALT);
    });
}

class HelpRouting : public HelpTest {
protected:
    void SetUp() override {
        HelpTest::SetUp();
        UseLibrary(Panels(kPanels));
    }
    // Runs the program: first sets the scene, then presses what asks for
    // help; returns the panel shown then.
    int PanelFor(std::function<void()> scene, std::function<void()> ask) {
        // ShownPanel gives 0 when no help window is up, so -1 marks the case where the reading
        // step did not run at all.
        int shown = -1;
        headless::Step(scene);
        headless::Step(ask);
        // The panel is read in a step of its own, so the program has handled the key from the step
        // before. Capturing shown by reference is fine here because RunProgram returns before the
        // local goes away.
        headless::Step([&] { shown = ShownPanel(); });
        QuitFromMainWindow();
        EXPECT_EQ(RunProgram(), 0u);
        return shown;
    }
};

TEST_F(HelpRouting, F1OnAControlShowsItsPanel) {
    EXPECT_EQ(
        PanelFor([] { WinSetFocus(HWND_DESKTOP, MainControl(IDC_ADDRESS1)); }, [] { headless::Key(VK_F1); }),
        IDC_ADDRESS1);
}

// The help window is made, hidden, while the program waits for its user,
// and the first F1 brings up that same window with the panel.
TEST_F(HelpRouting, TheHelpWindowIsReadyHiddenBeforeTheFirstF1) {
    HWND before = NULLHANDLE, after = NULLHANDLE;
    bool hiddenBefore = false, shownAfter = false;
    int shown = 0;
    headless::Step([&] {
        before = Viewer();
        hiddenBefore = before && !WinIsWindowVisible(before);
        WinSetFocus(HWND_DESKTOP, MainControl(IDC_ADDRESS1));
        headless::Key(VK_F1);
    });
    headless::Step([&] {
        after = Viewer();
        shownAfter = after && WinIsWindowVisible(after);
        shown = ShownPanel();
    });
    QuitFromMainWindow();
    EXPECT_EQ(RunProgram(), 0u);
    EXPECT_TRUE(hiddenBefore);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(shownAfter);
    EXPECT_EQ(shown, IDC_ADDRESS1);
}

// The field inside the combo box is a window too, with an id of its own; the panel expected is
// still the one numbered after the box.
TEST_F(HelpRouting, ComboBoxAnswersWithItsOwnIdNotItsFields) {
    EXPECT_EQ(
        PanelFor([] { WinSetFocus(HWND_DESKTOP, MainControl(IDC_ENVTYPE)); }, [] { headless::Key(VK_F1); }),
        IDC_ENVTYPE);
}

TEST_F(HelpRouting, F1OnAMenuItemShowsItsPanelAndEndsTheMenu) {
    bool menuOpen = true;
    headless::Step([] { headless::Key(VK_F10); });
    headless::Step([] { headless::Key(VK_DOWN); });
    headless::Step([] { headless::Key(VK_DOWN); });  // Preview
    headless::Step([] { headless::Key(VK_DOWN); });  // Save changes
    headless::Step([] { headless::Key(VK_F1); });
    int shown = 0;
    headless::Step([&] {
        shown = ShownPanel();
        menuOpen = WinIsWindowVisible(WinWindowFromID(WinWindowFromID(hwndMainFrame, FID_MENU), IDM_FILE));
    });
    QuitFromMainWindow();
    EXPECT_EQ(RunProgram(), 0u);
    EXPECT_EQ(shown, IDM_SAVECHANGES);
    EXPECT_FALSE(menuOpen);
}

TEST_F(HelpRouting, F1OnPrintAddressListShowsItsPanelOfTheShippedLibrary) {
    UseShippedLibrary();
    headless::Step([] { headless::Key(VK_F10); });
    for (int k = 0; k < 4; k++) headless::Step([] { headless::Key(VK_DOWN); });  // Print address list
    headless::Step([] { headless::Key(VK_F1); });
    int shown = 0;
    headless::Step([&] { shown = ShownPanel(); });
    QuitFromMainWindow();
    EXPECT_EQ(RunProgram(), 0u);
    EXPECT_EQ(shown, IDH_PRINTLIST);
}

// Help index has no subtable item: HM_HELPSUBITEM_NOT_FOUND, then its own
// panel (missing), then the main window's.
TEST_F(HelpRouting, HelpMenuItemsFallBackToTheMainWindowsPanel) {
    int shown = 0;
    headless::Step([] { headless::Key(VK_F10); });
    headless::Step([] { headless::Key(VK_RIGHT); });
    headless::Step([] { headless::Key(VK_DOWN); });  // Help index
    headless::Step([] { headless::Key(VK_F1); });
    headless::Step([&] { shown = ShownPanel(); });
    QuitFromMainWindow();
    EXPECT_EQ(RunProgram(), 0u);
    EXPECT_EQ(shown, IDW_MAIN);
}

TEST_F(HelpRouting, AboutBoxOkLeadsToTheBoxsPanel) {
    int shown = 0;
    headless::Step([] { MenuKeys("hp"); });
    headless::Step([] {
        // A failed ASSERT leaves just this lambda: F1 is then not pressed, but the steps queued
        // after it still run.
        ASSERT_EQ(WinQueryWindowUShort(WinQueryActiveWindow(HWND_DESKTOP), QWS_ID), IDW_ABOUT);
        headless::Key(VK_F1);
    });
    headless::Step([&] {
        shown = ShownPanel();
        // The help window came up over the box, so the box is made active again for Enter to close
        // it; the main window is closed after that.
        WinSetActiveWindow(HWND_DESKTOP, hwndAboutFrame);
        headless::Key(VK_ENTER);
    });
    QuitFromMainWindow();
    EXPECT_EQ(RunProgram(), 0u);
    EXPECT_EQ(shown, IDW_ABOUT);
}

// With the focus on the client (no control of its own), F1 is help for the
// window itself: its extended help panel.
TEST_F(HelpRouting, ClientFocusShowsTheExtendedHelp) {
    EXPECT_EQ(PanelFor([] { WinSetFocus(HWND_DESKTOP, hwndMainClient); }, [] { headless::Key(VK_F1); }),
              IDW_MAIN);
}

// The Help button of a dialog walks from the dialog up: its own panel when
// the library has it, else the general help.
TEST_F(HelpRouting, DialogHelpButtons) {
    // Both outcomes in one table: the library has the panel of the delete dialog, but 10086 is
    // left out for the set-default dialog, which therefore ends at the general panel.
    struct {
        const char* keys;
        int panel;
    } cases[] = {{"fgd", IDW_DELENV}, {"fgs", IDH_GENERAL}};
    for (const auto& c : cases) {
        // Each round is a full run of the program, so the settings are written afresh. Entry pads
        // "DL" with 58 blanks to reach column 60 before the ">>".
        WriteSettings("      -1      -1  --\r\nRem\r\n" + Entry("DL", "/t/dl.BIN") + "\r\n");
        int shown = 0;
        headless::Step([&] { MenuKeys(c.keys); });
        headless::Step([] { PressButton("Help"); });
        headless::Step([&] {
            shown = ShownPanel();
            // One step serves both dialogs. In the second round hwndDelEnvFrame has to be null
            // again, or the wrong window would be activated and Cancel would not reach the open
            // dialog.
            HWND dialog = hwndDelEnvFrame ? hwndDelEnvFrame : hwndSetDefaultFrame;
            WinSetActiveWindow(HWND_DESKTOP, dialog);
            PressButton("Cancel");
        });
        QuitFromMainWindow();
        EXPECT_EQ(RunProgram(), 0u);
        EXPECT_EQ(shown, c.panel) << c.keys;
    }
}

TEST_F(HelpRouting, F1InACatalogueMessageBoxShowsItsRowsPanel) {
    int shown = 0;
    std::string box;
    // An empty clipboard is what makes the button answer with a message box instead of taking
    // text.
    headless::ClearClipboard();
    headless::Step([] { headless::ClickCentre(MainControl(IDC_GETCLIPBOARD)); });
    headless::Step([&] {
        box = ActiveBoxText();
        headless::Key(VK_F1);
    });
    headless::Step([&] {
        shown = ShownPanel();
        // The box is found among the desktop's children by its message number, which doubles as
        // its window id. It needs activating because help is in front by now.
        WinSetActiveWindow(HWND_DESKTOP, WinWindowFromID(HWND_DESKTOP, IDS_NOCLIPBOARDTEXT));
        headless::Key(VK_ENTER);
    });
    QuitFromMainWindow();
    EXPECT_EQ(RunProgram(), 0u);
    EXPECT_FALSE(box.empty());
    EXPECT_EQ(shown, IDH_GENERAL);
}

// F1 on a control whose panel the subtable names but the library lacks:
// the help manager says so in a box of its own, and shows no panel.
TEST_F(HelpRouting, APanelTheLibraryLacksIsSaidByTheHelpManager) {
    std::string text, title;
    int shown = -1;
    headless::Step([] { WinSetFocus(HWND_DESKTOP, MainControl(IDC_GETCLIPBOARD)); });
    headless::Step([] { headless::Key(VK_F1); });
    headless::Step([&] {
        text = ActiveBoxText();
        title = ActiveBoxTitle();
        headless::Key(VK_ENTER);
    });
    headless::Step([&] { shown = ShownPanel(); });
    QuitFromMainWindow();
    EXPECT_EQ(RunProgram(), 0u);
    EXPECT_EQ(text, "There is no help for this item: the help library Quilpost.Hlp has no panel 10024.");
    EXPECT_EQ(title, "QUILPOST");
    EXPECT_EQ(shown, 0);
}

TEST_F(HelpRouting, KeysHelpAsksTheWindowForItsPanel) {
    // F9 needs no particular focus, so the scene is an empty step.
    EXPECT_EQ(PanelFor([] {}, [] { headless::Key(VK_F9); }), IDH_KEYS);
}

// The three outcomes of creating the help instance.
TEST_F(HelpTest, CreatedWithTheLibraryHelpIsOnWithoutAWord) {
    UseLibrary(Panels(kPanels));
    // The "-" tells a step that did not run from one that found no box, which records an empty
    // text.
    std::string boxAtStart = "-";
    HWND instance = NULLHANDLE;
    headless::Step([&] {
        boxAtStart = WinQueryActiveWindow(HWND_DESKTOP) == hwndMainFrame ? "" : ActiveBoxText();
        instance = HelpInstance;
        headless::Key(VK_F4, KC_ALT);
    });
    EXPECT_EQ(RunProgram(), 0u);
    EXPECT_EQ(boxAtStart, "");
    EXPECT_NE(instance, NULLHANDLE);
}

TEST_F(HelpTest, RefusedOrWithoutALibraryTheProgramSaysSoAndRunsOn) {
    struct {
        const char* name;
        std::function<void(HelpTest*)> arrange;
        const char* text;
    } cases[] = {
        {"refused", [](HelpTest*) { pm::help::testing::RefuseNextInstance(); }, "Help Not Available"},
        {"missing", [](HelpTest* t) { t->UseNoLibrary(); }, "Help Terminated Due to Error"},
        {"unreadable", [](HelpTest* t) { t->UseLibrary(":h1 res=1.A\n:hp2.unclosed"); },
         "Help Terminated Due to Error"},
        {"sparse_64_GiB",
         [](HelpTest* t) {
             t->UseLibrary(":h1 res=1.A\n:p.x");
             ASSERT_EQ(truncate("help/Quilpost.Hlp", 64LL << 30), 0);
         },
         "Help Terminated Due to Error"},
    };
    for (const auto& c : cases) {
        c.arrange(this);
        std::string text, title;
        int shown = -1;
        headless::Step([&] {
            text = ActiveBoxText();
            title = ActiveBoxTitle();
            headless::Key(VK_ENTER);
        });
        headless::Step([] { headless::Key(VK_F2); });
        headless::Step([&] {
            shown = ShownPanel();
            headless::Key(VK_F4, KC_ALT);
        });
        EXPECT_EQ(RunProgram(), 0u) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(title, "Help Creation Error") << c.name;
        EXPECT_EQ(shown, 0) << c.name;
        EXPECT_EQ(pm::help::testing::InvalidDestroys(), 0) << c.name;
        pm::help::testing::SearchOnlyTheHelpPath(false);
    }
}

TEST_F(HelpTest, OutOfMemoryDropsHelpOnceAndExitDoesNotDestroyItAgain) {
    UseLibrary(Panels(kPanels));
    std::string text, title;
    // A non-null start value, so the later comparison with NULLHANDLE passes only if the step
    // really read HelpInstance.
    HWND after = (HWND)1;
    int shownLater = -1;
    headless::Step([] {
        // Armed inside a step, when the program is already up, so that creating the instance
        // succeeds and the failure falls on the first F2. That is why the title is "Help Error"
        // and not "Help Creation Error".
        pm::help::testing::FailNextAllocation();
        headless::Key(VK_F2);
    });
    headless::Step([&] {
        text = ActiveBoxText();
        title = ActiveBoxTitle();
        headless::Key(VK_ENTER);
    });
    headless::Step([&] {
        after = HelpInstance;
        headless::Key(VK_F2);
    });
    headless::Step([&] {
        // With help dropped, the second F2 must leave the main window active; another error box or
        // a help window would give 1.
        shownLater = WinQueryActiveWindow(HWND_DESKTOP) == hwndMainFrame ? 0 : 1;
        headless::Key(VK_F4, KC_ALT);
    });
    EXPECT_EQ(RunProgram(), 0u);
    EXPECT_EQ(text, "Help Terminated Due to Error");
    EXPECT_EQ(title, "Help Error");
    EXPECT_EQ(after, NULLHANDLE);
    EXPECT_EQ(shownLater, 0);
    EXPECT_EQ(pm::help::testing::InvalidDestroys(), 0);
}

// Without help, F1 is nothing: not the Print button's print, not Save
// changes' save, not Close's exit.
TEST_F(HelpTest, WithoutHelpF1DoesNothingOnPrintSaveChangesAndClose) {
    pm::help::testing::RefuseNextInstance();
    WriteSettings("      -1      -1  --\r\nRem\r\n" + Entry("DL", "/t/dl.BIN") + "\r\n");
    // Read before the run, as the reference for the copy taken after F1 on Save changes.
    std::string before = Settings(), afterSave;
    bool running = false;
    bool mainActive = false;
    headless::Step([] { headless::Key(VK_ENTER); });  // "Help Not Available"
    headless::Step([] {
        WinSetWindowText(MainControl(IDC_ADDRESS1), "Jane Doe");
        WinSetFocus(HWND_DESKTOP, MainControl(IDC_PRINT));
        headless::Key(VK_F1);
    });
    // If F1 had set off the Print button and a box had come up, that box would be active here
    // instead of the main window.
    headless::Step([&] { mainActive = WinQueryActiveWindow(HWND_DESKTOP) == hwndMainFrame; });
    headless::Step([] { headless::Key(VK_F10); });
    headless::Step([] { headless::Key(VK_DOWN); });
    headless::Step([] { headless::Key(VK_DOWN); });  // Save changes
    headless::Step([] { headless::Key(VK_F1); });
    headless::Step([&] {
        afterSave = Settings();
        // Without help, F1 leaves the menu open, so one Down moves from Save changes to Close.
        // With help, the same key ends the menu.
        headless::Key(VK_DOWN);  // Close
    });
    headless::Step([] { headless::Key(VK_F1); });
    // Two Escs back out of the pull-down and then the menu bar, so that Alt+F4 goes to the window.
    headless::Step([] { headless::Key(VK_ESC); });
    headless::Step([] { headless::Key(VK_ESC); });
    headless::Step([&] {
        // Has to be read while the program runs. Had F1 on Close ended it, this step would not be
        // reached and running would stay false.
        running = WinIsWindow(hab, hwndMainFrame);
        headless::Key(VK_F4, KC_ALT);
    });
    EXPECT_EQ(RunProgram(), 0u);
    EXPECT_TRUE(mainActive) << "F1 on Print showed something";
    EXPECT_EQ(afterSave, before) << "F1 on Save changes saved";
    EXPECT_TRUE(running) << "F1 on Close ended the program";
}

}  // namespace
}  // namespace qtest
