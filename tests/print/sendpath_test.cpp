// What a print sends for each kind of queue and template language: raw to
// a printer that speaks the language, PostScript with its media to a queue
// that converts, nothing for PCL to a printer that takes none; and the
// options of an lpoptions instance go with a converted job.
#include <filesystem>

#include "fake_server.h"
#include "ids.h"
#include "print/print.h"
#include "print_fixture.h"
#include "ui/toolkit.h"

namespace ptest {
namespace {

// The DocumentMedia comment gives a media name and its size in points: 110 x 220 mm is about 312 x
// 624. The name is what a converted job is expected to carry as its media option.
const std::string kPostScriptDl =
    "%!PS-Adobe-3.0\n%%DocumentMedia: iso_dl_110x220mm 312 624 0 () ()\n%%EndComments\n"
    "(aaa)(aaa)(aaa)(aaa)(aaa)(aaa) show\n";
const std::string kPostScriptPlain = "%!\n(aaa)(aaa)(aaa)(aaa)(aaa)(aaa) show\n";
// The literals are split before each E, which would otherwise count as a further hex digit of
// \x1B.
const std::string kPcl =
    "\x1B"
    "E(aaa)(aaa)(aaa)(aaa)(aaa)(aaa)\x1B"
    "E";

// Requests as the fake server logs them: the IPP operation in hex, here 0006 for Send-Document,
// then its attributes. The raw format makes CUPS pass the bytes on unfiltered, while
// application/postscript lets the queue convert them.
const char kRaw[] = "0006 document-format=application/vnd.cups-raw";
const char kPostScript[] = "0006 document-format=application/postscript";
const char kPclRefused[] =
    "The printer takes no PCL, and this envelope type's template is PCL. Nothing was printed.\n"
    "Choose an envelope type with a PostScript template, or make one with quilpost-template new "
    "--language postscript.";

// One queue, one template and the outcome. When create is nullptr, document is not looked at and
// the boxes tell why nothing was sent.
struct SendCase {
    const char* name;
    const char* kind;  // the fake queue
    std::vector<std::string> options;
    const std::string* templ;
    const char* create;    // the Create-Job request as logged; nullptr: no job
    const char* document;  // the Send-Document request as logged
    std::vector<std::string> boxes;
};
void PrintTo(const SendCase& c, std::ostream* os) {
    *os << c.name;
}

class SendPathTest : public MainWindowPrintTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendPathTest, SendsWhatTheQueueCanPrint) {
    const SendCase& c = GetParam();
    // The window's settings name this path as the template of their one envelope type, so both
    // calls must use the same one.
    WriteFile(folder_ + "/env.BIN", *c.templ);
    StartMainWindow(folder_ + "/env.BIN");
    SetAddress({"Ann (x) Smith", "1 Main St", "", "", "", ""});
    FakeServer fake(folder_, c.kind, {}, c.options);
    ASSERT_TRUE(fake.Listening());
    AnswerBoxes(static_cast<int>(c.boxes.size()));
    PressPrint();
    // An empty list demands that no box came up; the spare answer scripted above would have
    // recorded one.
    EXPECT_EQ(BoxTexts(), c.boxes);
    if (!c.create) {
        EXPECT_FALSE(fake.SawAJob());
        return;
    }
    // Whole lists are compared, so a second Create-Job or Send-Document fails the test as much as
    // a missing one.
    EXPECT_EQ(fake.Requests("0005"), std::vector<std::string>{c.create});
    EXPECT_EQ(fake.Requests("0006"), std::vector<std::string>{c.document});
}

// The same kPostScriptDl goes raw and without media to the queues "ps" and "raw", but as
// PostScript with media=iso_dl_110x220mm to "driverless" and "pcl", which convert it.
// kPostScriptPlain names no media, so its Create-Job has no option. PCL is sent raw or refused,
// never converted.
INSTANTIATE_TEST_SUITE_P(
    Print, SendPathTest,
    ::testing::Values(
        SendCase{"postscript_to_driverless_with_its_media",
                 "driverless",
                 {},
                 &kPostScriptDl,
                 "0005 media=iso_dl_110x220mm",
                 kPostScript,
                 {}},
        SendCase{"postscript_without_media_to_driverless",
                 "driverless",
                 {},
                 &kPostScriptPlain,
                 "0005",
                 kPostScript,
                 {}},
        SendCase{"postscript_to_a_postscript_printer", "ps", {}, &kPostScriptDl, "0005", kRaw, {}},
        SendCase{"postscript_to_a_pcl_driver",
                 "pcl",
                 {},
                 &kPostScriptDl,
                 "0005 media=iso_dl_110x220mm",
                 kPostScript,
                 {}},
        SendCase{"postscript_to_a_raw_queue", "raw", {}, &kPostScriptDl, "0005", kRaw, {}},
        SendCase{"pcl_to_a_pcl_printer", "pcl", {}, &kPcl, "0005", kRaw, {}},
        SendCase{"pcl_to_a_driverless_printer_without_pcl",
                 "driverless",
                 {},
                 &kPcl,
                 nullptr,
                 nullptr,
                 {kPclRefused}},
        SendCase{
            "pcl_to_a_driverless_printer_with_pcl", "driverless", {"--printer-pcl"}, &kPcl, "0005", kRaw, {}},
        SendCase{"pcl_to_a_raw_queue", "raw", {}, &kPcl, "0005", kRaw, {}}),
    [](const ::testing::TestParamInfo<SendCase>& info) { return std::string(info.param.name); });

// The default printer as lp finds it, with the options of its instance.
struct ChoiceCase {
    const char* name;
    // A nullptr leaves the variable unset or the file unwritten. The cases expect this order:
    // LPDEST, PRINTER, the user's lpoptions, the system's, the server's default.
    const char* lpdest;
    const char* printer;
    const char* home;    // ~/.cups/lpoptions
    const char* system;  // the system's lpoptions
    const char* queue;   // where the print goes
};
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

// The test's folder is HOME and the system's CUPS folder (see DesktopTest).
class DefaultOrderTest : public ServerTest, public ::testing::WithParamInterface<ChoiceCase> {
protected:
    // Both variables outlive the test in the process, so they are removed for tests that do not
    // clear them in a SetUp of their own.
    void TearDown() override {
        unsetenv("LPDEST");
        unsetenv("PRINTER");
        ServerTest::TearDown();
    }
    // HOME and CUPS_SERVERROOT both name folder_, and only the .cups subfolder keeps the user's
    // file apart from the system's.
    void WriteLpoptions(const char* home, const char* system) {
        std::filesystem::create_directories(folder_ + "/.cups");
        if (home) WriteFile(folder_ + "/.cups/lpoptions", home);
        if (system) WriteFile(folder_ + "/lpoptions", system);
    }
};

TEST_P(DefaultOrderTest, IsTheOneLpUses) {
    const ChoiceCase& c = GetParam();
    if (c.lpdest) setenv("LPDEST", c.lpdest, 1);
    if (c.printer) setenv("PRINTER", c.printer, 1);
    WriteLpoptions(c.home, c.system);
    // The server's default is "raw" in every case, so a result of "ps" can only come from a source
    // that goes before it.
    ASSERT_TRUE(server_->SetDefault("raw"));
    BOOL postScript;
    ASSERT_TRUE(FindDefaultPrinter(hab, &postScript));
    // The address is the bare queue name: "Default ps/envelopes" gives "ps", without the instance.
    EXPECT_STREQ(PrinterTarget.pszLogAddress, c.queue);
}

// In lpdest_before_printer, for example, PRINTER, the user's lpoptions and the server all say
// "raw", and LPDEST=ps alone leads to "ps".
INSTANTIATE_TEST_SUITE_P(
    Spooler, DefaultOrderTest,
    ::testing::Values(ChoiceCase{"server_default", nullptr, nullptr, nullptr, nullptr, "raw"},
                      ChoiceCase{"users_lpoptions", nullptr, nullptr, "Default ps\n", nullptr, "ps"},
                      ChoiceCase{"users_instance", nullptr, nullptr,
                                 "Dest raw/x media=a4\nDefault ps/envelopes\n", nullptr, "ps"},
                      ChoiceCase{"systems_lpoptions", nullptr, nullptr, nullptr, "Default ps\n", "ps"},
                      ChoiceCase{"users_before_systems", nullptr, nullptr, "Default raw\n", "Default ps\n",
                                 "raw"},
                      ChoiceCase{"printer_before_lpoptions", nullptr, "raw", "Default ps\n", nullptr, "raw"},
                      ChoiceCase{"lpdest_before_printer", "ps", "raw", "Default raw\n", nullptr, "ps"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

class InstanceOptionsTest : public MainWindowPrintTest {};

// A converted job takes the instance's options; the template's own media
// comes before the instance's.
TEST_F(InstanceOptionsTest, GoWithAConvertedJob) {
    std::string home = getenv("HOME") ? getenv("HOME") : "";
    std::filesystem::create_directories(folder_ + "/home/.cups");
    std::filesystem::create_directories(folder_ + "/etc");
    // Moves both away from folder_, where SetUp had pointed them, to separate folders. TearDown
    // still brings back the real HOME, since that was saved before the first move.
    setenv("HOME", (folder_ + "/home").c_str(), 1);
    setenv("CUPS_SERVERROOT", (folder_ + "/etc").c_str(), 1);
    // Both files describe the same instance with different values. The expected
    // InputSlot=Envelope, not Upper, shows that the user's file overrides the system's.
    WriteFile(folder_ + "/etc/lpoptions", "Dest fake/envelopes media=iso_a4_210x297mm InputSlot=Upper\n");
    WriteFile(
        folder_ + "/home/.cups/lpoptions",
        "Dest fake/envelopes InputSlot=Envelope media=na_number-10_4.125x9.5in\nDefault fake/envelopes\n");
    for (const std::string* templ : {&kPostScriptPlain, &kPostScriptDl}) {
        WriteFile(folder_ + "/env.BIN", *templ);
        StartMainWindow(folder_ + "/env.BIN");
        // A new fake server for each round, so its log holds the requests of one print only.
        FakeServer fake(folder_, "driverless", {});
        ASSERT_TRUE(fake.Listening());
        PressPrint();
        EXPECT_TRUE(BoxTexts().empty());
        // The plain template names no media, so the instance's na_number-10_4.125x9.5in is sent;
        // the DL template's own iso_dl_110x220mm takes its place in the second round. InputSlot
        // comes from the instance both times.
        EXPECT_EQ(fake.Requests("0005"),
                  std::vector<std::string>{templ == &kPostScriptDl
                                               ? "0005 media=iso_dl_110x220mm InputSlot=Envelope"
                                               : "0005 media=na_number-10_4.125x9.5in "
                                                 "InputSlot=Envelope"});
        // The next round calls StartMainWindow again, so the window and toolkit are ended here as
        // in TearDown. Clearing mainWindow_ keeps TearDown from doing it twice; if an ASSERT
        // leaves the loop early, the flag is still set and TearDown does the work.
        WinDestroyWindow(hwndMainFrame);
        TermToolkitQueue(hab, hmq);
        mainWindow_ = false;
    }
}

}  // namespace
}  // namespace ptest
