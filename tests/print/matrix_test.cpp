// The sample PostScript and PCL templates on the printers people own:
// driverless IPP Everywhere printers (ippeveprinter behind driverless
// queues, tools/cups/ipp-printers), a PostScript printer and a queue that
// passes everything on. Each envelope prints right or is refused with a
// clear message; what each printer received is checked.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>
#include <tuple>

#include "ids.h"
#include "print/print.h"
#include "print_fixture.h"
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
    SameBytes,   // the printer got the print data byte for byte
    PclRefused,  // nothing sent: the printer takes no PCL
    Refused,     // sent, and the printer would not take it: said so
};

struct Cell {
    const char* queue;
    const char* templ;  // a sample template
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
        int status = 0;
        std::string out = Shell("'" + std::string(QUILPOST_SOURCE_DIR) + "/tools/cups/ipp-printers' start '" +
                                    server_->Dir() + "' 2>&1",
                                &status);
        ASSERT_EQ(status, 0) << out;
    }
    void TearDown() override {
        unsetenv("LPDEST");
        MainWindowPrintTest::TearDown();
    }
    std::string Sample(const char* name) { return std::string(QUILPOST_BINARY_DIR) + "/templates/" + name; }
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
    // The documents an IPP printer has kept.
    std::vector<fs::path> Received(const std::string& queue) {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(server_->Dir() + "/ipp/" + queue, ec))
            files.push_back(e.path());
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
    const Cell cells[] = {
        {"everywhere", "dl-postscript.BIN", Outcome::Pdf},
        {"everywhere", "dl-pcl5.BIN", Outcome::PclRefused},
        {"everywhere-ps", "dl-postscript.BIN", Outcome::Pdf},
        {"everywhere-ps", "dl-pcl5.BIN", Outcome::PclRefused},
        {"everywhere-pcl", "us10-postscript.BIN", Outcome::Pdf},
        // CUPS sends a raw job on as application/octet-stream, which this printer does not sense as PCL.
        {"everywhere-pcl", "dl-pcl5.BIN", Outcome::Refused},
        {"ps", "dl-postscript.BIN", Outcome::SameBytes},
        {"ps", "dl-pcl5.BIN", Outcome::SameBytes},
        {"raw", "us10-postscript.BIN", Outcome::SameBytes},
        {"raw", "us10-pcl5.BIN", Outcome::SameBytes},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::string(c.queue) + " " + c.templ);
        PrintCell(c);
    }
}

}  // namespace
}  // namespace ptest
