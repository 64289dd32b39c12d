// Templates for the code pages of Central and Eastern Europe: the resident
// font re-encoded or a TrueType font embedded, PCL 5 symbol sets, and the
// code page the tool takes when none is named.
#include <cstdio>

#include "support/files.h"
#include "tool.h"

namespace tt {
namespace {

// The tool run in a folder of its own, in a locale.
Result ToolIn(const std::string& folder, const std::string& lang, const std::vector<std::string>& args) {
    // LC_ALL and LC_CTYPE outrank LANG, so they are removed, or the locale of the machine running
    // the tests would decide the result. PM_CODEPAGE is removed too, so that no inherited value
    // reaches the tool.
    std::string command = "cd '" + folder + "' && env -u PM_CODEPAGE -u LC_ALL -u LC_CTYPE LANG='" + lang +
                          "' '" + QUILPOST_BINARY_DIR + "/quilpost-template'";
    // Single quotes carry spaces and commas through the shell unharmed, which folder names such as
    // "new folder, Polish" need. An argument must not hold a single quote itself.
    for (const std::string& a : args) command += " '" + a + "'";
    Result r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
    // Every failure becomes 1, whether the tool exits with 1, with 2 or by a signal; callers of
    // this helper can only tell success from failure.
    r.status = pclose(p) == 0 ? 0 : 1;
    return r;
}

// The text Ghostscript draws from the template with these lines in place of its markers.
std::string PrintedText(const std::string& tmpl, const std::vector<std::string>& lines,
                        const std::string& dir) {
    std::string data = tmpl;
    // Each pass replaces the first marker still left, so the lines fill the markers from the top.
    // Four lines leave the later markers in place, and these are drawn as they are. The bytes go
    // in unescaped, so a line must hold no backslash and no unbalanced parenthesis.
    for (const std::string& line : lines) {
        size_t at = data.find("aaa");
        // This text matches no expected line, so the caller's comparison fails and shows it.
        if (at == std::string::npos) return "(fewer markers)";
        data.replace(at, 3, line);
    }
    pmtest::WriteFile(dir + "/print.ps", data);
    // pdftotext turns the drawn glyphs back into UTF-8, so a wrong glyph in the font's encoding
    // shows up as a wrong letter. It runs only if Ghostscript succeeded.
    std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile='" + dir +
                          "/print.pdf' '" + dir + "/print.ps' && pdftotext '" + dir + "/print.pdf' -";
    std::string text;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    pclose(p);
    return text;
}

// Converts by way of a temporary file, which is removed once the output is read. The process
// number in its name keeps test processes that run side by side from overwriting each other's
// input.
std::string Iconv(const std::string& utf8, const std::string& to) {
    std::string in = "/tmp/iconv-" + std::to_string(getpid());
    pmtest::WriteFile(in, utf8);
    FILE* p = popen(("iconv -f UTF-8 -t " + to + " " + in).c_str(), "r");
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    std::remove(in.c_str());
    return out;
}

// One row: the code page as the tool and as iconv call it, the font asked for, whether a font must
// then be in the template, and the UTF-8 lines to print.
struct Printed {
    const char* codePage;
    const char* iconvName;
    const char* embed;  // --embed-font, or "" for the default
    bool embedded;
    std::vector<std::string> lines;
};
// GoogleTest finds this by the type of its argument and names the row with it in its messages; it
// has to stay in the namespace of Printed.
void PrintTo(const Printed& c, std::ostream* os) {
    *os << c.codePage << " " << (c.embedded ? "embedded" : "resident");
}

// Polish, Czech, Hungarian and German. The same lines serve the rows for 852 and for 1250, so each
// letter must exist in both.
const std::vector<std::string> kCentral = {"Zażółć gęślą jaźń",      "Příliš žluťoučký kůň",
                                           "Árvíztűrő tükörfúrógép", "Łódź, ul. Źródlana 7",
                                           "Brno-Čerčany",           "Größe Straße"};
// Russian and Ukrainian, limited to letters that 866 has. It lacks Ґ and І, so those are tried
// only in the row for 1251.
const std::vector<std::string> kCyrillic = {"Съешь же ещё этих мягких французских булок", "101000 Москва",
                                            "Їжак Євген", "Київ"};

class PrintedTemplateTest : public ToolTest, public ::testing::WithParamInterface<Printed> {};

// Makes a template, has the tool check it, then prints the row's lines through it and reads them
// back. The comparison is of letters, not bytes, so it covers the whole way from code page byte to
// glyph.
TEST_P(PrintedTemplateTest, PrintsTheLettersAsTyped) {
    if (!GhostscriptInstalled()) GTEST_SKIP() << "Ghostscript (gs) is not installed";
    const Printed& c = GetParam();
    std::vector<std::string> args = {"new",        "--size",   "DL", "--language", "postscript",
                                     "--codepage", c.codePage, "-o", Path("t.BIN")};
    // An empty string leaves the option out and so tests the tool's default: a font embedded for
    // 852, 866 and 1251, the resident one for 850.
    if (*c.embed) args.insert(args.end(), {"--embed-font", c.embed});
    Result made = Tool(args);
    ASSERT_EQ(made.status, 0) << made.output;
    std::string tmpl = pmtest::ReadFile(Path("t.BIN"));
    // Type 42 is the PostScript wrapping of a TrueType font, so its presence tells an embedded
    // font from a re-encoded resident one.
    EXPECT_EQ(tmpl.find("/FontType 42") != std::string::npos, c.embedded);
    Result checked = Tool({"check", Path("t.BIN")});
    EXPECT_EQ(checked.status, 0) << checked.output;
    EXPECT_NE(checked.output.find(std::string("code page ") + c.codePage + ": the " +
                                  (c.embedded ? "embedded font prints every byte" : "printer's font")),
              std::string::npos)
        << checked.output;

    std::vector<std::string> bytes;
    // The template expects bytes of its own code page, so the UTF-8 lines are converted before
    // they take the markers' places.
    for (const std::string& line : c.lines) bytes.push_back(Iconv(line, c.iconvName));
    std::string text = PrintedText(tmpl, bytes, Path(""));
    // The newline is part of the search, so a line with stray characters after its last letter
    // does not pass.
    for (const std::string& line : c.lines)
        EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << " in " << text;
}

// The rows below keep a pointer into this string, so it has to live as long as the tests run.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

INSTANTIATE_TEST_SUITE_P(
    CodePages, PrintedTemplateTest,
    ::testing::Values(Printed{"852", "CP852", "", true, kCentral},
                      Printed{"852", "CP852", "none", false, kCentral},
                      Printed{"1250", "CP1250", kDejaVu.c_str(), true, kCentral},
                      Printed{"866", "CP866", "", true, kCyrillic},
                      Printed{"866", "CP866", "none", false, kCyrillic},
                      Printed{"1251", "CP1251", "", true, {"Ґалаґан Ігор", "Львів, вул. Січових Стрільців"}},
                      Printed{"850", "CP850", "", false, {"Jürgen Größe", "Hélène, rue de l'Hôpital"}},
                      Printed{"850", "CP850", kDejaVu.c_str(), true, {"Jürgen Größe", "Ça côté"}}));

TEST_F(ToolTest, AnEmbeddedFontHoldsOnlyTheCodePagesGlyphsAndNoMarker) {
    Result made =
        Tool({"new", "--size", "DL", "--language", "postscript", "--codepage", "866", "-o", Path("t.BIN")});
    ASSERT_EQ(made.status, 0) << made.output;
    std::string tmpl = pmtest::ReadFile(Path("t.BIN"));
    // DejaVu Sans is some 700 KB; the glyphs of one code page, without hinting, are some 40 KB.
    EXPECT_LT(tmpl.size(), 60000u);
    size_t firstMarker = tmpl.find("aaa");
    EXPECT_GT(firstMarker, tmpl.find("/sfnts"));
    // A font that travels in the file is declared as supplied. Declaring it as needed would tell
    // the print system to find it elsewhere, so that comment must be absent.
    EXPECT_NE(tmpl.find("%%DocumentSuppliedResources: font QP-866"), std::string::npos);
    EXPECT_EQ(tmpl.find("%%DocumentNeededResources"), std::string::npos);
}

TEST_F(ToolTest, FontsThatCannotBeEmbeddedAreRefused) {
    // DejaVu Sans with its character map renamed in the table directory.
    std::string font = pmtest::ReadFile(kDejaVu);
    // A TrueType file opens with a 12-byte header and 16-byte table records, each beginning with a
    // four-letter tag. The limit of 12 + 16 * 32 = 524 bytes ensures that the tag found is the one
    // in the directory, not a chance match in the table data.
    size_t cmap = font.find("cmap");
    ASSERT_LT(cmap, 12u + 16u * 32u);
    // The tag becomes "cmaX" while the table's offset and length stay, so the font differs only in
    // that a search for cmap finds nothing.
    font[cmap + 3] = 'X';
    pmtest::WriteFile(Path("nocmap.ttf"), font);
    const struct {
        std::vector<std::string> options;
        const char* said;
    } cases[] = {
        {{"--language", "pcl5", "--embed-font", kDejaVu}, "--embed-font is for PostScript"},
        {{"--language", "postscript", "--embed-font", "/no/such.ttf"}, "--embed-font /no/such.ttf: "},
        {{"--language", "postscript", "--embed-font",
          "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"},
         "is no TrueType font"},
        {{"--language", "postscript", "--embed-font", Path("nocmap.ttf")}, "has no cmap table"},
    };
    // Each row is a full command for 852 with its own options added, and must fail with its own
    // message; a refusal for another reason does not count.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        std::vector<std::string> args = {"new", "--size", "DL", "--codepage", "852", "-o", Path("t.BIN")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        Result r = Tool(args);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.output.find(c.said), std::string::npos) << r.output;
    }
}

TEST_F(ToolTest, PclTemplatesChooseTheCodePagesSymbolSet) {
    const struct {
        const char* codePage;
        const char* symbolSet;
    } cases[] = {{"852", "17U"}, {"1250", "9E"}, {"866", "3R"}, {"1251", "9R"}, {"850", "12U"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        Result r = Tool(
            {"new", "--size", "DL", "--language", "pcl5", "--codepage", c.codePage, "-o", Path("t.BIN")});
        ASSERT_EQ(r.status, 0) << r.output;
        std::string tmpl = pmtest::ReadFile(Path("t.BIN"));
        // Escape, parenthesis and the set's code select the primary font's symbol set; for 852
        // that is 17U. The proportional spacing command must follow directly, which also shows
        // that the code ends there.
        EXPECT_NE(tmpl.find(std::string("\x1b(") + c.symbolSet + "\x1b(s1p"), std::string::npos);
        Result checked = Tool({"check", Path("t.BIN")});
        EXPECT_NE(
            checked.output.find(std::string("symbol set ") + c.symbolSet + " (code page " + c.codePage + ")"),
            std::string::npos)
            << checked.output;
    }
}

// The rows give the order of precedence: a recorded code page comes first, then 850 for a folder
// that has settings but no record, and only a folder with neither goes by the locale. The old
// folder therefore gets 850 despite its Polish locale.
TEST_F(ToolTest, WithoutACodePageTheToolTakesTheProgramsChoiceForTheFolder) {
    const struct {
        const char* what;
        const char* record;  // QUILPOST.CP, or null
        bool settings;       // a QUILPOST.INI is there
        const char* lang;
        const char* codePage;  // in the template
    } cases[] = {
        {"new folder, Polish", nullptr, false, "pl_PL.UTF-8", "852"},
        {"new folder, Russian", nullptr, false, "ru_RU.UTF-8", "866"},
        {"new folder, German", nullptr, false, "de_DE.UTF-8", "850"},
        {"old folder", nullptr, true, "pl_PL.UTF-8", "850"},
        {"recorded", "1251\r\n", true, "C", "1251"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = Path(c.what);
        ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
        if (c.record) pmtest::WriteFile(dir + "/QUILPOST.CP", c.record);
        if (c.settings) pmtest::WriteFile(dir + "/QUILPOST.INI", "      -1      -1  --\r\n\r\n");
        Result r = ToolIn(dir, c.lang, {"new", "--size", "DL", "--language", "postscript", "-o", "t.BIN"});
        ASSERT_EQ(r.status, 0) << r.output;
        // The space after the number makes the match cover the whole number, and the line end in
        // the record must not have slipped in between.
        EXPECT_NE(pmtest::ReadFile(dir + "/t.BIN").find(std::string("% Code page ") + c.codePage + " "),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace tt
