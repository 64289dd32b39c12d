// A help topic printed: one ordinary PostScript job on the default printer,
// named after the help window and the topic; without a printer, a reason.
#include <unistd.h>

#include "help/helpwindow.h"
#include "print_fixture.h"

namespace ptest {
namespace {

pm::help::Panel LongPanel() {
    pm::help::Panel panel;
    panel.res = 1;
    panel.title = "Printing envelopes";
    for (int i = 0; i < 80; ++i) {
        pm::help::Block b;
        b.spans.push_back(
            {"Paragraph " + std::to_string(i) + " of a topic long enough for three pages of paper.",
             pm::help::kPlain, pm::help::kNoLink});
        panel.blocks.push_back(b);
    }
    return panel;
}

// PRINTER picks the PostScript queue for this process alone; the shared
// server's default stays as it is for the tests running beside this one.
TEST_F(ServerTest, AHelpTopicPrintsAsOnePostScriptJob) {
    setenv("PRINTER", "ps", 1);
    int since = LastJobId();
    std::string error;
    bool printed = pm::help::PrintPanel(LongPanel(), "QUILPOST", &error);
    unsetenv("PRINTER");
    ASSERT_TRUE(printed) << error;
    std::vector<Job> jobs;
    for (const Job& j : Jobs())
        if (j.id > since && j.title.rfind("QUILPOST - ", 0) == 0) jobs.push_back(j);
    ASSERT_EQ(jobs.size(), 1u);
    Job job;
    ASSERT_TRUE(WaitForFinalState(jobs[0].id, &job));
    EXPECT_EQ(job.title, "QUILPOST - Printing envelopes");
    EXPECT_EQ(job.queue, "ps");
    EXPECT_EQ(job.state, kJobCompleted);
}

class OwnServerHelpPrint : public DesktopTest {
protected:
    void SetUp() override {
        if (!CupsdInstalled()) GTEST_SKIP() << "cupsd is not installed (Debian package cups)";
        DesktopTest::SetUp();
    }
};

TEST_F(OwnServerHelpPrint, WithoutADefaultPrinterAHelpTopicSaysWhy) {
    PrintServer server("none");
    ASSERT_TRUE(server.Running()) << server.Error();
    std::string error;
    EXPECT_FALSE(pm::help::PrintPanel(LongPanel(), "QUILPOST", &error));
    EXPECT_EQ(error, "There is no default printer to print the help topic on.");
}

// The ps queue hands PostScript to its filters, not to a file: what is sent
// is checked as it is made.
TEST(HelpPrint, ALongTopicIsPostScriptOnSeveralPages) {
    std::string ps = pm::help::RenderPostScript(LongPanel());
    EXPECT_EQ(ps.rfind("%!PS", 0), 0u) << ps.substr(0, 40);
    EXPECT_NE(ps.find("%%Pages: 3"), std::string::npos);
    EXPECT_NE(ps.find("%%EOF"), std::string::npos);
}

}  // namespace
}  // namespace ptest
