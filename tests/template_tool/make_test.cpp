// Templates made for many envelopes, languages and feeds pass the check and
// render; the command line answers with the documented exit statuses.
#include <sys/stat.h>

#include "support/files.h"
#include "tool.h"

namespace tt {
namespace {

// The members point at string literals, which last as long as the program, so a row can be copied
// into the vector and the test parameter without copying any text.
struct Made {
    const char* size;
    const char* language;
    const char* feed;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Made.
// Without it a failing case would be printed as the raw bytes of three pointers.
void PrintTo(const Made& m, std::ostream* os) {
    *os << m.size << " " << m.language << " " << m.feed;
}

// Ten sizes by two feeds for PostScript and five by two for PCL 5 give 30 cases. Each pair of
// language and size is listed by hand because the two languages do not take the same sizes.
std::vector<Made> Table() {
    std::vector<Made> cases;
    // The last entry is a custom size given in millimetres, so the path for sizes without a name
    // is run as well.
    for (const char* size : {"DL", "C5", "C6", "C4", "#10", "Monarch", "A2", "Chou3", "Kaku2", "200x100mm"})
        for (const char* feed : {"short", "long"}) cases.push_back({size, "postscript", feed});
    // PCL 5 can only ask for page sizes it has a code for. C4 must stay out of this list: the
    // command line test below expects the tool to refuse it for pcl5.
    for (const char* size : {"DL", "C5", "B5", "#10", "Monarch"})
        for (const char* feed : {"short", "long"}) cases.push_back({size, "pcl5", feed});
    return cases;
}

// ToolTest already derives from ::testing::Test, so only WithParamInterface is added.
// TestWithParam would bring in a second Test base and make the class ambiguous.
class MadeTemplateTest : public ToolTest, public ::testing::WithParamInterface<Made> {};

TEST_P(MadeTemplateTest, PassesTheCheckAndRenders) {
    const Made& m = GetParam();
    Result made = Tool({"new", "--size", m.size, "--language", m.language, "--feed", m.feed, "--from",
                        "A. Sender|1 High Street", "-o", Path("t.BIN")});
    // An assertion that ends the test, since without a template the check and the preview below
    // would only repeat the same failure.
    ASSERT_EQ(made.status, 0) << made.output;
    // The check runs the PostScript with the worst-case address through Ghostscript.
    Result checked = Tool({"check", Path("t.BIN")});
    EXPECT_EQ(checked.status, 0) << checked.output;
    // A zero status alone does not tell whether there were warnings, so the summary text is looked
    // for too.
    EXPECT_NE(checked.output.find("no errors, no warnings"), std::string::npos) << checked.output;
    // The conversion to std::string makes this compare the text; == on two const char* would
    // compare addresses.
    if (std::string(m.language) == "pcl5") {
        // Fed short edge first, the text runs along the envelope's long edge.
        const char* orientation = std::string(m.feed) == "short" ? "landscape" : "portrait";
        EXPECT_NE(checked.output.find(orientation), std::string::npos) << checked.output;
        // The preview draws PostScript only, so a PCL case ends after the check.
        return;
    }
    // The check passes with or without Ghostscript, but reports a run of the print data only where
    // gs is present.
    if (GhostscriptInstalled()) {
        EXPECT_NE(checked.output.find("Ghostscript runs the print data"), std::string::npos)
            << checked.output;
    }
    Result shown = Tool({"preview", Path("t.BIN"), "--postscript", "-o", Path("t.png")});
    // On a machine without Ghostscript the preview has to fail with status 1, so this step tests
    // something there as well.
    EXPECT_EQ(shown.status, GhostscriptInstalled() ? 0 : 1) << shown.output;
}

INSTANTIATE_TEST_SUITE_P(SizesLanguagesFeeds, MadeTemplateTest, ::testing::ValuesIn(Table()),
                         [](const ::testing::TestParamInfo<Made>& info) {
                             // The size, language and feed together keep the names unique, which
                             // GoogleTest demands of the cases in one suite.
                             std::string name = std::string(info.param.size) + "_" + info.param.language +
                                                "_" + info.param.feed;
                             // GoogleTest takes only letters, digits and underscores in a case
                             // name: "#10_postscript_short" becomes "_10_postscript_short". The
                             // cast is needed because isalnum is undefined for a negative char.
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A command line with the exit status and text it must give. In the table, 2 answers a command
// line that is wrong in itself, and 1 a file that cannot be read or written.
struct Usage {
    std::vector<std::string> args;
    int status;
    const char* says;  // a piece of what it prints
};

TEST_F(ToolTest, TheCommandLineIsAnsweredWithItsExitStatus) {
    const std::string out = Path("t.BIN");
    // Nothing opens the other end of this pipe, so a plain blocking open for reading would hang
    // the whole run instead of failing one case.
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);  // a check must not wait for a writer
    const Usage cases[] = {
        {{}, 2, "Usage: quilpost-template COMMAND"},
        {{"--help"}, 0, "calibrate"},
        {{"frobnicate"}, 2, "no command \"frobnicate\""},
        {{"sizes", "--help"}, 0, "Usage: quilpost-template sizes"},
        {{"new", "--help"}, 0, "--offset DX,DY"},
        {{"calibrate", "--help"}, 0, "Usage: quilpost-template calibrate"},
        {{"check", "--help"}, 0, "Usage: quilpost-template check"},
        {{"preview", "--help"}, 0, "Usage: quilpost-template preview"},
        {{"sizes"}, 0, "iso_dl_110x220mm"},
        {{"sizes", "extra"}, 2, "sizes takes no file"},
        {{"new", "--language", "postscript", "-o", out}, 2, "--size is missing"},
        {{"new", "--size", "XL", "--language", "postscript", "-o", out}, 2, "--size XL: no such envelope"},
        {{"new", "--size", "DL", "-o", out}, 2, "--language is missing"},
        {{"new", "--size", "DL", "--language", "postscript"}, 2, "-o FILE is missing"},
        {{"new", "--size", "DL", "--language", "postscript", "--bogus", "-o", out},
         2,
         "unknown option --bogus"},
        {{"new", "--size", "DL", "--language", "postscript", "--offset", "1", "-o", out},
         2,
         "--offset 1: DX,DY"},
        {{"new", "--size", "DL", "--language", "postscript", "--font", "Comic", "-o", out},
         2,
         "--font Comic"},
        {{"new", "--size", "DL", "--language", "postscript", "--address-at", "100,90", "-o", out},
         2,
         "past the envelope's bottom edge"},
        {{"new", "--size", "DL", "--language", "postscript", "--from", "1|2|3|4|5|6|7", "-o", out},
         2,
         "six at most"},
        {{"new", "--size", "DL", "--language", "postscript", "--from", "\xe2\x82\xac 5", "-o", out},
         2,
         "code page 850 does not have"},
        {{"new", "--size", "DL", "--language", "pcl5", "--from", "Kaaarl", "-o", out}, 0, ""},
        {{"new", "--size", "C4", "--language", "pcl5", "-o", out}, 2, "PCL 5 has no page size for the C4"},
        {{"new", "--size", "DL", "--language", "postscript", "--page", "A5", "-o", out},
         2,
         "smaller than the envelope"},
        {{"new", "--size", "DL", "--language", "postscript", "-o", Path("no/such/folder/t.BIN")},
         1,
         "cannot be written"},
        {{"check"}, 2, "which template?"},
        {{"check", Path("missing.BIN")}, 1, "missing.BIN: cannot be read: No such file or directory"},
        {{"check", Path("")}, 1, ": cannot be read: it is a folder, not a template file"},
        {{"check", Path("pipe")}, 1, "pipe: cannot be read: it is not a regular file"},
        {{"preview", Path("missing.BIN"), "-o", Path("t.png")}, 1, "missing.BIN: cannot be read"},
        {{"preview", Path("missing.BIN")}, 2, "-o OUT.png is missing"},
    };
    // The cases share one folder and run in table order. The checks in the loop are EXPECTs, so
    // one wrong answer does not hide those after it.
    for (const Usage& c : cases) {
        std::string line;
        // Joined for the failure message only; the tool gets the arguments separately, so the
        // missing quotes here do no harm.
        for (const std::string& a : c.args) line += a + " ";
        Result r = Tool(c.args);
        EXPECT_EQ(r.status, c.status) << line << "\n" << r.output;
        // An empty text is found at position 0 of any output, so a case whose text is "" tests the
        // status alone.
        EXPECT_NE(r.output.find(c.says), std::string::npos) << line << "\n" << r.output;
    }
}

// A DL envelope is 110 mm high, so an address starting at 95 leaves 15 mm, too little for its
// lines, and the tool refuses. The old bytes would be lost if the output were opened for writing
// before the placement had been checked.
TEST_F(ToolTest, AnOldTemplateIsLeftAsItWasWhenTheNewOneCannotBeMade) {
    pmtest::WriteFile(Path("t.BIN"), "old bytes");
    Result r = Tool(
        {"new", "--size", "DL", "--language", "postscript", "--address-at", "100,95", "-o", Path("t.BIN")});
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_EQ(pmtest::ReadFile(Path("t.BIN")), "old bytes");
}

TEST_F(ToolTest, SizesAreKnownByEveryName) {
    // The common name, the CUPS name and a custom size give the same envelope.
    for (const char* size : {"DL", "dl", "iso_dl_110x220mm", "220x110mm", "110x220", "8.6614x4.3307in"}) {
        // The inch form is rounded: 8.6614 x 25.4 is 219.9996 and 4.3307 x 25.4 is 109.9998, which
        // both print as 220.00 and 110.00. "110x220" shows that the order of the sides does not
        // matter, as the long one is written first either way.
        Result r = Tool({"new", "--size", size, "--language", "postscript", "-o", Path("t.BIN")});
        // Each round overwrites the same file, so a failed run has to stop the test here;
        // otherwise the next line would read the template of the size before.
        ASSERT_EQ(r.status, 0) << size << ": " << r.output;
        EXPECT_NE(pmtest::ReadFile(Path("t.BIN")).find("envelope 220.00x110.00 "), std::string::npos) << size;
    }
    Result r = Tool({"sizes"});
    for (const char* name : {"na_number-10_4.125x9.5in", "#10", "iso_c5_162x229mm", "na_monarch_3.875x7.5in",
                             "jpn_kaku2_240x332mm", "na_a2_4.375x5.75in", "jpn_chou3_120x235mm"})
        EXPECT_NE(r.output.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace tt
