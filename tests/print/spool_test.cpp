// The spool job on a real print server: the bytes that arrive, the job's
// name, the errors the user sees, and the whole Print command.
#include <unistd.h>

#include <filesystem>

#include "app/quilpost.h"
#include "ids.h"
#include "print/print.h"
#include "print_fixture.h"

namespace ptest {
namespace {

// The process id keeps this line apart from those of test processes running at the same moment,
// and rand() keeps it apart from earlier ones of this process. rand() alone would not do, since
// unseeded it gives the same series in each process. The leading percent signs make the line a
// comment in PostScript.
std::string UniqueTail() {
    return "%% " + std::to_string(getpid()) + "-" + std::to_string(rand()) + "\n";
}

// The parameter is the number of bytes spooled. Counted in pieces of 65535 bytes, 65536 leaves a
// second piece of one byte, 131071 a third piece of one byte, and 1048577 makes sixteen full
// pieces and a last one of 17 bytes.
class SpoolTest : public ServerTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(SpoolTest, EveryByteArrivesInOneJobNamedQuilpostPrint) {
    const std::string bytes = RandomBytes(GetParam(), static_cast<unsigned>(GetParam()));
    BOOL postScript = TRUE;
    ASSERT_TRUE(FindDefaultPrinter(hab, &postScript));
    int since = LastJobId();
    std::string data = bytes;

    EXPECT_TRUE(SpoolPrintData(hab, data.data(), static_cast<ULONG>(data.size())));

    EXPECT_TRUE(BoxTexts().empty());
    Job job;
    ASSERT_TRUE(FindPrintedJob(*server_, since, bytes, &job)) << "no job holds the print data unchanged";
    EXPECT_EQ(job.title, "QUILPOST PRINT");
    EXPECT_EQ(job.queue, "raw");
    EXPECT_EQ(job.state, kJobCompleted);
}

// One piece, two pieces of which the second is one byte, and more.
INSTANTIATE_TEST_SUITE_P(Spooler, SpoolTest, ::testing::Values(1, 65535, 65536, 131071, 131072, 1048577));

TEST_F(ServerTest, AJobClosedBeforeItsEndIsCancelledAndNothingPrints) {
    // Both ways out of an open document without SplQmEndDoc, first SplQmClose and then SplQmAbort,
    // have to end alike.
    for (bool abort : {false, true}) {
        char queue[] = "raw", driver[] = "CUPS", type[] = "PM_Q_RAW";
        PSZ target[4] = {queue, driver, nullptr, type};
        HSPL hspl = SplQmOpen("*", 4, target);
        ASSERT_NE(hspl, (HSPL)SPL_ERROR);
        std::string title = "HALF " + std::to_string(getpid()) + (abort ? " abort" : " close");
        ASSERT_TRUE(SplQmStartDoc(hspl, title.c_str()));
        std::string half = RandomBytes(100000, 7);
        ASSERT_TRUE(SplQmWrite(hspl, 65535, half.data()));
        EXPECT_TRUE(abort ? SplQmAbort(hspl) : SplQmClose(hspl));

        // Without SplQmEndDoc no job id is returned, so the job is looked up by its title, which
        // holds the process id and the way out. Zero stands for not found.
        int id = 0;
        for (const Job& j : Jobs())
            if (j.title == title) id = j.id;
        ASSERT_NE(id, 0) << "the job was never created";
        Job job;
        ASSERT_TRUE(WaitForFinalState(id, &job));
        EXPECT_EQ(job.state, kJobCanceled);
        EXPECT_FALSE(std::filesystem::exists(server_->JobFile(id)));
        // Close and abort both give up the handle. This refused write also sets the error that the
        // next line reads.
        EXPECT_FALSE(SplQmWrite(hspl, 1, half.data())) << "the handle is gone";
        EXPECT_EQ(WinGetLastError(hab), (ERRORID)PMERR_SPL_INVALID_HSPL);
    }
}

// A document whose length the spooler parameters state goes to the server
// in one stretch: written whole it prints; a write past the length or an
// end before it is no print, and the job is cancelled. Without a length,
// or with one that is no number, it goes in chunks.
struct StatedLength {
    const char* name;
    const char* params;  // pszSpoolerParams
    // Lengths of the writes in order, cut one after another from the front of a single random
    // buffer of 200000 bytes, so their sum must stay within that.
    std::vector<LONG> pieces;
    bool prints;
};
// GoogleTest finds this overload by the argument's namespace and shows the case by its name
// instead of dumping the bytes of the struct.
void PrintTo(const StatedLength& c, std::ostream* os) {
    *os << c.name;
}

class StatedLengthTest : public ServerTest, public ::testing::WithParamInterface<StatedLength> {};

TEST_P(StatedLengthTest, OnlyADocumentOfItsStatedLengthPrints) {
    const StatedLength& c = GetParam();
    char queue[] = "raw", driver[] = "CUPS", type[] = "PM_Q_RAW";
    std::string params = c.params ? c.params : "";
    PSZ target[8] = {queue,   driver,  nullptr, type,
                     nullptr, nullptr, nullptr, c.params ? params.data() : nullptr};
    HSPL hspl = SplQmOpen("*", 8, target);
    ASSERT_NE(hspl, (HSPL)SPL_ERROR);
    std::string title = std::string("LENGTH ") + c.name + " " + std::to_string(getpid());
    ASSERT_TRUE(SplQmStartDoc(hspl, title.c_str()));
    std::string bytes = RandomBytes(200000, 11), written;
    bool allTaken = true;
    for (LONG n : c.pieces) {
        // The write stands before the && so that a piece is still sent after an earlier one was
        // refused. The offset is the sum of the earlier pieces, whether they were taken or not:
        // the third piece of 65535, 65535 and 1 starts at 131070.
        allTaken = SplQmWrite(hspl, n, bytes.data() + written.size()) && allTaken;
        written.append(bytes, written.size(), static_cast<size_t>(n));
    }
    ULONG jobId = SplQmEndDoc(hspl);
    // Read right after SplQmEndDoc, so that it is that call's error and not one of SplQmClose.
    ERRORID endError = WinGetLastError(hab);
    EXPECT_TRUE(SplQmClose(hspl));

    int id = 0;
    for (const Job& j : Jobs())
        if (j.title == title) id = j.id;
    ASSERT_NE(id, 0) << "the job was never created";
    Job job;
    ASSERT_TRUE(WaitForFinalState(id, &job));
    if (c.prints) {
        EXPECT_TRUE(allTaken);
        EXPECT_EQ(jobId, static_cast<ULONG>(id));
        EXPECT_EQ(job.state, kJobCompleted);
        EXPECT_EQ(ReadFile(server_->JobFile(id)), written);
    } else {
        // Zero is the job id of a failed SplQmEndDoc. The job still exists on the server, and
        // closing the handle has to succeed all the same.
        EXPECT_EQ(jobId, 0u);
        EXPECT_EQ(endError, (ERRORID)PMERR_SPL_WRITE_FAILED);
        EXPECT_EQ(job.state, kJobCanceled);
        EXPECT_FALSE(std::filesystem::exists(server_->JobFile(id)));
    }
}

// The pieces of the four printing cases add up to 131071, 70000, 65536 and 65536 bytes. 65535 and
// 65535 make 131070, which is 61070 more than the stated 70000 in one failing case and one byte
// short of 131071 in the other.
INSTANTIATE_TEST_SUITE_P(
    Spooler, StatedLengthTest,
    ::testing::Values(StatedLength{"whole", "SIZE=131071", {65535, 65535, 1}, true},
                      StatedLength{"among_other_parameters", "PRTY=50 SIZE=70000;COP=1", {65535, 4465}, true},
                      StatedLength{"none", nullptr, {65535, 1}, true},
                      StatedLength{"no_number", "SIZE=12x", {65535, 1}, true},
                      StatedLength{"written_past", "SIZE=70000", {65535, 65535}, false},
                      StatedLength{"ended_short", "SIZE=131071", {65535, 65535}, false}),
    [](const ::testing::TestParamInfo<StatedLength>& info) { return std::string(info.param.name); });

TEST_F(ServerTest, TheQueueManagerRefusesWhatItCannotSpool) {
    char missing[] = "nosuch", raw[] = "raw", driver[] = "CUPS", rawType[] = "PM_Q_RAW",
         stdType[] = "PM_Q_STD";
    PSZ noQueue[4] = {missing, driver, nullptr, rawType};
    EXPECT_EQ(SplQmOpen("*", 4, noQueue), (HSPL)SPL_ERROR);
    EXPECT_EQ(WinGetLastError(hab), (ERRORID)PMERR_SPL_QUEUE_NOT_FOUND);
    PSZ metafile[4] = {raw, driver, nullptr, stdType};
    EXPECT_EQ(SplQmOpen("*", 4, metafile), (HSPL)SPL_ERROR);
    EXPECT_EQ(WinGetLastError(hab), (ERRORID)PMERR_SPL_INV_DATATYPE);

    PSZ target[4] = {raw, driver, nullptr, rawType};
    HSPL hspl = SplQmOpen("*", 4, target);
    ASSERT_NE(hspl, (HSPL)SPL_ERROR);
    char byte = 'x';
    // An open handle without SplQmStartDoc takes no data and ends no document, but these refusals
    // leave it open: the first SplQmClose below succeeds and the second finds the handle gone.
    EXPECT_FALSE(SplQmWrite(hspl, 1, &byte)) << "no document started";
    EXPECT_EQ(SplQmEndDoc(hspl), 0u);
    EXPECT_TRUE(SplQmClose(hspl));
    EXPECT_FALSE(SplQmClose(hspl));
    EXPECT_EQ(WinGetLastError(hab), (ERRORID)PMERR_SPL_INVALID_HSPL);
}

struct SpoolFailure {
    const char* name;
    const char* queue;
    bool serverDown;
    std::string message;
};
void PrintTo(const SpoolFailure& c, std::ostream* os) {
    *os << c.name;
}

class SpoolFailureTest : public ServerTest, public ::testing::WithParamInterface<SpoolFailure> {};

TEST_P(SpoolFailureTest, ShowsTheSpoolerErrorCode) {
    // The queue is the third field, as in LPT1;CUPS.x;nosuch;;. FindDefaultPrinter has to accept
    // this entry even where the queue does not exist, so the error comes up later, in
    // SpoolPrintData.
    std::string description = std::string("LPT1;CUPS.x;") + GetParam().queue + ";;";
    SetDefaultPrinter("P;", description.c_str());
    BOOL postScript = FALSE;
    ASSERT_TRUE(FindDefaultPrinter(hab, &postScript));
    // Set after the printer was found: with the server already out of reach, the printer could not
    // be asked and the failure would show earlier, with another message.
    if (GetParam().serverDown) setenv("CUPS_SERVER", (folder_ + "/no-server.sock").c_str(), 1);
    AnswerBoxes(1);
    char data[] = "data";
    EXPECT_FALSE(SpoolPrintData(hab, data, 4));
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{GetParam().message});
    EXPECT_EQ(Boxes()[0].title, "ERROR");
}

INSTANTIATE_TEST_SUITE_P(
    Spooler, SpoolFailureTest,
    ::testing::Values(SpoolFailure{"server_down", "raw", true, "Spooler Error Code 0x4002"},
                      SpoolFailure{"queue_missing", "nosuch", false, "Spooler Error Code 0x4003"}),
    [](const ::testing::TestParamInfo<SpoolFailure>& info) { return std::string(info.param.name); });

// These tests stop the server, make its queue reject jobs, or add queues and change the default,
// so each starts a PrintServer of its own and leaves the one shared with other tests alone.
class OwnServerSpoolTest : public DesktopTest {
protected:
    void SetUp() override {
        if (!CupsdInstalled()) GTEST_SKIP() << "cupsd is not installed (Debian package cups)";
        DesktopTest::SetUp();
    }
};

TEST_F(OwnServerSpoolTest, AQueueThatRejectsJobsCannotStartOne) {
    PrintServer server("raw");
    ASSERT_TRUE(server.Running()) << server.Error();
    // The queue still exists and can be opened, so the refusal comes at the start of the document
    // and the user sees another text than for a missing queue.
    ASSERT_EQ(std::system("/usr/sbin/cupsreject raw"), 0);
    BOOL postScript = FALSE;
    ASSERT_TRUE(FindDefaultPrinter(hab, &postScript));
    AnswerBoxes(1);
    char data[] = "data";
    EXPECT_FALSE(SpoolPrintData(hab, data, 4));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error starting print job"});
}

TEST_F(OwnServerSpoolTest, WritesFailOnceTheServerIsGone) {
    PrintServer server("raw");
    ASSERT_TRUE(server.Running()) << server.Error();
    char queue[] = "raw", driver[] = "CUPS", type[] = "PM_Q_RAW";
    PSZ target[4] = {queue, driver, nullptr, type};
    HSPL hspl = SplQmOpen("*", 4, target);
    ASSERT_NE(hspl, (HSPL)SPL_ERROR);
    ASSERT_TRUE(SplQmStartDoc(hspl, "GONE"));
    // Stopped between SplQmStartDoc and the first write, so the job is under way and the loss has
    // to show in the writes.
    ASSERT_EQ(std::system(("'" + ScriptPath() + "' stop '" + server.Dir() + "'").c_str()), 0);
    std::string piece(65535, 'x');
    // At most 1024 writes of 65535 bytes, just under 64 MiB, have to be enough to reveal the loss.
    // The loop stops at the first refusal, so the error read below is that write's.
    bool failed = false;
    // The socket takes some data before the dead peer shows.
    for (int i = 0; i < 1024 && !failed; i++) failed = !SplQmWrite(hspl, 65535, piece.data());
    EXPECT_TRUE(failed);
    EXPECT_EQ(WinGetLastError(hab), (ERRORID)PMERR_SPL_WRITE_FAILED);
    EXPECT_EQ(SplQmEndDoc(hspl), 0u) << "a document with lost data is not a job";
    EXPECT_TRUE(SplQmClose(hspl));
}

// A queue whose name the printer description cannot hold as it is (a "."
// or "," would cut it, the printer name has room for 78 characters) is
// named in the profile by a stand-in that the spooler knows again.
TEST_F(OwnServerSpoolTest, QueueNamesTheProfileCannotHoldStillPrint) {
    PrintServer server("raw");
    ASSERT_TRUE(server.Running()) << server.Error();
    struct Name {
        std::string queue, inProfile;
    };
    // The first name has its dot and comma replaced by underscores, the second is cut from 100
    // letters to 78.
    for (const Name& n :
         {Name{"office.printer,2", "office_printer_2"}, Name{std::string(100, 'q'), std::string(78, 'q')}}) {
        std::string add = "/usr/sbin/lpadmin -p '" + n.queue + "' -E -v file:///dev/null -P '" +
                          server.Dir() + "/drivers/raw.ppd' 2>/dev/null && /usr/sbin/lpadmin -d '" + n.queue +
                          "'";
        ASSERT_EQ(std::system(add.c_str()), 0);
        BOOL postScript = TRUE;
        ASSERT_TRUE(FindDefaultPrinter(hab, &postScript));
        EXPECT_EQ(std::string(PrinterTarget.pszLogAddress), n.inProfile);
        EXPECT_FALSE(postScript);
        std::string bytes = RandomBytes(1000, 3);
        int since = LastJobId();
        EXPECT_TRUE(SpoolPrintData(hab, bytes.data(), static_cast<ULONG>(bytes.size())));
        Job job;
        ASSERT_TRUE(FindPrintedJob(server, since, bytes, &job));
        EXPECT_EQ(job.queue, n.queue);
    }
}

// The Print command from the button to the job.
class PrintCommandTest : public MainWindowPrintTest {
protected:
    // A template whose six markers stand in strings: PostScript when it
    // starts with "%!", of no language known otherwise.
    std::string WriteTemplate(const std::string& head = "Q!\n") {
        // Kept in the fixture, because Expected has to rebuild exactly these bytes and
        // FindPrintedJob tells the job from others by them.
        tail_ = UniqueTail();
        head_ = head;
        WriteFile(folder_ + "/env.BIN", head + "(aaa)\n(aaa)\n(aaa)\n(aaa)\n(aaa)\n(aaa)\n" + tail_);
        return folder_ + "/env.BIN";
    }
    // Valid after WriteTemplate, whose head and tail it reuses, and for six lines, one per marker.
    // An empty line gives ().
    std::string Expected(const std::vector<std::string>& lines) {
        std::string s = head_;
        for (const std::string& l : lines) s += "(" + l + ")\n";
        return s + tail_;
    }
    std::string tail_, head_;
};

// Parentheses and a backslash need escaping in a PostScript string; the empty line and the byte
// above 127 must come through unchanged in either case.
const std::vector<std::string> kAddress = {"Mr. (Dr.) Smith", "C:\\Mail", "12 Main St", "",
                                           "Springfield",     "M\x81ller"};

// Just the first two lines differ from kAddress: each parenthesis and the backslash gain a
// backslash in front.
const std::vector<std::string> kEscaped = {"Mr. \\(Dr.\\) Smith", "C:\\\\Mail", "12 Main St", "",
                                           "Springfield",         "M\x81ller"};

struct Escaping {
    const char* name;
    const char* description;  // the printer entry of the profile
    const char* head;         // the template's first bytes
    bool escaped;
};
void PrintTo(const Escaping& c, std::ostream* os) {
    *os << c.name;
}

class EscapingTest : public PrintCommandTest, public ::testing::WithParamInterface<Escaping> {};

// A PostScript template is read by a PostScript interpreter whatever the
// queue says of its printer; a template of no known language is escaped
// only for a printer that speaks PostScript.
TEST_P(EscapingTest, EscapesTheLinesWhereAPostScriptInterpreterReadsThem) {
    const Escaping& c = GetParam();
    SetDefaultPrinter("P;", c.description);
    StartMainWindow(WriteTemplate(c.head));
    SetAddress(kAddress);
    int since = LastJobId();
    PressPrint();
    EXPECT_TRUE(BoxTexts().empty());
    Job job;
    ASSERT_TRUE(FindPrintedJob(*server_, since, Expected(c.escaped ? kEscaped : kAddress), &job));
    EXPECT_EQ(job.title, "QUILPOST PRINT");
}

// The PJL case has no %! at its start; the language named in its ENTER LANGUAGE line is what makes
// it PostScript. The unknown template comes out both ways, depending on the printer entry.
INSTANTIATE_TEST_SUITE_P(
    Print, EscapingTest,
    ::testing::Values(
        Escaping{"unknown_template_on_a_raw_printer", "LPT1;CUPS.x;raw;;", "Q!\n", false},
        Escaping{"unknown_template_on_a_postscript_printer", "LPT1;PSCRIPT.x;ps;;", "Q!\n", true},
        Escaping{"postscript_template_on_a_raw_printer", "LPT1;CUPS.x;raw;;", "%!Q\n", true},
        Escaping{"postscript_template_after_pjl_on_a_raw_printer", "LPT1;CUPS.x;raw;;",
                 "\x1b%-12345X@PJL JOB\n@PJL ENTER LANGUAGE = POSTSCRIPT\n", true},
        Escaping{"postscript_template_on_a_postscript_printer", "LPT1;PSCRIPT.x;ps;;", "%!Q\n", true}),
    [](const ::testing::TestParamInfo<Escaping>& info) { return std::string(info.param.name); });

TEST_F(PrintCommandTest, NoDefaultPrinterIsReportedBeforeTheTemplateIsOpened) {
    PrintServer none("none");
    ASSERT_TRUE(none.Running()) << none.Error();
    StartMainWindow(folder_ + "/missing.BIN");  // opening it would say "Error on File Open"
    SetAddress(kAddress);
    AnswerBoxes(2);
    PressPrint();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"First profile read error 0x4001",
                                                    "Printer Error\nNo default printer is chosen."}));
}

TEST_F(PrintCommandTest, TemplateProblemsStopThePrint) {
    const std::string tail = UniqueTail();
    // Two markers where six are needed. The unique tail would show up in a job made from this
    // template.
    WriteFile(folder_ + "/few.BIN", "(aaa)(aaa)" + tail);
    StartMainWindow(folder_ + "/few.BIN");
    int since = LastJobId();
    AnswerBoxes(1);
    PressPrint();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Could not find 6 address markers"});
    // Other tests print on the same server meanwhile: none of their jobs is this template.
    for (const Job& j : Jobs()) {
        Job done;
        if (j.id <= since || !WaitForFinalState(j.id, &done)) continue;
        EXPECT_EQ(ReadFile(server_->JobFile(j.id)).find(tail), std::string::npos) << "the template was sent";
    }
}

// A hand-edited path longer than a path's room names no file that can be
// opened: the print says so instead of doing nothing.
TEST_F(PrintCommandTest, ATemplatePathLongerThanItsRoomSaysErrorOnFileOpen) {
    StartMainWindow(folder_ + "/" + std::string(304, 'p') + ".BIN");
    SetAddress(kAddress);
    AnswerBoxes(1);
    PressPrint();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error on File Open"});
}

TEST_F(PrintCommandTest, PrintingAgainAfterAFailureWorks) {
    SetDefaultPrinter("DESK;", "LPT1;CUPS.x;raw;;");
    StartMainWindow(WriteTemplate());
    SetAddress(kAddress);
    // The profile names a printer, so it is the question to the server that fails here, not the
    // choice of a printer.
    setenv("CUPS_SERVER", (folder_ + "/no-server.sock").c_str(), 1);
    AnswerBoxes(1);
    PressPrint();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Printer Error\nThe print server does not answer."})
        << "a printer that cannot be asked";

    // Puts the fixture's server back in reach, which has to come before LastJobId, as that asks
    // the server.
    server_->Use();
    int since = LastJobId();
    PressPrint();
    Job job;
    EXPECT_TRUE(FindPrintedJob(*server_, since, Expected(kAddress), &job));
}

}  // namespace
}  // namespace ptest
