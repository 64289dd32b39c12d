// The envelope type list and its dialogs.
#include "settings/envtypes.h"

#include <cairo.h>

#include <map>
#include <tuple>

#include "common/dialog.h"
#include "fixture.h"
#include "settings/dialogs.h"
#include "settings/settingsfile.h"

namespace qtest {
namespace {

// These texts serve both as lines of the settings file and as items of the list. "Com 10" has 6
// characters, so Entry adds 54 blanks and ">>" starts at offset 60.
const std::string kCom10 = Entry("Com 10", "/t/us10.BIN");
const std::string kDL = Entry("DL", "/t/dl.BIN");
const std::string kC5 = Entry("C5", "/t/c5.BIN");

// Two lines come before the types: the numbers with their flags, and the reminder text. The order
// of the entries is the order of the list, and the first one is selected after a start.
std::string ThreeTypes() {
    return "      -1      -1  --\r\nRem\r\n" + kCom10 + "\r\n" + kDL + "\r\n" + kC5 + "\r\n";
}

// Builds the Add dialog without running it, fills its fields, adds.
void AddThroughTheDialog(const std::string& name, const std::string& path) {
    static const DIALOGSPEC spec = {"AddEnv", FNWPADDENV, IDW_ADDENV, &hwndAddEnvFrame, &hwndAddEnvClient};
    RegisterWindowClass(spec.className, spec.windowProc);
    HWND frame = CreateFromTemplate(IDW_ADDENV, NULLHANDLE, HWND_DESKTOP, HWND_DESKTOP, 0);
    ASSERT_TRUE(frame);
    // hwndAddEnvClient can be used only from here on: creating the dialog sets it, and nothing in
    // this helper does.
    WinSetWindowText(WinWindowFromID(hwndAddEnvClient, IDC_ADDENVNAME), name.c_str());
    WinSetWindowText(WinWindowFromID(hwndAddEnvClient, IDC_ADDENVPATH), path.c_str());
    AddEnvelopeType(hwndAddEnvClient);
    WinDestroyWindow(frame);
}

TEST_F(MainWindowTest, AddingToAnEmptyListSelectsTheNewTypeAndAsksToSave) {
    Start(kPlainSettings);
    std::string question;
    AnswerBox("~Yes", &question);
    AddThroughTheDialog("Com 10", "/t/us10.BIN");
    EXPECT_EQ(question, "Save changes now?");
    EXPECT_EQ(EnvelopeTypes(), std::vector<std::string>{kCom10});
    EXPECT_EQ(SelectedType(), 0);
    // Answering Yes saves at once, so the flag is down again and the file already holds the new
    // entry.
    EXPECT_FALSE(SettingsDirty);
    EXPECT_EQ(ReadFile("QUILPOST.INI"),
              "      -1      -1  --\r\nEnvelope goes flap down and to the left\r\n" + kCom10 + "\r\n");
    CHAR path[CCHMAXPATH];
    ASSERT_TRUE(QueryTemplatePath(path));
    EXPECT_STREQ(path, "/t/us10.BIN");
}

TEST_F(MainWindowTest, AddingToAListKeepsTheSelectionAndNoLeavesTheChangePending) {
    Start(ThreeTypes());
    // The second type is selected, so that keeping the selection can be told from falling back to
    // the first type or jumping to the new one.
    WinSendMsg(MainControl(IDC_ENVTYPE), LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    AnswerBox("~No");
    AddThroughTheDialog("A name of thirty-two characters!", "/with blanks/in a path.BIN");
    std::vector<std::string> types = EnvelopeTypes();
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types[3], Entry("A name of thirty-two characters!", "/with blanks/in a path.BIN"));
    // The name has 32 characters and gets 28 blanks, so the separator stands at offset 60 as it
    // does for a short name.
    EXPECT_EQ(types[3].find(">>"), 60u);
    EXPECT_EQ(SelectedType(), 1);
    EXPECT_TRUE(SettingsDirty);
    // After No the list has four types while the file still has the three it started with.
    EXPECT_EQ(ReadFile("QUILPOST.INI"), ThreeTypes());
}

TEST_F(MainWindowTest, AddingRefusesAnEmptyNameAndANameWithTheSeparator) {
    Start(kPlainSettings);
    std::string empty, marker;
    AnswerBox("OK", &empty);
    AddThroughTheDialog("", "/t/x.BIN");
    AnswerBox("OK", &marker);
    // The separator ends the name within an entry, so a name that contains it would leave unclear
    // where the path begins.
    AddThroughTheDialog("a>>b", "/t/x.BIN");
    EXPECT_EQ(empty, "Envelope Type Name is needed for this operation.");
    EXPECT_EQ(marker, "The name of an envelope type may not contain \">>\".");
    EXPECT_TRUE(EnvelopeTypes().empty());
    EXPECT_FALSE(SettingsDirty);
}

// A list that holds all it can takes no more: the Add says so, and
// nothing is marked or asked.
TEST_F(MainWindowTest, AddingToAFullListIsRefusedWithAMessage) {
    std::string file = "      -1      -1  --\r\nRem\r\n";
    for (int i = 0; i < 65532; i++)
        file += Entry("T" + std::to_string(i), "/t/" + std::to_string(i)) + "\r\n";
    Start(file);
    std::string said;
    AnswerBox("OK", &said);
    AddThroughTheDialog("One more", "/t/more.BIN");
    EXPECT_EQ(
        said,
        "The list of envelope types is full: it holds 65532 of them.\nDelete one before adding another.");
    // The count is asked for directly, not through EnvelopeTypes, whose SHORT counter would turn
    // 65532 into -4 and return no items.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(MainControl(IDC_ENVTYPE), LM_QUERYITEMCOUNT, 0, 0)), 65532);
    EXPECT_FALSE(SettingsDirty);
    // Saving afterwards shows that the refused entry left no trace and that a full list is written
    // back unchanged.
    SaveSettings();
    EXPECT_EQ(ReadFile("QUILPOST.INI"), file);
}

TEST_F(MainWindowTest, ALongPathPassesEveryOperationWhole) {
    Start(kPlainSettings);
    // The slash and CCHMAXPATH - 2 letters make CCHMAXPATH - 1 characters, which with the
    // terminating null exactly fill the buffer below.
    std::string longPath = "/" + std::string(CCHMAXPATH - 2, 'p');
    AnswerBox("~Yes");
    AddThroughTheDialog("Long", longPath);
    CHAR path[CCHMAXPATH];
    ASSERT_TRUE(QueryTemplatePath(path));
    EXPECT_EQ(std::string(path), longPath);
    // Searching for the path together with its line end also catches a path that was cut or had
    // something appended.
    EXPECT_NE(ReadFile("QUILPOST.INI").find(longPath + "\r\n"), std::string::npos);
}

TEST_F(MainWindowTest, DeleteDialogDeletesTheSelectedTypeAndItsEnterCancels) {
    Start(ThreeTypes());
    // The dialog is opened twice: the first time Enter cancels it, the second time a type is
    // really deleted. The steps are queued here and run in RunLoopUntilStepsAreDone, so their
    // order must follow the order in which the windows appear.
    MenuKeys("fgd");
    headless::Step([] {
        ASSERT_TRUE(hwndDelEnvFrame);
        EXPECT_EQ(WindowText(hwndDelEnvFrame), "Delete Envelope Type");
        HWND list = WinWindowFromID(hwndDelEnvClient, IDC_DELENVLIST);
        EXPECT_EQ(SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)), 3);
        // SHORT1FROMMR gives an unsigned value, so "no selection" arrives as 65535; the cast turns
        // it into -1, which is LIT_NONE.
        EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)),
                  LIT_NONE);
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), list);
        headless::Key(VK_NEWLINE);  // the default button is Cancel
    });
    headless::Step([] {
        EXPECT_FALSE(hwndDelEnvFrame);
        MenuKeys("fgd");
    });
    headless::Step([] {
        HWND list = WinWindowFromID(hwndDelEnvClient, IDC_DELENVLIST);
        WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
        PressButton("~Delete");
    });
    // The save question comes up after Delete is pressed, so its answer is queued between that
    // step and the check that the dialog has gone.
    AnswerBox("~No");
    headless::Step([] { EXPECT_FALSE(hwndDelEnvFrame); });
    RunLoopUntilStepsAreDone();
    EXPECT_EQ(EnvelopeTypes(), (std::vector<std::string>{kDL, kC5}));
    EXPECT_EQ(SelectedType(), 0) << "the former second type is the default and current one";
    EXPECT_TRUE(SettingsDirty);
}

TEST_F(MainWindowTest, SetDefaultMovesTheChosenTypeToTheTopAndOkIsTheDefaultButton) {
    Start(ThreeTypes());
    MenuKeys("fgs");
    headless::Step([] {
        ASSERT_TRUE(hwndSetDefaultFrame);
        HWND list = WinWindowFromID(hwndSetDefaultClient, IDC_SETDEFAULTLIST);
        WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
        headless::Key(VK_NEWLINE);
    });
    AnswerBox("~Yes");
    RunLoopUntilStepsAreDone();
    // Index 2, C5, moves to the front, and the other two keep their order behind it. It is the
    // position in the list that makes a type the default.
    EXPECT_EQ(EnvelopeTypes(), (std::vector<std::string>{kC5, kCom10, kDL}));
    EXPECT_EQ(SelectedType(), 0);
    EXPECT_FALSE(SettingsDirty);
    EXPECT_EQ(ReadFile("QUILPOST.INI"),
              "      -1      -1  --\r\nRem\r\n" + kC5 + "\r\n" + kCom10 + "\r\n" + kDL + "\r\n");
}

TEST_F(MainWindowTest, SetDefaultWithNothingSelectedStillMarksAndAsks) {
    Start(ThreeTypes());
    RegisterWindowClass("SetDefault", FNWPSETDEFAULT);
    HWND frame = CreateFromTemplate(IDW_SETDEFAULT, NULLHANDLE, HWND_DESKTOP, HWND_DESKTOP, 0);
    ASSERT_TRUE(frame);
    std::string question;
    AnswerBox("~No", &question);
    // Called with no item selected in the dialog's list. The order stays as it was, yet the
    // settings are marked as changed and the question is asked.
    SetDefaultEnvelopeType(hwndSetDefaultClient);
    WinDestroyWindow(frame);
    EXPECT_EQ(question, "Save changes now?");
    EXPECT_EQ(EnvelopeTypes(), (std::vector<std::string>{kCom10, kDL, kC5}));
    EXPECT_TRUE(SettingsDirty);
}

TEST_F(MainWindowTest, DeletingTheOnlyTypeLeavesNothingToPrint) {
    Start("      -1      -1  --\r\nRem\r\n" + kCom10 + "\r\n");
    RegisterWindowClass("DelEnv", FNWPDELENV);
    HWND frame = CreateFromTemplate(IDW_DELENV, NULLHANDLE, HWND_DESKTOP, HWND_DESKTOP, 0);
    ASSERT_TRUE(frame);
    WinShowWindow(hwndDelEnvClient, TRUE);
    WinSendMsg(WinWindowFromID(hwndDelEnvClient, IDC_DELENVLIST), LM_SELECTITEM, MPFROMSHORT(0),
               MPFROMSHORT(TRUE));
    AnswerBox("~No");
    DeleteEnvelopeType(hwndDelEnvClient);
    WinDestroyWindow(frame);
    EXPECT_TRUE(EnvelopeTypes().empty());
    // With the last entry gone there is no selection to fall back on, and so QueryTemplatePath has
    // no path to give.
    EXPECT_EQ(SelectedType(), LIT_NONE);
    CHAR path[CCHMAXPATH];
    EXPECT_FALSE(QueryTemplatePath(path));
}

// A template path is given whole or not at all: cut to its room it would
// name another file. A hand-edited name longer than its block still works.
TEST_F(MainWindowTest, ATemplatePathIsGivenWholeOrNotAtAll) {
    // A slash and CCHMAXPATH - 1 letters fill the whole buffer and leave no room for the null, so
    // that path is refused; one letter less fits. The text "fits" merely marks the case as one
    // that succeeds: the expected path is taken from the entry itself.
    const struct {
        std::string entry;
        const char* path;  // nullptr: none given
    } cases[] = {
        {std::string(120, 'N') + ">>/t/long-name.BIN", "/t/long-name.BIN"},
        {"Name>>/" + std::string(CCHMAXPATH - 1, 'p'), nullptr},
        {"Name>>/" + std::string(CCHMAXPATH - 2, 'p'), "fits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.size());
        // The entries are written without Entry's padding, so the path has to be found by its
        // separator, not by a fixed offset.
        Start("      -1      -1  --\r\nRem\r\n" + c.entry + "\r\n");
        CHAR path[CCHMAXPATH];
        std::string said;
        if (!c.path) AnswerBox("OK", &said);  // the print says why it stops
        BOOL given = QueryTemplatePath(path);
        EXPECT_EQ(given != FALSE, c.path != nullptr);
        EXPECT_EQ(said, c.path ? "" : "Error on File Open");
        if (given) {
            EXPECT_EQ(std::string(path), c.entry.substr(c.entry.find(">>") + 2));
        }
        // Ends this case by hand and prepares a new folder for the next. After the last round the
        // framework's own TearDown finds started_ false and has just the folder to remove.
        TearDown();
        SetUp();
    }
}

TEST_F(MainWindowTest, ChoosingAnotherTypeIsNoChange) {
    Start(ThreeTypes());
    HWND box = MainControl(IDC_ENVTYPE);
    WinSetFocus(HWND_DESKTOP, box);
    // Down changes the selection without dropping the list. The path to print follows it at once,
    // but there is nothing to save.
    headless::Key(VK_DOWN);
    Pump();
    EXPECT_EQ(SelectedType(), 1);
    EXPECT_FALSE(SettingsDirty);
    CHAR path[CCHMAXPATH];
    ASSERT_TRUE(QueryTemplatePath(path));
    EXPECT_STREQ(path, "/t/dl.BIN");
}

}  // namespace
}  // namespace qtest

namespace qtest {
namespace {

TEST_F(MainWindowTest, ADoubleClickOnADroppedItemChoosesItAndLeavesTheMainWindowActive) {
    Start(ThreeTypes());
    HWND box = MainControl(IDC_ENVTYPE);
    headless::ClickCentre(box);
    Pump();
    ASSERT_TRUE(LONGFROMMR(WinSendMsg(box, CBM_ISLISTSHOWING, 0, 0)));
    // The dropped list: the visible top-level window the combo box owns.
    HWND list = NULLHANDLE;
    // The dropped list is a window on the desktop, not a child of the combo box, so it is found
    // through its owner. The enumeration handle must be given back with WinEndEnumWindows.
    HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
    for (HWND w; (w = WinGetNextWindow(e));)
        if (WinQueryWindow(w, QW_OWNER) == box && WinIsWindowVisible(w)) list = w;
    WinEndEnumWindows(e);
    ASSERT_TRUE(list);
    RECTL rc;
    WinQueryWindowRect(list, &rc);
    // Window coordinates start at the bottom left, so yTop is the height of the list and yTop - 30
    // lies 30 pixels below its upper edge.
    headless::DoubleClick(list, 20, rc.yTop - 30);  // the second item
    Pump();
    EXPECT_EQ(SelectedType(), 1);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hwndMainFrame);
    headless::Key(VK_DOWN);
    Pump();
    EXPECT_EQ(SelectedType(), 2) << "the keyboard still reaches the combo box";
}

}  // namespace
}  // namespace qtest

namespace qtest {
namespace {

// Deleting a type that is not the current one keeps the first type selected,
// and the Envelope Type box shows it: what is shown is what Print uses.
TEST_F(MainWindowTest, DeletingAnotherTypeKeepsTheCurrentOneShown) {
    // Deleting index 1 or 2 leaves Com 10 in front; deleting index 0 brings DL there. In each case
    // the first remaining type must be the selected one.
    for (SHORT deleted : {1, 2, 0}) {
        SCOPED_TRACE(deleted);
        Start(ThreeTypes());
        RegisterWindowClass("DelEnv", FNWPDELENV);
        HWND frame = CreateFromTemplate(IDW_DELENV, NULLHANDLE, HWND_DESKTOP, HWND_DESKTOP, 0);
        ASSERT_TRUE(frame);
        WinShowWindow(hwndDelEnvClient, TRUE);
        WinSendMsg(WinWindowFromID(hwndDelEnvClient, IDC_DELENVLIST), LM_SELECTITEM, MPFROMSHORT(deleted),
                   MPFROMSHORT(TRUE));
        AnswerBox("~No");
        DeleteEnvelopeType(hwndDelEnvClient);
        WinDestroyWindow(frame);
        ASSERT_EQ(SelectedType(), 0);
        // The index alone could be right while the field still showed an old text, so the text
        // shown is compared too.
        EXPECT_EQ(WindowText(MainControl(IDC_ENVTYPE)), EnvelopeTypes()[0]);
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace qtest

namespace qtest {
namespace {

// The first and last columns of a window's picture that hold anything but
// its most common colour, inside its 2-pixel border and left of skipRight
// pixels at its right: where its text has ink.
std::pair<int, int> InkColumns(HWND hwnd, int skipRight = 0) {
    std::string png = "ink.png";
    if (!headless::SaveScreenshot(hwnd, png.c_str())) return {-1, -1};
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    int cx = cairo_image_surface_get_width(s), cy = cairo_image_surface_get_height(s);
    auto at = [&](int x, int y) {
        // Rows lie stride bytes apart, which may be more than the width needs. The mask drops the
        // top byte, which holds no colour.
        const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
    };
    std::map<std::uint32_t, int> counts;
    for (int y = 2; y < cy - 2; ++y)
        for (int x = 2; x < cx - 2 - skipRight; ++x) ++counts[at(x, y)];
    std::uint32_t background = 0;
    int most = 0;
    for (auto [colour, n] : counts)
        if (n > most) std::tie(background, most) = std::tie(colour, n);
    std::pair<int, int> ink{-1, -1};
    // Columns are walked from left to right, so the first hit fixes the left edge and each later
    // one moves the right edge. Ink in columns 5, 6 and 9 gives {5, 9}.
    for (int x = 2; x < cx - 2 - skipRight; ++x)
        for (int y = 2; y < cy - 2; ++y)
            if (at(x, y) != background) {
                if (ink.first < 0) ink.first = x;
                ink.second = x;
            }
    cairo_surface_destroy(s);
    return ink;
}

// TXTBOX_CONCAT is the point where a following string would start, so its x is the full advance of
// the text, including any blank space after the last letter.
LONG TextWidthIn(HWND hwnd, const std::string& text) {
    HPS hps = WinGetPS(hwnd);
    POINTL box[TXTBOX_COUNT] = {};
    GpiQueryTextBox(hps, LONG(text.size()), text.c_str(), TXTBOX_COUNT, box);
    WinReleasePS(hps);
    return box[TXTBOX_CONCAT].x;
}

// A name as long as a type's may be is shown whole where a person picks it,
// in the Envelope Type field and in the Set Default list: its ink is as wide
// as the name. The sample type's name and typical 32-character names, each
// ending in a bracket, so that a cut shows.
TEST_F(ProgramTest, TypeNamesOfFullLengthAreShownWhole) {
    for (const std::string name : {"US #10 envelope (PostScript)", "Commercial #10 (4 1/8 x 9 1/2in)",
                                   "A name of thirty-two characters!"}) {
        SCOPED_TRACE(name);
        std::string entry = Entry(name, "/t/x.BIN");
        // The file has to be there before RunProgram, which also runs the steps queued below. As
        // it is called within the same round, the locals captured by reference are still valid.
        WriteSettings("      -1      -1  --\r\nRem\r\n" + entry + "\r\n");
        headless::Step([&] {
            HWND field = FindDescendant(MainControl(IDC_ENVTYPE), entry);
            ASSERT_TRUE(field);
            auto [left, right] = InkColumns(field);
            // The ink covers right - left + 1 columns, and one more is allowed for blank space at
            // the ends of the name. Ink from 4 to 203 is 200 columns and passes for a text up to
            // 201 wide.
            EXPECT_GE(right - left + 2, TextWidthIn(field, name)) << "Envelope Type field";
            MenuKeys("fgs");
        });
        // A focus frame would count as ink and make a cut name look wide enough.
        headless::Step([] { headless::Key(VK_TAB); });  // the list shows no focus frame
        headless::Step([&] {
            HWND client = WinWindowFromID(WinQueryActiveWindow(HWND_DESKTOP), FID_CLIENT);
            HWND list = WinWindowFromID(client, IDC_SETDEFAULTLIST);
            ASSERT_TRUE(list);
            SWP bar = {};
            // The list's topmost child is taken as its scroll bar, and its width is left out at
            // the right, since its drawing would count as ink too.
            WinQueryWindowPos(WinQueryWindow(list, QW_TOP), &bar);
            auto [left, right] = InkColumns(list, bar.cx);
            EXPECT_GE(right - left + 2, TextWidthIn(list, name)) << "Set Default list";
            PressButton("Cancel");
        });
        // Queued last, so that the main window closes after the dialog has been cancelled and
        // RunProgram can return.
        CloseWithAltF4();
        EXPECT_EQ(RunProgram(), 0u);
    }
}

}  // namespace
}  // namespace qtest
