// The print command against a print server that answers each request
// wrongly in its own way (tools/cups/fake-ipp-server): cut off, a byte at
// a time, without end, with a huge header, with garbage, with broken
// chunks; and against jobs that end badly. Every such print ends with a
// message within the request's bound, sends no job where the queue's kind
// is unknown, keeps its memory bounded, and is never taken for success.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "fake_server.h"
#include "ids.h"
#include "print_fixture.h"

namespace ptest {
namespace {

const char kNoAnswer[] = "Printer Error\nThe print server does not answer.";
const char kNoServerAnswer[] = "First profile read error 0x4002";
// The printer's entry in the profile names its driver, which needs the queue's kind.
const char kNoKind[] = "Error on second profile read";

// Peak memory of this process from now on: the peak is reset, and memory
// files (memfds), which the peak does not count, are added.
class MemoryPeak {
public:
    MemoryPeak() {
        std::ofstream("/proc/self/clear_refs") << "5";
        start_ = Field("VmRSS:");
    }
    long GrowthKiB() const { return Field("VmHWM:") - start_ + MemfdKiB(); }

private:
    static long Field(const char* name) {
        std::ifstream in("/proc/self/status");
        for (std::string l; std::getline(in, l);)
            if (l.rfind(name, 0) == 0) return std::stol(l.substr(std::strlen(name)));
        return 0;
    }
    static long MemfdKiB() {
        long total = 0;
        for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            std::string target = std::filesystem::read_symlink(e.path(), ec).string();
            if (!ec && target.rfind("/memfd:", 0) == 0)
                total += static_cast<long>(std::filesystem::file_size(e.path(), ec) / 1024);
        }
        return total;
    }
    long start_ = 0;
};

struct Fault {
    const char* name;
    const char* kind;   // what the fake queue is
    const char* fault;  // REQUEST=HOW
    std::vector<std::string> boxes;
    bool jobMayBeSent;         // the fault comes after the queue's kind was known
    size_t templateBytes = 0;  // at least this long: more than the connection holds unread
};
void PrintTo(const Fault& c, std::ostream* os) {
    *os << c.name;
}

class FakeServerPrintTest : public MainWindowPrintTest {
protected:
    void StartPrinting(const char* option = "AC", size_t templateBytes = 0) {
        std::string page = "%!\n(aaa)(aaa)(aaa)(aaa)(aaa)(aaa) show\n";
        if (page.size() < templateBytes) page += "%" + std::string(templateBytes - page.size(), 'x') + "\n";
        WriteFile(folder_ + "/env.BIN", page);
        StartMainWindow(folder_ + "/env.BIN", option);
        SetAddress({"(x) show (INJECTED) show (y", "1 Main St", "", "", "", ""});
    }
    // Presses Print; true when the print asked the program to end (Auto-Close).
    bool PressPrintAndSeeQuit() {
        headless::ClickCentre(WinWindowFromID(hwndMainClient, IDC_PRINT));
        bool quit = false;
        QMSG qmsg;
        while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) {
            if (qmsg.msg == WM_QUIT) {
                quit = true;
                continue;
            }
            WinDispatchMsg(hab, &qmsg);
        }
        return quit;
    }
};

class FaultyServerTest : public FakeServerPrintTest, public ::testing::WithParamInterface<Fault> {};

// The bound is 10 s for a whole request; a print makes a few of them.
constexpr auto kWellWithinUnbounded = std::chrono::seconds(25);

TEST_P(FaultyServerTest, EndsWithAMessageWithinTheBoundAndIsNoSuccess) {
    const Fault& c = GetParam();
    StartPrinting("AC", c.templateBytes);
    FakeServer fake(folder_, c.kind, {c.fault});
    ASSERT_TRUE(fake.Listening());
    AnswerBoxes(static_cast<int>(c.boxes.size()));
    MemoryPeak memory;
    auto start = std::chrono::steady_clock::now();
    bool quit = PressPrintAndSeeQuit();
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_FALSE(quit) << "Auto-Close ran as after a good print";
    EXPECT_LT(took, kWellWithinUnbounded);
    EXPECT_LT(memory.GrowthKiB(), 64 * 1024) << "the answer was kept in memory";
    if (!c.jobMayBeSent) {
        EXPECT_FALSE(fake.SawAJob()) << "a job for a queue of unknown kind";
    }
    EXPECT_NE(headless::PointerShape(), SPTR_WAIT);
}

const char kNotStarted[] = "Error starting print job";
const char kNotWritten[] = "Error writing to spool file";

INSTANTIATE_TEST_SUITE_P(
    Spooler, FaultyServerTest,
    ::testing::Values(
        Fault{"default_cut_off", "driverless", "default=truncate", {kNoServerAnswer, kNoAnswer}, false},
        Fault{"default_trickled", "driverless", "default=trickle", {kNoServerAnswer, kNoAnswer}, false},
        Fault{"default_endless", "driverless", "default=endless", {kNoServerAnswer, kNoAnswer}, false},
        Fault{"default_huge_header", "driverless", "default=hugeheader", {kNoServerAnswer, kNoAnswer}, false},
        Fault{"default_garbage", "driverless", "default=garbage", {kNoServerAnswer, kNoAnswer}, false},
        Fault{"ppd_cut_off", "driverless", "ppd=truncate", {kNoKind, kNoAnswer}, false},
        Fault{"ppd_trickled", "driverless", "ppd=trickle", {kNoKind, kNoAnswer}, false},
        Fault{"ppd_endless", "driverless", "ppd=endless", {kNoKind, kNoAnswer}, false},
        Fault{"ppd_huge_header", "driverless", "ppd=hugeheader", {kNoKind, kNoAnswer}, false},
        Fault{"ppd_broken_chunks", "driverless", "ppd=brokenchunks", {kNoKind, kNoAnswer}, false},
        Fault{"create_job_garbage", "ps", "create=garbage", {kNotStarted}, true},
        Fault{"create_job_endless", "ps", "create=endless", {kNotStarted}, true},
        Fault{"send_document_garbage", "ps", "send=garbage", {kNotWritten}, true},
        Fault{"send_document_unanswered", "ps", "send=silent", {kNotWritten}, true},
        Fault{"send_document_cut_off", "ps", "send=truncate", {kNotWritten}, true},
        Fault{"send_document_not_read", "ps", "send=stopreading", {kNotWritten}, true, 4u << 20}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

struct JobEnd {
    const char* name;
    const char* end;     // how the fake server's job ends
    const char* reason;  // what CUPS reports, shown below the message
};
void PrintTo(const JobEnd& c, std::ostream* os) {
    *os << c.name;
}

class FailedJobTest : public FakeServerPrintTest {};
class JobEndTest : public FakeServerPrintTest, public ::testing::WithParamInterface<JobEnd> {};

// A job that CUPS took and then did not print is reported with CUPS's own
// words, and the after-printing option does not run.
TEST_P(JobEndTest, IsReportedWithCupsReasonAndLeavesTheWindow) {
    const JobEnd& c = GetParam();
    StartPrinting();
    FakeServer fake(folder_, "ps", {std::string("job=") + c.end});
    ASSERT_TRUE(fake.Listening());
    AnswerBoxes(1);
    EXPECT_FALSE(PressPrintAndSeeQuit()) << "Auto-Close ran as after a good print";
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{std::string("The printer did not print the envelope.\n") + c.reason});
    EXPECT_TRUE(fake.SawAJob());
}

INSTANTIATE_TEST_SUITE_P(
    Spooler, JobEndTest,
    ::testing::Values(JobEnd{"aborted", "aborted", "The printer is out of envelopes."},
                      JobEnd{"canceled", "canceled", "Canceled by the operator."},
                      JobEnd{"stopped", "stopped", "Filter failed"},
                      JobEnd{"refused", "refused", "Unable to add document to print job."}),
    [](const ::testing::TestParamInfo<JobEnd>& info) { return std::string(info.param.name); });

TEST_F(FailedJobTest, AJobThatCompletesIsASuccess) {
    StartPrinting();
    FakeServer fake(folder_, "ps", {});
    ASSERT_TRUE(fake.Listening());
    AnswerBoxes(0);
    EXPECT_TRUE(PressPrintAndSeeQuit()) << "Auto-Close ends the program after a good print";
    EXPECT_TRUE(BoxTexts().empty());
}

// SIGTERM while the print waits for a silent server ends the wait at once,
// and the signal goes on to the handler the program had.
volatile sig_atomic_t termsSeen = 0;
void CountTerm(int) {
    termsSeen = termsSeen + 1;
}

TEST_F(FailedJobTest, SigtermEndsAWaitAtOnceAndReachesTheProgramsHandler) {
    StartPrinting("--");
    FakeServer fake(folder_, "driverless", {"ppd=silent"});
    ASSERT_TRUE(fake.Listening());
    struct sigaction ours = {}, before;
    ours.sa_handler = CountTerm;
    sigaction(SIGTERM, &ours, &before);
    termsSeen = 0;
    std::thread user([&] {
        for (int i = 0; i < 500; i++) {
            std::vector<std::string> r = fake.Requests();
            if (std::find(r.begin(), r.end(), "GET /printers/fake.ppd") != r.end()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(getpid(), SIGTERM);
    });
    AnswerBoxes(2);
    auto start = std::chrono::steady_clock::now();
    PressPrintAndSeeQuit();
    auto took = std::chrono::steady_clock::now() - start;
    user.join();
    sigaction(SIGTERM, &before, nullptr);
    EXPECT_EQ(termsSeen, 1);
    EXPECT_LT(took, std::chrono::seconds(5)) << "the wait went on to its 10 s bound";
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kNoKind, kNoAnswer}));
    EXPECT_FALSE(fake.SawAJob());
}

}  // namespace
}  // namespace ptest
