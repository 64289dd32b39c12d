/*
 * Lets tests ask CUPS for its jobs, and builds and undoes the surroundings in which a print runs.
 * The fixtures stack: DesktopTest sets up environment, folder, profile and message queue,
 * ServerTest adds the print server, and MainWindowPrintTest the program's window; teardown goes
 * the other way. Jobs() is the one query beneath LastJobId and both waiting functions. HOME, the
 * working folder and the window handles belong to the whole process, so two of these tests cannot
 * run at once in it.
 */
#include "print_fixture.h"

#include <cups/cups.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "app/quilpost.h"
#include "ids.h"
#include "mainwindow/mainwindow.h"
#include "support/texts.h"
#include "ui/toolkit.h"

namespace ptest {
namespace {

// Bounds on waiting for the print server, so that a broken server fails a
// test instead of hanging it. Jobs here take some tens of milliseconds.
constexpr int kPollMs = 20;
// 1500 polls with 20 ms of sleep after each make 30 s, and the job queries add their own time.
constexpr int kMaxPolls = 1500;

// Empty stands for a HOME that was not set, and RestoreLpoptions then removes the variable.
std::string savedHome;
bool homeSaved = false;

}  // namespace

void IsolateLpoptions(const std::string& folder) {
    const char* home = std::getenv("HOME");
    // Only the first call saves HOME; a second one before the restore would otherwise save the
    // test folder as the user's home.
    if (!homeSaved) savedHome = home ? home : "";
    homeSaved = true;
    // Only the lpoptions move: caches and settings stay where they are.
    static const char* const kKept[][2] = {
        {"XDG_CACHE_HOME", "/.cache"}, {"XDG_CONFIG_HOME", "/.config"}, {"XDG_DATA_HOME", "/.local/share"}};
    // These folders default to places below HOME, so they are pinned before HOME moves: with
    // HOME=/home/u an unset XDG_CACHE_HOME becomes /home/u/.cache. Values already set are kept.
    for (const auto& [var, folderInHome] : kKept)
        if (!std::getenv(var) && !savedHome.empty()) setenv(var, (savedHome + folderInHome).c_str(), 1);
    setenv("HOME", folder.c_str(), 1);
    setenv("CUPS_SERVERROOT", folder.c_str(), 1);
}

void RestoreLpoptions() {
    if (!homeSaved) return;
    if (savedHome.empty()) {
        unsetenv("HOME");
    } else {
        setenv("HOME", savedHome.c_str(), 1);
    }
    unsetenv("CUPS_SERVERROOT");
    homeSaved = false;
}

std::vector<Job> Jobs() {
    std::vector<Job> list;
    // Drops the server name libcups remembers, so that cupsServer() follows a CUPS_SERVER changed
    // within this process.
    cupsSetServer(nullptr);
    http_t* http =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 10000, nullptr);
    if (!http) return list;
    cups_job_t* jobs = nullptr;
    // The 0 asks for the jobs of every user. On an error the count is -1 and the list stays empty,
    // just as for a server without jobs, so the polling callers simply try again.
    int n = cupsGetJobs2(http, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < n; i++)
        list.push_back(Job{jobs[i].id, jobs[i].dest ? jobs[i].dest : "", jobs[i].title ? jobs[i].title : "",
                           static_cast<int>(jobs[i].state)});
    cupsFreeJobs(n, jobs);
    httpClose(http);
    return list;
}

// Taken before a print, this is the sinceId for FindPrintedJob; 0, for no jobs, lets every job
// through.
int LastJobId() {
    int last = 0;
    for (const Job& j : Jobs()) last = std::max(last, j.id);
    return last;
}

// True means only that the job left the states pending, held and processing (3 to 5); whether it
// printed is for the caller to read from job->state. On false, *job is untouched.
bool WaitForFinalState(int jobId, Job* job) {
    for (int poll = 0; poll < kMaxPolls; poll++) {
        for (const Job& j : Jobs())
            if (j.id == jobId && j.state >= kJobStopped) {
                *job = j;
                return true;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return false;
}

// Returns at the first match without waiting for other jobs; without a match it polls to the end
// of the bound, even when all jobs have ended.
bool FindPrintedJob(const PrintServer& server, int sinceId, const std::string& bytes, Job* job) {
    for (int poll = 0; poll < kMaxPolls; poll++) {
        for (const Job& j : Jobs()) {
            if (j.id <= sinceId || j.state < kJobStopped) continue;
            std::string path = server.JobFile(j.id);
            if (std::filesystem::exists(path) && ReadFile(path) == bytes) {
                *job = j;
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return false;
}

// Process id and clock are mixed in, so the same seed gives different bytes each time and an
// earlier job's file is not taken for the new one.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed ^ static_cast<unsigned>(getpid()) ^
                     static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xff);
    return s;
}

void DesktopTest::SetUp() {
    headless::Use(1024, 768);
    char pattern[] = "/tmp/quilpost-print-XXXXXX";
    // A failed ASSERT leaves SetUp here, with folder_ and previousDir_ empty and initialised_
    // false; TearDown tests these before undoing the steps.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    previousDir_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    unsetenv("PM_PROFILE");
    // LPDEST and PRINTER go before lpoptions and the server's default, so values from the
    // developer's shell would redirect the prints.
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    // The user's lpoptions may name a default printer of their own.
    IsolateLpoptions(folder_);
    ClearProfile();
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 1024);
    initialised_ = true;
}

void DesktopTest::TearDown() {
    if (initialised_) {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        initialised_ = false;
    }
    ClearProfile();
    RestoreLpoptions();
    // Leave the folder before deleting it: in a deleted working folder the next SetUp's
    // current_path() would throw.
    if (!previousDir_.empty()) std::filesystem::current_path(previousDir_);
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

void DesktopTest::AnswerBoxes(int n) {
    // The steps share the list instead of capturing this, as the spare one may outlive the test
    // object.
    std::shared_ptr<std::vector<Box>> boxes = boxes_;
    for (int i = 0; i <= n; i++)
        headless::Step([boxes] {
            HWND active = WinQueryActiveWindow(HWND_DESKTOP);
            boxes->push_back(
                Box{active ? pmtest::WindowText(active) : "", active ? pmtest::StaticTexts(active) : ""});
            headless::Key(VK_NEWLINE);
        });
}

std::vector<std::string> DesktopTest::BoxTexts() const {
    std::vector<std::string> texts;
    for (const Box& b : *boxes_) texts.push_back(b.text);
    return texts;
}

// The default entry keeps its semicolon but the description's key loses it: "P;" is stored as the
// printer, and its description under "P".
void DesktopTest::SetDefaultPrinter(const char* name, const char* description) {
    if (name) PrfWriteProfileString(HINI_PROFILE, "PM_SPOOLER", "PRINTER", name);
    if (description) {
        std::string key = name ? name : "";
        if (!key.empty() && key.back() == ';') key.pop_back();
        PrfWriteProfileString(HINI_PROFILE, "PM_SPOOLER_PRINTER", key.c_str(), description);
    }
}

void DesktopTest::ClearProfile() {
    for (HINI hini : {HINI_USERPROFILE, HINI_SYSTEMPROFILE}) {
        // A NULL key deletes all keys of the application at once.
        PrfWriteProfileString(hini, "PM_SPOOLER", NULL, NULL);
        PrfWriteProfileString(hini, "PM_SPOOLER_PRINTER", NULL, NULL);
    }
}

void ServerTest::SetUp() {
    // The skip returns before DesktopTest::SetUp, yet GoogleTest still calls TearDown, which copes
    // because of its own checks.
    if (!CupsdInstalled())
        GTEST_SKIP() << "cupsd is not installed (Debian package cups): no print server to test with";
    DesktopTest::SetUp();
    server_ = PrintServer::Shared();
    ASSERT_TRUE(server_->Running()) << server_->Error();
    server_->Use();
}

void MainWindowPrintTest::StartMainWindow(const std::string& templatePath, const char* option) {
    std::string entry = "Test envelope";
    // Pads the 13 characters of the name with 47 spaces, so that ">>" starts at column 60, counted
    // from 0.
    entry.append(60 - entry.size(), ' ');
    entry += ">>" + templatePath;
    WriteFile("QUILPOST.INI",
              std::string("      -1      -1  ") + option + "\r\nReminder\r\n" + entry + "\r\n");
    static char program[] = "quilpost";
    static char* argv[] = {program, nullptr};
    InitProgramGlobals(1, argv);
    InitToolkitQueue(hab, hmq);
    CreateMainWindow(0);
    ASSERT_TRUE(hwndMainFrame);
    ShowMainWindow(0);
    mainWindow_ = true;
}

// The window and the toolkit need the queue and anchor block, which the base TearDown destroys, so
// they go first.
void MainWindowPrintTest::TearDown() {
    if (mainWindow_) {
        if (hwndMainFrame) WinDestroyWindow(hwndMainFrame);
        TermToolkitQueue(hab, hmq);
        mainWindow_ = false;
    }
    ServerTest::TearDown();
}

void MainWindowPrintTest::SetAddress(const std::vector<std::string>& lines) {
    static const USHORT ids[] = {IDC_ADDRESS1, IDC_ADDRESS2, IDC_ADDRESS3,
                                 IDC_ADDRESS4, IDC_ADDRESS5, IDC_ADDRESS6};
    // Fields beyond the given lines are emptied, so no text of an earlier address remains; lines
    // after the sixth are ignored.
    for (size_t i = 0; i < 6; i++)
        WinSetWindowText(WinWindowFromID(hwndMainClient, ids[i]), i < lines.size() ? lines[i].c_str() : "");
}

void MainWindowPrintTest::PressPrint() {
    headless::ClickCentre(WinWindowFromID(hwndMainClient, IDC_PRINT));
    QMSG qmsg;
    // Peeking ends when the queue is empty, where WinGetMsg would block. WM_QUIT is removed
    // without ending the loop.
    while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE))
        if (qmsg.msg != WM_QUIT) WinDispatchMsg(hab, &qmsg);
}

}  // namespace ptest
