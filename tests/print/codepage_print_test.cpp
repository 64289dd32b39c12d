// Addresses of Central and Eastern Europe typed into the window and printed
// on the print server through templates the template tool made, with the
// printer's resident font and with an embedded one; what Ghostscript draws
// of the printed job gives back the letters typed.
#include <unistd.h>

#include "print_fixture.h"
#include "shell/codepage.h"

namespace ptest {
namespace {

// Error messages are merged into the text, so an empty result means the command printed nothing on
// either stream. The exit status is not passed on.
std::string Output(const std::string& command) {
    std::string text;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return text;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    pclose(p);
    return text;
}

// lines holds at most three entries, as the test types each into one of three address fields.
struct Case {
    ULONG codePage;
    const char* embed;  // --embed-font: "none" for the resident font, "" for the default
    std::vector<std::string> lines;
};
// GoogleTest finds this by argument-dependent lookup to name the case in its messages, so it must
// stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.codePage << (*c.embed ? " resident" : " embedded");
}

class CodePagePrintTest : public MainWindowPrintTest, public ::testing::WithParamInterface<Case> {
protected:
    // The code page belongs to the whole process; putting 850 back keeps one case from leaking
    // into the next test.
    void TearDown() override {
        MainWindowPrintTest::TearDown();
        DosSetProcessCp(850);
    }
};

TEST_P(CodePagePrintTest, TheEnvelopePrintsTheLettersAsTyped) {
    if (access("/usr/bin/gs", X_OK) != 0 || access("/usr/bin/pdftotext", X_OK) != 0)
        GTEST_SKIP() << "Ghostscript (gs) and pdftotext (poppler-utils) are needed";
    const Case& c = GetParam();
    // Set before the window starts and before any text is typed or converted.
    ASSERT_EQ(DosSetProcessCp(c.codePage), NO_ERROR);
    std::string tmpl = folder_ + "/env.BIN";
    // The tool gets its code page from the --codepage option, with PM_CODEPAGE removed from its
    // environment. An empty embed leaves --embed-font out altogether.
    std::string made =
        Output("env -u PM_CODEPAGE '" QUILPOST_BINARY_DIR
               "/quilpost-template' new --size DL "
               "--language postscript --codepage " +
               std::to_string(c.codePage) + (*c.embed ? std::string(" --embed-font ") + c.embed : "") +
               " -o '" + tmpl + "'");
    ASSERT_EQ(made, "");
    SetDefaultPrinter("LASER;", "LPT1;PSCRIPT.Generic;ps;;");
    StartMainWindow(tmpl);
    static const USHORT ids[] = {IDC_ADDRESS1, IDC_ADDRESS2, IDC_ADDRESS3};
    for (size_t i = 0; i < c.lines.size(); i++) {
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwndMainClient, ids[i]));
        headless::Type(c.lines[i].c_str());
        QMSG qmsg;
        // Waiting messages are dispatched before the focus moves to the next field. WM_QUIT is
        // taken off the queue but not dispatched.
        while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE))
            if (qmsg.msg != WM_QUIT) WinDispatchMsg(hab, &qmsg);
    }
    // Taken before printing, so that the search below can tell the new job from earlier ones.
    int since = LastJobId();
    PressPrint();
    EXPECT_TRUE(BoxTexts().empty());

    std::string expected = ReadFile(tmpl);
    // Each pass replaces the first "aaa" still left, so the lines land in template order. With two
    // lines, passes three to six put in nothing. A template with fewer than six placeholders makes
    // replace throw.
    for (size_t i = 0; i < 6; i++)
        expected.replace(expected.find("aaa"), 3, i < c.lines.size() ? pm::cp::FromUtf8(c.lines[i]) : "");
    Job job;
    ASSERT_TRUE(FindPrintedJob(*server_, since, expected, &job));
    EXPECT_EQ(job.queue, "ps");

    WriteFile("printed.ps", expected);
    // The final dash makes pdftotext write to standard output, which is how the text gets back
    // here.
    std::string text = Output(
        "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=printed.pdf printed.ps && pdftotext "
        "printed.pdf -");
    // The newline requires the typed line to end where the extracted one does, so a lost or wrong
    // last letter fails too.
    for (const std::string& line : c.lines)
        EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << " in " << text;
}

const std::vector<std::string> kPolishCzech = {"Zażółć gęślą jaźń", "Příliš žluťoučký kůň", "90-001 Łódź"};
const std::vector<std::string> kRussian = {"Съешь же ещё этих мягких французских булок", "101000 Москва"};

// Code pages 852 and 866 run with both fonts, 1250 and 1251 with the default embedded one. The
// last case adds letters such as Ґ that the Russian lines lack.
INSTANTIATE_TEST_SUITE_P(CodePages, CodePagePrintTest,
                         ::testing::Values(Case{852, "none", kPolishCzech}, Case{852, "", kPolishCzech},
                                           Case{1250, "", kPolishCzech}, Case{866, "none", kRussian},
                                           Case{866, "", kRussian},
                                           Case{1251, "", {"Ґалаґан Ігор", "Київ"}}));

}  // namespace
}  // namespace ptest
