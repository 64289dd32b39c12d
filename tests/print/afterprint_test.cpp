// The whole program with a real print server: "/C" at start and the two
// after-printing options.
#include <unistd.h>

#include <filesystem>

#include "app/quilpost.h"
#include "ids.h"
#include "print_fixture.h"
#include "support/run_program.h"

namespace ptest {
namespace {

// Six markers, one for each address field. The brackets and bars stay in the output, so an empty
// field still shows in the bytes compared.
const char* kTemplate = "<aaa|aaa|aaa|aaa|aaa|aaa>";

class ProgramPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CupsdInstalled()) GTEST_SKIP() << "cupsd is not installed: no print server to test with";
        // The server is shared between tests and not stopped in TearDown, so jobs of earlier tests
        // may still be on it.
        server_ = PrintServer::Shared();
        ASSERT_TRUE(server_->Running()) << server_->Error();
        server_->Use();
        ASSERT_TRUE(server_->SetDefault("raw"));
        unsetenv("PM_PROFILE");
        // CUPS takes LPDEST and PRINTER before the server's default, and either would lead the job
        // away from "raw".
        unsetenv("LPDEST");
        unsetenv("PRINTER");
        headless::Use(1024, 768);
        // mkdtemp writes the final name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/quilpost-afterprint-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        IsolateLpoptions(folder_);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        // A relative name, so it must come after the change of folder; the settings later point to
        // this file by its full path.
        WriteFile("T.BIN", kTemplate);
    }
    void TearDown() override {
        // The folder is empty when SetUp skipped or failed before making it, and then there is
        // nothing to restore.
        if (folder_.empty()) return;
        RestoreLpoptions();
        // Leaves the folder before it is deleted.
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    void WriteSettings(const char* marker) {
        std::string entry = "Test";
        // Pads the name to 60 columns: "Test" gets 56 spaces, and ">>" with the template's path
        // follows at offset 60.
        entry.append(60 - entry.size(), ' ');
        entry += ">>" + folder_ + "/T.BIN";
        WriteFile("QUILPOST.INI", std::string("     100     100  ") + marker + "\r\nR\r\n" + entry + "\r\n");
    }
    static ULONG Run(const std::vector<std::string>& args) { return pmtest::RunQuilpost(args); }
    // Looks only at jobs after the given id, so that id has to be taken before Run.
    bool Printed(int since, const std::string& bytes) {
        Job job;
        return FindPrintedJob(*server_, since, bytes, &job);
    }

    PrintServer* server_ = nullptr;
    std::string folder_;
    std::filesystem::path previous_;
};

TEST_F(ProgramPrintTest, SwitchWithAutoClosePrintsTheClipboardAddressAndEnds) {
    WriteSettings("AC");
    headless::SetClipboardText("Ann Smith\r\n12 Main St\r\nSpringfield");
    int since = LastJobId();
    // Nothing is scripted: the quit is queued before the loop starts.
    EXPECT_EQ(Run({"/C"}), 0u);
    // Three clipboard lines fill the first three fields, and the other three markers become empty.
    EXPECT_TRUE(Printed(since, "<Ann Smith|12 Main St|Springfield|||>"));
    EXPECT_NE(ReadFile("QUILPOST.INI").find("AC"), std::string::npos);
}

TEST_F(ProgramPrintTest, SwitchWithAutoMinimizeShowsTheWindowMinimized) {
    WriteSettings("AI");
    headless::SetClipboardText("Bob");
    int since = LastJobId();
    bool minimized = false, visible = false;
    // Steps are queued before Run, which returns only when the program has ended. Minimizing does
    // not end it, so the step itself has to post the quit.
    headless::Step([&] {
        minimized = WinQueryWindowULong(hwndMainFrame, QWL_STYLE) & WS_MINIMIZED;
        visible = WinIsWindowVisible(hwndMainFrame);
        WinPostMsg(hwndMainClient, WM_QUIT, 0, 0);
    });
    EXPECT_EQ(Run({"x/Cx"}), 0u);  // "/C" anywhere in the first argument
    EXPECT_TRUE(minimized);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(Printed(since, "<Bob|||||>"));
}

TEST_F(ProgramPrintTest, BothOptionsMinimizeAndKeepTheProgramRunning) {
    WriteSettings("AIAC");
    int since = LastJobId();
    bool minimized = false;
    headless::Step([&] {
        WinSetWindowText(WinWindowFromID(hwndMainClient, IDC_ADDRESS1), "Cy");
        headless::ClickCentre(WinWindowFromID(hwndMainClient, IDC_PRINT));
    });
    // A separate step, so it looks at the window after the click has been handled. Had the program
    // closed instead, this step would not set the flag.
    headless::Step([&] {
        minimized = WinQueryWindowULong(hwndMainFrame, QWL_STYLE) & WS_MINIMIZED;
        WinPostMsg(hwndMainClient, WM_QUIT, 0, 0);
    });
    EXPECT_EQ(Run({}), 0u);
    EXPECT_TRUE(minimized);
    EXPECT_TRUE(Printed(since, "<Cy|||||>"));
}

TEST_F(ProgramPrintTest, AFailedPrintLeavesTheWindowAsItWas) {
    WriteSettings("AC");
    // One marker in place of six makes the template unusable, so the print fails although the
    // server is running.
    WriteFile("T.BIN", "only one aaa marker");
    std::string message;
    bool stillUp = false;
    headless::Step([] { headless::ClickCentre(WinWindowFromID(hwndMainClient, IDC_PRINT)); });
    // Runs while the message box is up: the active window is then the box, its text is the title,
    // and Enter dismisses it so that the program can go on to the next step.
    headless::Step([&] {
        message = "";
        HWND box = WinQueryActiveWindow(HWND_DESKTOP);
        CHAR text[128] = "";
        WinQueryWindowText(box, sizeof text, text);
        message = text;
        headless::Key(VK_NEWLINE);
    });
    headless::Step([&] {
        // With "AC" a successful print would have closed the window, so finding it visible and not
        // minimized shows that the option was not applied.
        stillUp = WinIsWindowVisible(hwndMainFrame) &&
                  !(WinQueryWindowULong(hwndMainFrame, QWL_STYLE) & WS_MINIMIZED);
        WinPostMsg(hwndMainClient, WM_QUIT, 0, 0);
    });
    EXPECT_EQ(Run({}), 0u);
    EXPECT_EQ(message, "ERROR");
    EXPECT_TRUE(stillUp);
}

TEST_F(ProgramPrintTest, SwitchWithAnEmptyClipboardSaysSoAndPrintsTheFieldsAnyway) {
    // Neither option is set, so the program stays open after printing and the second step has to
    // end it.
    WriteSettings("--");
    headless::ClearClipboard();
    int since = LastJobId();
    int boxes = 0;
    headless::Step([&] {
        boxes++;
        headless::Key(VK_NEWLINE);
    });
    headless::Step([] { WinPostMsg(hwndMainClient, WM_QUIT, 0, 0); });
    EXPECT_EQ(Run({"/C"}), 0u);
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(Printed(since, "<|||||>"));
}

}  // namespace
}  // namespace ptest
