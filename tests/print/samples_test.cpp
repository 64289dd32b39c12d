// The sample templates: six markers each, and an address that prints as
// typed, parentheses, backslashes and code page 850 letters included.
#include <unistd.h>

#include "print/print.h"
#include "print_fixture.h"

namespace ptest {
namespace {

// "Mr. J. (Jim) Müller", "Grünstraße 12 \ Hof" in code page 850.
const std::vector<std::string> kAddress = {"Mr. J. (Jim) M\x81ller",
                                           "Gr\x81nstra\xe1"
                                           "e 12 \\ Hof",
                                           "Apt. 4B",
                                           "",
                                           "Springfield, IL 62704",
                                           "USA"};

struct Sample {
    const char* file;
    bool postScript;
};
// GoogleTest finds this by the argument's type and shows the file name in its messages instead of
// the struct's raw bytes.
void PrintTo(const Sample& c, std::ostream* os) {
    *os << c.file;
}

class SampleTemplateTest : public DesktopTest, public ::testing::WithParamInterface<Sample> {
protected:
    // Fills the template with kAddress without printing it. A failed preparation leaves block null
    // and gives an empty string, on which the test stops.
    std::string Prepare() {
        std::string path = std::string(QUILPOST_SOURCE_DIR) + "/templates/" + GetParam().file;
        std::vector<std::string> lines = kAddress;
        PSZ p[6];
        // PSZ is not const, so the pointers go into a local copy of the address, which has to live
        // until the call returns.
        for (int i = 0; i < 6; i++) p[i] = lines[i].data();
        BOOL postScript = GetParam().postScript;
        PVOID block = nullptr;
        PCHAR data = nullptr;
        ULONG length = 0;
        // Even 0 scripts one answer, so an unexpected box is recorded and fails the check below.
        AnswerBoxes(0);
        EXPECT_EQ(PreparePrintData(path.c_str(), &block, &data, &length, p, &postScript), TEMPLATE_OK);
        EXPECT_TRUE(BoxTexts().empty());
        // Copied by length, since print data may contain NUL bytes, and before the block is freed.
        std::string printData = block ? std::string(data, length) : "";
        if (block) DosFreeMem(block);
        return printData;
    }
};

TEST_P(SampleTemplateTest, PrintsTheAddressAsTyped) {
    std::string data = Prepare();
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data.find("aaa"), std::string::npos) << "a marker was left";
    if (!GetParam().postScript) {
        // Each line is placed on its own, in PC-850, and the page is ejected.
        EXPECT_NE(data.find("\x1b(12U"), std::string::npos);
        // The V ends the escape sequence that positions the line. PCL text needs no escaping, so
        // parentheses and backslash must appear unchanged; the empty fourth line is looked for as
        // "V\r\n".
        for (const std::string& line : kAddress)
            EXPECT_NE(data.find("V" + line + "\r\n"), std::string::npos) << line;
        // Form feed, then the reset ESC E. The literal is split because E is a hex digit and would
        // be read as part of \x1b.
        EXPECT_EQ(data.substr(data.size() - 3),
                  "\x0c\x1b"
                  "E");
        return;
    }
    if (access("/usr/bin/gs", X_OK) != 0) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    WriteFile("envelope.ps", data);
    // The relative name works because SetUp made the test's folder the working folder. Error
    // output joins the text, so a failure message shows it.
    FILE* p = popen("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile=- envelope.ps 2>&1", "r");
    ASSERT_NE(p, nullptr);
    std::string text;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    // The pipe has been read to its end by now; closing it earlier could stop gs in mid-output and
    // spoil its exit status.
    EXPECT_EQ(pclose(p), 0) << text;
    // Ghostscript names the glyphs it drew in UTF-8.
    for (const char* line : {"Mr. J. (Jim) M\xc3\xbcller",
                             "Gr\xc3\xbcnstra\xc3\x9f"
                             "e 12 \\ Hof",
                             "Apt. 4B", "Springfield, IL 62704", "USA"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " not in: " << text;
}

INSTANTIATE_TEST_SUITE_P(Templates, SampleTemplateTest,
                         ::testing::Values(Sample{"us10-postscript.BIN", true},
                                           Sample{"dl-postscript.BIN", true}, Sample{"us10-pcl5.BIN", false},
                                           Sample{"dl-pcl5.BIN", false}),
                         [](const ::testing::TestParamInfo<Sample>& info) {
                             std::string name = info.param.file;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names: "dl-pcl5.BIN" becomes "dl_pcl5_BIN".
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace ptest
