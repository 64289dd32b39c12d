// Where the text of a template lands: rendered by Ghostscript, the address
// and the sender's lines start where they were asked to, within a
// millimetre, and stay inside the envelope even for the widest address.
#include <cstring>

#include "print/print.h"
#include "support/files.h"
#include "tool.h"

namespace tt {
namespace {

// Six lines of 50 wide capitals, accents and the characters PostScript escapes, in code page 850.
std::vector<std::string> WorstCase() {
    const std::vector<std::string> pattern = {"W", "\x8e", "M",    "(", "\x99", ")",
                                              "W", "\\",   "\x9a", "M", "\x8f", "\x80"};
    std::vector<std::string> lines;
    for (int l = 0; l < 6; l++) {
        std::string line;
        for (int i = 0; i < 50; i++) line += pattern[static_cast<size_t>(i + l) % pattern.size()];
        lines.push_back(line);
    }
    return lines;
}

// The print data the program makes, escaped as for a PostScript printer.
std::string PrintData(const std::string& tmpl, std::vector<std::string> lines) {
    std::vector<char> block(2 * tmpl.size() + TEMPLATE_EXTRA);
    std::memcpy(block.data(), tmpl.data(), tmpl.size());
    PSZ p[6];
    for (int i = 0; i < 6; i++) p[i] = lines[i].data();
    PCHAR data = block.data();
    ULONG length = static_cast<ULONG>(tmpl.size());
    BOOL postScript = TRUE;
    EXPECT_EQ(SubstituteMarkers(&data, &length, p, &postScript), TEMPLATE_OK);
    return std::string(data, length);
}

struct Case {
    const char* name;
    std::vector<std::string> options;  // beyond --address-at, --from-at and --offset
    double width, height;              // the envelope, mm
    bool turned;                       // fed short edge first
    double pageWidth, pageHeight;      // the page as the printer sees it, mm
    double envelopeX;                  // the envelope's left side on the page
    double x, y, fromX, fromY, dx, dy;
};
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const Case kCases[] = {
    {"DlShort", {"--size", "DL"}, 220, 110, true, 110, 220, 0, 100, 50, 10, 8, 0, 0},
    {"DlShortOffset", {"--size", "DL"}, 220, 110, true, 110, 220, 0, 100, 50, 12, 9, 1.5, -2},
    {"Us10Long",
     {"--size", "#10", "--feed", "long"},
     241.3,
     104.775,
     false,
     241.3,
     104.775,
     0,
     110,
     45,
     10,
     8,
     -1,
     1},
    {"C5OnA4Centred",
     {"--size", "C5", "--page", "A4", "--align", "centre"},
     229,
     162,
     true,
     210,
     297,
     24,
     90,
     70,
     15,
     12,
     0,
     0},
    {"C6LongOnA4Right",
     {"--size", "C6", "--feed", "long", "--page", "A4", "--align", "right"},
     162,
     114,
     false,
     210,
     297,
     48,
     70,
     50,
     10,
     8,
     2,
     2},
    {"Kaku2Times",
     {"--size", "Kaku2", "--font", "Times-Roman", "--font-size", "14"},
     332,
     240,
     true,
     240,
     332,
     0,
     150,
     110,
     20,
     15,
     0,
     0},
};

// The ink of a page, as millimetres from the envelope's top left corner.
Box OnEnvelope(const Case& c, const Box& p) {
    Box e;
    e.empty = p.empty;
    if (c.turned) {
        e.left = c.width - p.bottom;
        e.right = c.width - p.top;
        e.top = p.left - c.envelopeX;
        e.bottom = p.right - c.envelopeX;
    } else {
        e.left = p.left - c.envelopeX;
        e.right = p.right - c.envelopeX;
        e.top = p.top;
        e.bottom = p.bottom;
    }
    return e;
}

std::string Pair(double a, double b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g,%g", a, b);
    return buf;
}

class PlacementTest : public ToolTest, public ::testing::WithParamInterface<Case> {
protected:
    // The ink of the template filled with these lines, on the envelope.
    Box Ink(bool withSender, const std::vector<std::string>& lines) {
        const Case& c = GetParam();
        std::vector<std::string> args = {"new",          "--language", "postscript",     "--address-at",
                                         Pair(c.x, c.y), "--offset",   Pair(c.dx, c.dy), "-o",
                                         Path("t.BIN")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        if (withSender) {
            args.insert(args.end(), {"--from", "Anna Bauer|Lindenweg 5|12345 M\xc3\xbcllheim", "--from-at",
                                     Pair(c.fromX, c.fromY)});
        }
        Result made = Tool(args);
        EXPECT_EQ(made.status, 0) << made.output;
        pmtest::WriteFile(Path("job.ps"), PrintData(pmtest::ReadFile(Path("t.BIN")), lines));
        Page page;
        std::string error;
        EXPECT_TRUE(Render(Path("job.ps"), 300, &page, &error)) << error;
        EXPECT_NEAR(page.width * 25.4 / 300, c.pageWidth, 0.5);
        EXPECT_NEAR(page.height * 25.4 / 300, c.pageHeight, 0.5);
        return OnEnvelope(c, InkBox(page));
    }
    void ExpectInside(const Box& b) {
        const Case& c = GetParam();
        EXPECT_GE(b.left, 0);
        EXPECT_GE(b.top, 0);
        EXPECT_LE(b.right, c.width);
        EXPECT_LE(b.bottom, c.height);
    }
};

TEST_P(PlacementTest, TheWorstAddressStartsWhereAskedAndStaysOnTheEnvelope) {
    if (!GhostscriptInstalled()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    const Case& c = GetParam();
    Box b = Ink(false, WorstCase());
    ASSERT_FALSE(b.empty);
    EXPECT_NEAR(b.left, c.x + c.dx, 1.0);
    EXPECT_NEAR(b.top, c.y + c.dy, 1.0);
    ExpectInside(b);
    // Six lines, not one squeezed line: the block is at least five line spacings high.
    EXPECT_GT(b.bottom - b.top, 5 * 13.5 * 25.4 / 72);
}

TEST_P(PlacementTest, TheSendersLinesStartWhereAsked) {
    if (!GhostscriptInstalled()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    const Case& c = GetParam();
    Box b = Ink(true, std::vector<std::string>(6, ""));
    ASSERT_FALSE(b.empty);
    EXPECT_NEAR(b.left, c.fromX + c.dx, 1.0);
    EXPECT_NEAR(b.top, c.fromY + c.dy, 1.0);
    ExpectInside(b);
}

TEST_P(PlacementTest, TheCalibrationFrameLiesTenMillimetresInsideTheEdges) {
    if (!GhostscriptInstalled()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    const Case& c = GetParam();
    std::vector<std::string> args = {"calibrate",      "--language", "postscript",   "--offset",
                                     Pair(c.dx, c.dy), "-o",         Path("cal.BIN")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Result made = Tool(args);
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_EQ(Tool({"check", Path("cal.BIN")}).status, 0);
    pmtest::WriteFile(Path("job.ps"),
                      PrintData(pmtest::ReadFile(Path("cal.BIN")), std::vector<std::string>(6, "")));
    Page page;
    std::string error;
    ASSERT_TRUE(Render(Path("job.ps"), 300, &page, &error)) << error;
    // The scales reach out to the left and the top edge; the frame is the ink's right and lower side.
    Box b = OnEnvelope(c, InkBox(page));
    EXPECT_NEAR(b.right, c.width - 10 + c.dx, 0.5);
    EXPECT_NEAR(b.bottom, c.height - 10 + c.dy, 0.5);
    EXPECT_NEAR(b.left, std::max(0.0, c.dx), 0.5);
    EXPECT_NEAR(b.top, std::max(0.0, c.dy), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Envelopes, PlacementTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tt
