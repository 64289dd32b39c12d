// Building the print data from a template: the marker scan, the escaping,
// the block's room, and loading the template file with its failures.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "dos/dos_testing.h"
#include "print/print.h"
#include "print_fixture.h"

using namespace std::string_literals;

namespace ptest {
namespace {

const char kNoMarkers[] = "Could not find 6 address markers";
const std::vector<std::string> kLines = {"L1", "L2", "L3", "L4", "L5", "L6"};

struct Substitution {
    const char* name;
    std::string templ;
    std::vector<std::string> lines;
    bool postScript;
    std::optional<std::string> printData;  // nullopt: the markers are not found
};
void PrintTo(const Substitution& c, std::ostream* os) {
    *os << c.name;
}

class SubstitutionTest : public ::testing::TestWithParam<Substitution> {};

// The template in a block that ends exactly where the loader's block of its
// size would end, so that a read or write past it is caught under
// AddressSanitizer.
TEST_P(SubstitutionTest, BuildsThePrintDataBehindTheTemplate) {
    const Substitution& c = GetParam();
    // The template stands at the front and the print data is built right behind it, which leaves
    // templ.size() + TEMPLATE_EXTRA bytes of room. The filler is not zero, so a length that
    // reaches past the data written shows up in the comparison.
    std::vector<char> memory(2 * c.templ.size() + TEMPLATE_EXTRA, '\x55');
    PCHAR block = memory.data();
    std::copy(c.templ.begin(), c.templ.end(), block);
    std::vector<std::string> lines = c.lines;
    PSZ linePointers[6];
    for (int i = 0; i < 6; i++) linePointers[i] = lines[i].data();
    BOOL postScript = c.postScript;
    // data and length go in describing the template and come out describing the print data. On too
    // few markers they must come back as they were.
    PCHAR data = block;
    ULONG length = static_cast<ULONG>(c.templ.size());

    TEMPLATEERROR error = SubstituteMarkers(&data, &length, linePointers, &postScript);

    EXPECT_EQ(std::string(block, c.templ.size()), c.templ) << "the template itself is left alone";
    if (!c.printData) {
        EXPECT_EQ(error, TEMPLATE_TOO_FEW_MARKERS);
        EXPECT_STREQ(TemplateErrorText(error), kNoMarkers);
        EXPECT_EQ(data, block);
        EXPECT_EQ(length, c.templ.size());
        return;
    }
    ASSERT_EQ(error, TEMPLATE_OK);
    EXPECT_EQ(data, block + c.templ.size());
    EXPECT_EQ(std::string(data, length), *c.printData);
    // size - 18 + every character printed and every backslash added
    size_t added = 0;
    // The 18 are six markers of three bytes. For <aaa|aaa|aaa|aaa|aaa|aaa> with lines of two
    // characters that is 25 - 18 + 12 = 19 bytes.
    for (const std::string& l : lines) {
        // The line is cut first and escaped afterwards, so added backslashes do not count towards
        // the limit.
        std::string shown = l.substr(0, TEMPLATE_LINE_MAX);
        added += shown.size();
        if (c.postScript)
            for (char ch : shown) added += (ch == '(' || ch == ')' || ch == '\\');
    }
    EXPECT_EQ(length, c.templ.size() - 18 + added);
}

// The costliest line there is: at the limit of 50 characters, each of which takes a backslash and
// so prints as two.
const std::string k50Parens(50, '(');
const std::string k60(60, 'x');

// Six lines of 100 bytes and five bars make 605 bytes. Its template of 23 bytes leaves 23 +
// TEMPLATE_EXTRA bytes behind it, so TEMPLATE_EXTRA has to be at least 582 for this case to fit.
std::string EveryCharacterEscaped() {
    std::string line;
    for (int i = 0; i < 50; i++) line += "\\(";
    return line + "|" + line + "|" + line + "|" + line + "|" + line + "|" + line;
}

// A match takes three bytes, and the byte after it is data before the search goes on. So in 36
// letters the markers start at 0, 4, 8, 12, 16 and 20 and leave 13 letters over, while in six
// letters the three after the first marker hold no second one. In the case with NUL bytes the s
// suffix keeps what follows the first NUL, and the literal is split after \xff because the letters
// a would be read as further hex digits.
INSTANTIATE_TEST_SUITE_P(
    Markers, SubstitutionTest,
    ::testing::Values(
        Substitution{"six_markers_in_order", "<aaa|aaa|aaa|aaa|aaa|aaa>", kLines, false,
                     "<L1|L2|L3|L4|L5|L6>"},
        Substitution{"nul_and_ff_bytes_are_data",
                     "\0aaa\0aaa\0\0aaa\xff"
                     "aaa\0aaa\0aaa\0"s,
                     kLines, false, "\0L1\0L2\0\0L3\xffL4\0L5\0L6\0"s},
        Substitution{"four_a_are_a_marker_and_an_a", "aaaa|aaa|aaa|aaa|aaa|aaa", kLines, false,
                     "L1a|L2|L3|L4|L5|L6"},
        Substitution{"six_a_are_a_marker_and_data", "aaaaaa|aaa|aaa|aaa|aaa|aaa|", kLines, false,
                     "L1aaa|L2|L3|L4|L5|L6|"},
        Substitution{"seven_a_are_marker_a_marker", "aaaaaaa|aaa|aaa|aaa|aaa|", kLines, false,
                     "L1aL2|L3|L4|L5|L6|"},
        Substitution{"run_of_a_every_fourth_byte_is_data", std::string(36, 'a'), kLines, false,
                     "L1aL2aL3aL4aL5aL6" + std::string(13, 'a')},
        Substitution{"near_misses_do_not_hide_a_marker", "aXaaa|aaXaaa|aaaa|aaa|aaa|aaa", kLines, false,
                     "aXL1|aaXL2|L3a|L4|L5|L6"},
        Substitution{"marker_in_the_last_three_bytes", "|aaa|aaa|aaa|aaa|aaa|aaa", kLines, false,
                     "|L1|L2|L3|L4|L5|L6"},
        Substitution{"seventh_marker_is_data", "aaa|aaa|aaa|aaa|aaa|aaa|aaa", kLines, false,
                     "L1|L2|L3|L4|L5|L6|aaa"},
        Substitution{"upper_case_AAA_is_data", "AAA|aaa|aaa|aaa|aaa|aaa|aaa", kLines, false,
                     "AAA|L1|L2|L3|L4|L5|L6"},
        Substitution{"empty_lines_remove_their_markers",
                     "[aaa][aaa][aaa][aaa][aaa][aaa]",
                     {"", "", "x", "", "", ""},
                     false,
                     "[][][x][][][]"},
        Substitution{"empty_lines_in_a_short_template",
                     "aaa|aaa|aaa|aaa|aaa|aaa",
                     {"", "", "", "", "", ""},
                     false,
                     "|||||"},
        Substitution{"postscript_escapes_parentheses_and_backslash",
                     "(aaa) (aaa) (aaa) (aaa) (aaa) (aaa)",
                     {"()", "a\\b", "Smith (Jr.)", "[x]", "", "\\"},
                     true,
                     "(\\(\\)) (a\\\\b) (Smith \\(Jr.\\)) ([x]) () (\\\\)"},
        Substitution{"without_postscript_nothing_is_escaped",
                     "(aaa) (aaa) (aaa) (aaa) (aaa) (aaa)",
                     {"()", "a\\b", "Smith (Jr.)", "[x]", "", "\\"},
                     false,
                     "(()) (a\\b) (Smith (Jr.)) ([x]) () (\\)"},
        Substitution{"every_character_escaped_fits_the_block",
                     "aaa|aaa|aaa|aaa|aaa|aaa",
                     {k50Parens, k50Parens, k50Parens, k50Parens, k50Parens, k50Parens},
                     true,
                     EveryCharacterEscaped()},
        Substitution{"a_line_prints_at_most_50_characters",
                     "aaa|aaa|aaa|aaa|aaa|aaa",
                     {k60, "", "", "", "", ""},
                     false,
                     std::string(50, 'x') + "|||||"},
        Substitution{"escapes_on_both_sides_of_the_32nd_character",
                     "aaa|aaa|aaa|aaa|aaa|aaa",
                     {std::string(31, 'x') + "()" + std::string(10, 'y') + "\\", "", "", "", "", ""},
                     true,
                     std::string(31, 'x') + "\\(\\)" + std::string(10, 'y') + "\\\\|||||"},
        Substitution{"a_special_51st_character_is_not_printed",
                     "aaa|aaa|aaa|aaa|aaa|aaa",
                     {std::string(50, 'x') + "(", "", "", "", "", ""},
                     true,
                     std::string(50, 'x') + "|||||"},
        Substitution{"bytes_above_127_are_never_escaped",
                     "aaa|aaa|aaa|aaa|aaa|aaa",
                     {"\xa8\xa9\xdc\xff", "\x80(", "", "", "", ""},
                     true,
                     "\xa8\xa9\xdc\xff|\x80\\(||||"},
        Substitution{"five_markers_are_too_few", "aaa|aaa|aaa|aaa|aaa|", kLines, false, std::nullopt},
        Substitution{"a_in_the_last_two_bytes_never_starts_a_marker", "aaa|aaa|aaa|aaa|aaa|aa", kLines, false,
                     std::nullopt},
        Substitution{"shorter_than_three_bytes", "aa", kLines, false, std::nullopt},
        Substitution{"empty_template", "", kLines, false, std::nullopt}),
    [](const ::testing::TestParamInfo<Substitution>& info) { return std::string(info.param.name); });

// Markers and near misses far into a long template, and long runs of "a",
// follow the same rules as in a short template.
const std::string kSixMarkers = "aaa|aaa|aaa|aaa|aaa|aaa";
const std::string kSixLines = "L1|L2|L3|L4|L5|L6";

// Puts a near miss at offset, the first marker at offset + 3 and a single data letter after it. At
// offset 59 the marker takes bytes 62 to 64, across a multiple of 64, and at offset 61 bytes 64 to
// 66, right on one. The offsets around 16380 do the same at 16384. The other five markers come
// from kSixMarkers without its first.
Substitution Straddling(const char* name, size_t offset) {
    std::string pad(offset, 'x');
    return {name, pad + "aaXaaaa|" + kSixMarkers.substr(4), kLines, false,
            pad + "aaXL1a|" + kSixLines.substr(3)};
}

// No three letters a stand together in the repeated piece, nor where two pieces meet, so the whole
// body must be copied unchanged. Whole pieces of nine bytes are added, which makes 65538 bytes of
// the 65536 asked for.
Substitution DenseBody(const char* name, size_t size) {
    std::string body;
    while (body.size() < size) body += "a-a(a)aa-";
    return {name, body + kSixMarkers, kLines, false, body + kSixLines};
}

// Lone "a" bytes, then the markers.
Substitution LoneAThenMarkers(const char* name, size_t offset) {
    std::string pad;
    while (pad.size() < offset) pad += "a-";
    // The loop adds two bytes at a time, so an odd offset is overshot by one and cut back. At 253
    // the padding then ends in an a.
    pad.resize(offset);
    // The x keeps a last a of the padding from joining the marker, which so starts at offset + 1:
    // byte 254 for 253, byte 512 for 511.
    return {name, pad + "xaaa|" + kSixMarkers.substr(4), kLines, false, pad + "xL1|" + kSixLines.substr(3)};
}

// The run of 200 letters gives six markers in its first 23 bytes and leaves 177. In the last case
// 20 letters hold markers at 0, 4, 8, 12 and 16, and the two letters at the very end are one short
// of a sixth.
INSTANTIATE_TEST_SUITE_P(
    LongTemplates, SubstitutionTest,
    ::testing::Values(Straddling("marker_ends_a_block", 57), Straddling("marker_ends_a_block_plus_1", 58),
                      Straddling("marker_crosses_a_block_by_2", 59),
                      Straddling("marker_crosses_a_block_by_1", 60), Straddling("marker_starts_a_block", 61),
                      Straddling("near_miss_crosses_a_block", 62), Straddling("near_miss_ends_a_block", 63),
                      Straddling("in_the_second_block", 130),
                      LoneAThenMarkers("lone_a_then_a_marker_at_200", 200),
                      LoneAThenMarkers("lone_a_then_a_marker_at_253", 253),
                      LoneAThenMarkers("lone_a_then_a_marker_at_254", 254),
                      LoneAThenMarkers("lone_a_then_a_marker_at_511", 511),
                      Straddling("marker_crosses_a_block_at_16_k_by_2", 16379),
                      Straddling("marker_crosses_a_block_at_16_k_by_1", 16380),
                      Straddling("marker_starts_a_block_at_16_k", 16381),
                      Straddling("near_miss_crosses_a_block_at_16_k", 16382), Straddling("at_40_k", 40000),
                      DenseBody("dense_a_body_of_64_k", 65536),
                      Substitution{"pairs_everywhere_and_no_marker_until_the_end",
                                   [] {
                                       // 5001 bytes of pairs, each one letter short of a marker.
                                       // The lambda for the expected data has to build the same
                                       // body.
                                       std::string body;
                                       while (body.size() < 5000) body += "aab";
                                       return body + "|" + kSixMarkers;
                                   }(),
                                   kLines, false,
                                   [] {
                                       std::string body;
                                       while (body.size() < 5000) body += "aab";
                                       return body + "|" + kSixLines;
                                   }()},
                      Substitution{"run_of_200_a", std::string(200, 'a'), kLines, false,
                                   "L1aL2aL3aL4aL5aL6" + std::string(177, 'a')},
                      Substitution{"markers_far_apart",
                                   std::string(20000, 'x') + "aaa" +
                                       std::string(20000, 'a').replace(0, 20000, 20000, 'y') +
                                       "aaa|aaa|aaa|aaa|" + std::string(33000, 'z') + "aaa",
                                   kLines, false,
                                   std::string(20000, 'x') + "L1" + std::string(20000, 'y') + "L2|L3|L4|L5|" +
                                       std::string(33000, 'z') + "L6"},
                      Substitution{"five_markers_in_a_long_template",
                                   std::string(70000, 'a').replace(20, 69980, 69980, '.') + "aa", kLines,
                                   false, std::nullopt}),
    [](const ::testing::TestParamInfo<Substitution>& info) { return std::string(info.param.name); });

// An address line may end right before a page that cannot be read, or run
// on from one page into the next: it is read neither past its end nor
// short of it.
TEST(Substitution, LinesAtPageEndsArePrintedWhole) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    char* pages = static_cast<char*>(
        mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    // Of the three pages in a row the last becomes unreadable, so reading one byte past a line
    // that ends at 2 * page faults at once instead of going unnoticed.
    ASSERT_EQ(mprotect(pages + 2 * page, page, PROT_NONE), 0);
    const std::string templ = "[aaa][aaa][aaa][aaa][aaa][aaa]";
    struct Placement {
        const char* name;
        size_t length;
        char* line;
    };
    std::vector<Placement> placements;
    // The terminating NUL stands in the last readable byte. A line of n characters therefore
    // starts at 2 * page - n - 1, and the empty line is that one byte.
    for (size_t n = 0; n <= 64; n++)
        placements.push_back({"ends at the unreadable page", n, pages + 3 * page - page - n - 1});
    // Of the 60 characters and their NUL, the first ones lie in the first page. With before at 20,
    // another 40 characters and the NUL follow in the second; from 61 on the whole line ends
    // within the first.
    for (size_t before = 1; before <= 64; before++)
        placements.push_back({"runs on into the next page", 60, pages + page - before});
    {
        for (const Placement& at : placements) {
            SCOPED_TRACE("a line of " + std::to_string(at.length) + " that " + at.name + " at " +
                         std::to_string(at.line - pages));
            std::string text;
            for (size_t i = 0; i < at.length; i++) text += "ab(\\)"[i % 5];
            std::memcpy(at.line, text.c_str(), at.length + 1);
            // All six markers print from the same memory, so a line changed by the first of them
            // would spoil the rest.
            PSZ lines[6] = {at.line, at.line, at.line, at.line, at.line, at.line};
            std::vector<char> block(2 * templ.size() + TEMPLATE_EXTRA);
            std::copy(templ.begin(), templ.end(), block.begin());
            PCHAR data = block.data();
            ULONG length = static_cast<ULONG>(templ.size());
            // Odd lengths are escaped and even ones are not. The lines of 60 that run on are thus
            // all printed plain.
            BOOL postScript = (at.length % 2) != 0;
            ASSERT_EQ(SubstituteMarkers(&data, &length, lines, &postScript), TEMPLATE_OK);
            std::string escaped;
            // The limit counts the characters of the line: of 63 characters 50 are printed, 30 of
            // them with a backslash, which makes 80 bytes.
            for (char c : text.substr(0, TEMPLATE_LINE_MAX)) {
                if (postScript && (c == '(' || c == ')' || c == '\\')) escaped += '\\';
                escaped += c;
            }
            std::string expected;
            for (int k = 0; k < 6; k++) expected += "[" + escaped + "]";
            EXPECT_EQ(std::string(data, length), expected);
        }
    }
    munmap(pages, 3 * page);
}

// Reading the directory takes a descriptor itself, and it is counted too. That happens in each
// call alike, so two results can be compared, but one alone is not the exact number.
int OpenFiles() {
    int n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd");
         it != std::filesystem::directory_iterator(); ++it)
        n++;
    return n;
}

class LoadTest : public DesktopTest {
protected:
    void TearDown() override {
        // A failure that was injected but not used up must not reach the base class's cleanup or a
        // later test.
        pm::dos::ClearInjectedFailures();
        DesktopTest::TearDown();
    }
};

TEST_F(LoadTest, ReadsTheWholeFileIntoANewBlock) {
    // NUL and 0xff bytes would cut or change a file read as text, and 70017 bytes are more than a
    // single 16-bit length can state.
    const std::string bytes = "\x1b%-12345X\0aaa\xff"s + std::string(70000, 'z') + "aaa";
    WriteFile("t.BIN", bytes);
    PVOID block = reinterpret_cast<PVOID>(1);
    ULONG size = 0;
    ASSERT_EQ(LoadTemplate("t.BIN", &block, &size), TEMPLATE_OK);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, bytes.size());
    EXPECT_EQ(std::string(static_cast<char*>(block), size), bytes);
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
}

struct LoadFailure {
    const char* name;
    std::function<std::string()> prepare;  // gives the path, or "" to skip
    std::string message;
};
void PrintTo(const LoadFailure& c, std::ostream* os) {
    *os << c.name;
}

class LoadFailureTest : public LoadTest, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(LoadFailureTest, SaysWhyAndLeavesNothingBehind) {
    std::string path = GetParam().prepare();
    if (path.empty()) GTEST_SKIP() << "this machine cannot produce the case";
    int openBefore = OpenFiles();
    // Not null at first, so the null expected below must come from LoadTemplate, also where the
    // read fails after the block was allocated.
    PVOID block = reinterpret_cast<PVOID>(1);
    ULONG size = 0;
    TEMPLATEERROR error = LoadTemplate(path.c_str(), &block, &size);
    EXPECT_NE(error, TEMPLATE_OK);
    EXPECT_EQ(TemplateErrorText(error), GetParam().message);
    EXPECT_TRUE(BoxTexts().empty()) << "the caller tells the user";
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(OpenFiles(), openBefore) << "the template file was left open";
}

std::string SmallTemplate() {
    WriteFile("t.BIN", "aaa|aaa|aaa|aaa|aaa|aaa");
    return "t.BIN";
}

// A file that claims more bytes than it gives: sysfs files are 4096 bytes
// by their size and give only their text.
std::string ShortReadFile() {
    const char* path = "/sys/devices/system/cpu/online";
    struct stat st;
    // The case needs a size larger than the text. Where the file is missing or its size is no
    // larger, the empty path makes the test skip.
    if (stat(path, &st) != 0 || st.st_size <= static_cast<off_t>(ReadFile(path).size())) return "";
    return path;
}

// A sparse file too large for a block of twice its size.
std::string HugeFile() {
    FILE* f = std::fopen("huge.BIN", "wb");
    if (!f) return "";
    // One byte above the limit is enough. The file is sparse and takes no such space on disk; a
    // file system that refuses the size leads to a skip.
    bool ok = ftruncate(fileno(f), static_cast<off_t>(TEMPLATE_MAX_SIZE) + 1) == 0;
    std::fclose(f);
    return ok ? "huge.BIN" : "";
}

// The cases follow the order of the loader's steps, open, inquiry, allocation and read, each with
// a text of its own. A failed open gives the same text whether the file is missing or access is
// denied.
INSTANTIATE_TEST_SUITE_P(
    Load, LoadFailureTest,
    ::testing::Values(LoadFailure{"missing_file", [] { return std::string("no-such.BIN"); },
                                  "Error on File Open"},
                      LoadFailure{"no_access",
                                  [] {
                                      pm::dos::InjectFailure("DosOpen", ERROR_ACCESS_DENIED);
                                      return SmallTemplate();
                                  },
                                  "Error on File Open"},
                      LoadFailure{"inquiry_fails",
                                  [] {
                                      pm::dos::InjectFailure("DosQueryFileInfo", ERROR_INVALID_HANDLE);
                                      return SmallTemplate();
                                  },
                                  "Error on File Inquiry"},
                      LoadFailure{"no_memory",
                                  [] {
                                      pm::dos::InjectFailure("DosAllocMem", ERROR_NOT_ENOUGH_MEMORY);
                                      return SmallTemplate();
                                  },
                                  "Unable to allocate memory"},
                      LoadFailure{"block_size_would_wrap", HugeFile, "Unable to allocate memory"},
                      LoadFailure{"read_fails",
                                  [] {
                                      pm::dos::InjectFailure("DosRead", ERROR_READ_FAULT);
                                      return SmallTemplate();
                                  },
                                  "Unable to read file"},
                      LoadFailure{"short_read", ShortReadFile, "Unable to read file"}),
    [](const ::testing::TestParamInfo<LoadFailure>& info) { return std::string(info.param.name); });

TEST_F(LoadTest, PreparedDataStartsBehindTheTemplateAndTheBlockStaysWithTheCaller) {
    const std::string text = "%!\n(aaa) (aaa) (aaa) (aaa) (aaa) (aaa)\n";
    WriteFile("ok.BIN", text);
    std::vector<std::string> lines = {"A (1)", "B", "C", "D", "E", "F"};
    PSZ p[6];
    for (int i = 0; i < 6; i++) p[i] = lines[i].data();
    BOOL postScript = TRUE;
    PVOID block = nullptr;
    PCHAR data = nullptr;
    ULONG length = 0;
    ASSERT_EQ(PreparePrintData("ok.BIN", &block, &data, &length, p, &postScript), TEMPLATE_OK);
    // The print data lies inside the block, behind the template, and is no allocation of its own.
    // Releasing the block ends data as well.
    EXPECT_EQ(data, static_cast<PCHAR>(block) + text.size());
    EXPECT_EQ(std::string(data, length), "%!\n(A \\(1\\)) (B) (C) (D) (E) (F)\n");
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);

    WriteFile("few.BIN", "aaa|aaa");
    block = nullptr;
    EXPECT_EQ(PreparePrintData("few.BIN", &block, &data, &length, p, &postScript), TEMPLATE_TOO_FEW_MARKERS);
    ASSERT_NE(block, nullptr) << "the caller releases the block";
    // data still pointed into the released block before this call. After too few markers it gives
    // the start of the new template, not any print data.
    EXPECT_EQ(data, block);
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
}

}  // namespace
}  // namespace ptest
