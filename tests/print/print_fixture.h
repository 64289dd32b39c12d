// What the printing tests share: a private print server, the jobs it
// printed, a headless desktop whose message boxes are answered by key
// presses and recorded, and the main window for whole print commands.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/quilpost.h"
#include "os2.h"
#include "pmheadless.h"
#include "support/files.h"
#include "support/print_server.h"
#include "support/session.h"

namespace ptest {

using pmtest::CupsdInstalled;
using pmtest::PrintServer;
using pmtest::ScriptPath;

// IPP job states
constexpr int kJobStopped = 6;
constexpr int kJobCanceled = 7;
constexpr int kJobCompleted = 9;

struct Job {
    int id = 0;
    std::string queue;
    std::string title;
    int state = 0;  // IPP job state: 3 pending ... 7 canceled, 8 aborted, 9 completed
};
// Every job the current server knows, finished or not.
std::vector<Job> Jobs();
int LastJobId();
// Waits (bounded) until every job after sinceId has reached a final state
// and returns the first of them whose printed file holds exactly these bytes.
bool FindPrintedJob(const PrintServer& server, int sinceId, const std::string& bytes, Job* job);
// Waits (bounded) until the job has reached a final state.
bool WaitForFinalState(int jobId, Job* job);

// HOME and the system's CUPS folder point at folder, so that no lpoptions
// of the user's or the machine's chooses the default printer; and back.
void IsolateLpoptions(const std::string& folder);
void RestoreLpoptions();

using pmtest::ReadFile;
using pmtest::WriteFile;
std::string RandomBytes(size_t n, unsigned seed);

// A message box seen by the scripted answer.
struct Box {
    std::string title;
    std::string text;
};

// The headless desktop with an anchor block and a queue, a working folder
// of its own and a profile with no printer entries of its own.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Scripts answers for up to n message boxes: each records the box and
    // presses Enter. One answer more than expected is scripted, so an
    // unexpected box shows up in Boxes() instead of stopping the run.
    void AnswerBoxes(int n);
    std::vector<std::string> BoxTexts() const;
    const std::vector<Box>& Boxes() const { return *boxes_; }

    // The printer entries of an explicit profile.
    static void SetDefaultPrinter(const char* name, const char* description);
    static void ClearProfile();

    std::string folder_;
    std::string previousDir_;
    std::shared_ptr<std::vector<Box>> boxes_ = std::make_shared<std::vector<Box>>();
    bool initialised_ = false;
};

// DesktopTest on the shared print server; skipped when cupsd is missing.
class ServerTest : public DesktopTest {
protected:
    void SetUp() override;
    PrintServer* server_ = nullptr;
};

// ServerTest with the program's main window built from a settings file
// whose one envelope type names the template given.
class MainWindowPrintTest : public ServerTest {
protected:
    void TearDown() override;
    void StartMainWindow(const std::string& templatePath, const char* option = "--");
    void SetAddress(const std::vector<std::string>& lines);
    // Presses the Print button with the mouse and handles what follows.
    void PressPrint();
    bool mainWindow_ = false;
};

}  // namespace ptest
