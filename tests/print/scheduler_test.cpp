// The print server as the print command meets it: asked once per print on
// a connection kept while the server stays the same, given up on when it takes a request and never answers or
// hangs up, and never sent a job for a printer whose kind it did not tell.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "ids.h"
#include "print/print.h"
#include "print_fixture.h"
#include "scheduler_standin.h"

namespace ptest {
namespace {

constexpr int kCupsGetDefault = 0x4001;
constexpr int kPrintJob = 0x0002;
constexpr int kCreateJob = 0x0005;
constexpr int kSendDocument = 0x0006;
constexpr int kGetJobAttributes = 0x0009;

using Mode = SchedulerStandIn::Mode;
const char kNoAnswer[] = "Printer Error\nThe print server does not answer.";

class SchedulerTest : public MainWindowPrintTest {
protected:
    void StartPrinting() {
        WriteFile(folder_ + "/env.BIN", "%!\n(aaa)(aaa)(aaa)(aaa)(aaa)(aaa) show\n");
        StartMainWindow(folder_ + "/env.BIN");
        SetAddress({"Ann (x) Smith", "1 Main St", "", "", "", ""});
    }
    // CUPS_SERVER names the stand-in until the test ends.
    std::unique_ptr<SchedulerStandIn> StandIn(Mode mode) {
        auto s = std::make_unique<SchedulerStandIn>(folder_ + "/standin.sock", mode, server_->Socket());
        setenv("CUPS_SERVER", s->Socket().c_str(), 1);
        return s;
    }
    static bool SentAJob(const SchedulerStandIn& s) {
        std::vector<int> ops = s.Operations();
        return std::count(ops.begin(), ops.end(), kCreateJob) +
                   std::count(ops.begin(), ops.end(), kPrintJob) >
               0;
    }
};

// The first print connects; later ones reuse the connection while it lasts.
TEST_F(SchedulerTest, EachPrintAsksTheServerOnceOnAConnectionKeptBetweenPrints) {
    StartPrinting();
    auto standIn = StandIn(Mode::Relay);
    ASSERT_TRUE(standIn->Listening());
    for (int print = 1; print <= 3; ++print) {
        standIn->Forget();
        int connectionsBefore = standIn->Connections();
        PressPrint();
        EXPECT_TRUE(BoxTexts().empty()) << "print " << print;
        EXPECT_EQ(standIn->Connections(), print == 1 ? 1 : connectionsBefore) << "print " << print;
        std::vector<int> ops = standIn->Operations();
        std::vector<int> sent(ops.begin(), ops.begin() + std::min<size_t>(ops.size(), 3));
        EXPECT_EQ(sent, (std::vector<int>{kCupsGetDefault, kCreateJob, kSendDocument}))
            << "print " << print << ": the default with its attributes, the job";
        EXPECT_TRUE(std::all_of(ops.begin() + static_cast<long>(sent.size()), ops.end(),
                                [](int op) { return op == kGetJobAttributes; }))
            << "print " << print << ": then only the job is watched";
        EXPECT_LE(standIn->Downloads().size(), 1u) << "the PPD at most once";
    }
}

// A server that went away and came back on the same address, or another
// server set meanwhile, gets a connection of its own at the next print.
TEST_F(SchedulerTest, APrintAfterTheServerChangedConnectsAnew) {
    StartPrinting();
    auto first = StandIn(Mode::Relay);
    ASSERT_TRUE(first->Listening());
    PressPrint();
    ASSERT_TRUE(BoxTexts().empty());
    first.reset();  // the server restarts: the kept connection is closed under the program

    auto restarted = StandIn(Mode::Relay);
    ASSERT_TRUE(restarted->Listening());
    PressPrint();
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(restarted->Connections(), 1);
    EXPECT_TRUE(SentAJob(*restarted));

    auto other = std::make_unique<SchedulerStandIn>(folder_ + "/other.sock", Mode::Relay, server_->Socket());
    ASSERT_TRUE(other->Listening());
    setenv("CUPS_SERVER", other->Socket().c_str(), 1);
    restarted->Forget();
    PressPrint();
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(other->Connections(), 1);
    EXPECT_TRUE(SentAJob(*other));
    EXPECT_TRUE(restarted->Operations().empty()) << "the old server is asked nothing";
}

struct Unanswered {
    const char* name;
    Mode mode;
    const char* queue;  // the profile names the printer; nullptr: the server's default
    std::vector<std::string> boxes;
};
void PrintTo(const Unanswered& c, std::ostream* os) {
    *os << c.name;
}

class UnansweredServerTest : public SchedulerTest, public ::testing::WithParamInterface<Unanswered> {};

// A silent server costs each print one 10 s wait, a hang-up none; either
// way nothing is sent unescaped, and the window works afterwards.
TEST_P(UnansweredServerTest, EndsThePrintWithTheUsualErrorAndSendsNoJob) {
    const Unanswered& c = GetParam();
    if (c.queue) SetDefaultPrinter("P;", (std::string("LPT1;PSCRIPT.x;") + c.queue + ";;").c_str());
    StartPrinting();
    auto standIn = StandIn(c.mode);
    ASSERT_TRUE(standIn->Listening());
    AnswerBoxes(static_cast<int>(c.boxes.size()));
    PressPrint();
    EXPECT_EQ(BoxTexts(), c.boxes);
    // Everything the print sent went to the stand-in: no job among it.
    EXPECT_FALSE(SentAJob(*standIn));
    EXPECT_GE(standIn->Connections(), 1);
    EXPECT_NE(headless::PointerShape(), SPTR_WAIT);
}

INSTANTIATE_TEST_SUITE_P(
    Spooler, UnansweredServerTest,
    ::testing::Values(
        Unanswered{"silent_at_the_default_printer",
                   Mode::Silent,
                   nullptr,
                   {"First profile read error 0x4002", "Printer Error\nThe print server does not answer."}},
        Unanswered{"hangs_up_at_the_default_printer",
                   Mode::HangUp,
                   nullptr,
                   {"First profile read error 0x4002", "Printer Error\nThe print server does not answer."}},
        Unanswered{"silent_at_the_capability_query", Mode::Silent, "ps", {kNoAnswer}},
        Unanswered{"hangs_up_at_the_capability_query", Mode::HangUp, "ps", {kNoAnswer}},
        Unanswered{"hangs_up_when_the_ppd_is_asked_for", Mode::HangUpOnDownload, "raw", {kNoAnswer}}),
    [](const ::testing::TestParamInfo<Unanswered>& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, WhileAPrintWaitsThePointerSaysSoAndKeysGivenMeanwhileAreDropped) {
    SetDefaultPrinter("P;", "LPT1;PSCRIPT.x;ps;;");
    StartPrinting();
    HWND first = WinWindowFromID(hwndMainClient, IDC_ADDRESS1);
    WinSetFocus(HWND_DESKTOP, first);
    auto standIn = StandIn(Mode::Silent);
    ASSERT_TRUE(standIn->Listening());
    std::atomic<int> shapeWhileWaiting{0};
    std::atomic<bool> done{false};
    std::thread impatientUser([&] {
        // The request has been sent once the stand-in saw it.
        while (!done && standIn->Operations().empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        shapeWhileWaiting = headless::PointerShape();
        headless::Type("zz");
    });
    AnswerBoxes(1);
    PressPrint();
    done = true;
    impatientUser.join();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kNoAnswer});
    EXPECT_EQ(shapeWhileWaiting, SPTR_WAIT);
    EXPECT_NE(headless::PointerShape(), SPTR_WAIT);
    char text[64];
    WinQueryWindowText(first, sizeof text, text);
    EXPECT_STREQ(text, "Ann (x) Smith") << "keys typed while the print waited";
    WinSetFocus(HWND_DESKTOP, first);
    WinSendMsg(first, EM_SETSEL, MPFROM2SHORT(0, 0), 0);
    headless::Type("!");
    QMSG qmsg;
    while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
    WinQueryWindowText(first, sizeof text, text);
    EXPECT_STREQ(text, "!Ann (x) Smith") << "keys typed after the wait count";
}

}  // namespace
}  // namespace ptest
