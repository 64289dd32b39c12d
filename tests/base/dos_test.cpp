// The base services: files, memory, process exit, information blocks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "dos/dos_testing.h"
#include "os2.h"
#include "pmheadless.h"

namespace {

// Runs the base calls for files, memory and processes against the real system and compares their
// results with what stdio and POSIX calls see. Each file test gets a fresh folder from the
// fixture, which removes it afterwards and clears injected failures, because those are state of
// the whole process. Tests that need a resource limit or a real process exit fork a child and read
// the outcome from its exit code. Tests that change the standard input, the umask or the exit
// handler put them back before they end.
class DosFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/dostest.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        // A failure injected but never reached would otherwise hit a call in a later test.
        pm::dos::ClearInjectedFailures();
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string Path(const char* name) const { return dir + "/" + name; }
    // An ASSERT in here leaves only this helper; the calling test carries on.
    void WriteFile(const char* name, const std::string& bytes) {
        FILE* f = std::fopen(Path(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string ReadFile(const char* name) {
        std::string out;
        FILE* f = std::fopen(Path(name).c_str(), "rb");
        // The marker lets a table tell a file that is absent from one that is empty, which gives
        // "".
        if (!f) return "<missing>";
        // An int, because a char could not tell the byte 0xFF from EOF.
        int c;
        while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<char>(c));
        std::fclose(f);
        return out;
    }
    std::string dir;
};

TEST_F(DosFiles, ReadsAWholeFileWithItsSize) {
    // The length is given because the text contains a NUL: 4 letters, 3 special bytes and 4
    // letters make 11. Without it the string would end after "head".
    std::string bytes("head\0\xff\x81tail", 11);
    WriteFile("t.bin", bytes);
    HFILE hf = 0;
    ULONG action = 99;
    ASSERT_EQ(DosOpen(Path("t.bin").c_str(), &hf, &action, 0, FILE_NORMAL,
                      OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE, nullptr),
              (APIRET)NO_ERROR);
    EXPECT_EQ(action, (ULONG)FILE_EXISTED);

    FILESTATUS3 fs;
    ASSERT_EQ(DosQueryFileInfo(hf, FIL_STANDARD, &fs, sizeof fs), (APIRET)NO_ERROR);
    EXPECT_EQ(fs.cbFile, 11u);
    EXPECT_GE(fs.cbFileAlloc, fs.cbFile);
    EXPECT_EQ(fs.attrFile & (FILE_DIRECTORY | FILE_READONLY | FILE_HIDDEN), 0u);
    time_t now = std::time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // The file date counts years from 1980 and struct tm from 1900, so 2024 is 44 in one and 124
    // in the other; both sides are brought to the full year.
    EXPECT_EQ(fs.fdateLastWrite.year + 1980, local.tm_year + 1900);
    EXPECT_GE(fs.fdateLastWrite.month, 1);
    EXPECT_LE(fs.fdateLastWrite.month, 12);

    // Asking for more than there is gives the rest and the count.
    char buf[64];
    ULONG got = 0;
    ASSERT_EQ(DosRead(hf, buf, sizeof buf, &got), (APIRET)NO_ERROR);
    EXPECT_EQ(std::string(buf, got), bytes);
    ASSERT_EQ(DosRead(hf, buf, sizeof buf, &got), (APIRET)NO_ERROR);
    EXPECT_EQ(got, 0u);  // end of file is no error
    EXPECT_EQ(DosClose(hf), (APIRET)NO_ERROR);
    // Closing makes the handle unknown to the base, so a second close is an error.
    EXPECT_EQ(DosClose(hf), (APIRET)ERROR_INVALID_HANDLE);
}

TEST_F(DosFiles, ReadsFromAPipeUntilTheCountIsComplete) {
    // A read ends at the count or the end, not at the first short read.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string fifo = Path("not-used");
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // Five writes of 4 bytes make exactly the 20 bytes asked for below. The pauses make it
        // likely that a single read finds only part of them, so DosRead has to go on reading.
        for (int i = 0; i < 5; ++i) {
            (void)!write(fds[1], "abcd", 4);
            usleep(2000);
        }
        _exit(0);
    }
    // The parent gives up its own writing end; while it held it, the pipe could never report its
    // end and a read that came up short would wait for ever.
    close(fds[1]);
    // Reading a pipe through the standard input handle, which DosRead accepts.
    int saved = dup(0);
    dup2(fds[0], 0);
    close(fds[0]);
    char buf[32];
    ULONG got = 0;
    EXPECT_EQ(DosRead(0, buf, 20, &got), (APIRET)NO_ERROR);
    EXPECT_EQ(std::string(buf, got), "abcdabcdabcdabcdabcd");
    // Standard input belongs to the whole test process, so the saved descriptor goes back in its
    // place.
    dup2(saved, 0);
    close(saved);
    waitpid(child, nullptr, 0);
}

// Each row starts from a file holding "old" or from no file, opens it with one set of flags and
// then compares result, reported action and contents. The contents matter most for refused opens:
// replacing with read-only access must fail before the file is cut to nothing.
TEST_F(DosFiles, OpenActionsCreateReplaceAndReport) {
    struct Case {
        const char* what;
        bool exists;
        ULONG flags;
        ULONG mode;
        APIRET rc;
        ULONG action;
        const char* after;  // file contents afterwards
    };
    const ULONG rw = OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE;
    const Case cases[] = {
        {"open existing", true, OPEN_ACTION_OPEN_IF_EXISTS, rw, NO_ERROR, FILE_EXISTED, "old"},
        {"open missing", false, OPEN_ACTION_OPEN_IF_EXISTS, rw, ERROR_FILE_NOT_FOUND, 0, "<missing>"},
        {"create missing", false, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS, rw, NO_ERROR,
         FILE_CREATED, ""},
        {"create existing", true, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS, rw,
         ERROR_OPEN_FAILED, FILE_EXISTED, "old"},
        {"open or create, existing", true, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS, rw,
         NO_ERROR, FILE_EXISTED, "old"},
        {"open or create, missing", false, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS, rw,
         NO_ERROR, FILE_CREATED, ""},
        {"replace existing", true, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS, rw, NO_ERROR,
         FILE_TRUNCATED, ""},
        {"replace missing", false, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS, rw, NO_ERROR,
         FILE_CREATED, ""},
        {"replace read-only access", true, OPEN_ACTION_REPLACE_IF_EXISTS, OPEN_ACCESS_READONLY,
         ERROR_INVALID_ACCESS, 0, "old"},
        {"no action at all", true, 0, rw, ERROR_INVALID_PARAMETER, 0, "old"},
        {"bad access", true, OPEN_ACTION_OPEN_IF_EXISTS, 0x0003, ERROR_INVALID_ACCESS, 0, "old"},
        {"bad share", true, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | 0x0050,
         ERROR_INVALID_PARAMETER, 0, "old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous row left, so that rows do not depend on their order.
        unlink(Path("f").c_str());
        if (c.exists) WriteFile("f", "old");
        HFILE hf = 0;
        ULONG action = 0;
        APIRET rc = DosOpen(Path("f").c_str(), &hf, &action, 0, FILE_NORMAL, c.flags, c.mode, nullptr);
        EXPECT_EQ(rc, c.rc);
        // The action is defined for a successful open and for ERROR_OPEN_FAILED, where it tells
        // that the file was already there. In the other rows the 0 only fills the column.
        if (c.rc == NO_ERROR || c.rc == ERROR_OPEN_FAILED) {
            EXPECT_EQ(action, c.action);
        }
        if (rc == NO_ERROR) {
            EXPECT_EQ(DosClose(hf), (APIRET)NO_ERROR);
        }
        EXPECT_EQ(ReadFile("f"), c.after);
    }
}

TEST_F(DosFiles, OpenErrorsSayWhatWentWrong) {
    WriteFile("plain", "x");
    mkdir(Path("sub").c_str(), 0755);
    // A plain open of a FIFO for reading waits for a writer, and there is none here, so a missing
    // check would hang the test.
    mkfifo(Path("fifo").c_str(), 0644);
    // The link itself lies in the test folder; only a check that follows it finds the device
    // behind it.
    ASSERT_EQ(symlink("/dev/zero", Path("zero").c_str()), 0);
    struct Case {
        std::string path;
        ULONG flags;
        ULONG mode;
        APIRET rc;
    };
    const ULONG open = OPEN_ACTION_OPEN_IF_EXISTS;
    // A missing last part gives "file not found", while a missing folder, or a plain file used as
    // a folder, gives "path not found". The 300-letter name is over the 255 bytes that Linux file
    // systems commonly allow for one name.
    const Case cases[] = {
        {Path("missing"), open, OPEN_ACCESS_READONLY, ERROR_FILE_NOT_FOUND},
        {Path("nofolder/file"), open, OPEN_ACCESS_READONLY, ERROR_PATH_NOT_FOUND},
        {Path("nofolder/file"), OPEN_ACTION_CREATE_IF_NEW, OPEN_ACCESS_WRITEONLY, ERROR_PATH_NOT_FOUND},
        {Path("plain/below"), open, OPEN_ACCESS_READONLY, ERROR_PATH_NOT_FOUND},
        {Path("sub"), open, OPEN_ACCESS_READONLY, ERROR_ACCESS_DENIED},
        {Path("sub"), open, OPEN_ACCESS_READWRITE, ERROR_ACCESS_DENIED},
        {Path("fifo"), open, OPEN_ACCESS_READONLY, ERROR_ACCESS_DENIED},  // never blocks
        {Path("fifo"), open, OPEN_ACCESS_WRITEONLY, ERROR_ACCESS_DENIED},
        {Path("zero"), open, OPEN_ACCESS_READONLY, ERROR_ACCESS_DENIED},  // a device, through a link
        {"/dev/null", OPEN_ACTION_REPLACE_IF_EXISTS, OPEN_ACCESS_WRITEONLY, ERROR_ACCESS_DENIED},
        {"", open, OPEN_ACCESS_READONLY, ERROR_INVALID_NAME},
        {Path(std::string(300, 'n').c_str()), open, OPEN_ACCESS_READONLY, ERROR_FILENAME_EXCED_RANGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HFILE hf = 0;
        ULONG action = 0;
        EXPECT_EQ(DosOpen(c.path.c_str(), &hf, &action, 0, FILE_NORMAL, c.flags, c.mode, nullptr), c.rc);
    }
    HFILE hf;
    ULONG action;
    EXPECT_EQ(DosOpen(nullptr, &hf, &action, 0, 0, open, 0, nullptr), (APIRET)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosOpen(Path("plain").c_str(), nullptr, &action, 0, 0, open, 0, nullptr),
              (APIRET)ERROR_INVALID_PARAMETER);
}

TEST_F(DosFiles, NoPermissionIsAccessDenied) {
    // Permission bits do not stop root, so the open below would succeed.
    if (geteuid() == 0) GTEST_SKIP() << "root may open any file";
    WriteFile("secret", "x");
    chmod(Path("secret").c_str(), 0);
    HFILE hf;
    ULONG action;
    EXPECT_EQ(DosOpen(Path("secret").c_str(), &hf, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_ACCESS_READONLY, nullptr),
              (APIRET)ERROR_ACCESS_DENIED);
}

TEST_F(DosFiles, WritesAndRespectsTheAccessMode) {
    HFILE hf;
    ULONG action;
    ASSERT_EQ(DosOpen(Path("w").c_str(), &hf, &action, 0, FILE_NORMAL,
                      OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                      OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE, nullptr),
              (APIRET)NO_ERROR);
    ULONG n = 0;
    EXPECT_EQ(DosWrite(hf, "hello", 5, &n), (APIRET)NO_ERROR);
    EXPECT_EQ(n, 5u);
    char buf[8];
    // The handle is valid but opened for writing only, so the answer is a denied access and not an
    // invalid handle.
    EXPECT_EQ(DosRead(hf, buf, sizeof buf, &n), (APIRET)ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosClose(hf), (APIRET)NO_ERROR);
    EXPECT_EQ(ReadFile("w"), "hello");

    ASSERT_EQ(DosOpen(Path("w").c_str(), &hf, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY,
                      nullptr),
              (APIRET)NO_ERROR);
    EXPECT_EQ(DosWrite(hf, "x", 1, &n), (APIRET)ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosClose(hf), (APIRET)NO_ERROR);
    EXPECT_EQ(ReadFile("w"), "hello");
}

TEST_F(DosFiles, ACreatedFileGetsTheSizeAskedFor) {
    HFILE hf;
    ULONG action;
    // The fourth argument is the initial size: the new file is 100 bytes long before anything is
    // written, and those bytes read as zero.
    ASSERT_EQ(DosOpen(Path("sized").c_str(), &hf, &action, 100, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW,
                      OPEN_ACCESS_READWRITE, nullptr),
              (APIRET)NO_ERROR);
    FILESTATUS3 fs;
    ASSERT_EQ(DosQueryFileInfo(hf, FIL_STANDARD, &fs, sizeof fs), (APIRET)NO_ERROR);
    EXPECT_EQ(fs.cbFile, 100u);
    DosClose(hf);
    EXPECT_EQ(ReadFile("sized"), std::string(100, '\0'));
}

TEST_F(DosFiles, BadHandlesAndLevels) {
    char buf[4];
    // Starts at 7 so that the zero below proves that DosRead clears the count even when it fails.
    ULONG n = 7;
    FILESTATUS3 fs;
    EXPECT_EQ(DosRead(12345, buf, 4, &n), (APIRET)ERROR_INVALID_HANDLE);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(DosWrite(12345, buf, 4, &n), (APIRET)ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosClose(12345), (APIRET)ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosQueryFileInfo(12345, FIL_STANDARD, &fs, sizeof fs), (APIRET)ERROR_INVALID_HANDLE);
    // A descriptor the base did not open is no handle of ours.
    int fd = ::open("/dev/null", O_RDONLY);
    EXPECT_EQ(DosClose(static_cast<HFILE>(fd)), (APIRET)ERROR_INVALID_HANDLE);
    // The refused close must not have closed the descriptor behind its owner's back; fcntl
    // succeeds only if it is still open.
    EXPECT_NE(fcntl(fd, F_GETFD), -1);
    ::close(fd);

    WriteFile("f", "abc");
    HFILE hf;
    ULONG action;
    ASSERT_EQ(DosOpen(Path("f").c_str(), &hf, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY,
                      nullptr),
              (APIRET)NO_ERROR);
    EXPECT_EQ(DosQueryFileInfo(hf, 2, &fs, sizeof fs), (APIRET)ERROR_INVALID_LEVEL);
    // A buffer one byte short is refused outright and not filled in part.
    EXPECT_EQ(DosQueryFileInfo(hf, FIL_STANDARD, &fs, sizeof fs - 1), (APIRET)ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosRead(hf, buf, 4, nullptr), (APIRET)ERROR_INVALID_PARAMETER);
    DosClose(hf);
}

TEST_F(DosFiles, AFileOverFourGigabytesIsNotReportedSmall) {
    int fd = ::open(Path("huge").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // This is 4 GiB and 16 bytes. Cut to the 32 bits of cbFile it would read as 16, so the query
    // has to fail instead. Extending by ftruncate leaves a hole and takes hardly any disk space.
    if (ftruncate(fd, 0x100000010LL) != 0) {
        ::close(fd);
        GTEST_SKIP() << "the file system takes no sparse 4 GiB file";
    }
    ::close(fd);
    HFILE hf;
    ULONG action;
    ASSERT_EQ(DosOpen(Path("huge").c_str(), &hf, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_ACCESS_READONLY, nullptr),
              (APIRET)NO_ERROR);
    FILESTATUS3 fs;
    fs.cbFile = 12345;
    EXPECT_EQ(DosQueryFileInfo(hf, FIL_STANDARD, &fs, sizeof fs), (APIRET)ERROR_BUFFER_OVERFLOW);
    DosClose(hf);
}

TEST_F(DosFiles, AttributesOfReadOnlyAndHiddenFiles) {
    WriteFile(".hidden", "x");
    WriteFile("ro", "x");
    chmod(Path("ro").c_str(), 0444);
    // A leading dot means hidden and a mode without write permission means read-only. The
    // comparison is exact, so no further attribute may be set.
    struct Case {
        const char* name;
        ULONG attr;
    } cases[] = {{".hidden", FILE_HIDDEN}, {"ro", FILE_READONLY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HFILE hf;
        ULONG action;
        ASSERT_EQ(DosOpen(Path(c.name).c_str(), &hf, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS,
                          OPEN_ACCESS_READONLY, nullptr),
                  (APIRET)NO_ERROR);
        FILESTATUS3 fs;
        ASSERT_EQ(DosQueryFileInfo(hf, FIL_STANDARD, &fs, sizeof fs), (APIRET)NO_ERROR);
        EXPECT_EQ(fs.attrFile, c.attr);
        DosClose(hf);
    }
}

TEST_F(DosFiles, InjectedFailuresFireOnceAfterTheCountGiven) {
    HFILE hf;
    ULONG action, n;
    ASSERT_EQ(DosOpen(Path("w").c_str(), &hf, &action, 0, 0, OPEN_ACTION_CREATE_IF_NEW, OPEN_ACCESS_WRITEONLY,
                      nullptr),
              (APIRET)NO_ERROR);
    // The last argument is the number of calls let through first: with 1, "a" is written, "b"
    // fails and "c" is written again. The failed call writes nothing, which is why the file ends
    // up as "ac".
    pm::dos::InjectFailure("DosWrite", ERROR_DISK_FULL, 1);
    EXPECT_EQ(DosWrite(hf, "a", 1, &n), (APIRET)NO_ERROR);
    EXPECT_EQ(DosWrite(hf, "b", 1, &n), (APIRET)ERROR_DISK_FULL);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(DosWrite(hf, "c", 1, &n), (APIRET)NO_ERROR);
    DosClose(hf);
    EXPECT_EQ(ReadFile("w"), "ac");

    // Without a count the very next call fails, and the one after it works.
    pm::dos::InjectFailure("DosOpen", ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosOpen(Path("w").c_str(), &hf, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, 0, nullptr),
              (APIRET)ERROR_ACCESS_DENIED);
    ASSERT_EQ(DosOpen(Path("w").c_str(), &hf, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, 0, nullptr),
              (APIRET)NO_ERROR);
    DosClose(hf);
}

// A write past the file size limit fails as a full disk does (EFBIG), in a
// child so the limit binds no one else.
TEST_F(DosFiles, AFullDiskIsAnErrorNotAShortCount) {
    std::string name = Path("limited");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills a process that writes past its limit; ignored, it lets the
        // write return EFBIG.
        signal(SIGXFSZ, SIG_IGN);
        // With a limit of 4 bytes, the first 4 of the 13 still fit and only a further attempt gets
        // the error. DosWrite therefore has to try the rest, report a full disk and still count
        // the 4 bytes written.
        struct rlimit limit = {4, 4};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
        HFILE hf;
        ULONG action, n = 99;
        if (DosOpen(name.c_str(), &hf, &action, 0, 0, OPEN_ACTION_CREATE_IF_NEW, OPEN_ACCESS_WRITEONLY,
                    nullptr))
            _exit(11);
        APIRET rc = DosWrite(hf, "data and more", 13, &n);
        DosClose(hf);
        // _exit ends the child at once, so it neither runs the remaining tests nor flushes output
        // copied from the parent.
        _exit(rc == ERROR_DISK_FULL && n == 4 ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10: no limit, 11: no file, 12: the write did not fail as a full disk";
    EXPECT_EQ(ReadFile("limited"), "data");
}

TEST_F(DosFiles, SetFileSizeGrowsWithZeroBytesAndCuts) {
    WriteFile("f", "abcdef");
    HFILE hf;
    ULONG action, n;
    ASSERT_EQ(DosOpen(Path("f").c_str(), &hf, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_ACCESS_WRITEONLY, nullptr),
              (APIRET)NO_ERROR);
    EXPECT_EQ(DosSetFileSize(hf, 8), (APIRET)NO_ERROR);
    EXPECT_EQ(ReadFile("f"), std::string("abcdef\0\0", 8));
    // Changing the size does not move the file position, which is still 0, so XY replaces "ab".
    // The file is then "XYcdef" with two zero bytes, and the cut to 3 leaves "XYc".
    EXPECT_EQ(DosWrite(hf, "XY", 2, &n), (APIRET)NO_ERROR);
    EXPECT_EQ(DosSetFileSize(hf, 3), (APIRET)NO_ERROR);
    EXPECT_EQ(DosResetBuffer(hf), (APIRET)NO_ERROR);
    DosClose(hf);
    EXPECT_EQ(ReadFile("f"), "XYc");

    ASSERT_EQ(DosOpen(Path("f").c_str(), &hf, &action, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY,
                      nullptr),
              (APIRET)NO_ERROR);
    // The size is part of what the access mode protects: a read-only handle cannot change it.
    EXPECT_EQ(DosSetFileSize(hf, 1), (APIRET)ERROR_ACCESS_DENIED);
    DosClose(hf);
    EXPECT_EQ(DosSetFileSize(12345, 1), (APIRET)ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosResetBuffer(12345), (APIRET)ERROR_INVALID_HANDLE);
    EXPECT_EQ(ReadFile("f"), "XYc");
}

TEST_F(DosFiles, CallsThatChangeFilesAreRecordedInOrderWithTheFolderFlushAfterAMove) {
    pm::dos::StartRecordingCalls();
    HFILE hf;
    ULONG action, n;
    ASSERT_EQ(DosOpen(Path("new").c_str(), &hf, &action, 0, 0, OPEN_ACTION_CREATE_IF_NEW,
                      OPEN_ACCESS_WRITEONLY, nullptr),
              (APIRET)NO_ERROR);
    DosWrite(hf, "x", 1, &n);
    DosResetBuffer(hf);
    DosClose(hf);
    EXPECT_EQ(DosMove(Path("new").c_str(), Path("old").c_str()), (APIRET)NO_ERROR);
    EXPECT_EQ(DosDelete(Path("old").c_str()), (APIRET)NO_ERROR);
    std::vector<std::string> calls = pm::dos::StopRecordingCalls();
    // Calls made with a handle are recorded under the path it was opened with. The move adds a
    // second entry, the flush of the folder, because a rename changes the folder and not the
    // file's data; the delete adds none.
    std::vector<std::string> expected = {
        "DosOpen " + Path("new"),
        "DosWrite " + Path("new"),
        "DosResetBuffer " + Path("new"),
        "DosClose " + Path("new"),
        "DosMove " + Path("new") + " " + Path("old"),
        "flush " + dir,
        "DosDelete " + Path("old"),
    };
    EXPECT_EQ(calls, expected);
}

TEST(DosMemory, CommittedMemoryIsZeroedAndWritable) {
    PVOID p = nullptr;
    // The size is no multiple of a page, so the object ends inside its last page and the loops
    // cover that partly used page too.
    const ULONG size = 3 * 4096 + 17;
    ASSERT_EQ(DosAllocMem(&p, size, PAG_COMMIT | PAG_READ | PAG_WRITE), (APIRET)NO_ERROR);
    ASSERT_NE(p, nullptr);
    auto* b = static_cast<unsigned char*>(p);
    for (ULONG i = 0; i < size; ++i) ASSERT_EQ(b[i], 0) << i;
    std::memset(b, 0xAB, size);
    EXPECT_EQ(DosFreeMem(p), (APIRET)NO_ERROR);
    EXPECT_EQ(DosFreeMem(p), (APIRET)ERROR_INVALID_ADDRESS);  // already freed
}

// Large objects are laid out apart from small ones: they too are zeroed,
// writable to their last byte, end where they were asked to end and are
// freed whole.
TEST(DosMemory, LargeObjectsKeepTheirBounds) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // One size is exactly 2 MiB and two are not whole pages, so both kinds of ending are tried.
    for (ULONG size : {2u << 20, (3u << 20) + 17, (20u << 20) + 1100}) {
        PVOID p = nullptr;
        ASSERT_EQ(DosAllocMem(&p, size, PAG_COMMIT | PAG_READ | PAG_WRITE), (APIRET)NO_ERROR) << size;
        auto* b = static_cast<unsigned char*>(p);
        // The step is a little under 4096, so each page of that size is probed at least once, at a
        // shifting offset, without reading every byte. The last byte can fall between steps and is
        // checked by itself.
        for (ULONG i = 0; i < size; i += 4093) ASSERT_EQ(b[i], 0) << size << " at " << i;
        ASSERT_EQ(b[size - 1], 0);
        std::memset(b, 0x5A, size);
        // Rounds the size up to whole pages to find the first address behind the object. With
        // 4096-byte pages, 3 MiB + 17 is 3145745 and rounds up to 3149824.
        char* end = reinterpret_cast<char*>(b) + (size + page - 1) / page * page;
        // msync answers ENOMEM for an unmapped page and does not touch its contents, so the test
        // can ask about the address without crashing.
        EXPECT_EQ(msync(end, page, MS_ASYNC), -1) << size << ": the page behind the object is mapped";
        EXPECT_EQ(errno, ENOMEM);
        EXPECT_EQ(DosFreeMem(p), (APIRET)NO_ERROR);
        // The same question about the start of the object shows that the memory really went back
        // to the system.
        EXPECT_EQ(msync(p, page, MS_ASYNC), -1) << size << ": freed, yet still mapped";
    }
}

TEST(DosMemory, OnlyTheBaseFreesAnObject) {
    PVOID p = nullptr;
    ASSERT_EQ(DosAllocMem(&p, 8192, PAG_COMMIT | PAG_READ | PAG_WRITE), (APIRET)NO_ERROR);
    int local = 0;
    // An address inside the object is refused even where it falls on a page boundary: only the
    // address that DosAllocMem returned will free it.
    EXPECT_EQ(DosFreeMem(static_cast<char*>(p) + 4096), (APIRET)ERROR_INVALID_ADDRESS);
    EXPECT_EQ(DosFreeMem(&local), (APIRET)ERROR_INVALID_ADDRESS);
    EXPECT_EQ(DosFreeMem(nullptr), (APIRET)ERROR_INVALID_ADDRESS);
    // Writing the last byte would crash if one of the refused calls had released the memory after
    // all.
    static_cast<char*>(p)[8191] = 1;  // still there
    EXPECT_EQ(DosFreeMem(p), (APIRET)NO_ERROR);
}

TEST(DosMemory, BadRequests) {
    // A pointer that is not null to begin with, so the check below proves that a failed request
    // clears it.
    PVOID p = reinterpret_cast<PVOID>(1);
    EXPECT_EQ(DosAllocMem(&p, 0, PAG_COMMIT | PAG_READ | PAG_WRITE), (APIRET)ERROR_INVALID_PARAMETER);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(DosAllocMem(&p, 100, PAG_COMMIT), (APIRET)ERROR_INVALID_PARAMETER);             // no access
    EXPECT_EQ(DosAllocMem(&p, 100, PAG_READ | 0x10000000), (APIRET)ERROR_INVALID_PARAMETER);  // unknown flag
    EXPECT_EQ(DosAllocMem(nullptr, 100, PAG_READ), (APIRET)ERROR_INVALID_PARAMETER);
    // Reserved only: an object, freed by its base like any other.
    ASSERT_EQ(DosAllocMem(&p, 1 << 20, PAG_READ | PAG_WRITE), (APIRET)NO_ERROR);
    EXPECT_EQ(DosFreeMem(p), (APIRET)NO_ERROR);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines the macro tested above, while Clang answers through __has_feature. That test needs
// an inner #if, because a preprocessor without __has_feature cannot parse the call even behind a
// defined() in the same condition.
#define QUILPOST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILPOST_ASAN 1
#endif
#endif

TEST(DosMemory, TooLargeIsNotEnoughMemory) {
#ifdef QUILPOST_ASAN
    GTEST_SKIP() << "an address-space limit does not mix with the address sanitizer";
#else
    pid_t child = fork();
    if (child == 0) {
        struct rlimit lim {
            512u << 20, 512u << 20
        };
        // The request of 0xF0000000 bytes is 3.75 GiB and cannot fit into 512 MiB of address
        // space, however much memory the machine has. The limit is set in the child because a
        // lowered hard limit cannot normally be raised again.
        setrlimit(RLIMIT_AS, &lim);
        PVOID p = reinterpret_cast<PVOID>(1);
        APIRET rc = DosAllocMem(&p, 0xF0000000u, PAG_COMMIT | PAG_READ | PAG_WRITE);
        // The exit code combines both conditions: the right error, and a pointer that was cleared.
        _exit(rc == ERROR_NOT_ENOUGH_MEMORY && p == nullptr ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

TEST(DosProcess, ExitCallsTheHandlerWhenOneIsSet) {
    // DosExit must not return to its caller, so the handler leaves by throwing, and the exception
    // carries the exit code to the test.
    headless::SetExitHandler(headless::ThrowExit);
    try {
        DosExit(EXIT_PROCESS, 3);
        ADD_FAILURE() << "DosExit returned";
    } catch (const headless::ExitCalled& e) {
        EXPECT_EQ(e.code, 3u);
    }
    // The next test needs DosExit to end its child for real; with the handler still set it would
    // throw there.
    headless::SetExitHandler(nullptr);
}

TEST(DosProcess, ExitEndsTheProcessWithTheCodeAndFlushesOutput) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], 1);
        // There is no newline, so the text stays in the stdio buffer. It reaches the pipe only if
        // DosExit flushes on its way out.
        std::printf("buffered");
        DosExit(EXIT_PROCESS, 7);
        // Reached only if DosExit returns; 99 then differs from the expected 7.
        _exit(99);
    }
    // With the parent's writing end closed, the read below ends when the child does, even if
    // nothing was written.
    close(fds[1]);
    char buf[32] = {};
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    // A failed read returns -1, which as a string length would turn into a huge number.
    EXPECT_EQ(std::string(buf, n > 0 ? n : 0), "buffered");
}

TEST(DosProcess, InfoBlocksNameThisProcessAndThread) {
    PTIB tib = nullptr;
    PPIB pib = nullptr;
    ASSERT_EQ(DosGetInfoBlocks(&tib, &pib), (APIRET)NO_ERROR);
    ASSERT_NE(tib, nullptr);
    ASSERT_NE(pib, nullptr);
    EXPECT_EQ(pib->pib_ulpid, (ULONG)getpid());
    EXPECT_EQ(pib->pib_ulppid, (ULONG)getppid());
    ASSERT_NE(tib->tib_ptib2, nullptr);
    // This is the kernel's id for the thread, not the pthread handle.
    EXPECT_EQ(tib->tib_ptib2->tib2_ultid, (ULONG)gettid());
    int onStack = 0;
    // The stack grows downwards: tib_pstack is its upper end and tib_pstacklimit its lower one, so
    // the address of a local variable lies between them.
    EXPECT_LT(static_cast<void*>(&onStack), tib->tib_pstack);
    EXPECT_GT(static_cast<void*>(&onStack), tib->tib_pstacklimit);
    ASSERT_NE(pib->pib_pchcmd, nullptr);
    EXPECT_STREQ(pib->pib_pchcmd, program_invocation_name);
    // At least one pointer must be given. One alone will do, as the thread below shows by passing
    // null for the process block.
    EXPECT_EQ(DosGetInfoBlocks(nullptr, nullptr), (APIRET)ERROR_INVALID_PARAMETER);
    // Another thread has a block and a stack of its own.
    std::thread([tib] {
        PTIB own = nullptr;
        ASSERT_EQ(DosGetInfoBlocks(&own, nullptr), (APIRET)NO_ERROR);
        // The blocks belong to their thread, so a second thread must not be handed the first
        // one's.
        EXPECT_NE(own, tib);
        EXPECT_EQ(own->tib_ptib2->tib2_ultid, (ULONG)gettid());
        int local = 0;
        EXPECT_LT(static_cast<void*>(&local), own->tib_pstack);
        EXPECT_GT(static_cast<void*>(&local), own->tib_pstacklimit);
    }).join();
}

}  // namespace

// A file made for exclusive use is its owner's alone from its first moment;
// any other new file takes the usual mode.
TEST_F(DosFiles, AFileCreatedForExclusiveUseIsTheOwnersAlone) {
    // Only denying both reading and writing to others makes the file private; denying writing
    // alone keeps the usual mode.
    struct Case {
        const char* name;
        ULONG share;
        mode_t mode;
    } cases[] = {
        {"exclusive", OPEN_SHARE_DENYREADWRITE, 0600},
        {"shared", OPEN_SHARE_DENYNONE, 0644},
        {"deny_write", OPEN_SHARE_DENYWRITE, 0644},
    };
    // The umask is fixed so that the usual mode comes out as 0644, that is 0666 without 022,
    // whatever the user running the tests has set. It applies to the whole process and is put back
    // at the end.
    mode_t old = umask(022);
    for (const Case& c : cases) {
        HFILE hf;
        ULONG action;
        ASSERT_EQ(DosOpen(Path(c.name).c_str(), &hf, &action, 0, FILE_NORMAL,
                          OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS,
                          OPEN_ACCESS_WRITEONLY | c.share, nullptr),
                  (APIRET)NO_ERROR)
            << c.name;
        struct stat st = {};
        ASSERT_EQ(stat(Path(c.name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.mode) << c.name;
        DosClose(hf);
    }
    umask(old);
}
