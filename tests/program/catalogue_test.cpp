// The message catalogue: alarm, style and text from the string table.
#include "fixture.h"

#include "ui/catalogue.h"

namespace qtest {
namespace {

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
        headless::Step([&] {
            text = ActiveBoxText();
            title = ActiveBoxTitle();
            PressButton(c.button);
        });
        EXPECT_EQ(ShowMessage(c.id), c.result);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(title, "QUILPOST");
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
