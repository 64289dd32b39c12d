// The entry field driven by keys, mouse and the clipboard.
#include <algorithm>

#include "controls_fixture.h"

using namespace ctltest;

namespace {

// Feeds entry fields simulated keys, clicks and clipboard text, then checks the text, the
// selection, the focus and what the owner window logged. A test makes a field in the owner,
// focuses it where keys are needed, sends input through the headless calls and runs Pump() before
// it reads the outcome. Messages sent with WinSendMsg are answered at once and need no Pump().
// Gaining the focus selects the whole text, so key sequences often start with Home or End to
// collapse that selection. The owner's log keeps growing during a test, and ClearLog() marks where
// a new count begins.
constexpr USHORT kField = 10, kNext = 11;

bool Has(const std::vector<USHORT>& codes, USHORT code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The reply packs two 16-bit positions, the lower one in the low word whichever way the selection
// was made: anchor 1 with the caret at 0 reads as (0, 1). The end is exclusive.
std::pair<USHORT, USHORT> Sel(HWND ef) {
    MRESULT r = WinSendMsg(ef, EM_QUERYSEL, 0, 0);
    return {SHORT1FROMMR(r), SHORT2FROMMR(r)};
}

// n must not be negative: the cast would turn it into a huge count and the string constructor
// would throw.
std::string Repeat(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

}  // namespace

class EntryField : public ControlsTest {};

TEST_F(EntryField, AutoTabMovesTheFocusOnWhenTheFieldIsFull) {
    HWND line2 = MakeEntryField(kField, WS_TABSTOP | ES_AUTOSCROLL | ES_MARGIN | ES_AUTOTAB, 50, 200);
    HWND line3 = MakeEntryField(kNext, WS_TABSTOP | ES_AUTOSCROLL | ES_MARGIN, 50, 150);
    Focus(line2);
    // 49 letters and the b fill the limit of 50 exactly, so the focus has to move between b and c
    // although both are typed in one run.
    headless::Type((Repeat('a', 49) + "bc").c_str());
    Pump();
    EXPECT_EQ(Text(line2), Repeat('a', 49) + "b");
    EXPECT_EQ(Focused(), line3);
    EXPECT_EQ(Text(line3), "c");  // the next character goes to the next field
}

TEST_F(EntryField, WithoutAutoTabTheCharacterPastTheLimitIsRefused) {
    HWND line1 = MakeEntryField(kField, WS_TABSTOP | ES_AUTOSCROLL | ES_MARGIN, 50, 200);
    // A second tab stop gives the focus somewhere to go, so the check that it stayed on line1
    // means something.
    MakeEntryField(kNext, WS_TABSTOP, 50, 150);
    Focus(line1);
    headless::Type((Repeat('x', 50) + "y").c_str());
    Pump();
    EXPECT_EQ(Text(line1), Repeat('x', 50));
    EXPECT_EQ(Focused(), line1);
    EXPECT_TRUE(Has(Codes(kField), EN_OVERFLOW));
}

TEST_F(EntryField, DefaultLimitIs32AndSetTextIsCutToTheLimit) {
    // Made with Make(), which takes no limit, so the control's own default applies.
    HWND ef = Make(WC_ENTRYFIELD, "", WS_TABSTOP, 20, 200, 260, 30, kField);
    WinSetWindowText(ef, Repeat('n', 40).c_str());
    EXPECT_EQ(Text(ef), Repeat('n', 32));
    // A new limit counts for text set afterwards: of 120 characters 99 are kept. The set is cut,
    // not refused.
    WinSendMsg(ef, EM_SETTEXTLIMIT, MPFROMSHORT(99), 0);
    WinSetWindowText(ef, Repeat('m', 120).c_str());
    EXPECT_EQ(Text(ef), Repeat('m', 99));
}

TEST_F(EntryField, PasteLongerThanTheRoomInsertsWhatFitsAndReportsOverflow) {
    HWND ef = MakeEntryField(kField, WS_TABSTOP | ES_AUTOSCROLL, 10, 200, "abcd");
    Focus(ef);
    // Without End the paste would replace the selected "abcd" instead of following it.
    headless::Key(VK_END);
    headless::SetClipboardText("0123456789");
    headless::Key(VK_INSERT, KC_SHIFT);
    Pump();
    // The limit of 10 less the 4 characters present leaves room for 6 of the 10 pasted.
    EXPECT_EQ(Text(ef), "abcd012345");
    // Both codes are due: four characters were lost, yet six did change the text.
    EXPECT_TRUE(Has(Codes(kField), EN_OVERFLOW));
    EXPECT_TRUE(Has(Codes(kField), EN_CHANGE));
}

TEST_F(EntryField, ControlCharactersNeverEnter) {
    HWND ef = MakeEntryField(kField, WS_TABSTOP, 50, 200);
    // Set: dropped.
    WinSetWindowText(ef,
                     "A\tB\x07"
                     "C\x7F");
    // A set drops the tab altogether, unlike the paste below, which turns it into a blank.
    EXPECT_EQ(Text(ef), "ABC");
    // Pasted: only the first line, a tab as a blank, without control characters.
    Focus(ef);
    headless::Key(VK_END);
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and f is one.
    headless::SetClipboardText(
        "d\te\x01"
        "f\r\nsecond line");
    headless::Char('v', KC_CTRL);
    Pump();
    EXPECT_EQ(Text(ef), "ABCd ef");
    // Typed: control characters and Tab, Enter and Esc are not characters of the field; they go to the owner.
    ClearLog();
    headless::Char('\x01');
    headless::Char('\x7f');
    headless::Key(VK_TAB);
    headless::Key(VK_NEWLINE);
    headless::Key(VK_ESC);
    Pump();
    EXPECT_EQ(Text(ef), "ABCd ef");
    EXPECT_EQ(Only(WM_CHAR).size(), 10u);  // each key down and up
}

// Three actions, each given as virtual key, modifiers and character. A virtual key of 0 means that
// the character is sent instead, with the same modifiers. The rows are filled by position, so a
// new field must go in at the same place in both of them.
struct ClipboardKeys {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    unsigned copyVk, copyMods;
    char copyChar;
    unsigned cutVk, cutMods;
    char cutChar;
    unsigned pasteVk, pasteMods;
    char pasteChar;
};

// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// struct. It must stay in the namespace of ClipboardKeys.
void PrintTo(const ClipboardKeys& k, std::ostream* os) {
    *os << k.name;
}

void Press(unsigned vk, unsigned mods, char ch) {
    if (vk) {
        headless::Key(vk, mods);
    } else {
        headless::Char(ch, mods);
    }
}

// WithParamInterface adds GetParam() to the ordinary fixture; each key set runs with a fixture of
// its own.
class EntryFieldClipboard : public ControlsTest, public ::testing::WithParamInterface<ClipboardKeys> {};

// The steps build on each other: the paste inserts what the cut left on the clipboard, so the
// clipboard is not set anywhere in between.
TEST_P(EntryFieldClipboard, CutCopyAndPaste) {
    const ClipboardKeys& k = GetParam();
    HWND ef = MakeEntryField(kField, WS_TABSTOP, 50, 200, "Hello World");
    Focus(ef);
    // Select "World" with Shift+arrows from the end, copy it.
    headless::Key(VK_END);
    // From the end at 11 the caret goes back to 6, with the anchor left at 11: "World".
    for (int i = 0; i < 5; ++i) headless::Key(VK_LEFT, KC_SHIFT);
    Press(k.copyVk, k.copyMods, k.copyChar);
    Pump();
    std::string clip;
    ASSERT_TRUE(headless::ClipboardText(&clip));
    EXPECT_EQ(clip, "World");
    EXPECT_EQ(Text(ef), "Hello World");
    // Cut "Hello " (Home, Shift+End of six characters).
    headless::Key(VK_HOME);
    // Home collapsed the old selection at 0, so six steps select 0 to 6, the blank included.
    for (int i = 0; i < 6; ++i) headless::Key(VK_RIGHT, KC_SHIFT);
    Press(k.cutVk, k.cutMods, k.cutChar);
    Pump();
    ASSERT_TRUE(headless::ClipboardText(&clip));
    EXPECT_EQ(clip, "Hello ");
    EXPECT_EQ(Text(ef), "World");
    // Paste it back at the end.
    headless::Key(VK_END);
    Press(k.pasteVk, k.pasteMods, k.pasteChar);
    Pump();
    EXPECT_EQ(Text(ef), "WorldHello ");
}

// A row with a virtual key has 0 as its character, and the other way round. The lambda names the
// runs, which end in /Pm and /Ctrl.
INSTANTIATE_TEST_SUITE_P(BothKeySets, EntryFieldClipboard,
                         ::testing::Values(ClipboardKeys{"Pm", VK_INSERT, KC_CTRL, 0, VK_DELETE, KC_SHIFT, 0,
                                                         VK_INSERT, KC_SHIFT, 0},
                                           ClipboardKeys{"Ctrl", 0, KC_CTRL, 'c', 0, KC_CTRL, 'x', 0, KC_CTRL,
                                                         'v'}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EntryField, SelectionByShiftArrowsHomeAndEnd) {
    HWND ef = MakeEntryField(kField, WS_TABSTOP, 50, 200, "abcdef");
    Focus(ef);
    EXPECT_EQ(Sel(ef), std::make_pair(USHORT(0), USHORT(6)));  // gaining the focus selects all
    // Home drops the selection made by the focus, and one plain Right puts the anchor at 1 for the
    // Shift keys that follow.
    headless::Key(VK_HOME);
    headless::Key(VK_RIGHT);
    headless::Key(VK_RIGHT, KC_SHIFT);
    headless::Key(VK_RIGHT, KC_SHIFT);
    Pump();
    EXPECT_EQ(Sel(ef), std::make_pair(USHORT(1), USHORT(3)));
    headless::Key(VK_END, KC_SHIFT);
    Pump();
    EXPECT_EQ(Sel(ef), std::make_pair(USHORT(1), USHORT(6)));
    // The caret swings across the anchor at 1, so what was selected to its right is released and 0
    // to 1 is selected instead.
    headless::Key(VK_HOME, KC_SHIFT);
    Pump();
    EXPECT_EQ(Sel(ef), std::make_pair(USHORT(0), USHORT(1)));
    // Typing replaces the selection.
    headless::Type("X");
    Pump();
    EXPECT_EQ(Text(ef), "Xbcdef");
}

TEST_F(EntryField, SelectionByMouseDragAndDoubleClick) {
    HWND ef = MakeEntryField(kField, WS_TABSTOP, 50, 200, "drag across me");
    Focus(ef);
    headless::Click(ef, 2, 15);
    Pump();
    EXPECT_EQ(Sel(ef), std::make_pair(USHORT(0), USHORT(0)));
    // Press at the left edge, drag past the right end: everything is selected.
    headless::ButtonDown(ef, 2, 15);
    // x 40 lies inside the text, so the selection must end somewhere between its first and last
    // character.
    headless::MouseMove(ef, 40, 15);
    Pump();
    auto partial = Sel(ef);
    EXPECT_EQ(partial.first, 0);
    EXPECT_GT(partial.second, 0);
    EXPECT_LT(partial.second, 14);
    headless::MouseMove(ef, 400, 15);  // outside the field: the capture keeps it tracking
    headless::ButtonUp(ef, 400, 15);
    Pump();
    EXPECT_EQ(Sel(ef), std::make_pair(USHORT(0), USHORT(14)));
    // The plain click collapses the selection first. The double click then has to select all 14
    // characters itself, not just the word under the pointer.
    headless::Click(ef, 2, 15);
    headless::DoubleClick(ef, 60, 15);
    Pump();
    EXPECT_EQ(Sel(ef), std::make_pair(USHORT(0), USHORT(14)));
}

TEST_F(EntryField, KeysItDoesNotUseGoToTheOwner) {
    HWND ef = MakeEntryField(kField, WS_TABSTOP, 50, 200, "text");
    Focus(ef);
    const unsigned keys[] = {VK_TAB, VK_BACKTAB, VK_NEWLINE, VK_ENTER, VK_ESC,
                             VK_UP,  VK_DOWN,    VK_PAGEUP,  VK_F2,    VK_F10};
    for (unsigned vk : keys) {
        ClearLog();
        // Pressed without a release, so exactly one WM_CHAR is due. The release comes after the
        // check and its message is thrown away by the next ClearLog().
        headless::KeyDown(vk);
        Pump();
        std::vector<Msg> chars = Only(WM_CHAR);
        ASSERT_EQ(chars.size(), 1u) << "vk " << vk;
        // WM_CHAR carries the virtual key in the high word of its second parameter.
        EXPECT_EQ(chars[0].mp2 >> 16, vk);
        headless::KeyUp(vk);
        Pump();
    }
    ClearLog();
    headless::Char('p', KC_ALT);  // a mnemonic
    headless::Char('q', KC_CTRL);
    Pump();
    EXPECT_EQ(Only(WM_CHAR).size(), 4u);
    EXPECT_EQ(Text(ef), "text");
}

TEST_F(EntryField, ReadOnlyAllowsCopyAndCaretButNoChange) {
    HWND ef = MakeEntryField(kField, WS_TABSTOP | ES_READONLY, 99, 200, "C:\\TEMPLATE\\COM10.BIN");
    Focus(ef);
    // Typing, both delete keys, cut and paste are all tried before the text is compared once.
    headless::Type("zz");
    headless::Key(VK_BACKSPACE);
    headless::Key(VK_DELETE);
    headless::Key(VK_DELETE, KC_SHIFT);
    headless::SetClipboardText("pasted");
    headless::Key(VK_INSERT, KC_SHIFT);
    Pump();
    EXPECT_EQ(Text(ef), "C:\\TEMPLATE\\COM10.BIN");
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(ef, EM_QUERYREADONLY, 0, 0)));
    headless::Key(VK_HOME);
    headless::Key(VK_RIGHT, KC_SHIFT);
    headless::Key(VK_RIGHT, KC_SHIFT);
    // The clipboard still holds "pasted" here, so finding "C:" proves that the copy took place.
    headless::Key(VK_INSERT, KC_CTRL);
    Pump();
    std::string clip;
    ASSERT_TRUE(headless::ClipboardText(&clip));
    EXPECT_EQ(clip, "C:");
    WinSendMsg(ef, EM_SETREADONLY, MPFROMSHORT(FALSE), 0);
    headless::Key(VK_END);
    headless::Type("!");
    Pump();
    EXPECT_EQ(Text(ef), "C:\\TEMPLATE\\COM10.BIN!");
}

TEST_F(EntryField, EditingKeysAndOverwrite) {
    HWND ef = MakeEntryField(kField, WS_TABSTOP, 50, 200, "abcdef");
    Focus(ef);
    headless::Key(VK_HOME);
    headless::Key(VK_DELETE);  // bcdef
    headless::Key(VK_END);
    headless::Key(VK_BACKSPACE);  // bcde
    // Home and Right put the caret at 1 in "bcde", so overwriting with X and Y replaces c and d
    // and keeps e.
    headless::Key(VK_HOME);
    headless::Key(VK_RIGHT);
    ClearLog();
    headless::Key(VK_INSERT);  // overwrite
    headless::Type("XY");
    Pump();
    EXPECT_EQ(Text(ef), "bXYe");
    EXPECT_TRUE(Has(Codes(kField), EN_INSERTMODETOGGLE));
    // The caret now stands at 3. Back in insert mode, Z goes in before e instead of replacing it.
    WinSendMsg(ef, EM_SETINSERTMODE, MPFROMSHORT(TRUE), 0);
    headless::Type("Z");
    Pump();
    EXPECT_EQ(Text(ef), "bXYZe");
}

TEST_F(EntryField, MessagesForSelectionClearAndChanged) {
    HWND ef = MakeEntryField(kField, WS_TABSTOP, 50, 200, "Envelope");
    // The query resets the flag it reports. This first one discards whatever creating the field
    // left there.
    WinSendMsg(ef, EM_QUERYCHANGED, 0, 0);
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(ef, EM_QUERYCHANGED, 0, 0)));
    // Positions 2 to 5 hold "vel"; without them "Envelope" becomes "Enope".
    WinSendMsg(ef, EM_SETSEL, MPFROM2SHORT(2, 5), 0);
    EXPECT_EQ(Sel(ef), std::make_pair(USHORT(2), USHORT(5)));
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(ef, EM_CLEAR, 0, 0)));
    EXPECT_EQ(Text(ef), "Enope");
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(ef, EM_QUERYCHANGED, 0, 0)));
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(ef, EM_QUERYCHANGED, 0, 0)));
    WinSendMsg(ef, EM_SETSEL, MPFROM2SHORT(0, 100), 0);  // clamped to the text
    EXPECT_EQ(Sel(ef), std::make_pair(USHORT(0), USHORT(5)));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(ef, WM_QUERYDLGCODE, 0, 0)), ULONG(DLGC_ENTRYFIELD));
}

TEST_F(EntryField, ScrollsToKeepTheCaretVisible) {
    HWND ef = MakeEntryField(kField, WS_TABSTOP | ES_AUTOSCROLL | ES_MARGIN, 200, 200);
    Focus(ef);
    headless::Type(Repeat('w', 80).c_str());
    Pump();
    EXPECT_GT(SHORT1FROMMR(WinSendMsg(ef, EM_QUERYFIRSTCHAR, 0, 0)), 0);
    EXPECT_TRUE(Has(Codes(kField), EN_SCROLL));
    headless::Key(VK_HOME);
    Pump();
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(ef, EM_QUERYFIRSTCHAR, 0, 0)), 0);
}

TEST_F(EntryField, FocusNotificationsAndReadingIntoASmallRoom) {
    HWND ef = MakeEntryField(kField, WS_TABSTOP, 50, 200, "Line one of the address");
    HWND other = MakeEntryField(kNext, WS_TABSTOP, 50, 150);
    Focus(ef);
    Focus(other);
    // Read without Pump(): the focus notifications have reached the owner by the time WinSetFocus
    // returns.
    std::vector<USHORT> codes = Codes(kField);
    ASSERT_GE(codes.size(), 2u);
    EXPECT_TRUE(Has(codes, EN_SETFOCUS));
    EXPECT_TRUE(Has(codes, EN_KILLFOCUS));
    char room[8];
    std::fill(std::begin(room), std::end(room), '#');
    // The size of 5 counts the terminator, so 4 characters are copied and room[5] must keep its
    // filler.
    EXPECT_EQ(WinQueryWindowText(ef, 5, room), 4);
    EXPECT_STREQ(room, "Line");
    EXPECT_EQ(room[5], '#');
    EXPECT_EQ(WinQueryWindowTextLength(ef), 23);
}

TEST_F(EntryField, SurvivesBeingDestroyedByItsOwnerInANotification) {
    HWND ef = MakeEntryField(kField, WS_TABSTOP, 50, 200);
    Focus(ef);
    // The handler runs while the field is still inside its own notification. It captures the
    // handle by value because it is stored outside the test's scope, and the WinIsWindow check
    // keeps it from destroying the field twice.
    OnMessage() = [ef](HWND, ULONG msg, MPARAM mp1, MPARAM) {
        if (msg == WM_CONTROL && SHORT2FROMMP(mp1) == EN_CHANGE && WinIsWindow(NULLHANDLE, ef))
            WinDestroyWindow(ef);
    };
    // The a triggers the destruction, so b arrives when the field is already gone.
    headless::Type("ab");
    Pump();
    EXPECT_FALSE(WinIsWindow(hab, ef));
}
