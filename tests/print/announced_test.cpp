// A default printer that CUPS knows only by discovery: an IPP Everywhere
// printer announced by DNS-SD (tools/cups/dnssd-printer), for which the
// print has the server make a temporary queue, as CUPS does on a printer's
// first use, and then prints there as on any driverless queue. And the
// bounds of that: a printer that stops answering, SIGTERM, and a print
// server that answers the queue's creation wrongly (tools/cups/fake-ipp-server).
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "fake_server.h"
#include "help/helpwindow.h"
#include "ids.h"
#include "print_fixture.h"

namespace ptest {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kAddress = {"Ann (x) Smith", "Flat 3) \\ Rear", "", "", "Springfield", "USA"};
const char kSecondRead[] = "Error on second profile read";
const char kNoSuchPrinter[] = "Printer Error\nThere is no such printer.";
const char kPrinterSilent[] = "Printer Error\nThe printer does not answer.";
const char kServerSilent[] = "Printer Error\nThe print server does not answer.";

std::string Shell(const std::string& command, int* status = nullptr) {
    int ignored = 0;
    return pmtest::detail::RunCommand(command, status ? status : &ignored);
}

std::string Script() {
    return "'" + std::string(QUILPOST_SOURCE_DIR) + "/tools/cups/dnssd-printer'";
}

class AnnouncedPrinterTest : public MainWindowPrintTest {
protected:
    void SetUp() override {
        MainWindowPrintTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The server makes temporary queues on threads of its own; made at the
        // same moment, one of them was once seen to refuse PostScript
        // ("document-format-not-supported"): these tests take turns.
        lock_ = open((server_->Dir() + "/announced-tests.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(lock_, 0);
        ASSERT_EQ(flock(lock_, LOCK_EX), 0);
        // Tests running at once all announce on the loopback interface, and a
        // name just withdrawn may still be remembered: each test its own name.
        static int serial = 0;
        std::string id = std::to_string(getpid()) + " " + std::to_string(++serial);
        service_ = "QUILPOST Envelope " + id + " (Front Desk)";
        queue_ =
            "QUILPOST_Envelope_" + std::to_string(getpid()) + "_" + std::to_string(serial) + "_Front_Desk";
        int status = 0;
        std::string out =
            Shell(Script() + " start '" + server_->Dir() + "' '" + service_ + "' 2>&1", &status);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << out;
        ASSERT_EQ(status, 0) << out;
        started_ = true;
        const std::string bus = "export DBUS_SYSTEM_BUS_ADDRESS=";
        size_t at = out.find(bus);
        ASSERT_NE(at, std::string::npos) << out;
        std::string address = out.substr(at + bus.size());
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address.substr(0, address.find('\n')).c_str(), 1);
    }
    void TearDown() override {
        if (started_) {
            ResumeDaemon();
            ResumePrinter();
            Shell(Script() + " stop '" + server_->Dir() + "' '" + service_ + "'");
            // The temporary queue goes with its printer.
            server_->Use();
            Shell("lpadmin -x '" + queue_ + "' 2>/dev/null");
        }
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        unsetenv("LPDEST");
        if (lock_ >= 0) close(lock_);
        MainWindowPrintTest::TearDown();
    }
    std::string PrinterFolder() { return server_->Dir() + "/dnssd/printers/" + queue_; }
    pid_t PrinterPid() { return static_cast<pid_t>(std::stol(ReadFile(PrinterFolder() + "/pid"))); }
    // The printer stays announced and takes connections, but answers nothing.
    void PausePrinter() { kill(PrinterPid(), SIGSTOP); }
    void ResumePrinter() { kill(PrinterPid(), SIGCONT); }
    pid_t DaemonPid() { return static_cast<pid_t>(std::stol(ReadFile(server_->Dir() + "/dnssd/avahi.pid"))); }
    // The discovery daemon takes requests on its bus and answers none.
    void PauseDaemon() { kill(DaemonPid(), SIGSTOP); }
    void ResumeDaemon() { kill(DaemonPid(), SIGCONT); }
    // Presses Print, and sends the process SIGTERM once waiting() says the
    // print waits: the time the print took, and whether the signal reached
    // the handler the program had.
    std::chrono::steady_clock::duration PrintUntilSigterm(const std::function<bool()>& waiting,
                                                          bool* handled);
    std::string PrintTemplate() {
        std::string path = std::string(QUILPOST_BINARY_DIR) + "/templates/dl-postscript.BIN";
        StartMainWindow(path);
        SetAddress(kAddress);
        return path;
    }
    // The server's queue of that name: its device URI, "" when it has none.
    std::string DeviceUri(const std::string& queue) {
        std::string out = Shell("lpstat -v '" + queue + "' 2>/dev/null");
        size_t at = out.find(": ");
        return at == std::string::npos ? std::string() : out.substr(at + 2, out.find('\n') - at - 2);
    }
    // Waits (bounded) for the first document the printer keeps, until it is whole.
    fs::path Document() {
        for (int i = 0; i < 1500; i++) {
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(PrinterFolder() + "/spool", ec)) {
                std::string pdf = ReadFile(e.path().string());
                if (e.path().extension() == ".pdf" &&
                    pdf.find("%%EOF", pdf.size() > 32 ? pdf.size() - 32 : 0) != std::string::npos)
                    return e.path();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return {};
    }
    // The jobs on the queue, which other tests' jobs on the same server come between.
    std::vector<Job> JobsOnQueue() {
        std::vector<Job> mine;
        for (const Job& j : Jobs())
            if (j.queue == queue_) mine.push_back(j);
        return mine;
    }
    std::string service_, queue_;
    bool started_ = false;
    int lock_ = -1;
};

struct Choice {
    const char* name;
    void (*choose)(const std::string& folder, const std::string& queue);
};
void PrintTo(const Choice& c, std::ostream* os) {
    *os << c.name;
}

class AnnouncedDefaultTest : public AnnouncedPrinterTest, public ::testing::WithParamInterface<Choice> {};

// The envelope reaches the announced printer through a temporary queue,
// converted for it and laid out on the envelope's media.
TEST_P(AnnouncedDefaultTest, PrintsThereThroughATemporaryQueue) {
    GetParam().choose(folder_, queue_);
    ASSERT_EQ(DeviceUri(queue_), "") << "the queue exists before the print";
    PrintTemplate();
    AnswerBoxes(0);
    PressPrint();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    std::string uri = DeviceUri(queue_);
    EXPECT_EQ(uri.rfind("ipps://localhost:", 0), 0u) << uri;
    fs::path pdf = Document();
    ASSERT_FALSE(pdf.empty()) << "the printer got nothing";
    std::string text = Shell("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
    EXPECT_NE(text.find("Ann (x) Smith"), std::string::npos) << text;
    EXPECT_NE(text.find("Flat 3) \\ Rear"), std::string::npos) << text;
    // DL, 110 x 220 mm, upright
    double width = 0, height = 0;
    std::string info = Shell("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    size_t at = info.find("Page size:");
    ASSERT_NE(at, std::string::npos) << info;
    std::sscanf(info.c_str() + at, "Page size: %lf x %lf", &width, &height);
    EXPECT_NEAR(width, 110 * 72 / 25.4, 1.0);
    EXPECT_NEAR(height, 220 * 72 / 25.4, 1.0);
    std::vector<Job> jobs = JobsOnQueue();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "QUILPOST PRINT");
}

INSTANTIATE_TEST_SUITE_P(
    Spooler, AnnouncedDefaultTest,
    ::testing::Values(Choice{"lpdest", [](const std::string&,
                                          const std::string& queue) { setenv("LPDEST", queue.c_str(), 1); }},
                      // an instance of it, chosen in the user's lpoptions
                      Choice{"user_lpoptions_instance",
                             [](const std::string& folder, const std::string& queue) {
                                 fs::create_directories(folder + "/.cups");
                                 WriteFile(folder + "/.cups/lpoptions",
                                           "Dest " + queue + "/envelopes\nDefault " + queue + "/envelopes\n");
                             }}),
    [](const ::testing::TestParamInfo<Choice>& info) { return std::string(info.param.name); });

TEST_F(AnnouncedPrinterTest, ANameNeitherQueuedNorAnnouncedIsNoSuchPrinter) {
    std::string missing = queue_ + "_Upstairs";
    setenv("LPDEST", missing.c_str(), 1);
    PrintTemplate();
    AnswerBoxes(2);
    PressPrint();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kSecondRead, kNoSuchPrinter}));
    EXPECT_EQ(DeviceUri(missing), "");
}

// A help topic goes the same way: one PostScript job, converted for the printer.
TEST_F(AnnouncedPrinterTest, AHelpTopicPrintsThereToo) {
    setenv("LPDEST", queue_.c_str(), 1);
    pm::help::Panel panel;
    panel.res = 1;
    panel.title = "Printing envelopes";
    pm::help::Block block;
    block.spans.push_back({"Press Print to print the envelope.", pm::help::kPlain, pm::help::kNoLink});
    panel.blocks.push_back(block);
    std::string error;
    ASSERT_TRUE(pm::help::PrintPanel(panel, "QUILPOST", &error)) << error;
    fs::path pdf = Document();
    ASSERT_FALSE(pdf.empty()) << "the printer got nothing";
    EXPECT_NE(
        Shell("pdftotext '" + pdf.string() + "' - 2>/dev/null").find("Press Print to print the envelope."),
        std::string::npos);
    std::vector<Job> jobs = JobsOnQueue();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "QUILPOST - Printing envelopes");
}

// The server keeps a temporary queue stopped until it has asked the printer
// what it takes; a printer that does not answer leaves it so.
TEST_F(AnnouncedPrinterTest, APrinterThatDoesNotAnswerEndsTheWaitWithAMessage) {
    setenv("LPDEST", queue_.c_str(), 1);
    PrintTemplate();
    PausePrinter();
    AnswerBoxes(2);
    auto start = std::chrono::steady_clock::now();
    PressPrint();
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kSecondRead, kPrinterSilent}));
    EXPECT_LT(took, std::chrono::seconds(25));
    EXPECT_TRUE(JobsOnQueue().empty()) << "a job was sent";
}

volatile sig_atomic_t termsSeen = 0;
void CountTerm(int) {
    termsSeen = termsSeen + 1;
}

std::chrono::steady_clock::duration AnnouncedPrinterTest::PrintUntilSigterm(
    const std::function<bool()>& waiting, bool* handled) {
    struct sigaction ours = {}, before;
    ours.sa_handler = CountTerm;
    sigaction(SIGTERM, &ours, &before);
    termsSeen = 0;
    std::thread user([&] {
        for (int i = 0; i < 500 && !waiting(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(getpid(), SIGTERM);
    });
    auto start = std::chrono::steady_clock::now();
    PressPrint();
    auto took = std::chrono::steady_clock::now() - start;
    user.join();
    sigaction(SIGTERM, &before, nullptr);
    *handled = termsSeen == 1;
    return took;
}

TEST_F(AnnouncedPrinterTest, SigtermEndsTheWaitForTheQueueAtOnce) {
    setenv("LPDEST", queue_.c_str(), 1);
    PrintTemplate();
    PausePrinter();
    AnswerBoxes(2);
    bool handled = false;
    // once the server has the queue and waits for the printer
    auto took = PrintUntilSigterm([&] { return !DeviceUri(queue_).empty(); }, &handled);
    EXPECT_TRUE(handled);
    EXPECT_LT(took, std::chrono::seconds(5)) << "the wait went on to its 10 s bound";
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kSecondRead, kServerSilent}));
}

// The discovery daemon is asked on a thread of its own: one that takes the
// request and never answers holds the print no longer than the bound, and
// SIGTERM ends the wait at once.
TEST_F(AnnouncedPrinterTest, SigtermEndsTheWaitForADiscoveryDaemonThatDoesNotAnswer) {
    setenv("LPDEST", queue_.c_str(), 1);
    PrintTemplate();
    PauseDaemon();
    AnswerBoxes(2);
    bool handled = false;
    auto took = PrintUntilSigterm([] { return true; }, &handled);
    ResumeDaemon();
    EXPECT_TRUE(handled);
    EXPECT_LT(took, std::chrono::seconds(5)) << "the wait went on to its 10 s bound";
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kSecondRead, kNoSuchPrinter}));
    EXPECT_EQ(DeviceUri(queue_), "");
}

struct CreationFault {
    const char* name;
    const char* fault;  // REQUEST=HOW of the fake server; "" answers right
    std::vector<std::string> boxes;
};
void PrintTo(const CreationFault& c, std::ostream* os) {
    *os << c.name;
}

class AnnouncedOnFakeServerTest : public AnnouncedPrinterTest,
                                  public ::testing::WithParamInterface<CreationFault> {};

// The request that makes the queue is bounded like every other: a whole
// answer in time and in size, or a message and no job.
TEST_P(AnnouncedOnFakeServerTest, TheQueuesCreationIsBounded) {
    const CreationFault& c = GetParam();
    setenv("LPDEST", queue_.c_str(), 1);
    PrintTemplate();
    std::vector<std::string> faults;
    if (*c.fault) faults.push_back(c.fault);
    FakeServer fake(folder_, "driverless", faults);
    ASSERT_TRUE(fake.Listening());
    AnswerBoxes(static_cast<int>(c.boxes.size()));
    auto start = std::chrono::steady_clock::now();
    PressPrint();
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_LT(took, std::chrono::seconds(25));
    EXPECT_EQ(fake.Requests("4028").size(), 1u) << "the queue is made once";
    EXPECT_EQ(fake.SawAJob(), c.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Spooler, AnnouncedOnFakeServerTest,
    ::testing::Values(CreationFault{"answered", "", {}},
                      CreationFault{"unanswered", "local=silent", {kSecondRead, kServerSilent}},
                      CreationFault{"trickled", "local=trickle", {kSecondRead, kServerSilent}},
                      CreationFault{"endless", "local=endless", {kSecondRead, kServerSilent}},
                      CreationFault{"garbage", "local=garbage", {kSecondRead, kServerSilent}}),
    [](const ::testing::TestParamInfo<CreationFault>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ptest
