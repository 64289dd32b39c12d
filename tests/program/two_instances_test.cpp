// Two QUILPOSTs in one folder, each a process of its own: the one that saves
// last never silently reverts what the other saved.
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <functional>

#include "common/dialog.h"
#include "fixture.h"
#include "settings/dialogs.h"
#include "settings/envtypes.h"

namespace qtest {
namespace {

const std::string kX = Entry("X", "/t/x.BIN");
const std::string kY = Entry("Y", "/t/y.BIN");
const std::string kZ = Entry("Z", "/t/z.BIN");
const std::string kLine1 = "     200     100  --\r\n";
const std::string kStart = kLine1 + "Rem\r\n" + kX + "\r\n";

// Adds an envelope type through the Add dialog's fields, as its Add button does.
void AddType(const std::string& name, const std::string& path) {
    static const DIALOGSPEC spec = {"AddEnv", FNWPADDENV, IDW_ADDENV, &hwndAddEnvFrame, &hwndAddEnvClient};
    RegisterWindowClass(spec.className, spec.windowProc);
    HWND frame = CreateFromTemplate(IDW_ADDENV, NULLHANDLE, HWND_DESKTOP, HWND_DESKTOP, 0);
    WinSetWindowText(WinWindowFromID(hwndAddEnvClient, IDC_ADDENVNAME), name.c_str());
    WinSetWindowText(WinWindowFromID(hwndAddEnvClient, IDC_ADDENVPATH), path.c_str());
    AddEnvelopeType(hwndAddEnvClient);
    WinDestroyWindow(frame);
}

// Runs the program in a child process with the steps `script` scripts; the
// texts of the boxes it answered go to the file `said`, one a line.
pid_t Instance(const std::function<void(std::deque<std::string>*)>& script, const std::string& said) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    static std::deque<std::string> texts;
    script(&texts);
    ULONG code = RunProgram();
    std::string all;
    for (const std::string& t : texts) all += t + "\n";
    WriteFile(said, all);
    _exit(code == 0 && headless::PendingSteps() == 0 ? 0 : 3);
}

// Answers the next box with `button`, keeping its text.
void Answer(std::deque<std::string>* texts, const std::string& button) {
    texts->push_back("");
    AnswerBox(button, &texts->back());
}

int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Row {
    const char* name;
    // What B does after A has saved, before it is closed (and the boxes it answers).
    std::function<void(std::deque<std::string>*)> meanwhile;
    // The boxes B answers at its exit.
    std::function<void(std::deque<std::string>*)> atExit;
    std::string said;  // the texts of B's boxes
    std::string file;  // QUILPOST.INI in the end
};

const char kSaveNow[] = "Save changes now?\n";
const char kSaveLatest[] = "Would you like to save the latest changes to QUILPOST settings?\n";
const char kOtherSaved[] =
    "QUILPOST.INI was saved by another program since QUILPOST read it.  \n"
    "Replace its envelope types with the ones shown here?\n";

// A starts after B, adds Y and saves it; then B, started before and idle
// until then, does what the row says and is closed.
TEST_F(ProgramTest, ASecondInstanceNeverRevertsWhatTheFirstSaved) {
    auto nothing = [](std::deque<std::string>*) {};
    const Row rows[] = {
        {"idle_keeps_the_new_type", nothing, nothing, "", kStart + kY + "\r\n"},
        {"options_changed_are_written_over_the_new_list",
         [](std::deque<std::string>*) {
             headless::Step([] { headless::ClickCentre(MainControl(IDC_AUTOMINIMIZE)); });
         },
         [](std::deque<std::string>* t) { Answer(t, "~Yes"); }, kSaveLatest,
         "     200     100  AI\r\nRem\r\n" + kX + "\r\n" + kY + "\r\n"},
        {"an_edited_reminder_is_written_over_the_new_list",
         [](std::deque<std::string>*) {
             headless::Step([] { WinSetWindowText(MainControl(IDC_REMINDER), "Flap up"); });
         },
         nothing, "", kLine1 + "Flap up\r\n" + kX + "\r\n" + kY + "\r\n"},
        {"own_type_yes_replaces_the_list",
         [](std::deque<std::string>* t) {
             headless::Step([] { AddType("Z", "/t/z.BIN"); });
             Answer(t, "~No");
         },
         [](std::deque<std::string>* t) {
             Answer(t, "~Yes");
             Answer(t, "~Yes");
         },
         std::string(kSaveNow) + kSaveLatest + kOtherSaved, kStart + kZ + "\r\n"},
        {"own_type_no_keeps_the_file_on_disk",
         [](std::deque<std::string>* t) {
             headless::Step([] { AddType("Z", "/t/z.BIN"); });
             Answer(t, "~No");
         },
         [](std::deque<std::string>* t) {
             Answer(t, "~Yes");
             Answer(t, "~No");
         },
         std::string(kSaveNow) + kSaveLatest + kOtherSaved, kStart + kY + "\r\n"},
        {"own_type_saved_during_the_run_asks_there",
         [](std::deque<std::string>* t) {
             headless::Step([] { AddType("Z", "/t/z.BIN"); });
             Answer(t, "~Yes");
             Answer(t, "~Yes");
         },
         nothing, std::string(kSaveNow) + kOtherSaved, kStart + kZ + "\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteSettings(kStart);
        int ready[2], go[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(go), 0);
        pid_t b = Instance(
            [&](std::deque<std::string>* texts) {
                headless::Step([&] {
                    char c = 'r';
                    if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(4);
                });
                row.meanwhile(texts);
                CloseWithAltF4();
                row.atExit(texts);
            },
            "B.said");
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1) << "B did not start";
        pid_t a = Instance(
            [](std::deque<std::string>* texts) {
                headless::Step([] { AddType("Y", "/t/y.BIN"); });
                Answer(texts, "~Yes");
                CloseWithAltF4();
            },
            "A.said");
        EXPECT_EQ(Wait(a), 0);
        EXPECT_EQ(Settings(), kStart + kY + "\r\n") << "A saved its new type";
        ASSERT_EQ(write(go[1], "g", 1), 1);
        EXPECT_EQ(Wait(b), 0);
        EXPECT_EQ(ReadFile("B.said"), row.said);
        EXPECT_EQ(Settings(), row.file);
        for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
    }
}

}  // namespace
}  // namespace qtest
