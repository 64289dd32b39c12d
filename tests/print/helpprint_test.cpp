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
        b.spans.push_back({"Paragraph " + std::to_string(i) + " of a topic long enough for three pages of paper.",
                           pm::help::kPlain, pm::help::kNoLink});
        panel.blocks.push_back(b);
    }
    return panel;
}

TEST_F(ServerTest, AHelpTopicPrintsAsOnePostScriptJob) {
    ASSERT_TRUE(server_->SetDefault("ps"));
    int since = LastJobId();
    std::string error;
    bool printed = pm::help::PrintPanel(LongPanel(), "QUILPOST", &error);
    ASSERT_TRUE(server_->SetDefault("raw"));
    ASSERT_TRUE(printed) << error;
    std::vector<Job> jobs;
    for (const Job& j : Jobs())
        if (j.id > since) jobs.push_back(j);
    ASSERT_EQ(jobs.size(), 1u);
    Job job;
    ASSERT_TRUE(WaitForFinalState(jobs[0].id, &job));
    EXPECT_EQ(job.title, "QUILPOST - Printing envelopes");
    EXPECT_EQ(job.state, kJobCompleted);
}

// The ps queue hands PostScript to its filters, not to a file: what is sent
// is checked as it is made.
TEST(HelpPrint, ALongTopicIsPostScriptOnSeveralPages) {
    std::string ps = pm::help::RenderPostScript(LongPanel());
    EXPECT_EQ(ps.rfind("%!PS", 0), 0u) << ps.substr(0, 40);
    EXPECT_NE(ps.find("%%Pages: 3"), std::string::npos);
    EXPECT_NE(ps.find("%%EOF"), std::string::npos);
}

TEST_F(ServerTest, WithoutADefaultPrinterAHelpTopicSaysWhy) {
    ASSERT_TRUE(server_->SetDefault("none"));
    std::string error;
    EXPECT_FALSE(pm::help::PrintPanel(LongPanel(), "QUILPOST", &error));
    EXPECT_EQ(error, "There is no default printer to print the help topic on.");
    ASSERT_TRUE(server_->SetDefault("raw"));
}

}  // namespace
}  // namespace ptest
