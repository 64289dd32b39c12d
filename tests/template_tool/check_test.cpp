// The check on broken templates says exactly what is wrong, finds the
// markers where the program finds them, and never changes the file.
#include <sys/stat.h>

#include "support/files.h"
#include "tool.h"

namespace tt {
namespace {

// Builds small printer files in memory from one sound PostScript page, mostly by altering a single
// spot, and runs the tool's check command on them as files on disk. A table pairs the bytes with
// the exit status and the pieces of output expected, and one parameterized test walks through it.
// The table's statuses follow one rule: findings that are only warnings leave 0, an error gives 1.
// Two further tests cover what the table does not: a fault that shows only when Ghostscript runs
// the file, and a run over several files of which one is missing.
const std::string kProlog =
    "%!PS-Adobe-3.0\n%%Title: test\n%%DocumentMedia: iso_dl_110x220mm 312 624 0 () ()\n%%EndComments\n"
    "/Helvetica findfont 11 scalefont setfont\n";
// The six lines differ only in their y value, which lets a case pick out one of them by its text:
// "10 80" is the third line, hence marker 3. The prolog holds no "aaa", so the first marker of the
// sound page is the one at y 100.
const std::string kSix =
    "10 100 moveto (aaa) show\n10 90 moveto (aaa) show\n10 80 moveto (aaa) show\n"
    "10 70 moveto (aaa) show\n10 60 moveto (aaa) show\n10 50 moveto (aaa) show\n";
// Kept apart from the six lines so that a case can slip text in before showpage, or leave the
// ending off to provoke the complaint about the %%EOF line.
const std::string kEnd = "showpage\n%%EOF\n";

// One row of the table. The name becomes part of the test's name, and the pieces are looked for as
// plain substrings in no particular order, so byte offsets that would be tedious to work out can
// be left off the end of a piece.
struct Broken {
    const char* name;
    std::string data;
    int status;
    std::vector<std::string> says;  // every one of these is printed
};
// GoogleTest finds this by argument-dependent lookup when it prints the parameter; without it a
// failure would show the struct as a dump of raw bytes.
void PrintTo(const Broken& b, std::ostream* os) {
    *os << b.name;
}

// Changes the first occurrence only. When the text is not there, find gives npos and replace
// throws std::out_of_range, so a case whose pattern no longer fits the sound page cannot pass
// quietly as an unchanged file.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    s.replace(s.find(from), from.size(), to);
    return s;
}

// Page sizes are in points and the messages in millimetres: 311.81 * 25.4 / 72 = 110.0. In the PCL
// data the literal is split before "E" because a hex escape takes in every hex digit that follows,
// and "\x1bE" would be read as one number.
std::vector<Broken> Cases() {
    const std::string good = kProlog + kSix + kEnd;
    // Computed, so it follows edits to the prolog. The 25 in the MarkerInAComment case is written
    // out: 15 bytes of first line, 9 of "%%Title: " and the B put the marker there, so a change to
    // the first line must be carried over to it.
    const size_t firstMarker = good.find("aaa");
    return {
        {"Good",
         good,
         0,
         {"PostScript, 6 address markers",
          "marker 1 at byte " + std::to_string(firstMarker) + ": address line 1, in the string (aaa)",
          "no errors, no warnings"}},
        {"FiveMarkers",
         Replace(good, "10 50 moveto (aaa) show\n", ""),
         1,
         {"error: has 5 address markers \"aaa\" where six are needed",
          "refuses it with \"Could not find 6 address markers\""}},
        {"MarkerOutsideAString",
         Replace(good, "10 80 moveto (aaa) show", "10 80 moveto aaa show"),
         1,
         {"error: marker 3 at byte",
          "is not inside a string: an address with (, ) or \\ cannot be escaped there"}},
        {"MarkerInAComment",
         Replace(good, "%%Title: test", "%%Title: Baaad envelope"),
         1,
         {"error: marker 1 at byte 25 is in the comment \"%%Title: Baaad envelope\"",
          "every later line moves on by one marker", "warning: has 7 markers"}},
        {"MarkerInAFontName",
         Replace(good, "/Helvetica findfont", "/Helvetica-Blaaack findfont"),
         1,
         {"error: marker 1 at byte", "is part of the name /Helvetica-Blaaack"}},
        {"NoMedia",
         Replace(good, "%%DocumentMedia: iso_dl_110x220mm 312 624 0 () ()\n", ""),
         0,
         {"warning: names no media (no %%DocumentMedia, no literal /PageSize): a printer that takes no "
          "PostScript itself (a driverless one) gets it on its default paper"}},
        // A driverless printer lays a page that is not its media out on the media.
        {"PageLargerThanItsMedia",
         Replace(good, "%%EndComments\n", "%%EndComments\n<< /PageSize [595.28 841.89] >> setpagedevice\n"),
         0,
         {"warning: its page of 210.0 x 297.0 mm is larger than the media iso_dl_110x220mm: a driverless "
          "printer shrinks it to 46% inside its margins"}},
        {"PageSmallerThanItsMedia",
         Replace(Replace(good, "iso_dl_110x220mm 312 624", "iso_a4_210x297mm 595 842"), "%%EndComments\n",
                 "%%EndComments\n<< /PageSize [311.81 623.62] >> setpagedevice\n"),
         0,
         {"warning: its page of 110.0 x 220.0 mm is smaller than the media iso_a4_210x297mm (210.0 x 297.0 "
          "mm): a driverless printer centres it there"}},
        {"PageAcrossItsMedia",
         Replace(good, "%%EndComments\n", "%%EndComments\n<< /PageSize [623.62 311.81] >> setpagedevice\n"),
         0,
         {"its page lies across the media: a driverless printer turns it a quarter onto it",
          "no errors, no warnings"}},
        {"PclThatTheProgramDoesNotKnow",
         "\x1b&l90A\x1b&l1Oaaa\r\naaa\r\naaa\r\naaa\r\naaa\r\naaa\r\n\x0c\x1b"
         "E",
         0,
         {"warning: does not begin as PCL 5 does", "the program takes it for data of unknown language"}},
        {"MarkerInAHexString",
         Replace(good, "%%EndComments\n", "%%EndComments\n<0aaa0f> pop\n"),
         1,
         {"is inside the hexadecimal string <0aaa0f>"}},
        {"MarkerAmongOtherText",
         Replace(good, "10 100 moveto (aaa) show", "10 100 moveto (To: aaa) show"),
         0,
         {"warning: marker 1 at byte", "inside the string (To: aaa) with other text"}},
        {"TruncatedInAString",
         good.substr(0, good.find("(aaa) show\n10 60") + 3),
         1,
         {"error: ends inside the string begun at byte", "the file looks truncated",
          "does not end with its %%EOF line"}},
        {"TruncatedInAProcedure",
         kProlog + "/p { 1 2 add\n" + kSix,
         1,
         {"error: ends inside the procedure begun at byte", "does not end with its %%EOF line"}},
        {"SevenMarkers",
         kProlog + kSix + "10 40 moveto (aaa) show\n" + kEnd,
         0,
         {"warning: has 7 markers: the program fills the first six, and prints the rest (at byte"}},
        {"SyntaxErrorForGhostscript", Replace(good, "showpage", "showpage }"), 1, {"closes no procedure"}},
        {"PclWord",
         "\x1b"
         "E\x1b&l90A\x1b&l1Oaaa\r\naaa\r\naaa\r\naaa\r\naaa\r\nKraaal\r\n\x0c\x1b"
         "E",
         0,
         {"PCL 5, 6 address markers", "warning: marker 6 at byte", "is part of the word \"raaal\"",
          "page size 90 (DL envelope), landscape"}},
        // The program's scan: the byte after a marker never starts the next one.
        {"RunsOfA",
         "aaaaaaa aaa aaa aaa aaa",
         0,
         {"printer data of a language this tool does not know, 6 address markers", "marker 1 at byte 0",
          "marker 2 at byte 4", "marker 3 at byte 8", "marker 6 at byte 20"}},
    };
}

// WithParamInterface adds only GetParam to the existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class BrokenTemplateTest : public ToolTest, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenTemplateTest, CheckSaysWhatIsWrong) {
    const Broken& b = GetParam();
    pmtest::WriteFile(Path("t.BIN"), b.data);
    // The struct keyword is needed because stat is also the name of the function called below.
    struct stat before, after;
    ASSERT_EQ(stat(Path("t.BIN").c_str(), &before), 0);
    Result r = Tool({"check", Path("t.BIN")});
    EXPECT_EQ(r.status, b.status) << r.output;
    for (const std::string& piece : b.says)
        EXPECT_NE(r.output.find(piece), std::string::npos) << piece << " not in:\n" << r.output;
    // Every line names the file.
    for (size_t at = 0; at < r.output.size(); at = r.output.find('\n', at) + 1)
        EXPECT_EQ(r.output.compare(at, Path("t.BIN").size(), Path("t.BIN")), 0) << r.output.substr(at, 80);
    ASSERT_EQ(stat(Path("t.BIN").c_str(), &after), 0);
    EXPECT_EQ(pmtest::ReadFile(Path("t.BIN")), b.data);
    // Rewriting the file with the same bytes would get past the content comparison, so the
    // modification time is compared as well, down to its nanoseconds.
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
}

INSTANTIATE_TEST_SUITE_P(Templates, BrokenTemplateTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Broken>& info) {
                             // The suffix must be unique and made of letters, digits and
                             // underscores, or GoogleTest refuses the suite; the row named Good
                             // runs as Templates/BrokenTemplateTest.CheckSaysWhatIsWrong/Good.
                             return std::string(info.param.name);
                         });

TEST_F(ToolTest, GhostscriptFindsWhatTheScanDoesNot) {
    if (!GhostscriptInstalled()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    // An unknown name is well-formed PostScript and fails only when executed. It stands after the
    // six markers, which stay intact, so nothing else in the file gives cause for an error.
    pmtest::WriteFile(Path("t.BIN"), kProlog + kSix + "nosuchoperator\n" + kEnd);
    Result r = Tool({"check", Path("t.BIN")});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(
        r.output.find("error: Ghostscript stops with \"Error: /undefined in nosuchoperator\" on the print "
                      "data with the worst-case address"),
        std::string::npos)
        << r.output;
    // The same file without the syntax run passes.
    EXPECT_EQ(Tool({"check", "--no-ghostscript", Path("t.BIN")}).status, 0);
}

TEST_F(ToolTest, CheckGoesOnAfterAFileItCannotRead) {
    pmtest::WriteFile(Path("good.BIN"), kProlog + kSix + kEnd);
    // The missing file comes first: a tool that stopped there would never print the line for
    // good.BIN. The status stays 1 although the last file passes.
    Result r = Tool({"check", "--no-ghostscript", Path("missing.BIN"), Path("good.BIN")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("missing.BIN: cannot be read"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("good.BIN: no errors, no warnings"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace tt
