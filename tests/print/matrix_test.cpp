// The sample PostScript and PCL templates on the printers people own:
// driverless IPP Everywhere printers (ippeveprinter behind driverless
// queues, tools/cups/ipp-printers), a PostScript printer, a PCL printer
// behind CUPS's own PCL driver and a queue that passes everything on. Each
// envelope, and each calibration page, prints right or is refused with a
// clear message; what each printer received is checked. The template
// tool's preview is what a driverless printer printed.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>
#include <tuple>

#include "bitmaps.h"
#include "ids.h"
#include "mainwindow/mainwindow.h"
#include "print/print.h"
#include "print_fixture.h"
#include "support/texts.h"
#include "ui/toolkit.h"

namespace ptest {
namespace {

namespace fs = std::filesystem;

// ( ) and \ that PostScript must have escaped, an unbalanced ")", and
// accents (code page 850: u-umlaut 0x81, sharp s 0xE1).
const std::vector<std::string> kAddress = {"Ann (x) Smith",
                                           "Flat 3) \\ Rear",
                                           "M\x81ller Stra\xE1"
                                           "e 5",
                                           "",
                                           "Springfield",
                                           "USA"};

const char kPclRefused[] =
    "The printer takes no PCL, and this envelope type's template is PCL. Nothing was printed.\n"
    "Choose an envelope type with a PostScript template, or make one with quilpost-template new "
    "--language postscript.";
const char kRefusedByPrinter[] =
    "The printer did not print the envelope.\nUnable to add document to print job.";

enum class Outcome {
    Pdf,         // the printer got a PDF that shows the address where the template puts it
    PclRaster,   // the driver made PCL whose raster is the page the template draws
    SameBytes,   // the printer got the print data byte for byte
    PclRefused,  // nothing sent: the printer takes no PCL
    Refused,     // sent, and the printer would not take it: said so
};

struct Cell {
    const char* queue;
    std::string templ;  // a sample template, or a template's path
    Outcome outcome;
};

std::string Shell(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int rc = pclose(p);
    if (status) *status = rc;
    return out;
}

bool Installed(const char* tool) {
    return Shell(std::string("command -v ") + tool + " >/dev/null 2>&1 && echo yes") == "yes\n";
}

// A word of a PDF page as pdftotext reads it, with its place in points.
struct Word {
    std::string text;
    double x = 0, y = 0;
};

std::vector<Word> Words(const std::string& pdf) {
    std::vector<Word> words;
    std::istringstream in(Shell("pdftotext -bbox '" + pdf + "' - 2>/dev/null"));
    for (std::string line; std::getline(in, line);) {
        Word w;
        size_t at = line.find("<word xMin=\"");
        if (at == std::string::npos) continue;
        std::sscanf(line.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\"", &w.x, &w.y);
        size_t b = line.find('>', at) + 1, e = line.find("</word>");
        w.text = line.substr(b, e - b);
        words.push_back(w);
    }
    return words;
}

class PrinterMatrixTest : public MainWindowPrintTest {
protected:
    void SetUp() override {
        MainWindowPrintTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* tool : {"ippeveprinter", "dbus-daemon", "pdftotext", "gs"})
            if (!Installed(tool))
                GTEST_SKIP() << tool << " is not installed (cups-ipp-utils, dbus, poppler-utils)";
        // One set of printers serves the server: the tests that print on them
        // take turns, also when they run side by side.
        lock_ = open((server_->Dir() + "/ipp-printers.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(lock_, 0);
        ASSERT_EQ(flock(lock_, LOCK_EX), 0);
        int status = 0;
        std::string out = Shell("'" + std::string(QUILPOST_SOURCE_DIR) + "/tools/cups/ipp-printers' start '" +
                                    server_->Dir() + "' 2>&1",
                                &status);
        ASSERT_EQ(status, 0) << out;
    }
    void TearDown() override {
        unsetenv("LPDEST");
        MainWindowPrintTest::TearDown();
        if (lock_ >= 0) close(lock_);
    }
    int lock_ = -1;
    std::string Sample(const std::string& name) {
        return name[0] == '/' ? name : std::string(QUILPOST_BINARY_DIR) + "/templates/" + name;
    }
    // A template the template tool makes with these arguments, in the test's folder.
    std::string Made(const std::vector<std::string>& args, const std::string& name) {
        std::string command = "'" + std::string(QUILPOST_BINARY_DIR) + "/quilpost-template'";
        for (const std::string& a : args) command += " '" + a + "'";
        std::string path = folder_ + "/" + name;
        int status = 0;
        std::string out = Shell(command + " -o '" + path + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << command << "\n" << out;
        return path;
    }
    std::string PrintData(const std::string& path, BOOL postScript) {
        std::vector<std::string> lines = kAddress;
        PSZ p[6];
        for (int i = 0; i < 6; i++) p[i] = lines[i].data();
        PVOID block = nullptr;
        PCHAR data = nullptr;
        ULONG length = 0;
        EXPECT_EQ(PreparePrintData(path.c_str(), &block, &data, &length, p, &postScript), TEMPLATE_OK);
        std::string bytes = data ? std::string(data, length) : std::string();
        if (block) DosFreeMem(block);
        return bytes;
    }
    // The documents an IPP printer has kept (beside each, the .prn its print
    // command wrote).
    std::vector<fs::path> Received(const std::string& queue) {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(server_->Dir() + "/ipp/" + queue, ec))
            if (e.path().extension() != ".prn") files.push_back(e.path());
        return files;
    }
    // Waits (bounded) for a document written since, whole once its jobs are done.
    fs::path NewDocument(const std::string& queue, fs::file_time_type since, int sinceJob) {
        for (int i = 0; i < 1500; i++) {
            bool done = true;
            for (const Job& j : Jobs())
                if (j.id > sinceJob && j.queue == queue && j.state < kJobStopped) done = false;
            fs::path newest;
            for (const fs::path& f : Received(queue))
                if (fs::last_write_time(f) >= since &&
                    (newest.empty() || fs::last_write_time(f) > fs::last_write_time(newest)))
                    newest = f;
            if (done && !newest.empty()) return newest;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return {};
    }
    void ExpectTheAddressWhereTheTemplatePutsIt(const fs::path& pdf, const std::string& printData) {
        std::string reference = folder_ + "/reference.pdf";
        WriteFile(folder_ + "/reference.ps", printData);
        Shell("gs -q -dSAFER -dBATCH -dNOPAUSE -dAutoRotatePages=/None -sDEVICE=pdfwrite -sOutputFile='" +
              reference + "' '" + folder_ + "/reference.ps' 2>&1");
        std::vector<Word> got = Words(pdf), want = Words(reference);
        ASSERT_FALSE(want.empty()) << "Ghostscript rendered no text";
        // The same words at the same places, in whatever order the PDF holds them.
        auto byPlace = [](const Word& a, const Word& b) {
            return std::tie(a.text, a.x, a.y) < std::tie(b.text, b.x, b.y);
        };
        std::sort(got.begin(), got.end(), byPlace);
        std::sort(want.begin(), want.end(), byPlace);
        std::string gotText, wantText;
        for (const Word& w : got) gotText += w.text + " ";
        for (const Word& w : want) wantText += w.text + " ";
        EXPECT_EQ(gotText, wantText);
        EXPECT_NE(wantText.find("(x)"), std::string::npos);
        EXPECT_NE(wantText.find("3)"), std::string::npos);
        EXPECT_NE(wantText.find("\\"), std::string::npos);
        EXPECT_NE(wantText.find("M\xC3\xBCller"), std::string::npos) << "the accent, in UTF-8";
        const double mm = 72.0 / 25.4;
        for (size_t i = 0; i < got.size() && i < want.size(); i++) {
            EXPECT_NEAR(got[i].x, want[i].x, mm) << want[i].text;
            EXPECT_NEAR(got[i].y, want[i].y, mm) << want[i].text;
        }
    }
    // An A4 page that names the DL envelope as its media: CUPS shrinks it.
    std::string LargerThanItsMedia() {
        std::string larger =
            ReadFile(Made({"new", "--size", "DL", "--language", "postscript", "--page", "A4"}, "a4.BIN"));
        size_t media = larger.find("%%DocumentMedia: A4");
        EXPECT_NE(media, std::string::npos);
        if (media != std::string::npos) larger.replace(media, 19, "%%DocumentMedia: iso_dl_110x220mm");
        WriteFile(folder_ + "/larger.BIN", larger);
        return folder_ + "/larger.BIN";
    }
    // The PCL a driver made of the print data shows the page Ghostscript draws
    // of it: dot for dot, its raster placed at the corner of the page size's
    // imageable area, as the queue's PPD gives it.
    void ExpectThePageTheTemplateDraws(const std::string& pcl, const std::string& printData) {
        ASSERT_EQ(pcl.compare(0, 2,
                              "\x1b"
                              "E"),
                  0)
            << "not PCL";
        WriteFile(folder_ + "/reference.ps", printData);
        Bitmap reference;
        std::string why;
        ASSERT_TRUE(RenderOneBit(folder_ + "/reference.ps", 300, &reference, &why)) << why;
        // *ImageableArea EnvDL/Envelope DL: "left bottom right top", in points.
        std::string ppd = ReadFile(server_->Dir() + "/ipp/pcldriver.ppd");
        size_t at = ppd.find("*ImageableArea EnvDL/");
        ASSERT_NE(at, std::string::npos);
        double left = 0;
        ASSERT_EQ(std::sscanf(ppd.c_str() + ppd.find('"', at), "\"%lf", &left), 1);
        PclRaster printed;
        ASSERT_TRUE(ReadPclRaster(pcl, reference.width, reference.height,
                                  static_cast<int>(std::lround(left * 300 / 72)), 0, &printed, &why))
            << why;
        EXPECT_EQ(printed.pageSizeCode, 90) << "PCL's DL envelope";
        ASSERT_EQ(printed.page.dpi, 300);
        ASSERT_GT(reference.InkCount(), 1000u);
        // The page is where the template puts it, give or take the dot or two
        // of a second rendering; a glyph lost or added then leaves some 80 dots
        // unmatched.
        Shift shift = BestShift(reference, printed.page, 3);
        EXPECT_LT(shift.missing, 20u);
        EXPECT_LT(InkMissingFrom(printed.page, reference, -shift.dx, -shift.dy), 20u);
        InkBox want = InkBounds(reference), got = InkBounds(printed.page);
        const int mm = 12;  // dots at 300 dpi
        EXPECT_NEAR(got.left, want.left, mm);
        EXPECT_NEAR(got.top, want.top, mm);
        EXPECT_NEAR(got.right, want.right, mm);
        EXPECT_NEAR(got.bottom, want.bottom, mm);
    }
    void PrintCell(const Cell& c) {
        std::string path = Sample(c.templ);
        bool postScript =
            TemplateLanguage(ReadFile(path).data(), static_cast<ULONG>(ReadFile(path).size())) ==
            TEMPLATE_LANGUAGE_POSTSCRIPT;
        std::string printData = PrintData(path, postScript ? TRUE : FALSE);
        setenv("LPDEST", c.queue, 1);
        StartMainWindow(path);
        SetAddress(kAddress);
        boxes_->clear();
        fs::file_time_type before = fs::file_time_type::clock::now();
        int since = LastJobId();
        // Exactly the boxes expected are answered: a spare answer would press Enter in the window.
        if (c.outcome == Outcome::PclRefused || c.outcome == Outcome::Refused) AnswerBoxes(0);
        PressPrint();
        switch (c.outcome) {
            case Outcome::Pdf: {
                EXPECT_TRUE(BoxTexts().empty());
                fs::path pdf = NewDocument(c.queue, before, since);
                ASSERT_FALSE(pdf.empty()) << "the printer got nothing";
                EXPECT_EQ(pdf.extension(), ".pdf");
                ExpectTheAddressWhereTheTemplatePutsIt(pdf, printData);
                break;
            }
            case Outcome::PclRaster: {
                EXPECT_TRUE(BoxTexts().empty());
                Job job;
                for (const Job& j : Jobs())
                    if (j.id > since && j.queue == c.queue) job = j;
                ASSERT_NE(job.id, 0) << "no job";
                ASSERT_TRUE(WaitForFinalState(job.id, &job));
                EXPECT_EQ(job.state, kJobCompleted);
                ExpectThePageTheTemplateDraws(ReadFile(server_->JobFile(job.id)), printData);
                break;
            }
            case Outcome::SameBytes: {
                EXPECT_TRUE(BoxTexts().empty());
                Job job;
                EXPECT_TRUE(FindPrintedJob(*server_, since, printData, &job));
                break;
            }
            case Outcome::PclRefused:
                EXPECT_EQ(BoxTexts(), std::vector<std::string>{kPclRefused});
                EXPECT_EQ(LastJobId(), since) << "a job was sent";
                break;
            case Outcome::Refused:
                EXPECT_EQ(BoxTexts(), std::vector<std::string>{kRefusedByPrinter});
                break;
        }
        WinDestroyWindow(hwndMainFrame);
        TermToolkitQueue(hab, hmq);
        mainWindow_ = false;
    }
};

TEST_F(PrinterMatrixTest, EachPrinterPrintsTheSamplesRightOrRefusesThemClearly) {
    // The calibration page goes the same way as an envelope.
    std::string calibration =
        Made({"calibrate", "--size", "DL", "--language", "postscript"}, "calibrate.BIN");
    const Cell cells[] = {
        {"everywhere", "dl-postscript.BIN", Outcome::Pdf},
        {"everywhere", "dl-pcl5.BIN", Outcome::PclRefused},
        {"everywhere-ps", "dl-postscript.BIN", Outcome::Pdf},
        {"everywhere-ps", "dl-pcl5.BIN", Outcome::PclRefused},
        {"everywhere-pcl", "us10-postscript.BIN", Outcome::Pdf},
        // CUPS sends a raw job on as application/octet-stream, which this printer does not sense as PCL.
        {"everywhere-pcl", "dl-pcl5.BIN", Outcome::Refused},
        {"everywhere", calibration, Outcome::Pdf},
        {"pcldriver", "dl-postscript.BIN", Outcome::PclRaster},
        {"pcldriver", "dl-pcl5.BIN", Outcome::SameBytes},
        {"ps", "dl-postscript.BIN", Outcome::SameBytes},
        {"ps", calibration, Outcome::SameBytes},
        {"ps", "dl-pcl5.BIN", Outcome::SameBytes},
        {"raw", "us10-postscript.BIN", Outcome::SameBytes},
        {"raw", "us10-pcl5.BIN", Outcome::SameBytes},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::string(c.queue) + " " + fs::path(c.templ).filename().string());
        PrintCell(c);
    }
}

// The template tool's preview is the paper a driverless printer printed the
// envelope on, turned as the envelope is held: however CUPS laid the page out.
TEST_F(PrinterMatrixTest, TheToolsPreviewIsWhatADriverlessPrinterPrinted) {
    const std::string dl = Sample("dl-postscript.BIN"), made = ReadFile(dl);
    // A page set without literal numbers names no media: the printer's default paper takes it.
    std::string unnamed = made;
    size_t line = unnamed.find("%%DocumentMedia:");
    unnamed.erase(line, unnamed.find('\n', line) + 1 - line);
    size_t size = unnamed.find("/PageSize [");
    unnamed.replace(size, unnamed.find(']', size) + 1 - size,
                    "/PageSize [110 2.834646 mul 220 2.834646 mul]");
    WriteFile(folder_ + "/unnamed.BIN", unnamed);
    struct Case {
        const char* what;
        std::string path;
        int quarters;  // from the printed page to the envelope in the hand, clockwise
    };
    const Case cases[] = {
        {"DL fed short edge first, its page the envelope", dl, 1},
        {"fed long edge first: CUPS turns the page onto the upright envelope",
         Made({"new", "--size", "DL", "--language", "postscript", "--feed", "long"}, "long.BIN"), 3},
        {"a calibration page", Made({"calibrate", "--size", "#10", "--language", "postscript"}, "cal.BIN"),
         1},
        {"a page larger than its media", LargerThanItsMedia(), 1},
        {"no media: centred on the printer's Letter", folder_ + "/unnamed.BIN", 1},
    };
    const std::string tool = std::string(QUILPOST_BINARY_DIR) + "/quilpost-template";
    const int dpi = 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setenv("LPDEST", "everywhere", 1);
        StartMainWindow(c.path);
        SetAddress(kAddress);
        boxes_->clear();
        fs::file_time_type before = fs::file_time_type::clock::now();
        int since = LastJobId();
        PressPrint();
        EXPECT_TRUE(BoxTexts().empty());
        WinDestroyWindow(hwndMainFrame);
        TermToolkitQueue(hab, hmq);
        mainWindow_ = false;
        fs::path pdf = NewDocument("everywhere", before, since);
        ASSERT_FALSE(pdf.empty()) << "the printer got nothing";

        int status = 0;
        std::string out = Shell("'" + tool + "' preview '" + c.path +
                                    "' --address 'Ann (x) Smith|Flat 3) \\ Rear|M\xC3\xBCller Stra\xC3\x9F" +
                                    "e 5||Springfield|USA' --codepage 850 --resolution " +
                                    std::to_string(dpi) + " -o '" + folder_ + "/preview.png' 2>&1",
                                &status);
        ASSERT_EQ(status, 0) << out;
        Shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r" + std::to_string(dpi) +
              " -dTextAlphaBits=4 -dGraphicsAlphaBits=4 -sOutputFile='" + folder_ + "/printed.png' '" +
              pdf.string() + "' 2>&1");
        Bitmap shown, printed;
        ASSERT_TRUE(InkOfPng(folder_ + "/preview.png", &shown));
        ASSERT_TRUE(InkOfPng(folder_ + "/printed.png", &printed));
        printed = TurnedClockwise(printed, c.quarters);
        // The paper's size, to the pixel that rounding it may cost.
        ASSERT_NEAR(shown.width, printed.width, 1);
        ASSERT_NEAR(shown.height, printed.height, 1);
        ASSERT_GT(printed.InkCount(), 200u);
        // Dot for dot, but for the smoothing of a page CUPS shrank; a line of
        // the address elsewhere leaves a sixth of the ink unmatched.
        EXPECT_LT(InkMissingFrom(shown, printed), printed.InkCount() * 3 / 100);
        EXPECT_LT(InkMissingFrom(printed, shown), printed.InkCount() * 3 / 100);
        InkBox want = InkBounds(printed), got = InkBounds(shown);
        const int mm = 6;  // dots at 150 dpi
        EXPECT_NEAR(got.left, want.left, mm);
        EXPECT_NEAR(got.top, want.top, mm);
        EXPECT_NEAR(got.right, want.right, mm);
        EXPECT_NEAR(got.bottom, want.bottom, mm);
    }
}

// The program's own Preview lays the page out as the default printer prints
// it: shrunk onto the DL envelope it names on a driverless printer, its own
// A4 on a PostScript printer.
TEST_F(PrinterMatrixTest, TheProgramsPreviewShowsThePaperTheDefaultPrinterPrintsOn) {
    const std::string larger = LargerThanItsMedia();
    const struct {
        const char* queue;
        double aspect;  // of the paper as held
        const char* note;
    } cases[] = {
        {"everywhere", 220.0 / 110, "converts PostScript for, on the media iso_dl_110x220mm."},
        {"ps", 297.0 / 210, "a PostScript printer."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        setenv("LPDEST", c.queue, 1);
        StartMainWindow(larger);
        SetAddress(kAddress);
        std::string note;
        SWP swp = {};
        pmtest::MenuKeys("fv");
        headless::Step([&] {
            ASSERT_TRUE(hwndPreviewFrame);
            note = pmtest::WindowText(WinWindowFromID(hwndPreviewClient, IDC_PREVIEWNOTE));
            WinQueryWindowPos(WinWindowFromID(hwndPreviewClient, IDC_PREVIEWPICTURE), &swp);
            headless::SaveScreenshot(
                hwndPreviewFrame,
                (std::string(QUILPOST_BINARY_DIR "/shots/program-preview-") + c.queue + ".png").c_str());
            headless::Key(VK_ESC);
        });
        headless::Step([] { WinPostMsg(hwndMainClient, WM_USER, 0, 0); });
        QMSG qmsg;
        while (headless::PendingSteps() > 0 && WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
            WinDispatchMsg(hab, &qmsg);
        WinDestroyWindow(hwndMainFrame);
        TermToolkitQueue(hab, hmq);
        mainWindow_ = false;
        EXPECT_NE(note.find(c.note), std::string::npos) << note;
        ASSERT_GT(swp.cy, 2);
        EXPECT_NEAR(static_cast<double>(swp.cx - 2) / (swp.cy - 2), c.aspect, 0.01);
    }
}

}  // namespace
}  // namespace ptest
