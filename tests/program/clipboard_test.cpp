// The address block and the clipboard import.
#include "fixture.h"

#include "address/address.h"

namespace qtest {
namespace {

struct SplitCase {
    const char* name;
    std::string clipboard;
    std::vector<std::string> lines;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class ClipboardSplitTest : public MainWindowTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(ClipboardSplitTest, FillsTheSixLines) {
    Start(kPlainSettings);
    for (USHORT id : AddressFieldIds) SetField(id, "old");
    headless::SetClipboardText(GetParam().clipboard);
    GetClipboardText();
    std::vector<std::string> lines;
    for (USHORT id : AddressFieldIds) lines.push_back(Field(id));
    std::vector<std::string> expected = GetParam().lines;
    expected.resize(6);
    EXPECT_EQ(lines, expected);
}

const std::string k70(70, 'x');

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
                      SplitCase{"long_line_cut_to_50", k70, {std::string(50, 'x')}},
                      SplitCase{"umlauts_in_the_code_page", "M\xc3\xbcller\nStra\xc3\x9f" "e 1", {"M\x81ller", "Stra\xe1" "e 1"}},
                      SplitCase{"controls_never_enter", "A\tB\x01" "C\n", {"ABC"}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, NoTextOnTheClipboardShowsTheMessageAndKeepsTheAddress) {
    Start(kPlainSettings);
    SetField(IDC_ADDRESS1, "Keep me");
    headless::ClearClipboard();
    headless::ClearAlarms();
    std::string text;
    AnswerBox("OK", &text);
    GetClipboardText();
    EXPECT_EQ(text, "Clipboard does not contain a valid format.");
    EXPECT_EQ(Field(IDC_ADDRESS1), "Keep me");
    EXPECT_EQ(headless::Alarms(), std::vector<ULONG>{WA_ERROR});
    // The clipboard was closed before the message: it can be opened again.
    EXPECT_TRUE(WinOpenClipbrd(hab));
    WinCloseClipbrd(hab);
}

TEST_F(MainWindowTest, ReadAddressAfterClearGivesSixEmptyLines) {
    Start(kPlainSettings);
    for (USHORT id : AddressFieldIds) SetField(id, "line");
    ClearAddress();
    ReadAddress();
    for (PSZ line : AddressBlock) EXPECT_STREQ(line, "");
    SetField(IDC_ADDRESS6, std::string(50, 'z'));
    ReadAddress();
    EXPECT_EQ(std::string(AddressBlock[5]), std::string(50, 'z'));
}

TEST_F(MainWindowTest, TheGetClipboardButtonImportsByMouse) {
    Start(kPlainSettings);
    headless::SetClipboardText("Ann\nMain St");
    headless::ClickCentre(MainControl(IDC_GETCLIPBOARD));
    Pump();
    EXPECT_EQ(Field(IDC_ADDRESS1), "Ann");
    EXPECT_EQ(Field(IDC_ADDRESS2), "Main St");
}

}  // namespace
}  // namespace qtest
