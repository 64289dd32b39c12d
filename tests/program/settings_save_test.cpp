// Saving QUILPOST.INI changes its contents and nothing else, or says why it
// could not; a file the program cannot hold whole is never written over.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "dos/dos_testing.h"
#include "fixture.h"
#include "settings/envtypes.h"
#include "settings/settingsfile.h"

namespace qtest {
namespace {

const std::string kOld = "     120     340  AI\r\nRem\r\n" + Entry("Com 10", "/t/us10.BIN") + "\r\n";
const std::string kNew =
    "     120     340  AI\r\nSomething new\r\n" + Entry("Com 10", "/t/us10.BIN") + "\r\n";
const std::string kFailed = "QUILPOST settings could not be saved to QUILPOST.INI.\n";

bool IsRoot() {
    return geteuid() == 0;
}

// The folder takes no new file: by its permissions for an ordinary user;
// root passes those, so there the creation of the new file fails instead.
void FolderTakesNoNewFile() {
    if (IsRoot())
        pm::dos::InjectFailure("DosOpen", ERROR_ACCESS_DENIED);
    else
        chmod(".", 0555);
}

std::vector<std::string> FolderNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

struct stat Stat(const char* name) {
    struct stat st = {};
    EXPECT_EQ(stat(name, &st), 0) << name;
    return st;
}

class SettingsSaveTest : public MainWindowTest {
protected:
    void TearDown() override {
        pm::dos::ClearInjectedFailures();
        chmod(".", 0755);
        MainWindowTest::TearDown();
    }
    // Loads kOld, changes the reminder, marks a change and saves; with
    // `failing` the message box that must come is answered and its text
    // returned (an unexpected box stops the test).
    std::string SaveAChange(const std::function<void()>& before, bool failing) {
        Start(kOld);
        SetField(IDC_REMINDER, "Something new");
        SettingsDirty = TRUE;
        before();
        std::string message;
        if (failing) AnswerBox("OK", &message);
        SaveSettings();
        pm::dos::ClearInjectedFailures();
        chmod(".", 0755);
        EXPECT_EQ(headless::PendingSteps(), 0);
        return message;
    }
};

struct Fault {
    const char* name;
    std::function<void()> inject;
    std::string reason;  // "" when the save succeeds
};

// Every way a save can fail leaves the old file whole and no new file
// behind, says why, and keeps the change marked so the next exit asks.
TEST_F(SettingsSaveTest, AFailedSaveSaysSoKeepsTheOldFileAndTheChangeMarked) {
    using pm::dos::InjectFailure;
    const Fault faults[] = {
        {"disk_full_on_write", [] { InjectFailure("DosWrite", ERROR_DISK_FULL); }, "The disk is full."},
        {"flush_fails", [] { InjectFailure("DosResetBuffer", ERROR_WRITE_FAULT); },
         "The file could not be written."},
        {"close_fails", [] { InjectFailure("DosClose", ERROR_DISK_FULL); }, "The disk is full."},
        {"in_place_disk_full_before_anything_is_written",
         [] {
             FolderTakesNoNewFile();
             InjectFailure("DosSetFileSize", ERROR_DISK_FULL);
         },
         "The disk is full."},
        {"in_place_file_not_writable_after_all", [] { InjectFailure("DosOpen", ERROR_ACCESS_DENIED, 0, 2); },
         "The folder or the file may not be written."},
        {"rename_fails_and_then_the_disk_is_full_in_place",
         [] {
             InjectFailure("DosMove", ERROR_ACCESS_DENIED);
             InjectFailure("DosSetFileSize", ERROR_DISK_FULL);
         },
         "The disk is full."},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        std::string message = SaveAChange(f.inject, true);
        EXPECT_EQ(message, kFailed + f.reason);
        EXPECT_EQ(ReadFile("QUILPOST.INI"), kOld);
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"QUILPOST.INI"}) << "no file is left behind";
        EXPECT_TRUE(SettingsDirty);
        TearDown();
        SetUp();
    }
}

// A save writes the new contents and keeps the file what it was: its mode,
// owner and group, its other links, its place behind a link.
TEST_F(SettingsSaveTest, ASaveChangesTheContentsAndNothingElse) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"mode_0640_kept", [] { chmod("QUILPOST.INI", 0640); },
         [] { EXPECT_EQ(Stat("QUILPOST.INI").st_mode & 07777, 0640u); }},
        {"owner_and_group_kept_where_they_may_be_set",
         [] {
             if (IsRoot()) {
                 ASSERT_EQ(chown("QUILPOST.INI", 4321, 4322), 0);
             }
         },
         [] {
             struct stat st = Stat("QUILPOST.INI");
             EXPECT_EQ(st.st_uid, IsRoot() ? 4321u : geteuid());
             EXPECT_EQ(st.st_gid, IsRoot() ? 4322u : getegid());
         }},
        {"hard_link_keeps_sharing_the_file", [] { ASSERT_EQ(link("QUILPOST.INI", "other-name.ini"), 0); },
         [] {
             EXPECT_EQ(ReadFile("other-name.ini"), kNew);
             EXPECT_EQ(Stat("QUILPOST.INI").st_nlink, 2u);
         }},
        {"folder_takes_no_new_file_so_written_in_place", [] { FolderTakesNoNewFile(); },
         [] { EXPECT_EQ(Stat("QUILPOST.INI").st_mode & 07777, 0644u); }},
        {"in_place_a_shorter_text_cuts_the_old_tail",
         [] {
             // Another program saved a longer reminder meanwhile; this
             // window's edited one wins, and the list is the file's.
             WriteFile("QUILPOST.INI", "     120     340  AI\r\nRem" + std::string(500, ' ') + "\r\n" +
                                           Entry("Com 10", "/t/us10.BIN") + "\r\n");
             FolderTakesNoNewFile();
         },
         [] {}},
        {"a_name_that_is_taken_is_passed_over",
         [] { pm::dos::InjectFailure("DosOpen", ERROR_OPEN_FAILED, 0, 3); }, [] {}},
        {"a_failed_rename_falls_back_to_in_place",
         [] { pm::dos::InjectFailure("DosMove", ERROR_ACCESS_DENIED); }, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveAChange(
            [&] {
                chmod("QUILPOST.INI", 0644);
                c.prepare();
            },
            false);
        EXPECT_EQ(ReadFile("QUILPOST.INI"), kNew);
        EXPECT_FALSE(SettingsDirty);
        c.check();
        std::vector<std::string> names = FolderNames();
        EXPECT_TRUE(std::none_of(names.begin(), names.end(),
                                 [](const std::string& n) { return n.find(".tmp") != std::string::npos; }));
        TearDown();
        SetUp();
    }
}

// The new contents are on the disk before the rename can be, and the
// rename before the save is done: a power loss leaves the old file or the
// new one, never an empty one.
TEST_F(SettingsSaveTest, TheNewContentsAreFlushedBeforeTheRenameAndTheFolderAfter) {
    Start(kOld);
    std::string target = folder_->File("QUILPOST.INI");
    pm::dos::StartRecordingCalls();
    SaveSettings();
    std::vector<std::string> calls = pm::dos::StopRecordingCalls();
    ASSERT_EQ(calls.size(), 6u) << ::testing::PrintToString(calls);
    std::string temporary = calls[0].substr(strlen("DosOpen "));
    EXPECT_EQ(temporary.rfind(target + ".", 0), 0u) << "beside the file: " << temporary;
    std::vector<std::string> expected = {
        "DosOpen " + temporary,
        "DosWrite " + temporary,
        "DosResetBuffer " + temporary,
        "DosClose " + temporary,
        "DosMove " + temporary + " " + target,
        "flush " + folder_->Path(),
    };
    EXPECT_EQ(calls, expected);

    // In place: the room is taken before a byte is written, and the data
    // flushed before the file is closed.
    SetField(IDC_REMINDER, "Something new");
    FolderTakesNoNewFile();
    pm::dos::StartRecordingCalls();
    SaveSettings();
    calls = pm::dos::StopRecordingCalls();
    expected = {
        "DosOpen " + target,  "DosSetFileSize " + target + " " + std::to_string(kNew.size()),
        "DosWrite " + target, "DosResetBuffer " + target,
        "DosClose " + target,
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(ReadFile("QUILPOST.INI"), kNew);
}

// The new file's name cannot be guessed from the last one, so no one can
// plant a file or link there in advance; files of the old names stay.
TEST_F(SettingsSaveTest, TheNewFileHasANameNoOneCanPlantAndPlantedFilesStay) {
    Start(kOld);
    std::string planted = "QUILPOST.INI." + std::to_string(getpid()) + "-1.tmp";
    WriteFile(planted, "planted");
    ASSERT_EQ(symlink("/nowhere", ("QUILPOST.INI." + std::to_string(getpid()) + "-2.tmp").c_str()), 0);
    std::vector<std::string> names;
    for (int save = 0; save < 3; save++) {
        pm::dos::StartRecordingCalls();
        SaveSettings();
        std::vector<std::string> calls = pm::dos::StopRecordingCalls();
        ASSERT_FALSE(calls.empty());
        names.push_back(calls[0]);
    }
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[1], names[2]);
    EXPECT_EQ(names[0].find(std::to_string(getpid())), std::string::npos) << names[0];
    EXPECT_EQ(ReadFile(planted), "planted");
    EXPECT_EQ(FolderNames().size(), 3u);
}

struct Kept {
    const char* name;
    std::function<void()> make;  // makes QUILPOST.INI
    bool loads;                  // its lines reach the controls
};

std::string ManyTypes(size_t count) {
    std::string text = "      10      20  --\r\nMany\r\n";
    for (size_t i = 0; i < count; i++)
        text += Entry("Type " + std::to_string(i), "/t/" + std::to_string(i)) + "\r\n";
    return text;
}

// A settings file that is not a regular file, cannot be read, is larger
// than any the program writes, or holds a line the controls cannot keep
// whole: no "not found" question, and it is never written over, at a save
// or at exit.
TEST_F(SettingsSaveTest, AFileThatCannotBeHeldWholeIsNeverWrittenOver) {
    const std::string longEntry = Entry("Long", "/" + std::string(ENVTYPE_ENTRY_MAX, 'p'));
    const Kept cases[] = {
        {"link_to_a_fifo",
         [] {
             ASSERT_EQ(mkfifo("fifo", 0644), 0);
             ASSERT_EQ(symlink("fifo", "QUILPOST.INI"), 0);
         },
         false},
        {"fifo_itself", [] { ASSERT_EQ(mkfifo("QUILPOST.INI", 0644), 0); }, false},
        {"link_to_dev_zero", [] { ASSERT_EQ(symlink("/dev/zero", "QUILPOST.INI"), 0); }, false},
        {"link_to_a_copy_of_dev_null",
         [] {
             const char* target = "fifo";
             if (mknod("null", S_IFCHR | 0666, makedev(1, 3)) == 0)
                 target = "null";
             else
                 ASSERT_EQ(mkfifo("fifo", 0666), 0);
             ASSERT_EQ(symlink(target, "QUILPOST.INI"), 0);
         },
         false},
        {"socket",
         [] {
             int s = socket(AF_UNIX, SOCK_STREAM, 0);
             struct sockaddr_un addr = {};
             addr.sun_family = AF_UNIX;
             strcpy(addr.sun_path, "QUILPOST.INI");
             ASSERT_EQ(bind(s, (struct sockaddr*)&addr, sizeof addr), 0);
             close(s);
         },
         false},
        {"unreadable",
         [] {
             WriteFile("QUILPOST.INI", kOld);
             chmod("QUILPOST.INI", 0200);
             if (IsRoot()) pm::dos::InjectFailure("DosOpen", ERROR_ACCESS_DENIED, 0, 2);
         },
         false},
        {"larger_than_any_file_the_program_writes",
         [] {
             WriteFile("QUILPOST.INI", kOld);
             ASSERT_EQ(truncate("QUILPOST.INI", 22000000), 0);
         },
         false},
        {"entry_longer_than_its_room",
         [&] { WriteFile("QUILPOST.INI", "       1       2  --\r\nRem\r\n" + longEntry + "\r\n"); }, true},
        {"entry_holding_a_nul",
         [] {
             WriteFile("QUILPOST.INI",
                       "       1       2  --\r\nRem\r\nName" + std::string(1, '\0') + "more>>/t/x.BIN\r\n");
         },
         true},
        {"reminder_longer_than_its_field",
         [] { WriteFile("QUILPOST.INI", "       1       2  --\r\n" + std::string(100, 'r') + "\r\n"); },
         true},
        {"reminder_holding_a_nul",
         [] { WriteFile("QUILPOST.INI", "       1       2  --\r\nRe" + std::string(1, '\0') + "m\r\n"); },
         true},
        {"more_types_than_a_list_holds", [] { WriteFile("QUILPOST.INI", ManyTypes(65533)); }, true},
    };
    for (const Kept& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        std::string before = c.loads ? ReadFile("QUILPOST.INI") : "";
        StartWithoutFile();  // a question here would stop the test
        pm::dos::ClearInjectedFailures();
        EXPECT_EQ(Field(IDC_REMINDER) != "Envelope goes flap down and to the left", c.loads);
        SetField(IDC_REMINDER, "changed");
        SettingsDirty = TRUE;
        SaveSettings();
        EXPECT_FALSE(SettingsDirty);
        SaveSettingsOnExit();
        struct stat st;
        ASSERT_EQ(lstat("QUILPOST.INI", &st), 0);
        const std::string name = c.name;
        if (c.loads) {
            EXPECT_EQ(ReadFile("QUILPOST.INI"), before);
        }
        if (name.rfind("link", 0) == 0) {
            EXPECT_TRUE(S_ISLNK(st.st_mode));
        }
        if (name == "unreadable") {
            EXPECT_EQ(st.st_mode & 07777, 0200u);
        }
        if (name.find("larger") != std::string::npos) {
            EXPECT_EQ(st.st_size, 22000000);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(SettingsSaveTest, FortyThousandTypesSurviveLoadAndSave) {
    const std::string file = ManyTypes(40000);
    Start(file);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(MainControl(IDC_ENVTYPE), LM_QUERYITEMCOUNT, 0, 0)), 40000u);
    SaveSettings();
    EXPECT_EQ(ReadFile("QUILPOST.INI"), file);
}

// Up to the most a list holds, every type is loaded and saved again.
TEST_F(SettingsSaveTest, AListAtItsLargestIsSavedWhole) {
    const std::string file = ManyTypes(65532);
    Start(file);
    EXPECT_FALSE(SettingsFileKept);
    SaveSettings();
    EXPECT_EQ(ReadFile("QUILPOST.INI"), file);
}

}  // namespace
}  // namespace qtest

namespace qtest {
namespace {

void Age(const char* name, int seconds) {
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, name, times, AT_SYMLINK_NOFOLLOW), 0) << name;
}

// A save killed on its way leaves its new file behind; the next save
// removes such files of its own, and nothing else.
TEST_F(SettingsSaveTest, TheNextSaveRemovesOldLeftoversOfKilledSaves) {
    struct Leftover {
        const char* name;
        int age;  // seconds
        bool symlink;
        bool otherOwner;  // needs root to make
        bool removed;
    };
    const Leftover cases[] = {
        {"QUILPOST.INI.0123456789abcdef.tmp", 120, false, false, true},
        {"QUILPOST.INI.fedcba9876543210.tmp", 3600 * 24, false, false, true},
        {"QUILPOST.INI.00000000000000ff.tmp", 5, false, false, false},      // a save may still write it
        {"QUILPOST.INI.0123456789abcdeg.tmp", 120, false, false, false},    // not the pattern
        {"QUILPOST.INI.0123456789abcde.tmp", 120, false, false, false},     // one digit short
        {"QUILPOST.INI.0123456789abcdef.tmp.x", 120, false, false, false},  // not the pattern
        {"OTHER.INI.0123456789abcdef.tmp", 120, false, false, false},       // another file's
        {"QUILPOST.INI.1111111111111111.tmp", 120, true, false, false},     // a link
        {"QUILPOST.INI.2222222222222222.tmp", 120, false, true, false},     // another user's
    };
    Start(kOld);
    for (const Leftover& c : cases) {
        if (c.otherOwner && !IsRoot()) continue;
        if (c.symlink) {
            ASSERT_EQ(symlink("QUILPOST.INI", c.name), 0);
        } else {
            WriteFile(c.name, "left over");
        }
        if (c.otherOwner) {
            ASSERT_EQ(chown(c.name, 4321, 4321), 0);
        }
        Age(c.name, c.age);
    }
    SaveSettings();
    for (const Leftover& c : cases) {
        if (c.otherOwner && !IsRoot()) continue;
        struct stat st;
        EXPECT_EQ(lstat(c.name, &st) != 0, c.removed) << c.name;
    }
    EXPECT_EQ(ReadFile("QUILPOST.INI"), kOld);
}

// The new file is its owner's alone until it takes its final mode: a new
// settings file ends with the usual mode, an old one keeps its own.
TEST_F(SettingsSaveTest, ANewSettingsFileTakesTheUsualModeInTheEnd) {
    mode_t mask = umask(027);
    AnswerBox("~Yes");  // create one now
    StartWithoutFile();
    EXPECT_EQ(Stat("QUILPOST.INI").st_mode & 07777, 0640u);
    umask(mask);
}

}  // namespace
}  // namespace qtest
