// The message catalogue: alarm, style and text from the string table.
#include "common/catalogue.h"

#include "fixture.h"

namespace qtest {
namespace {

// One row drives one message box: the step presses `button`, and ShowMessage() must then return
// `result`. IDS_INIMISSING has two rows, so that each of its buttons is seen to give back its own
// id.
struct CatalogueCase {
    USHORT id;
    const char* text;
    ULONG alarm;
    const char* button;
    USHORT result;
};

TEST_F(MainWindowTest, CatalogueEntriesSoundTheirAlarmAndReturnTheButton) {
    Start(kPlainSettings);
    const CatalogueCase cases[] = {
        {IDS_NOCLIPBOARDTEXT, "Clipboard does not contain a valid format.", WA_ERROR, "OK", MBID_OK},
        {IDS_INIMISSING, "QUILPOST.INI not found.  \nCreate one now?", WA_WARNING, "~Yes", MBID_YES},
        {IDS_INIMISSING, "QUILPOST.INI not found.  \nCreate one now?", WA_WARNING, "~No", MBID_NO},
        {IDS_SAVECHANGESNOW, "Save changes now?", WA_NOTE, "~No", MBID_NO},
        {IDS_CANNOTREADFILE, "Can not read file.", WA_ERROR, "OK", MBID_OK},
        {IDS_NAMENEEDED, "Envelope Type Name is needed for this operation.", WA_ERROR, "OK", MBID_OK},
    };
    for (const CatalogueCase& c : cases) {
        SCOPED_TRACE(c.text);
        headless::ClearAlarms();
        std::string text, title;
        // Queued before ShowMessage(), which returns once the box is answered. The text and title
        // are read here because the box is gone afterwards.
        headless::Step([&] {
            text = ActiveBoxText();
            title = ActiveBoxTitle();
            PressButton(c.button);
        });
        EXPECT_EQ(ShowMessage(c.id), c.result);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(title, "QUILPOST");
        // Comparing the whole list makes a second alarm fail as well as a wrong one.
        EXPECT_EQ(headless::Alarms(), std::vector<ULONG>{c.alarm});
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hwndMainFrame);
    }
}

TEST_F(MainWindowTest, AnEntryWithoutItsPrefixShowsNothing) {
    Start(kPlainSettings);
    headless::ClearAlarms();
    EXPECT_EQ(ShowMessage(4242), 0);  // no such string: no colon
    EXPECT_TRUE(headless::Alarms().empty());
}

}  // namespace
}  // namespace qtest

namespace qtest {
namespace {

// Where `parses` is false the other expected values are fillers and are not compared.
struct EntryCase {
    const char* entry;
    bool parses;
    SHORT alarm;
    SHORT style;
    const char* text;
};

// The style runs from the colon to the first blank, and the text starts after that blank, so
// "02:16448" is rejected. In "02: 16448 Text" the style is empty and counts as 0, which leaves
// 16448 in the text. 77777 keeps its low 16 bits: 77777 - 65536 = 12241.
TEST(MessageEntry, SplitsAlarmStyleAndTextLikeAtoi) {
    const EntryCase cases[] = {
        {"01:16404 Save changes now?", true, 1, 16404, "Save changes now?"},
        {"-1:16416 Silent box", true, -1, 16416, "Silent box"},
        {"00:16404 Two\nlines", true, 0, 16404, "Two\nlines"},
        {"02: 16448 Text", true, 2, 0, "16448 Text"},  // a blank right after the colon: style 0
        {" +3:x12 y", true, 3, 0, "y"},
        {"77777:1 t", true, (SHORT)77777, 1, "t"},  // held as a 16-bit number
        {"no colon here", false, 0, 0, nullptr},
        {"02:16448", false, 0, 0, nullptr},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.entry);
        char entry[256];
        std::snprintf(entry, sizeof entry, "%s", c.entry);
        SHORT alarm = 0, style = 0;
        const char* text = nullptr;
        ASSERT_EQ(ParseMessageEntry(entry, &alarm, &style, &text), (BOOL)c.parses);
        if (!c.parses) continue;
        EXPECT_EQ(alarm, c.alarm);
        EXPECT_EQ(style, c.style);
        EXPECT_STREQ(text, c.text);
    }
}

TEST_F(MainWindowTest, AMessageShownWhileADialogRunsIsOwnedByTheDialog) {
    Start("      -1      -1  --\r\nRem\r\n" + Entry("A", "/a.BIN") + "\r\n");
    HWND owner = NULLHANDLE, dialog = NULLHANDLE;
    MenuKeys("fgs");
    headless::Step([] { PressButton("OK"); });  // nothing selected: the question comes all the same
    // Runs with the question on top of the dialog. Both handles are taken before the answer,
    // because the main window is active again at the end.
    headless::Step([&] {
        dialog = hwndSetDefaultFrame;
        owner = WinQueryWindow(WinQueryActiveWindow(HWND_DESKTOP), QW_OWNER);
        PressButton("~No");
    });
    RunLoopUntilStepsAreDone();
    // Without this check two null handles would compare equal and the test would pass.
    EXPECT_TRUE(dialog);
    EXPECT_EQ(owner, dialog);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hwndMainFrame);
}

}  // namespace
}  // namespace qtest
