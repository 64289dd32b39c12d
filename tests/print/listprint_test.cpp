// Printing an address list with the whole program on a print server of its
// own: File > Print address list, its dialog, and "/L FILE" at start.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "app/quilpost.h"
#include "common/globals.h"
#include "ids.h"
#include "print_fixture.h"
#include "support/run_program.h"
#include "support/texts.h"

namespace ptest {
namespace {

// Runs the whole program on a headless desktop and compares the files its print jobs leave on a
// real server with the expected print data. A test writes its settings and address file, queues
// user actions with headless::Step, and only then calls Run, during which the steps are carried
// out in order. The steps therefore store what they see in the test's local variables, which are
// checked after Run returns. The progress watcher works through globals, so that a step can act in
// the middle of a print.
const char* kTemplate = "<aaa|aaa|aaa|aaa|aaa|aaa>";

// The CSV of n addresses and the print data each one gives on kTemplate.
struct AddressFile {
    std::string csv = "Name,Street,City,ZIP,Country\r\n";
    std::vector<std::string> printed;
};

// Builds the input and the expected output side by side, so the two must change together. For k =
// 1 the row "Person 1",1 (Main) St,Springfield,62701,USA gives <Person 1|1 (Main) St|Springfield,
// 62701|USA||>: four filled lines and two empty ones. The parentheses in the street must arrive
// unchanged, since this template is not PostScript.
AddressFile Addresses(int n) {
    AddressFile f;
    for (int k = 1; k <= n; k++) {
        std::string name = "Person " + std::to_string(k);
        std::string street = std::to_string(k) + " (Main) St";
        f.csv += "\"" + name + "\"," + street + ",Springfield,62" + std::to_string(700 + k) + ",USA\r\n";
        f.printed.push_back("<" + name + "|" + street + "|Springfield, 62" + std::to_string(700 + k) +
                            "|USA||>");
    }
    return f;
}

// The jobs of the server after sinceId, in order, once all have ended.
std::vector<std::string> PrintedSince(const PrintServer& server, int sinceId, size_t expected) {
    std::vector<std::string> files;
    // Up to 200 polls with 50 ms between them wait at least 10 s for a slow server. After that the
    // list is returned as it stands, so a missing job shows up as a failed comparison and not as a
    // hang.
    for (int poll = 0; poll < 200; poll++) {
        std::vector<Job> jobs = Jobs();
        std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
        // Each poll builds the list anew; otherwise a job seen in two polls would be in it twice.
        files.clear();
        bool ended = true;
        for (const Job& j : jobs) {
            if (j.id <= sinceId) continue;
            EXPECT_EQ(j.title, "QUILPOST PRINT");
            // A job counts as ended from state kJobStopped upwards and only once its output file
            // exists. After the first unfinished job, ended stays false for the rest of the pass,
            // so no later file is read and none can take an earlier one's place.
            ended &= j.state >= kJobStopped && std::filesystem::exists(server.JobFile(j.id));
            if (ended) files.push_back(ReadFile(server.JobFile(j.id)));
        }
        // More jobs than expected also end the wait, so that a surplus envelope is returned and
        // fails the caller's comparison.
        if (ended && files.size() >= expected) break;
        usleep(50 * 1000);
    }
    return files;
}

// Takes the elements from index from up to, but not including, index to; to must not exceed the
// size of v.
std::vector<std::string> Slice(const std::vector<std::string>& v, size_t from, size_t to) {
    return std::vector<std::string>(v.begin() + from, v.begin() + to);
}

// Watches the dialog's progress line: each text it is given goes to onProgress.
std::function<void(const std::string&)> onProgress;
// The procedure the progress control had before WatchProgress took its place; OpenList sets it.
PFNWP progressProc;
MRESULT EXPENTRY WatchProgress(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // The old procedure runs first, so that the query below reads the new text and not the one
    // before it.
    MRESULT r = progressProc(hwnd, msg, mp1, mp2);
    // An empty std::function throws when called, and between prints onProgress is often empty.
    if (msg == WM_SETWINDOWPARAMS && onProgress) {
        CHAR text[200] = "";
        WinQueryWindowText(hwnd, sizeof text, text);
        onProgress(text);
    }
    return r;
}

std::string Text(HWND hwnd) {
    CHAR text[300] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

// The window handle is read at each call, so this is of use only inside steps that run while the
// dialog is up.
HWND DialogControl(USHORT id) {
    return WinWindowFromID(hwndAddrListClient, id);
}

std::string ItemText(SHORT index) {
    CHAR text[300] = "";
    WinSendMsg(DialogControl(IDC_ADDRLISTBOX), LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof text),
               MPFROMP(text));
    return text;
}

int CheckedItems() {
    int n = 0;
    SHORT count = SHORT1FROMMR(WinSendMsg(DialogControl(IDC_ADDRLISTBOX), LM_QUERYITEMCOUNT, 0, 0));
    // The comparison adds 1 for each item whose text begins with a checked box.
    for (SHORT k = 0; k < count; k++) n += ItemText(k).rfind("[X]", 0) == 0;
    return n;
}

class ListPrintTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // One server serves the whole suite. Without cupsd the pointer stays null and SetUp skips
        // each test before using it.
        if (CupsdInstalled()) server_ = new PrintServer("raw");
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        PrintServer::Shared()->Use();
    }
    void SetUp() override {
        if (!CupsdInstalled()) GTEST_SKIP() << "cupsd is not installed: no print server to test with";
        ASSERT_TRUE(server_->Running()) << server_->Error();
        // Chosen again for each test, because a test may have started servers of its own.
        server_->Use();
        // Settings from the caller's environment must not pick another profile or printer; CUPS
        // takes its default destination from LPDEST or PRINTER.
        unsetenv("PM_PROFILE");
        unsetenv("LPDEST");
        unsetenv("PRINTER");
        headless::Use(1024, 768);
        char pattern[] = "/tmp/quilpost-listprint-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // Set only once the folder exists: TearDown takes an empty folder_ as the sign that there
        // is nothing to restore or remove.
        folder_ = pattern;
        previous_ = std::filesystem::current_path();
        // The tests use bare names such as T.BIN and club.csv, which now land in this folder.
        std::filesystem::current_path(folder_);
        WriteFile("T.BIN", kTemplate);
    }
    void TearDown() override {
        // The callbacks hold references to a finished test's local variables, so none may be left
        // for the next test.
        onProgress = nullptr;
        if (folder_.empty()) return;
        // The process leaves the folder before it is removed.
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // The settings with the envelope type "Test" on T.BIN, and "Other" on O.BIN when asked.
    void WriteSettings(const char* marker, bool other = false) {
        std::string entries;
        for (const char* name : {"Test", "Other"}) {
            if (!other && std::string(name) == "Other") break;
            std::string entry = name;
            entry.append(60 - entry.size(), ' ');
            entries += entry + ">>" + folder_ + "/" + name[0] + ".BIN\r\n";
        }
        WriteFile("QUILPOST.INI", std::string("     100     100  ") + marker + "\r\nR\r\n" + entries);
    }
    static ULONG Run(const std::vector<std::string>& args) { return pmtest::RunQuilpost(args); }
    // File > Print address list, the file typed into the file dialog; then
    // the dialog's progress line is watched.
    static void OpenList(const std::string& file) {
        headless::Step([] { pmtest::MenuKeys("fl"); });
        // The name is captured by value: the step runs after OpenList has returned, when a string
        // made from a literal argument is gone.
        headless::Step([file] {
            headless::Type(file.c_str());
            headless::Key(VK_NEWLINE);
        });
        headless::Step([] {
            ASSERT_TRUE(hwndAddrListFrame) << "the Print Address List dialog is not up";
            // The control exists only once the dialog is up. Doing this twice to one control would
            // make progressProc WatchProgress itself, which would then call itself without end.
            progressProc = WinSubclassWindow(DialogControl(IDC_ADDRLISTPROGRESS), WatchProgress);
        });
    }
    static void ClickPrint() {
        headless::Step([] { headless::ClickCentre(DialogControl(IDC_ADDRLISTPRINT)); });
    }
    // Cancel closes the dialog, then the program ends.
    static void CloseAndQuit() {
        headless::Step([] { headless::ClickCentre(DialogControl(IDC_ADDRLISTCANCEL)); });
        headless::Step([] { WinPostMsg(hwndMainClient, WM_QUIT, 0, 0); });
    }
    // The closing message: its text, then Enter.
    static void ReadResult(std::string* text) {
        headless::Step([text] {
            *text = pmtest::StaticTexts(WinQueryActiveWindow(HWND_DESKTOP));
            headless::Key(VK_NEWLINE);
        });
    }

    static PrintServer* server_;
    std::string folder_;
    std::filesystem::path previous_;
};

PrintServer* ListPrintTest::server_ = nullptr;

TEST_F(ListPrintTest, FortyAddressesAreFortyJobsOfExactlyThePrintData) {
    WriteSettings("--");
    AddressFile list = Addresses(40);
    WriteFile("club.csv", list.csv);
    // The server is shared by the suite, so jobs up to this number belong to earlier tests and are
    // left out.
    int since = LastJobId();
    std::string count, result;
    // Starts at -1 so that a step that never ran is not taken for a list with nothing checked.
    int checkedAfter = -1;
    std::vector<std::string> progress;
    OpenList("club.csv");
    headless::Step([&] {
        count = Text(DialogControl(IDC_ADDRLISTCOUNT));
        headless::SaveScreenshot(hwndAddrListFrame, QUILPOST_BINARY_DIR "/shots/print-addrlist.png");
        // Set in the same step as the click and before it, so that the very first progress text is
        // caught.
        onProgress = [&](const std::string& t) { progress.push_back(t); };
        headless::ClickCentre(DialogControl(IDC_ADDRLISTPRINT));
    });
    ReadResult(&result);
    headless::Step([&] {
        checkedAfter = CheckedItems();
        headless::SaveScreenshot(hwndAddrListFrame, QUILPOST_BINARY_DIR "/shots/print-addrlist-printed.png");
        EXPECT_NE(ItemText(39).find("[printed]"), std::string::npos) << ItemText(39);
    });
    CloseAndQuit();
    EXPECT_EQ(Run({}), 0u);
    EXPECT_EQ(count, "40 addresses, 40 checked");
    EXPECT_EQ(result, "40 envelopes printed.");
    EXPECT_EQ(checkedAfter, 0);
    // An assertion, because the lines below read elements 0 and 39.
    ASSERT_GE(progress.size(), 40u);
    EXPECT_EQ(progress[0], "Printing 1 of 40: Person 1");
    EXPECT_EQ(progress[39], "Printing 40 of 40: Person 40");
    EXPECT_EQ(PrintedSince(*server_, since, 40), list.printed);
}

// Of 12 addresses, 5 are printed before the stop and 7 stay checked for the second print. The job
// files of both prints together must equal the whole list in order, which shows that no envelope
// was lost or sent twice.
TEST_F(ListPrintTest, CancelStopsAfterTheEnvelopeUnderWayAndPrintAgainSendsTheRest) {
    WriteSettings("--");
    AddressFile list = Addresses(12);
    WriteFile("club.csv", list.csv);
    int since = LastJobId();
    std::string first, second;
    int checkedAfterCancel = -1;
    OpenList("club.csv");
    headless::Step([&] {
        // The click that comes while the fifth envelope is being printed
        // is taken before the sixth.
        onProgress = [](const std::string& t) {
            if (t.rfind("Printing 6 of", 0) == 0) headless::ClickCentre(DialogControl(IDC_ADDRLISTCANCEL));
        };
        headless::ClickCentre(DialogControl(IDC_ADDRLISTPRINT));
    });
    ReadResult(&first);
    headless::Step([&] {
        checkedAfterCancel = CheckedItems();
        // Without this the second print would stop itself too, since its text "Printing 6 of 7"
        // has the same beginning.
        onProgress = nullptr;
        headless::ClickCentre(DialogControl(IDC_ADDRLISTPRINT));
    });
    ReadResult(&second);
    CloseAndQuit();
    EXPECT_EQ(Run({}), 0u);
    EXPECT_EQ(first, "5 envelopes printed.\nThe print was stopped; the rest stay checked.");
    EXPECT_EQ(checkedAfterCancel, 7);
    EXPECT_EQ(second, "7 envelopes printed.");
    EXPECT_EQ(PrintedSince(*server_, since, 12), list.printed);
}

TEST_F(ListPrintTest, AServerThatStopsLeavesTheFailedOnesCheckedForTheNextPrint) {
    WriteSettings("--");
    AddressFile list = Addresses(8);
    WriteFile("club.csv", list.csv);
    // This server is stopped during the test, so it is not the suite's own. Use is not called: the
    // test relies on a new PrintServer becoming the one printed to.
    auto first = std::make_unique<PrintServer>("raw");
    ASSERT_TRUE(first->Running()) << first->Error();
    std::unique_ptr<PrintServer> second;
    std::string failed, again;
    std::vector<std::string> marks;
    OpenList("club.csv");
    headless::Step([&] {
        onProgress = [&](const std::string& t) {
            int status = 0;  // the server stops before the fourth
            if (t.rfind("Printing 4 of", 0) == 0)
                pmtest::detail::RunCommand(ScriptPath() + " stop '" + first->Dir() + "' 2>&1", &status);
        };
        headless::ClickCentre(DialogControl(IDC_ADDRLISTPRINT));
    });
    ReadResult(&failed);
    headless::Step([&] {
        for (SHORT k = 0; k < 8; k++) marks.push_back(ItemText(k).substr(0, 3));
        // The next print has five envelopes, and its "Printing 4 of 5" would run the stop command
        // again.
        onProgress = nullptr;
        second = std::make_unique<PrintServer>("raw");
        ASSERT_TRUE(second->Running()) << second->Error();
        headless::ClickCentre(DialogControl(IDC_ADDRLISTPRINT));
    });
    ReadResult(&again);
    CloseAndQuit();
    // Servers are stopped and started inside this run's steps, so it gets a higher limit; the
    // tests after it get 5000.
    headless::SetStuckTimeout(30000);
    EXPECT_EQ(Run({}), 0u);
    headless::SetStuckTimeout(5000);
    // Only the beginning is compared, up to the bracket that opens the reason. Three were sent
    // before the stop, which leaves 5 of the 8 as failed.
    EXPECT_EQ(failed.rfind("3 envelopes printed, 5 failed (", 0), 0u) << failed;
    EXPECT_EQ(marks, (std::vector<std::string>{"[  ", "[  ", "[  ", "[X]", "[X]", "[X]", "[X]", "[X]"}));
    EXPECT_EQ(again, "5 envelopes printed.");
    ASSERT_TRUE(second);
    // The second server is new, so all its jobs count, from 0 on. Indexes 3 to 7 are Person 4 to
    // Person 8, the ones that had stayed checked.
    EXPECT_EQ(PrintedSince(*second, 0, 5), Slice(list.printed, 3, 8));
    second.reset();
    server_->Use();
}

// Bob has no address and starts unchecked, so the count goes from 2 to 0 with Clear, 3 with All, 2
// with Enter, 3 with Space and 2 with Space again. Each count is read in the step after the
// action, once the program has handled the input. The type chosen in the dialog must apply to the
// print and the preview but not to the main window.
TEST_F(ListPrintTest, TheDialogChecksWhatIsToPrintOnTheTypeChosenThere) {
    WriteSettings("--", true);
    WriteFile("O.BIN", "[aaa aaa aaa aaa aaa aaa]");
    WriteFile("three.vcf",
              "BEGIN:VCARD\nVERSION:4.0\nFN:Ann\nADR:;;1 Elm St;Paris;;75001;FR\nEND:VCARD\n"
              "BEGIN:VCARD\nVERSION:4.0\nFN:Bob\nEMAIL:bob@example.com\nEND:VCARD\n"
              "BEGIN:VCARD\nVERSION:4.0\nFN:Cy\nADR:;;2 Oak Rd;Lyon;;69001;FR\nEND:VCARD\n");
    int since = LastJobId();
    std::vector<std::string> counts;
    std::string bob, bobAfter, result, previewTitle;
    SHORT mainType = -1;
    auto count = [&] { counts.push_back(Text(DialogControl(IDC_ADDRLISTCOUNT))); };
    OpenList("three.vcf");
    headless::Step([&] {
        count();
        bob = ItemText(1);
        headless::ClickCentre(DialogControl(IDC_ADDRLISTCLEAR));
    });
    headless::Step([&] {
        count();
        headless::ClickCentre(DialogControl(IDC_ADDRLISTALL));
    });
    headless::Step([&] {
        count();
        // Bob off again by the keyboard: down to him, Enter (which does not print).
        WinSetFocus(HWND_DESKTOP, DialogControl(IDC_ADDRLISTBOX));
        headless::Key(VK_DOWN);
        headless::Key(VK_NEWLINE);
    });
    headless::Step([&] {
        count();  // and on, and off, with Space
        headless::Key(VK_SPACE);
    });
    headless::Step([&] {
        count();
        headless::Key(VK_SPACE);
    });
    headless::Step([&] {
        count();
        bobAfter = ItemText(1);
        // Index 1 is "Other", the second entry that WriteSettings wrote, so the print uses O.BIN.
        WinSendMsg(DialogControl(IDC_ADDRLISTTYPE), LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
        headless::ClickCentre(DialogControl(IDC_ADDRLISTPRINT));
    });
    ReadResult(&result);
    headless::Step([&] {  // Cy, the highlighted one, on its envelope
        WinSendMsg(DialogControl(IDC_ADDRLISTBOX), LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
        headless::ClickCentre(DialogControl(IDC_ADDRLISTPREVIEW));
    });
    headless::Step([&] {
        // If no preview came up, the title stays empty and the check at the end fails, while the
        // later steps still close the program.
        previewTitle = hwndPreviewFrame ? Text(hwndPreviewFrame) : "";
        if (hwndPreviewFrame) headless::ClickCentre(WinWindowFromID(hwndPreviewClient, IDC_PREVIEWCLOSE));
    });
    headless::Step([&] {
        mainType = SHORT1FROMMR(
            WinSendDlgItemMsg(hwndMainClient, IDC_ENVTYPE, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
        headless::Key(VK_ESC);  // closes the dialog
    });
    headless::Step([] {
        EXPECT_FALSE(hwndAddrListFrame);
        WinPostMsg(hwndMainClient, WM_QUIT, 0, 0);
    });
    EXPECT_EQ(Run({}), 0u);
    EXPECT_EQ(counts, (std::vector<std::string>{"3 addresses, 2 checked", "3 addresses, 0 checked",
                                                "3 addresses, 3 checked", "3 addresses, 2 checked",
                                                "3 addresses, 3 checked", "3 addresses, 2 checked"}));
    EXPECT_EQ(bob, "[  ]  Bob  [no address]");  // shown, not checked at first
    EXPECT_EQ(bobAfter, "[  ]  Bob  [no address]");
    EXPECT_EQ(result, "2 envelopes printed.");
    EXPECT_EQ(mainType, 0);  // the main window keeps its own type
    EXPECT_EQ(previewTitle, "Preview - O.BIN");
    // The two spaces before the closing bracket come from the last two address lines, which are
    // empty. The French address puts the postcode before the town.
    EXPECT_EQ(PrintedSince(*server_, since, 2),
              (std::vector<std::string>{"[Ann 1 Elm St 75001 Paris FR  ]", "[Cy 2 Oak Rd 69001 Lyon FR  ]"}));
}

// No step posts a quit, so the run can end in the normal way only through Auto-Close. The British
// addresses have the postcode on a line of its own, which fills five of the six places.
TEST_F(ListPrintTest, SwitchPrintsTheWholeListThenAutoCloses) {
    WriteSettings("AC");
    WriteFile(
        "friends.vcf",
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Lee\r\nADR;TYPE=home:;;1 Elm St;York;;YO1 "
        "7HH;UK\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bo (Jr) Ray\r\nADR:;;2 Oak Rd;Leeds;;LS1 1AA;UK\r\nEND:VCARD\r\n");
    int since = LastJobId();
    // Nothing is scripted: the quit is queued before the loop starts.
    EXPECT_EQ(Run({"/L", "friends.vcf"}), 0u);
    EXPECT_EQ(PrintedSince(*server_, since, 2),
              (std::vector<std::string>{"<Ann Lee|1 Elm St|York|YO1 7HH|UK|>",
                                        "<Bo (Jr) Ray|2 Oak Rd|Leeds|LS1 1AA|UK|>"}));
}

TEST_F(ListPrintTest, SwitchWithAFileWithoutAddressesSaysSoAndPrintsNothing) {
    WriteSettings("AC");
    WriteFile("empty.csv", "\r\n\r\n");
    int since = LastJobId();
    std::vector<std::string> boxes;
    // The first file has only blank lines and the second is never created; each gets its own run
    // and its own two steps.
    for (const char* file : {"empty.csv", "missing.csv"}) {
        SCOPED_TRACE(file);
        headless::Step([&] {
            boxes.push_back(pmtest::StaticTexts(WinQueryActiveWindow(HWND_DESKTOP)));
            headless::Key(VK_NEWLINE);
        });
        // The quit is posted by a step, so the test does not depend on what Auto-Close does after
        // a failed print.
        headless::Step([] { WinPostMsg(hwndMainClient, WM_QUIT, 0, 0); });
        EXPECT_EQ(Run({"/L", file}), 0u);
    }
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "No envelope was printed from empty.csv:\nThe file holds no address.",
                         "No envelope was printed from missing.csv:\nThe file cannot be read: No "
                         "such file or directory."}));
    // The last job number is unchanged, so no job was even created.
    EXPECT_EQ(LastJobId(), since);
}

TEST_F(ListPrintTest, APrinterThatCannotBeFoundSaysWhyAndPrintsNothing) {
    WriteSettings("AC");
    WriteFile("club.csv", Addresses(2).csv);
    setenv("LPDEST", "nosuch", 1);
    int since = LastJobId();
    std::vector<std::string> boxes;
    // Two messages are answered, but only the last one's text is checked.
    for (int box = 0; box < 2; box++) {
        headless::Step([&] {
            boxes.push_back(pmtest::StaticTexts(WinQueryActiveWindow(HWND_DESKTOP)));
            headless::Key(VK_NEWLINE);
        });
    }
    headless::Step([] { WinPostMsg(hwndMainClient, WM_QUIT, 0, 0); });
    EXPECT_EQ(Run({"/L", "club.csv"}), 0u);
    // Removed only after the run, which needs it, and before the assertion below, which could
    // leave the test early.
    unsetenv("LPDEST");
    // Calling back on an empty vector is undefined, so the test stops here if no message was seen.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Printer Error\nThere is no such printer.");
    EXPECT_EQ(LastJobId(), since);
}

}  // namespace
}  // namespace ptest
