// The address block and the clipboard import.
#include "address/address.h"
#include "fixture.h"

namespace qtest {
namespace {

// `lines` may stop at the last line that is not empty; the test pads it to six.
struct SplitCase {
    const char* name;
    std::string clipboard;
    std::vector<std::string> lines;
};

// GoogleTest finds this function through the argument's type and prints the short name instead of
// the object's raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class ClipboardSplitTest : public MainWindowTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(ClipboardSplitTest, FillsTheSixLines) {
    Start(kPlainSettings);
    // The old content shows up in the comparison if the import leaves a field alone. The row with
    // the empty text relies on this: it expects six cleared fields.
    for (USHORT id : AddressFieldIds) SetField(id, "old");
    headless::SetClipboardText(GetParam().clipboard);
    GetClipboardText();
    std::vector<std::string> lines;
    for (USHORT id : AddressFieldIds) lines.push_back(Field(id));
    std::vector<std::string> expected = GetParam().lines;
    // Pads with empty strings, so {"A", "B", "C"} also demands that fields four to six are empty.
    expected.resize(6);
    EXPECT_EQ(lines, expected);
}

// Twenty characters more than the 50 that a line keeps.
const std::string k70(70, 'x');
const std::string kSixMegabytes = "Big\r\nAddress\r\n" + std::string(6 << 20, 'y');

// A break character followed by LF forms one break with it, while one followed by CR counts
// separately: "\n\n" and "\r\n" end one line, "\r\r" and "\n\r" end two. Text after the sixth line
// is dropped. The clipboard holds UTF-8 and the fields hold bytes of code page 850, so "\xc3\xbc"
// arrives as "\x81". Some literals are split because a following letter such as "e" or "C" would
// be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Address, ClipboardSplitTest,
    ::testing::Values(SplitCase{"crlf", "A\r\nB\r\nC", {"A", "B", "C"}},
                      SplitCase{"lf_lf_loses_the_empty_line", "A\n\nB", {"A", "B"}},
                      SplitCase{"crlf_crlf_keeps_an_empty_line", "A\r\n\r\nB", {"A", "", "B"}},
                      SplitCase{"cr_cr", "A\r\rB", {"A", "", "B"}},
                      SplitCase{"lf_cr", "A\n\rB", {"A", "", "B"}},
                      SplitCase{"leading_crlf", "\r\nB", {"", "B"}},
                      SplitCase{"eight_lines", "1\n2\n3\n4\n5\n6\n7\n8\n", {"1", "2", "3", "4", "5", "6"}},
                      SplitCase{"last_line_without_break", "A\nB", {"A", "B"}},
                      SplitCase{"empty_text_clears", "", {}},
                      SplitCase{"several_megabytes", kSixMegabytes, {"Big", "Address", std::string(50, 'y')}},
                      SplitCase{"long_line_cut_to_50", k70, {std::string(50, 'x')}},
                      SplitCase{"umlauts_in_the_code_page",
                                "M\xc3\xbcller\nStra\xc3\x9f"
                                "e 1",
                                {"M\x81ller",
                                 "Stra\xe1"
                                 "e 1"}},
                      SplitCase{"a_tab_becomes_a_blank_other_controls_never_enter",
                                "A\tB\x01"
                                "C\n\tD\t\n",
                                {"A BC", " D "}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// CF_TEXT ends at a NUL, and a text is taken up to 64 MiB: the lines come
// from what was taken, and a note says that the rest was left out.
TEST_F(MainWindowTest, AClipboardTextThatWasCutFillsTheLinesAndSaysSo) {
    // Exactly the limit, 67,108,864 bytes: alone it is taken whole and needs no note, while four
    // bytes in front of it push its end past the limit.
    const std::string k64MiB(64u << 20, 'y');
    // In the last row "A\n" and the z's fill the limit but for one byte, so the cut falls between
    // the two bytes of the final character. The NUL is built with a count, since a C string would
    // end at it.
    const struct {
        const char* name;
        std::string clipboard;
        std::vector<std::string> lines;
        bool note;
    } cases[] = {
        {"text_after_a_nul", std::string("A\nB", 3) + std::string(1, '\0') + "C\nD", {"A", "B"}, true},
        {"nul_first", std::string(1, '\0') + "A", {}, true},
        {"past_64_MiB", "A\nB\n" + k64MiB, {"A", "B", std::string(50, 'y')}, true},
        {"exactly_64_MiB", k64MiB, {std::string(50, 'y')}, false},
        {"cut_inside_a_character",
         "A\n" + std::string((64u << 20) - 3, 'z') + "\xc3\xbc",
         {"A", std::string(50, 'z')},
         true},
    };
    const std::string kNote =
        "Only the start of the clipboard text was taken:\nthe text goes on after a NUL character, or past 64 "
        "MiB.";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(kPlainSettings);
        headless::SetClipboardText(c.clipboard);
        std::string said;
        // Queued just for the rows that expect the note; in the others `said` stays empty. The
        // check for pending steps below then fails if an expected box did not come.
        if (c.note) AnswerBox("OK", &said);
        GetClipboardText();
        EXPECT_EQ(said, c.note ? kNote : "");
        std::vector<std::string> lines, expected = c.lines;
        for (USHORT id : AddressFieldIds) lines.push_back(Field(id));
        expected.resize(6);
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(headless::PendingSteps(), 0);
        // Each row calls Start() again, so the fixture is renewed by hand. The last SetUp() leaves
        // a fixture for GoogleTest's own closing TearDown().
        TearDown();
        SetUp();
    }
}

TEST_F(MainWindowTest, NoTextOnTheClipboardShowsTheMessageAndKeepsTheAddress) {
    Start(kPlainSettings);
    SetField(IDC_ADDRESS1, "Keep me");
    headless::ClearClipboard();
    headless::ClearAlarms();
    std::string text;
    // The answer has to be queued before the import, which shows its message from inside
    // GetClipboardText().
    AnswerBox("OK", &text);
    GetClipboardText();
    EXPECT_EQ(text, "Clipboard does not contain a valid format.");
    EXPECT_EQ(Field(IDC_ADDRESS1), "Keep me");
    EXPECT_EQ(headless::Alarms(), std::vector<ULONG>{WA_ERROR});
    // The clipboard was closed before the message: it can be opened again.
    EXPECT_TRUE(WinOpenClipbrd(hab));
    // Undoes the open made by the check above, so that the clipboard is not left held by this
    // window.
    WinCloseClipbrd(hab);
}

TEST_F(MainWindowTest, ReadAddressAfterClearGivesSixEmptyLines) {
    Start(kPlainSettings);
    for (USHORT id : AddressFieldIds) SetField(id, "line");
    ClearAddress();
    ReadAddress();
    // A cleared field must give an empty string and not a null pointer, which EXPECT_STREQ would
    // tell apart.
    for (PSZ line : AddressBlock) EXPECT_STREQ(line, "");
    // Fifty characters is the longest line the import keeps; here it must reach the last slot,
    // index 5, without losing any.
    SetField(IDC_ADDRESS6, std::string(50, 'z'));
    ReadAddress();
    EXPECT_EQ(std::string(AddressBlock[5]), std::string(50, 'z'));
}

TEST_F(MainWindowTest, TheGetClipboardButtonImportsByMouse) {
    Start(kPlainSettings);
    headless::SetClipboardText("Ann\nMain St");
    headless::ClickCentre(MainControl(IDC_GETCLIPBOARD));
    // Lets the window handle the click before the fields are read.
    Pump();
    EXPECT_EQ(Field(IDC_ADDRESS1), "Ann");
    EXPECT_EQ(Field(IDC_ADDRESS2), "Main St");
}

}  // namespace
}  // namespace qtest

namespace qtest {
namespace {

// Characters outside the code page (850), typed and pasted: they become
// their stand-ins, so that the field shows what will print. Without a
// stand-in a typed character sounds the warning and types nothing, and a
// pasted one becomes "?".
struct ForeignCase {
    const char* what;
    const char* utf8;
    std::string typed;   // code page bytes in the field
    std::string pasted;  // code page bytes in the field
    size_t warnings;     // when typed
};

const ForeignCase kForeignCases[] = {
    {"Polish", "\xc5\x81ukasz \xc5\xbb\xc3\xb3\xc5\x82\xc4\x87, ul. \xc5\x9awi\xc4\x99tokrzyska 1",
     "Lukasz Z\xa2lc, ul. Swietokrzyska 1", "Lukasz Z\xa2lc, ul. Swietokrzyska 1", 0},
    {"Czech", "P\xc5\x99\xc3\xadli\xc5\xa1 \xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd k\xc5\xaf\xc5\x88",
     "Pr\xa1lis zlutouck\xec kun", "Pr\xa1lis zlutouck\xec kun", 0},
    {"typographic quotes and dashes",
     "\xe2\x80\x9eQuote\xe2\x80\x9c \xe2\x80\x93 \xe2\x80\x98x\xe2\x80\x99 \xe2\x80\xa6 5 \xe2\x82\xac",
     "\"Quote\" - 'x' ... 5 EUR", "\"Quote\" - 'x' ... 5 EUR", 0},
    {"Cyrillic",
     "\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0, \xd1\x83\xd0\xbb. "
     "\xd0\xa2\xd0\xb2\xd0\xb5\xd1\x80\xd1\x81\xd0\xba\xd0\xb0\xd1\x8f",
     "Moskva, ul. Tverskaya", "Moskva, ul. Tverskaya", 0},
    {"CJK", "Tokyo \xe6\x9d\xb1\xe4\xba\xac\xe9\x83\xbd", "Tokyo ", "Tokyo ???", 3},
    {"emoji", "Hi \xf0\x9f\x98\x80!", "Hi !", "Hi ?!", 1},
};

size_t Warnings() {
    size_t n = 0;
    // The comparison yields 0 or 1, so alarms of other kinds add nothing.
    for (ULONG a : headless::Alarms()) n += a == WA_WARNING;
    return n;
}

TEST_F(MainWindowTest, CharactersOutsideTheCodePageBecomeTheirStandInsWhenTypedAndPasted) {
    Start(kPlainSettings);
    using TypeFn = void (*)(const char*);
    // Three ways for text to reach the field; each must give the same bytes and the same number of
    // warnings.
    const std::pair<const char*, TypeFn> typings[] = {
        {"keys", headless::Type},
        {"text without keys", headless::TypeText},
        {"an input method's commit", headless::CommitText},
    };
    for (const ForeignCase& c : kForeignCases) {
        SCOPED_TRACE(c.what);
        for (auto [how, type] : typings) {
            SCOPED_TRACE(how);
            SetField(IDC_ADDRESS1, "");
            WinSetFocus(HWND_DESKTOP, MainControl(IDC_ADDRESS1));
            // Cleared for each way of typing, because Warnings() counts the whole list.
            headless::ClearAlarms();
            // `type` comes from a structured binding, which a lambda could not capture by plain
            // name before C++20; the initializer makes a copy of the pointer.
            headless::Step([type = type, &c] { type(c.utf8); });
            RunLoopUntilStepsAreDone();
            EXPECT_EQ(Field(IDC_ADDRESS1), c.typed);
            EXPECT_EQ(Warnings(), c.warnings);
        }
        // The second line shows that replaced characters do not disturb the splitting.
        headless::SetClipboardText(std::string(c.utf8) + "\r\nline 2");
        headless::ClearAlarms();
        GetClipboardText();
        EXPECT_EQ(Field(IDC_ADDRESS1), c.pasted);
        EXPECT_EQ(Field(IDC_ADDRESS2), "line 2");
        // Pasting puts in its "?" silently, even in the rows where typing sounds the warning.
        EXPECT_EQ(Warnings(), 0u);
    }
}

}  // namespace
}  // namespace qtest
