// Finding the default printer: the profile's printer entries, explicit or
// answered by the print server, and whether the printer speaks PostScript.
#include <optional>

#include "print/print.h"
#include "print_fixture.h"
#include "spl/cups_dest.h"

namespace ptest {
namespace {

// One profile and what discovery makes of it: either the queue and driver it finds or the texts of
// the message boxes it shows.
struct ProfileCase {
    const char* name;
    const char* printer;      // PM_SPOOLER / PRINTER, nullptr: absent
    const char* description;  // PM_SPOOLER_PRINTER / that name, nullptr: absent
    std::optional<std::pair<std::string, std::string>> target;  // queue, driver; nullopt: discovery fails
    std::vector<std::string> boxes;
};
// Lets the test framework print the case by its name instead of its bytes. It is found through the
// type's namespace, so it has to stay beside the type.
void PrintTo(const ProfileCase& c, std::ostream* os) {
    *os << c.name;
}

class ExplicitProfileTest : public DesktopTest, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(ExplicitProfileTest, FillsThePrinterTargetOrSaysWhy) {
    const ProfileCase& c = GetParam();
    // A null entry is not written at all, which differs from the empty description that one of the
    // cases writes.
    if (c.printer) PrfWriteProfileString(HINI_PROFILE, "PM_SPOOLER", "PRINTER", c.printer);
    if (c.description) {
        // The PRINTER entry ends with a semicolon but the description's key does not: "LASER;" is
        // looked up as "LASER". The fallback lets a case have a description without a default
        // printer.
        std::string key = c.printer ? c.printer : "LASER;";
        key.pop_back();
        PrfWriteProfileString(HINI_PROFILE, "PM_SPOOLER_PRINTER", key.c_str(), c.description);
    }
    // Must come before the call, since a message box waits for its answer inside
    // FindDefaultPrinter.
    AnswerBoxes(static_cast<int>(c.boxes.size()));
    // Starts as TRUE so that the FALSE expected below has to be written by the call.
    BOOL postScript = TRUE;

    BOOL ok = FindDefaultPrinter(hab, &postScript);

    // Compared for successful cases too, where the list is empty and no box may appear.
    EXPECT_EQ(BoxTexts(), c.boxes);
    // After a failure the printer target is not looked at.
    if (!c.target) {
        EXPECT_FALSE(ok);
        return;
    }
    ASSERT_TRUE(ok);
    EXPECT_STREQ(PrinterTarget.pszLogAddress, c.target->first.c_str());
    EXPECT_STREQ(PrinterTarget.pszDriverName, c.target->second.c_str());
    EXPECT_STREQ(PrinterTarget.pszDataType, "PM_Q_RAW");
    EXPECT_EQ(PrinterTarget.pdriv, nullptr);
    EXPECT_FALSE(postScript) << "a queue the print server does not know is no PostScript printer";
}

using Target = std::pair<std::string, std::string>;

// A description is port;driver.device;queue and more. In "LPT1;IBM4019.IBM 4019,PSCRIPT.X;Q1,Q2;;"
// the first driver counts up to its period, giving IBM4019, and the first queue up to the comma,
// giving Q1. The queue may be the last field without a semicolon, but a description that stops
// before it is an error, the same one as for a missing description.
INSTANTIATE_TEST_SUITE_P(
    Profile, ExplicitProfileTest,
    ::testing::Values(
        ProfileCase{"driver_without_its_device",
                    "LASER;",
                    "LPT1;PSCRIPT.Apple LaserWriter Plus;LASERQ;;",
                    Target{"LASERQ", "PSCRIPT"},
                    {}},
        ProfileCase{"first_of_two_queues_and_drivers",
                    "LASER;",
                    "LPT1;IBM4019.IBM 4019,PSCRIPT.X;Q1,Q2;;",
                    Target{"Q1", "IBM4019"},
                    {}},
        ProfileCase{"queue_last_without_semicolon",
                    "LASER;",
                    "LPT1;EPSON.LQ-850;LASTQ",
                    Target{"LASTQ", "EPSON"},
                    {}},
        ProfileCase{
            "driver_without_device", "LASER;", "LPT1;IBMNULL;NULLQ;;", Target{"NULLQ", "IBMNULL"}, {}},
        ProfileCase{
            "only_two_fields", "LASER;", "LPT1;EPSON.LQ-850", std::nullopt, {"Error on second profile read"}},
        ProfileCase{"no_field_at_all", "LASER;", "LPT1", std::nullopt, {"Error on second profile read"}},
        ProfileCase{"empty_description", "LASER;", "", std::nullopt, {"Error on second profile read"}},
        ProfileCase{"no_description_of_the_printer",
                    "LASER;",
                    nullptr,
                    std::nullopt,
                    {"Error on second profile read"}},
        // An explicit printer description keeps the print server out of the first read too.
        ProfileCase{
            "no_default_printer", nullptr, "LPT1;X;Q;;", std::nullopt, {"First profile read error 0x1301"}}),
    [](const ::testing::TestParamInfo<ProfileCase>& info) { return std::string(info.param.name); });

// Shows the form of a profile file: a comment after ";", sections in brackets, and blanks around
// "=" that don't become part of the key or value.
TEST_F(DesktopTest, AProfileFileNamedByPmProfileDescribesThePrinter) {
    WriteFile("printers.ini",
              "; printers of this test\r\n"
              "[PM_SPOOLER]\r\n"
              "PRINTER=DESK;\r\n"
              "\r\n"
              "[PM_SPOOLER_PRINTER]\r\n"
              "DESK = LPT2;LASERJET.HP LaserJet 4;deskq;;\r\n");
    setenv("PM_PROFILE", (folder_ + "/printers.ini").c_str(), 1);
    BOOL postScript = TRUE;
    ASSERT_TRUE(FindDefaultPrinter(hab, &postScript));
    EXPECT_STREQ(PrinterTarget.pszLogAddress, "deskq");
    EXPECT_STREQ(PrinterTarget.pszDriverName, "LASERJET");

    // What the process writes comes before the file.
    PrfWriteProfileString(HINI_PROFILE, "PM_SPOOLER_PRINTER", "DESK", "LPT2;PSCRIPT.X;otherq;;");
    // The second call has to read the profile again and replace the queue that the first one left
    // in PrinterTarget.
    ASSERT_TRUE(FindDefaultPrinter(hab, &postScript));
    EXPECT_STREQ(PrinterTarget.pszLogAddress, "otherq");
}

TEST_F(DesktopTest, ProfileStringsCountTheirTerminatorAndAreCutToTheBuffer) {
    PrfWriteProfileString(HINI_PROFILE, "APP", "KEY", "value");
    CHAR buf[16];
    // Five characters and the terminator make 6.
    EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "APP", "KEY", NULL, buf, sizeof buf), 6u);
    EXPECT_STREQ(buf, "value");
    // With room for 4, three characters and the terminator fit, and the count is what was stored,
    // not the full length of 6.
    EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "APP", "KEY", NULL, buf, 4), 4u);
    EXPECT_STREQ(buf, "val");
    // Zero alone does not say why, so the reason is read from the last error.
    EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "APP", "NONE", NULL, buf, sizeof buf), 0u);
    EXPECT_EQ(WinGetLastError(hab), (ERRORID)PMERR_NOT_IN_IDX);
    // A default is copied and counted like a stored value: four characters and the terminator.
    EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "APP", "NONE", "dflt", buf, sizeof buf), 5u);
    EXPECT_STREQ(buf, "dflt");
    // The user profile and the system profile are apart; HINI_PROFILE reads both.
    PrfWriteProfileString(HINI_SYSTEMPROFILE, "APP", "SYS", "s");
    // The key is in the system profile, so asking the user profile alone finds nothing, while the
    // joint handle below does.
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "APP", "SYS", NULL, buf, sizeof buf), 0u);
    EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "APP", "SYS", NULL, buf, sizeof buf), 2u);
    // The keys of an application, each ended by a NUL, the list by another.
    EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "APP", NULL, NULL, buf, sizeof buf), 9u);
    // Two keys of 4 bytes with their NULs and one closing NUL make 9. Both strings are built with
    // a length, as they would otherwise end at the first NUL. The list joins the keys of both
    // profiles.
    EXPECT_EQ(std::string(buf, 9), std::string("KEY\0SYS\0\0", 9));
    // A NULL value removes the key, a NULL key the application.
    PrfWriteProfileString(HINI_PROFILE, "APP", "KEY", NULL);
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "APP", "KEY", NULL, buf, sizeof buf), 0u);
    // SYS is the only key the test put in the system profile, and removing the application there
    // takes it out of the joint view as well.
    PrfWriteProfileString(HINI_SYSTEMPROFILE, "APP", NULL, NULL);
    EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "APP", "SYS", NULL, buf, sizeof buf), 0u);
}

// A printer's description and whether it means PostScript. The device id tests and the PPD tests
// share it, each with its own kind of text.
struct Signal {
    const char* name;
    std::string text;
    bool postScript;
};
void PrintTo(const Signal& c, std::ostream* os) {
    *os << c.name;
}

class DeviceIdTest : public ::testing::TestWithParam<Signal> {};
// A pure text check that needs neither a print server nor a profile.
TEST_P(DeviceIdTest, NamesPostScriptInItsCommandSet) {
    EXPECT_EQ(pm::spl::DeviceIdSpeaksPostScript(GetParam().text), GetParam().postScript);
}
// The command set counts under either spelling, CMD or COMMAND SET, and PS, PS3 and POSTSCRIPT are
// all accepted in it. The word in the model name doesn't count.
INSTANTIATE_TEST_SUITE_P(
    Spooler, DeviceIdTest,
    ::testing::Values(Signal{"cmd_ps", "MFG:Generic;CMD:PS;", true},
                      Signal{"cmd_list_with_postscript", "MFG:HP;MDL:LaserJet;CMD:PJL,PCL,POSTSCRIPT;", true},
                      Signal{"command_set_spelled_out", "MANUFACTURER:Lexmark;COMMAND SET: PCL, PS3;", true},
                      Signal{"pcl_only", "MFG:HP;CMD:PJL,PCL,PCLXL;", false},
                      Signal{"postscript_only_in_the_model", "MFG:X;MDL:PostScript Thing;CMD:ESCPL2;", false},
                      Signal{"empty", "", false}),
    [](const ::testing::TestParamInfo<Signal>& info) { return std::string(info.param.name); });

class PpdTest : public ::testing::TestWithParam<Signal> {};
// The PSVersion line alone is not enough, since a PPD has it also when a filter turns the job into
// another language before it reaches the printer.
TEST_P(PpdTest, SpeaksPostScriptOnlyWithoutAConvertingFilter) {
    EXPECT_EQ(pm::spl::PpdSpeaksPostScript(GetParam().text), GetParam().postScript);
}
// The second case has filters and still passes: one hands raw data through and the other ends in
// PostScript. The raster filters in the next two make the answer false in spite of PSVersion.
// LanguageLevel without PSVersion is no sign of PostScript.
INSTANTIATE_TEST_SUITE_P(
    Spooler, PpdTest,
    ::testing::Values(
        Signal{"psversion_and_no_filter", "*PPD-Adobe: \"4.3\"\n*PSVersion: \"(3010.000) 0\"\n", true},
        Signal{"psversion_and_a_filter_to_postscript",
               "*PSVersion: \"(2016.0) 0\"\n"
               "*cupsFilter2: \"application/vnd.cups-raw application/octet-stream -1 /x/passthru\"\n"
               "*cupsFilter2: \"application/vnd.cups-postscript application/postscript 0 -\"\n",
               true},
        Signal{"generic_pcl_has_psversion_and_a_raster_filter",
               "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n"
               "*cupsFilter: \"application/vnd.cups-raster 50 rastertopclx\"\n",
               false},
        Signal{"filter2_to_raster",
               "*PSVersion: \"(3010.000) 0\"\n"
               "*cupsFilter2: \"application/vnd.cups-raster application/vnd.cups-pcl 50 x\"\n",
               false},
        Signal{"language_level_alone", "*LanguageLevel: \"2\"\n", false}, Signal{"no_ppd", "", false}),
    [](const ::testing::TestParamInfo<Signal>& info) { return std::string(info.param.name); });

// Against the print server: what it answers for the printer entries.
class ServerDiscoveryTest : public ServerTest {};

// No printer entry is written to the profile here, so the answers come from the server's queues,
// in the same form that a written profile would have.
TEST_F(ServerDiscoveryTest, TheDefaultDestinationAnswersThePrinterEntries) {
    CHAR buf[300];
    ASSERT_GT(PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER", "PRINTER", NULL, buf, sizeof buf), 0u);
    // The name carries the closing semicolon, as in a written PRINTER entry, so discovery can
    // treat both alike.
    EXPECT_STREQ(buf, "raw;");
    ASSERT_GT(PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER_PRINTER", "raw", NULL, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "file;CUPS.Test Raw Printer;raw;;");
    ASSERT_GT(PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER_PRINTER", "ps", NULL, buf, sizeof buf), 0u);
    // The PostScript queue is given the driver name PSCRIPT, the raw one CUPS. The part after the
    // period is the printer's description.
    EXPECT_STREQ(buf, "file;PSCRIPT.Generic PostScript Printer;ps;;");
    // A queue the server doesn't have is reported like a key missing from the profile.
    EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER_PRINTER", "nosuch", NULL, buf, sizeof buf), 0u);
    EXPECT_EQ(WinGetLastError(hab), (ERRORID)PMERR_NOT_IN_IDX);

    // The same answers taken through discovery, which splits them into queue and driver.
    BOOL postScript = TRUE;
    ASSERT_TRUE(FindDefaultPrinter(hab, &postScript));
    EXPECT_STREQ(PrinterTarget.pszLogAddress, "raw");
    EXPECT_STREQ(PrinterTarget.pszDriverName, "CUPS");
    EXPECT_FALSE(postScript);
}

// The two environment variables by which a user picks a printer, and the queue that should come
// out of them.
struct UserChoice {
    const char* name;
    const char* lpdest;   // nullptr: not set
    const char* printer;  // nullptr: not set
    const char* queue;    // what the profile names
    bool postScript;
};
void PrintTo(const UserChoice& c, std::ostream* os) {
    *os << c.name;
}
// Adds the removal of the user's choice to the server fixture, so that one case can't change the
// default of the next.
class UserDefaultTest : public ServerTest, public ::testing::WithParamInterface<UserChoice> {
protected:
    void TearDown() override {
        unsetenv("LPDEST");
        unsetenv("PRINTER");
        ServerTest::TearDown();
    }
};

// The user's own default printer comes before the server's, as for every
// other program that prints.
TEST_P(UserDefaultTest, NamesTheQueueDiscoveryFinds) {
    const UserChoice& c = GetParam();
    if (c.lpdest) setenv("LPDEST", c.lpdest, 1);
    if (c.printer) setenv("PRINTER", c.printer, 1);
    // Starts with the opposite of the expected value, so a call that leaves the flag alone fails.
    BOOL postScript = !c.postScript;
    ASSERT_TRUE(FindDefaultPrinter(hab, &postScript));
    EXPECT_STREQ(PrinterTarget.pszLogAddress, c.queue);
    EXPECT_EQ(postScript, static_cast<BOOL>(c.postScript));
}

// LPDEST wins over PRINTER when both are set. The value "lp" in PRINTER is ignored, which leaves
// the server's default, raw. An instance is cut at the slash, so "ps/envelopes" prints on ps.
INSTANTIATE_TEST_SUITE_P(
    Spooler, UserDefaultTest,
    ::testing::Values(UserChoice{"lpdest", "ps", nullptr, "ps", true},
                      UserChoice{"lpdest_before_printer", "ps", "raw", "ps", true},
                      UserChoice{"printer", nullptr, "ps", "ps", true},
                      UserChoice{"printer_lp_is_no_choice", nullptr, "lp", "raw", false},
                      UserChoice{"an_instance_prints_on_its_queue", "ps/envelopes", nullptr, "ps", true}),
    [](const ::testing::TestParamInfo<UserChoice>& info) { return std::string(info.param.name); });

// A queue and whether its printer speaks PostScript. The queue also serves as the name of the
// case.
struct FlagCase {
    const char* queue;
    bool postScript;
};
void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << c.queue;
}
class PostScriptFlagTest : public ServerTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(PostScriptFlagTest, ComesFromTheQueuesPrinter) {
    // The driver is the same in all cases and isn't PSCRIPT, so the flag can't come from the
    // driver name and has to come from the queue.
    std::string description = std::string("LPT1;IBM4019.x;") + GetParam().queue + ";;";
    SetDefaultPrinter("P;", description.c_str());
    BOOL postScript = !GetParam().postScript;
    ASSERT_TRUE(FindDefaultPrinter(hab, &postScript));
    EXPECT_EQ(postScript, static_cast<BOOL>(GetParam().postScript));

    // Opens an information context with the target that discovery has just filled, so this has to
    // follow the call above.
    HDC hdc = DevOpenDC(hab, OD_INFO, PrinterToken, 5, (PDEVOPENDATA)&PrinterTarget, NULLHANDLE);
    // Discovery accepts a queue that an explicit profile names without finding it on the server.
    // Opening the device is where the missing queue shows.
    if (std::string(GetParam().queue) == "nosuch") {
        EXPECT_EQ(hdc, NULLHANDLE);
        EXPECT_EQ(WinGetLastError(hab), (ERRORID)PMERR_SPL_QUEUE_NOT_FOUND);
        return;
    }
    ASSERT_NE(hdc, NULLHANDLE);
    // Filled with -1 so that a capability the query leaves out can be told from a real answer.
    LONG caps[3] = {-1, -1, -1};
    ASSERT_TRUE(DevQueryCaps(hdc, CAPS_FAMILY, 3, caps));
    EXPECT_EQ(caps[CAPS_FAMILY], OD_INFO);
    // The device's technology has to agree with the flag from discovery: PostScript for ps, raster
    // for raw.
    EXPECT_EQ(caps[CAPS_TECHNOLOGY], GetParam().postScript ? CAPS_TECH_POSTSCRIPT : CAPS_TECH_RASTER_PRINTER);
    EXPECT_EQ(DevCloseDC(hdc), (HDC)DEV_OK);
    // The handle must be refused after closing, so a query on it fails.
    EXPECT_FALSE(DevQueryCaps(hdc, CAPS_FAMILY, 3, caps)) << "a closed device context";
}

INSTANTIATE_TEST_SUITE_P(Spooler, PostScriptFlagTest,
                         ::testing::Values(FlagCase{"ps", true}, FlagCase{"raw", false},
                                           FlagCase{"nosuch", false}),
                         [](const ::testing::TestParamInfo<FlagCase>& info) {
                             // A test name may hold only letters, digits and underscores, so a
                             // queue added above has to keep to that.
                             return std::string(info.param.queue);
                         });

// Servers of their own: their default changes under the test.
class OwnServerDiscoveryTest : public DesktopTest {
protected:
    // These tests start their own server and so skip the shared one. The check for cupsd comes
    // first, before the desktop is set up for nothing.
    void SetUp() override {
        if (!CupsdInstalled()) GTEST_SKIP() << "cupsd is not installed (Debian package cups)";
        DesktopTest::SetUp();
    }
};

TEST_F(OwnServerDiscoveryTest, AChangedDefaultPrinterCountsAtTheNextDiscovery) {
    // Lives to the end of the test, so both discoveries ask the same server, started with ps as
    // its default.
    PrintServer server("ps");
    ASSERT_TRUE(server.Running()) << server.Error();
    BOOL postScript = FALSE;
    ASSERT_TRUE(FindDefaultPrinter(hab, &postScript));
    EXPECT_STREQ(PrinterTarget.pszLogAddress, "ps");
    EXPECT_STREQ(PrinterTarget.pszDriverName, "PSCRIPT");
    EXPECT_TRUE(postScript);

    // Changed while the server and this process keep running. Discovery has to ask again, as an
    // answer kept from the first call would still name ps.
    ASSERT_TRUE(server.SetDefault("raw"));
    ASSERT_TRUE(FindDefaultPrinter(hab, &postScript));
    EXPECT_STREQ(PrinterTarget.pszLogAddress, "raw");
    EXPECT_FALSE(postScript);
}

// Runs discovery twice, first with a server that has no default printer and then with an address
// where no server listens. Both fail, and the error number in the box is what tells them apart.
TEST_F(OwnServerDiscoveryTest, NoDefaultPrinterAndNoServerAreToldApart) {
    PrintServer server("none");
    ASSERT_TRUE(server.Running()) << server.Error();
    // One answer for each of the two failing calls.
    AnswerBoxes(2);
    BOOL postScript = FALSE;
    EXPECT_FALSE(FindDefaultPrinter(hab, &postScript));

    // The server goes on running, but this names a socket that does not exist in its folder, so
    // the connection fails.
    setenv("CUPS_SERVER", (server.Dir() + "/gone.sock").c_str(), 1);
    EXPECT_FALSE(FindDefaultPrinter(hab, &postScript));
    // In the order of the calls: 0x4001 for the missing default, 0x4002 for the server that can't
    // be reached.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"First profile read error 0x4001",
                                                    "First profile read error 0x4002"}));
}

}  // namespace
}  // namespace ptest
