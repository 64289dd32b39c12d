// The preview shows the envelope as it is held: wider than high, with its
// outline where the printer's page is larger; PCL is reported, not drawn.
#include <cairo.h>

#include "support/files.h"
#include "tool.h"

namespace tt {
namespace {

// The defaults describe a picture without ink: 1 lies beyond every pixel's fraction, so the first
// dark pixel lowers it.
struct Picture {
    int width = 0, height = 0;
    bool red = false;  // the envelope's outline
    // Where the ink lies, as fractions of the width and height.
    double inkLeft = 1, inkTop = 1;
};

Picture Look(const std::string& png) {
    Picture p;
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    // Cairo reports a file it cannot read through the surface's status, not by a null pointer, and
    // the surface must be destroyed even then. The picture returned has size 0, which fails the
    // callers' size checks.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return p;
    }
    // Cairo requires a flush before the pixels are read directly.
    cairo_surface_flush(s);
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    // Rows may be padded, so the step from one to the next is the stride and not four times the
    // width.
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) {
            // Cairo keeps a pixel as one 32-bit word in the machine's byte order with red in bits
            // 16 to 23, so shifting the word works on either byte order, where reading single
            // bytes would not.
            uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
            // The limits leave room for smoothed edges. Pure red is no ink, because ink needs all
            // three colours below 100.
            if (r > 160 && g < 80 && b < 80) p.red = true;
            if (r < 100 && g < 100 && b < 100) {
                // Fractions make the limits in the tests independent of the resolution: pixel 130
                // of 1300 is 0.1, as is pixel 35 of 350.
                p.inkLeft = std::min(p.inkLeft, static_cast<double>(x) / p.width);
                p.inkTop = std::min(p.inkTop, static_cast<double>(y) / p.height);
            }
        }
    cairo_surface_destroy(s);
    return p;
}

class PreviewTest : public ToolTest {
protected:
    // A skip in SetUp keeps the test body from running, so the tests of this class need no check
    // of their own.
    void SetUp() override {
        ToolTest::SetUp();
        if (!GhostscriptInstalled()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    }
    // Makes a template, previews it and measures the picture. Failures are noted with EXPECT,
    // since ASSERT cannot be used in a function that returns a value.
    Picture Preview(const std::vector<std::string>& options,
                    const std::vector<std::string>& previewOptions = {}) {
        std::vector<std::string> args = {"new", "--language", "postscript", "-o", Path("t.BIN")};
        args.insert(args.end(), options.begin(), options.end());
        Result made = Tool(args);
        EXPECT_EQ(made.status, 0) << made.output;
        std::vector<std::string> shown = {"preview", Path("t.BIN"), "--postscript", "-o", Path("t.png")};
        shown.insert(shown.end(), previewOptions.begin(), previewOptions.end());
        Result r = Tool(shown);
        EXPECT_EQ(r.status, 0) << r.output;
        return Look(Path("t.png"));
    }
};

// Both feeds must give the same picture, about 1299 by 650 pixels at 150 dots per inch. Ink near
// the left and top edges shows that the page was turned the right way round and not upside down.
TEST_F(PreviewTest, AnEnvelopeFedShortEdgeFirstIsShownWiderThanHigh) {
    // The sender's lines at the top left, the address right of the centre.
    for (const char* feed : {"short", "long"}) {
        Picture p = Preview({"--size", "DL", "--feed", feed, "--from", "A. Sender"});
        EXPECT_NEAR(p.width, 220 / 25.4 * 150, 2) << feed;
        EXPECT_NEAR(p.height, 110 / 25.4 * 150, 2) << feed;
        EXPECT_FALSE(p.red) << feed << ": the page is the envelope, so no outline";
        EXPECT_LT(p.inkLeft, 0.1) << feed;
        EXPECT_LT(p.inkTop, 0.15) << feed;
    }
}

// C6 is smaller than A4, so the outline falls inside the page. A4 too is shown on its side: 297 mm
// at 60 dots per inch are about 702 pixels.
TEST_F(PreviewTest, TheEnvelopesOutlineIsDrawnOnALargerPage) {
    Picture p = Preview({"--size", "C6", "--page", "A4", "--align", "centre"}, {"--resolution", "60"});
    EXPECT_NEAR(p.width, 297 / 25.4 * 60, 2);
    EXPECT_NEAR(p.height, 210 / 25.4 * 60, 2);
    EXPECT_TRUE(p.red);
}

TEST_F(PreviewTest, AnAddressGivenIsPrintedAsTheProgramWouldPrintIt) {
    Result made = Tool({"new", "--size", "DL", "--language", "postscript", "-o", Path("t.BIN")});
    ASSERT_EQ(made.status, 0) << made.output;
    // Unbalanced parentheses: the program escapes a PostScript template's
    // address on every printer, so Ghostscript draws them.
    const std::string address =
        "Smith (Jr.|Gr\xc3\xbcnstra\xc3\x9f"
        "e 12 \\ Hof";
    Result shown = Tool({"preview", Path("t.BIN"), "--address", address, "-o", Path("t.png")});
    EXPECT_EQ(shown.status, 0) << shown.output;
    EXPECT_EQ(shown.output, "");
    Picture p = Look(Path("t.png"));
    EXPECT_GT(p.inkLeft, 0.4) << "the address drawn, right of the centre";
    // Seven lines are one more than an address can have. Status 2 marks a wrong command line, as
    // with the unknown paper name in the next test.
    Result tooMany = Tool({"preview", Path("t.BIN"), "--address", "1|2|3|4|5|6|7", "-o", Path("t.png")});
    EXPECT_EQ(tooMany.status, 2) << tooMany.output;
}

// A template that names no media is printed by a driverless printer on its
// default paper, and the preview shows it there; --native shows the page.
TEST_F(PreviewTest, APageWithoutMediaIsShownOnThePaperTheDriverlessPrinterTakes) {
    Result made = Tool({"new", "--size", "DL", "--language", "postscript", "-o", Path("t.BIN")});
    ASSERT_EQ(made.status, 0) << made.output;
    std::string data = pmtest::ReadFile(Path("t.BIN"));
    size_t line = data.find("%%DocumentMedia:");
    // The whole comment line goes, its newline included, so no blank line is left among the header
    // comments.
    data.erase(line, data.find('\n', line) + 1 - line);
    size_t size = data.find("/PageSize [");
    // The size stays the same, 110 mm * 2.834646 = about 311.8 points, but is now a calculation,
    // so the numbers can no longer be read straight from the text.
    data.replace(size, data.find(']', size) + 1 - size, "/PageSize [110 2.834646 mul 220 2.834646 mul]");
    pmtest::WriteFile(Path("t.BIN"), data);
    const struct {
        std::vector<std::string> options;
        double width, height;  // millimetres, as held
        const char* said;
    } cases[] = {
        {{},
         279.4,
         215.9,
         "names no media: a driverless printer prints it on its default paper; shown on "
         "na_letter_8.5x11in"},
        {{"--media", "A4"}, 297, 210, "shown on A4"},
        {{"--native"}, 220, 110, ""},
    };
    // Letter is 279.4 mm wide as held, which gives 440 pixels at 40 dots per inch. The empty text
    // of the --native row is found in any output, so that row tests only the size.
    for (const auto& c : cases) {
        std::vector<std::string> args = {"preview", Path("t.BIN"), "--resolution", "40", "-o", Path("t.png")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        Result r = Tool(args);
        SCOPED_TRACE(r.output);
        ASSERT_EQ(r.status, 0);
        EXPECT_NE(r.output.find(c.said), std::string::npos);
        Picture p = Look(Path("t.png"));
        EXPECT_NEAR(p.width, c.width / 25.4 * 40, 1);
        EXPECT_NEAR(p.height, c.height / 25.4 * 40, 1);
    }
    Result wrong = Tool({"preview", Path("t.BIN"), "--media", "nonsense", "-o", Path("t.png")});
    EXPECT_EQ(wrong.status, 2) << wrong.output;
}

// Built on ToolTest because nothing is drawn, so it runs without Ghostscript too.
TEST_F(ToolTest, APclTemplateIsReportedInsteadOfDrawn) {
    Result made = Tool({"new", "--size", "DL", "--language", "pcl5", "-o", Path("t.BIN")});
    ASSERT_EQ(made.status, 0) << made.output;
    Result r = Tool({"preview", Path("t.BIN"), "-o", Path("t.png")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("PCL 5 cannot be rendered here: Ghostscript reads PostScript only"),
              std::string::npos)
        << r.output;
    // The report still goes through the template's content, down to the position of the sixth
    // marker.
    EXPECT_NE(r.output.find("marker 6 at byte"), std::string::npos) << r.output;
    EXPECT_TRUE(pmtest::ReadFile(Path("t.png")).empty()) << "no picture is written";
}

}  // namespace
}  // namespace tt
