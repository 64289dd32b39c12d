// The preview shows what Print sends: its picture is, pixel for pixel,
// Ghostscript's rendering of the job the print server received, turned
// upright as the envelope is held.
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "ids.h"
#include "mainwindow/mainwindow.h"
#include "print/print.h"
#include "print_fixture.h"
#include "support/texts.h"
#include "tools/quilpost-template/library.h"

namespace ptest {
namespace {

constexpr int kDpi = 96;

bool HaveGhostscript() {
    return access("/usr/bin/gs", X_OK) == 0;
}

// The first page of a PostScript file at kDpi, as XRGB pixels, top row first.
std::vector<uint32_t> Render(const std::string& path, int* width, int* height) {
    std::string png = path + ".png";
    std::string command =
        "gs -q -dSAFER -dBATCH -dNOPAUSE -dLastPage=1 -sDEVICE=png16m -r" + std::to_string(kDpi) +
        " -dTextAlphaBits=4 -dGraphicsAlphaBits=4 -sOutputFile=" + png + " " + path + " 2>&1";
    EXPECT_EQ(system(command.c_str()), 0) << command;
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    std::vector<uint32_t> pixels;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        *width = cairo_image_surface_get_width(s);
        *height = cairo_image_surface_get_height(s);
        int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        for (int y = 0; y < *height; y++)
            for (int x = 0; x < *width; x++)
                pixels.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF);
    }
    cairo_surface_destroy(s);
    return pixels;
}

class PreviewTest : public MainWindowPrintTest {
protected:
    // Runs the program's loop until every scripted step has run.
    static void RunSteps() {
        headless::Step([] { WinPostMsg(hwndMainClient, WM_USER, 0, 0); });
        QMSG qmsg;
        while (headless::PendingSteps() > 0 && WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
            WinDispatchMsg(hab, &qmsg);
    }
};

TEST_F(PreviewTest, ThePictureIsGhostscriptsRenderingOfThePrintedJobTurnedUpright) {
    if (!HaveGhostscript()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    std::string templatePath = std::string(QUILPOST_BINARY_DIR) + "/templates/dl-postscript.BIN";
    StartMainWindow(templatePath);
    SetAddress({"Mr. J. (Jim) Smith", "Flat 2 \\ Rear", "1 High Street", "", "Oxford OX1 1AA", "UK"});

    // What the preview shows, read off the screen inside its outline.
    std::vector<uint32_t> shown;
    int shownWidth = 0, shownHeight = 0;
    std::string title;
    pmtest::MenuKeys("fv");
    headless::Step([&] {
        ASSERT_TRUE(hwndPreviewFrame);
        title = pmtest::WindowText(hwndPreviewFrame);
        HWND picture = WinWindowFromID(hwndPreviewClient, IDC_PREVIEWPICTURE);
        SWP swp;
        WinQueryWindowPos(picture, &swp);
        POINTL origin = {0, 0};
        WinMapWindowPoints(picture, HWND_DESKTOP, &origin, 1);
        shownWidth = swp.cx - 2;
        shownHeight = swp.cy - 2;
        // Screen rows from the top of the picture down.
        for (int y = 0; y < shownHeight; y++)
            for (int x = 0; x < shownWidth; x++)
                shown.push_back(headless::PixelAt(origin.x + 1 + x, origin.y + swp.cy - 2 - y) & 0xFFFFFF);
        headless::SaveScreenshot(hwndPreviewFrame, QUILPOST_BINARY_DIR "/shots/program-preview.png");
        headless::Key(VK_ESC);
    });
    RunSteps();
    EXPECT_FALSE(hwndPreviewFrame);
    EXPECT_EQ(title, "Preview - dl-postscript.BIN");

    // The bytes Print sends, to tell its job from those of tests beside this one.
    std::vector<std::string> lines = {
        "Mr. J. (Jim) Smith", "Flat 2 \\ Rear", "1 High Street", "", "Oxford OX1 1AA", "UK"};
    PSZ p[6];
    for (int i = 0; i < 6; i++) p[i] = lines[i].data();
    BOOL postScript = FALSE;
    ASSERT_TRUE(FindDefaultPrinter(hab, &postScript));
    postScript = TRUE;  // a PostScript template is escaped on every printer
    PVOID block = nullptr;
    PCHAR data = nullptr;
    ULONG length = 0;
    ASSERT_EQ(PreparePrintData(templatePath.c_str(), &block, &data, &length, p, &postScript), TEMPLATE_OK);
    std::string bytes(data, length);
    DosFreeMem(block);
    int since = LastJobId();
    PressPrint();
    Job job;
    ASSERT_TRUE(FindPrintedJob(*server_, since, bytes, &job));
    int pageWidth = 0, pageHeight = 0;
    std::vector<uint32_t> page = Render(server_->JobFile(job.id), &pageWidth, &pageHeight);
    ASSERT_FALSE(page.empty());
    // The DL template is fed short edge first: its page is turned a quarter clockwise.
    ASSERT_EQ(shownWidth, pageHeight);
    ASSERT_EQ(shownHeight, pageWidth);
    size_t differing = 0;
    for (int y = 0; y < shownHeight; y++)
        for (int x = 0; x < shownWidth; x++)
            if (shown[y * shownWidth + x] != page[(pageHeight - 1 - x) * pageWidth + y]) differing++;
    EXPECT_EQ(differing, 0u) << "of " << shown.size() << " pixels";
    // And there is an address on it.
    size_t dark = std::count_if(shown.begin(), shown.end(), [](uint32_t p) { return (p & 0xFF) < 0x80; });
    EXPECT_GT(dark, 500u);
}

TEST_F(PreviewTest, APclTemplateSaysWhyThereIsNoPicture) {
    StartMainWindow(std::string(QUILPOST_BINARY_DIR) + "/templates/dl-pcl5.BIN");
    std::string note;
    HBITMAP bitmap = 1;
    pmtest::MenuKeys("fv");
    headless::Step([&] {
        ASSERT_TRUE(hwndPreviewFrame);
        note = pmtest::WindowText(WinWindowFromID(hwndPreviewClient, IDC_PREVIEWNOTE));
        bitmap = LONGFROMMR(
            WinSendMsg(WinWindowFromID(hwndPreviewClient, IDC_PREVIEWPICTURE), SM_QUERYHANDLE, 0, 0));
        headless::SaveScreenshot(hwndPreviewFrame, QUILPOST_BINARY_DIR "/shots/program-preview-pcl.png");
        headless::Key(VK_NEWLINE);
    });
    RunSteps();
    EXPECT_FALSE(hwndPreviewFrame);
    EXPECT_EQ(bitmap, NULLHANDLE);
    EXPECT_NE(note.find("PCL 5"), std::string::npos) << note;
    EXPECT_NE(note.find("PostScript template"), std::string::npos) << note;
}

// Calibration page prints the tool's ruled frame for the envelope in the
// dialog, with the address of the main window, as one job on the default printer.
TEST_F(PreviewTest, TheCalibrationPageGoesToTheDefaultPrinter) {
    StartMainWindow(std::string(QUILPOST_BINARY_DIR) + "/templates/dl-postscript.BIN");
    SetAddress({"Ann Smith", "", "", "", "", ""});
    qt::EnvelopeRequest dl;
    dl.size = "iso_dl_110x220mm";
    double x = 0, y = 0;
    ASSERT_TRUE(qt::DefaultAddressPosition(dl.size, &x, &y));
    dl.addressX = std::to_string(x);
    dl.addressY = std::to_string(y);
    std::string calibration, error;
    ASSERT_TRUE(qt::MakeEnvelopeTemplate(dl, true, &calibration, &error)) << error;
    std::vector<std::string> lines = {"Ann Smith", "", "", "", "", ""};
    PSZ p[6];
    for (int i = 0; i < 6; i++) p[i] = lines[i].data();
    BOOL postScript = FALSE;
    ASSERT_TRUE(FindDefaultPrinter(hab, &postScript));
    PVOID block = nullptr;
    PCHAR data = nullptr;
    ULONG length = 0;
    ASSERT_EQ(PrepareMemoryPrintData(calibration.data(), (ULONG)calibration.size(), &block, &data, &length, p,
                                     &postScript),
              TEMPLATE_OK);
    std::string bytes(data, length);
    DosFreeMem(block);

    int since = LastJobId();
    std::string said;
    pmtest::MenuKeys("fgn");
    headless::Step([] { headless::Char('c', KC_ALT); });
    headless::Step([&] {
        said = pmtest::StaticTexts(WinQueryActiveWindow(HWND_DESKTOP));
        headless::Key(VK_NEWLINE);
    });
    headless::Step([] { headless::Key(VK_ESC); });
    RunSteps();
    EXPECT_NE(said.find("The calibration page went to the default printer."), std::string::npos) << said;
    Job job;
    EXPECT_TRUE(FindPrintedJob(*server_, since, bytes, &job));
    EXPECT_FALSE(hwndNewEnvFrame);
}

// An envelope larger than the screen is shown smaller, whole, and says so.
TEST_F(PreviewTest, AnEnvelopeLargerThanTheScreenIsShownWholeAtAFittingSize) {
    if (!HaveGhostscript()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    StartMainWindow(std::string(QUILPOST_BINARY_DIR) + "/templates/dl-postscript.BIN");
    qt::EnvelopeRequest b4;
    b4.size = "iso_b4_250x353mm";
    b4.longEdgeFirst = true;
    std::string data, error;
    ASSERT_TRUE(qt::MakeEnvelopeTemplate(b4, false, &data, &error)) << error;
    SWP frame = {}, picture = {};
    std::string note;
    headless::Step([&] {
        ASSERT_TRUE(hwndPreviewFrame);
        WinQueryWindowPos(hwndPreviewFrame, &frame);
        WinQueryWindowPos(WinWindowFromID(hwndPreviewClient, IDC_PREVIEWPICTURE), &picture);
        note = pmtest::WindowText(WinWindowFromID(hwndPreviewClient, IDC_PREVIEWNOTE));
        headless::Key(VK_ESC);
    });
    PreviewTemplate(data.data(), (ULONG)data.size(), "Preview - B4");
    EXPECT_GE(frame.x, 0);
    EXPECT_GE(frame.y, 0);
    EXPECT_LE(frame.x + frame.cx, 1024);
    EXPECT_LE(frame.y + frame.cy, 768);
    // Still the envelope's proportions: 353 x 250 mm.
    EXPECT_NEAR(double(picture.cx - 2) / (picture.cy - 2), 353.0 / 250.0, 0.01);
    EXPECT_NE(note.find("% of its size, to fit the screen."), std::string::npos) << note;
}

// Without Ghostscript there is no picture, and the window says what gives one.
TEST_F(PreviewTest, WithoutGhostscriptTheWindowSaysWhatWouldGiveAPicture) {
    StartMainWindow(std::string(QUILPOST_BINARY_DIR) + "/templates/dl-postscript.BIN");
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (folder_ + "/nothing-here").c_str(), 1);
    std::string note;
    HBITMAP bitmap = 1;
    pmtest::MenuKeys("fv");
    headless::Step([&] {
        note = pmtest::WindowText(WinWindowFromID(hwndPreviewClient, IDC_PREVIEWNOTE));
        bitmap = LONGFROMMR(
            WinSendMsg(WinWindowFromID(hwndPreviewClient, IDC_PREVIEWPICTURE), SM_QUERYHANDLE, 0, 0));
        headless::Key(VK_ESC);
    });
    RunSteps();
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(bitmap, NULLHANDLE);
    EXPECT_NE(note.find("Ghostscript (gs) is not installed"), std::string::npos) << note;
    EXPECT_NE(note.find("ghostscript"), std::string::npos) << note;
}

}  // namespace
}  // namespace ptest
