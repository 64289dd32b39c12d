// The standard Open dialog driven as a person does: keys and clicks through
// the queue while its own loop runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/places.h"
#include "os2.h"
#include "pmheadless.h"
#include "support/session.h"

namespace {

// These must equal the ids the dialog gives its controls, since the tests find each control in the
// client by WinWindowFromID.
enum : USHORT { kIdName = 260, kIdFolder = 263, kIdFolders = 265, kIdFiles = 267, kIdPlaces = 269 };

std::string Text(HWND hwnd) {
    CHAR text[CCHMAXPATH] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

// Reads the texts in list order, and an empty list gives an empty vector. The buffer is cleared on
// each pass, so an item whose text cannot be read comes out empty and does not repeat the one
// before.
std::vector<std::string> Items(HWND list) {
    std::vector<std::string> items;
    SHORT count = SHORT1FROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
    for (SHORT i = 0; i < count; ++i) {
        CHAR text[CCHMAXPATH] = "";
        WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
        items.push_back(text);
    }
    return items;
}

// An existing file is overwritten. The temporary stream closes at the end of the statement, so the
// file is complete when this returns.
void Touch(const std::string& path) {
    std::ofstream(path) << "aaa";
}

// A fresh folder, removed with what it holds at the end.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp writes the unique name over the X characters, so this has to be a writable array
        // and not a pointer to a literal. If it fails, path_ stays empty and the destructor
        // removes nothing.
        char pattern[] = "/tmp/filedlg-XXXXXX";
        if (mkdtemp(pattern)) path_ = pattern;
    }
    ~TempFolder() {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code error;
        if (!path_.empty()) std::filesystem::remove_all(path_, error);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure inside a helper ends just that helper. The wrapper makes SetUp stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(pmtest::OpenSession(&hab, &hmq));
        char here[CCHMAXPATH];
        ASSERT_TRUE(getcwd(here, sizeof here));
        oldCwd = here;
        // The dialog is started with a bare pattern, so the current folder decides what it lists.
        // Inside the fresh folder that is what the test itself has created.
        ASSERT_EQ(chdir(folder.Path().c_str()), 0);
        // An unset HOME leaves oldHome empty, which tells TearDown to unset the variable again.
        if (const char* home = std::getenv("HOME")) oldHome = home;
    }
    void TearDown() override {
        // The process leaves the folder here, before the folder member is destroyed and deletes
        // it.
        ASSERT_EQ(chdir(oldCwd.c_str()), 0);
        if (oldHome.empty())
            unsetenv("HOME");
        else
            setenv("HOME", oldHome.c_str(), 1);
        pmtest::CloseSession(hab, hmq);
    }

    // Runs the dialog with these steps (each gets its client); a last step cancels it.
    void Run(std::vector<std::function<void(HWND)>> steps, const char* start = "*.BIN") {
        // WinFileDlg does not return until the dialog closes, so all steps are queued before the
        // call. Client() is called when a step runs, because the dialog's window does not exist
        // yet at queueing time.
        for (auto& step : steps) headless::Step([step] { step(Client()); });
        headless::Step([] { headless::Key(VK_ESC); });
        FILEDLG fild = {};
        fild.cbSize = sizeof fild;
        fild.fl = FDS_OPEN_DIALOG | FDS_CENTER;
        fild.pszTitle = (PSZ) "Template File Name";
        std::snprintf(fild.szFullFile, sizeof fild.szFullFile, "%s", start);
        WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fild);
        // If the dialog closed early, the steps after that point would still be waiting, and their
        // checks would have been skipped unnoticed.
        EXPECT_EQ(headless::PendingSteps(), 0);
    }

    // Takes the client of the active frame, so it finds the dialog just while that is the active
    // window.
    static HWND Client() { return WinWindowFromID(WinQueryActiveWindow(HWND_DESKTOP), FID_CLIENT); }

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    TempFolder folder;
    std::string oldCwd, oldHome;
};

TEST_F(FileDialogTest, LabelMnemonicsMoveTheFocusToTheirControl) {
    struct Case {
        char mnemonic;
        USHORT control;
    } cases[] = {{'o', kIdFolders}, {'i', kIdFiles}, {'p', kIdPlaces}, {'f', kIdName}};
    std::vector<std::function<void(HWND)>> steps;
    // Each case takes two steps: one sends the key, the next looks at the focus. The key passes
    // through the queue and has not been handled yet while its own step runs.
    for (const Case& c : cases) {
        steps.push_back([c](HWND) { headless::Char(c.mnemonic, KC_ALT); });
        steps.push_back([c](HWND client) {
            // The focus may sit in a child window of the control, such as the entry field of a
            // combo box, so a child counts as well.
            HWND focus = WinQueryFocus(HWND_DESKTOP);
            HWND control = WinWindowFromID(client, c.control);
            EXPECT_TRUE(focus == control || WinIsChild(focus, control)) << "Alt+" << c.mnemonic;
        });
    }
    Run(steps);
}

TEST_F(FileDialogTest, ALongFolderShowsItsEndAfterDots) {
    std::string deep = folder.Path();
    for (const char* part :
         {"/a-rather-long-folder-name", "/and-another-long-one", "/templates-of-envelopes"}) {
        deep += part;
        ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    }
    ASSERT_EQ(chdir(deep.c_str()), 0);
    Run({[&](HWND client) {
             std::string shown = Text(WinWindowFromID(client, kIdFolder));
             // The check below subtracts 3 for the dots, so the text must be longer than that. If
             // 40 characters are shown, the last 37 of the real path must equal what follows the
             // dots.
             ASSERT_GT(shown.size(), 3u);
             EXPECT_EQ(shown.substr(0, 3), "...");
             EXPECT_EQ(deep.substr(deep.size() - (shown.size() - 3)), shown.substr(3));
             EXPECT_NE(shown.find("templates-of-envelopes"), std::string::npos);
             headless::SaveScreenshot(WinQueryWindow(client, QW_PARENT),
                                      pmtest::ShotPath("filedlg", "long").c_str());
         },
         [&](HWND) {
             // A folder typed as the name should open that folder and leave the dialog up, which
             // the next step confirms by reading the folder text.
             headless::Type("/");
             headless::Key(VK_NEWLINE);
         },
         [&](HWND client) { EXPECT_EQ(Text(WinWindowFromID(client, kIdFolder)), "/"); }});
}

TEST_F(FileDialogTest, TheLastRowOfAListIsWhollyVisibleAtTheEnd) {
    // Starting at 100 keeps the numbers at three digits, T100 to T139, so order by name is also
    // order by number.
    for (int i = 0; i < 40; ++i) Touch(folder.Path() + "/T" + std::to_string(100 + i) + ".BIN");
    // A constant with a constant initialiser can be read in the lambdas without being captured.
    const LONG item = 17;
    Run({[](HWND client) {
             WinSendMsg(WinWindowFromID(client, kIdFiles), LM_SETITEMHEIGHT, MPFROMLONG(item), 0);
             headless::Char('i', KC_ALT);
         },
         [](HWND) { headless::Key(VK_END); },
         [](HWND client) {
             HWND files = WinWindowFromID(client, kIdFiles);
             SHORT top = SHORT1FROMMR(WinSendMsg(files, LM_QUERYTOPINDEX, 0, 0));
             RECTL rcl;
             WinQueryWindowRect(files, &rcl);
             // The rows from the top one down to the last item lie above the
             // horizontal scroll bar and the border.
             LONG rows = 40 - top;
             LONG below = rcl.yTop - 2 - rows * item;
             EXPECT_GE(below, WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL) + 1) << "top " << top;
             headless::SaveScreenshot(WinQueryWindow(client, QW_PARENT),
                                      pmtest::ShotPath("filedlg", "end").c_str());
         }});
}

TEST_F(FileDialogTest, ControlsLieInsideTheClientSizedInDialogUnits) {
    Run({[](HWND client) {
        RECTL area;
        WinQueryWindowRect(client, &area);
        HPS hps = WinGetScreenPS(HWND_DESKTOP);
        FONTMETRICS fm = {};
        GpiQueryFontMetrics(hps, sizeof fm, &fm);
        WinReleasePS(hps);
        // Wider and higher than a fixed-pixel layout of the same font would need.
        EXPECT_GE(area.xRight, 50 * fm.lAveCharWidth);
        // Walks the client's children from the top of the z-order until no next sibling is left.
        // Their positions are relative to the client's lower left corner, so they compare directly
        // with its rectangle, and touching an edge is allowed.
        for (HWND c = WinQueryWindow(client, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) {
            SWP swp;
            WinQueryWindowPos(c, &swp);
            EXPECT_GE(swp.x, 0);
            EXPECT_GE(swp.y, 0);
            EXPECT_LE(swp.x + swp.cx, area.xRight);
            EXPECT_LE(swp.y + swp.cy, area.yTop);
        }
    }});
}

TEST_F(FileDialogTest, APlaceChosenFromTheListShowsThatFolder) {
    std::string home = folder.Path() + "/home";
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    Touch(home + "/MINE.BIN");
    Touch(folder.Path() + "/HERE.BIN");
    // Set before the dialog opens, so that its home entry leads to the test's folder. TearDown
    // puts the old value back.
    setenv("HOME", home.c_str(), 1);
    Run({[](HWND client) {
             EXPECT_EQ(Items(WinWindowFromID(client, kIdFiles)), std::vector<std::string>{"HERE.BIN"});
             std::vector<std::string> places = Items(WinWindowFromID(client, kIdPlaces));
             // Guards the indexing below. The root is looked for at the back, not at index 2,
             // because other places may stand between it and the home folder.
             ASSERT_GE(places.size(), 3u);
             EXPECT_EQ(places.front(), "Current folder");
             EXPECT_EQ(places[1], "Home folder");
             EXPECT_EQ(places.back(), "Root folder (/)");
             headless::Char('p', KC_ALT);
         },
         [](HWND) { headless::Key(VK_DOWN); },
         [](HWND client) {
             EXPECT_EQ(Items(WinWindowFromID(client, kIdFiles)), std::vector<std::string>{"MINE.BIN"});
             // Going back to the first row must bring back the folder the dialog started in,
             // although the home folder has been shown in between.
             headless::Key(VK_UP);
         },
         [](HWND client) {
             EXPECT_EQ(Items(WinWindowFromID(client, kIdFiles)), std::vector<std::string>{"HERE.BIN"});
         }});
}

TEST(SampleTemplates, AreFoundBesideTheProgramThenInstalledThenInTheDataFolders) {
    TempFolder root;
    std::string r = root.Path();
    auto folderAt = [](const std::string& path) { std::filesystem::create_directories(path); };
    folderAt(r + "/build/templates");
    folderAt(r + "/prefix/bin");
    folderAt(r + "/prefix/share/quilpost/templates");
    folderAt(r + "/data2/quilpost/templates");
    folderAt(r + "/bare/bin");
    // The first folder of this list, data1, is never created, so a search that reaches the list
    // has to go on to data2. With data1 as the only absolute entry, the expected result is an
    // empty string.
    std::string data = r + "/data1:" + r + "/data2";
    struct Case {
        std::string exeDir;
        std::string dataDirs;
        std::string expected;
    } cases[] = {
        {r + "/build", data, r + "/build/templates"},
        {r + "/prefix/bin", data, r + "/prefix/share/quilpost/templates"},
        {r + "/bare/bin", data, r + "/data2/quilpost/templates"},
        {r + "/bare/bin", "relative/quilpost:" + r + "/data1", ""},
        {"", data, r + "/data2/quilpost/templates"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pm::dialogs::SampleTemplatesFolder(c.exeDir, c.dataDirs.c_str()), c.expected) << c.exeDir;
}

}  // namespace
