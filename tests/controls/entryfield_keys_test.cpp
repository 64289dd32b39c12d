// The entry field's keys as a table: each case starts from a text and a
// selection (anchor, caret), presses one key with its modifiers, and names
// the text, anchor, caret, first visible character and notifications after
// it. Then where the text is drawn for each alignment, and how far the field
// scrolls with and without ES_AUTOSCROLL.
#include "controls/stdctl.h"
#include "controls_fixture.h"

using namespace ctltest;

namespace {

constexpr USHORT kField = 10;

struct State {
    std::string text;
    USHORT anchor, caret;
};

struct KeyCase {
    const char* name;
    State before;
    unsigned vk;  // 0: the character ch
    char ch;
    unsigned mods;
    State after;
    std::vector<USHORT> notes;  // WM_CONTROL codes to the owner, in order
};

const char kWords[] = "one two three";  // words start at 0, 4 and 8; the text ends at 13

const KeyCase kKeyCases[] = {
    {"Left", {kWords, 5, 5}, VK_LEFT, 0, 0, {kWords, 4, 4}, {}},
    {"Left at the start stays", {kWords, 0, 0}, VK_LEFT, 0, 0, {kWords, 0, 0}, {}},
    {"Left collapses a selection to its start", {kWords, 2, 7}, VK_LEFT, 0, 0, {kWords, 2, 2}, {}},
    {"Left collapses a backward selection to its start", {kWords, 7, 2}, VK_LEFT, 0, 0, {kWords, 2, 2}, {}},
    {"Right collapses a selection to its end", {kWords, 2, 7}, VK_RIGHT, 0, 0, {kWords, 7, 7}, {}},
    {"Right at the end stays", {kWords, 13, 13}, VK_RIGHT, 0, 0, {kWords, 13, 13}, {}},
    {"Shift+Left moves the caret, not the anchor", {kWords, 2, 7}, VK_LEFT, 0, KC_SHIFT, {kWords, 2, 6}, {}},
    {"Shift+Right past the anchor", {kWords, 5, 4}, VK_RIGHT, 0, KC_SHIFT, {kWords, 5, 5}, {}},
    {"Ctrl+Left to the start of the word", {kWords, 10, 10}, VK_LEFT, 0, KC_CTRL, {kWords, 8, 8}, {}},
    {"Ctrl+Left from a word's start to the one before",
     {kWords, 8, 8},
     VK_LEFT,
     0,
     KC_CTRL,
     {kWords, 4, 4},
     {}},
    {"Ctrl+Left over spaces", {"one   two", 6, 6}, VK_LEFT, 0, KC_CTRL, {"one   two", 0, 0}, {}},
    {"Ctrl+Right to the next word", {kWords, 1, 1}, VK_RIGHT, 0, KC_CTRL, {kWords, 4, 4}, {}},
    {"Ctrl+Right from the last word to the end", {kWords, 9, 9}, VK_RIGHT, 0, KC_CTRL, {kWords, 13, 13}, {}},
    {"Ctrl+Shift+Left selects the word before",
     {kWords, 13, 13},
     VK_LEFT,
     0,
     KC_CTRL | KC_SHIFT,
     {kWords, 13, 8},
     {}},
    {"Home", {kWords, 6, 6}, VK_HOME, 0, 0, {kWords, 0, 0}, {}},
    {"End", {kWords, 6, 6}, VK_END, 0, 0, {kWords, 13, 13}, {}},
    {"Shift+Home selects back to the start", {kWords, 6, 6}, VK_HOME, 0, KC_SHIFT, {kWords, 6, 0}, {}},
    {"Shift+End keeps the anchor", {kWords, 2, 7}, VK_END, 0, KC_SHIFT, {kWords, 2, 13}, {}},
    {"Backspace", {kWords, 4, 4}, VK_BACKSPACE, 0, 0, {"onetwo three", 3, 3}, {EN_CHANGE}},
    {"Backspace deletes the selection", {kWords, 7, 3}, VK_BACKSPACE, 0, 0, {"one three", 3, 3}, {EN_CHANGE}},
    {"Backspace at the start changes nothing", {kWords, 0, 0}, VK_BACKSPACE, 0, 0, {kWords, 0, 0}, {}},
    {"Delete", {kWords, 3, 3}, VK_DELETE, 0, 0, {"onetwo three", 3, 3}, {EN_CHANGE}},
    {"Delete at the end changes nothing", {kWords, 13, 13}, VK_DELETE, 0, 0, {kWords, 13, 13}, {}},
    {"A character replaces the selection", {kWords, 4, 7}, 0, 'X', 0, {"one X three", 5, 5}, {EN_CHANGE}},
    {"A character at the caret", {kWords, 3, 3}, 0, '!', 0, {"one! two three", 4, 4}, {EN_CHANGE}},
    {"Alt+Left is not the field's", {kWords, 5, 5}, VK_LEFT, 0, KC_ALT, {kWords, 5, 5}, {}},
};

class EntryFieldKeys : public ControlsTest {
protected:
    State Now(HWND ef) {
        MRESULT r = WinSendMsg(ef, pm::controls::kEmQueryAnchorCaret, 0, 0);
        return {Text(ef), SHORT1FROMMR(r), SHORT2FROMMR(r)};
    }
    static USHORT FirstChar(HWND ef) { return SHORT1FROMMR(WinSendMsg(ef, EM_QUERYFIRSTCHAR, 0, 0)); }
    static void Press(const KeyCase& c) {
        if (c.vk)
            headless::Key(c.vk, c.mods);
        else
            headless::Char(c.ch, c.mods);
    }
};

void PrintTo(const State& s, std::ostream* os) {
    *os << '"' << s.text << "\" anchor " << s.anchor << " caret " << s.caret;
}
bool operator==(const State& a, const State& b) {
    return a.text == b.text && a.anchor == b.anchor && a.caret == b.caret;
}

TEST_F(EntryFieldKeys, EachKeyFromEachState) {
    HWND ef = MakeEntryField(kField, WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL, 50, 200);
    Focus(ef);
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        WinSetWindowText(ef, c.before.text.c_str());
        WinSendMsg(ef, EM_SETSEL, MPFROM2SHORT(c.before.anchor, c.before.caret), 0);
        Pump();
        ASSERT_EQ(Now(ef), c.before);
        ClearLog();
        Press(c);
        Pump();
        EXPECT_EQ(Now(ef), c.after);
        EXPECT_EQ(FirstChar(ef), 0) << "the whole text fits";
        EXPECT_EQ(Codes(kField), c.notes);
    }
}

// The columns of the field's row through its middle where the text's ink is.
std::pair<LONG, LONG> InkColumns(HWND ef) {
    SWP swp;
    WinQueryWindowPos(ef, &swp);
    POINTL at = {0, swp.cy / 2};
    WinMapWindowPoints(ef, HWND_DESKTOP, &at, 1);
    ULONG back = headless::PixelAt(at.x + swp.cx / 2, at.y + swp.cy / 2 - 2);  // above the text
    LONG first = -1, last = -1;
    for (LONG x = 4; x < swp.cx - 4; ++x) {
        for (LONG dy = -4; dy <= 4; ++dy) {
            if (headless::PixelAt(at.x + x, at.y + dy) != back) {
                if (first < 0) first = x;
                last = x;
            }
        }
    }
    return {first, swp.cx - 1 - last};
}

TEST_F(EntryFieldKeys, ShortTextIsDrawnWhereItsAlignmentSays) {
    struct Case {
        const char* name;
        ULONG style;
        int side;  // -1: at the left, 0: centred, 1: at the right
    };
    const Case cases[] = {{"left", 0, -1}, {"ES_CENTER", ES_CENTER, 0}, {"ES_RIGHT", ES_RIGHT, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND ef = MakeEntryField(kField, c.style, 50, 200, "mmmm");
        std::pair<LONG, LONG> ink;
        Run({[&] { ink = InkColumns(ef); }});  // the screen is drawn when the queue waits
        auto [leftRoom, rightRoom] = ink;
        ASSERT_GE(leftRoom, 0) << "no text was drawn";
        if (c.side < 0) {
            EXPECT_LT(leftRoom, 10);
            EXPECT_GT(rightRoom, 150);
        } else if (c.side > 0) {
            EXPECT_LT(rightRoom, 12);
            EXPECT_GT(leftRoom, 150);
        } else {
            EXPECT_NEAR(leftRoom, rightRoom, 4);
        }
        WinDestroyWindow(ef);
    }
}

// Moving the caret one character at a time out of the visible part: with
// ES_AUTOSCROLL the text follows the caret closely; without it the field
// jumps, keeping a third of its width between the caret and the edge.
TEST_F(EntryFieldKeys, ScrollMarginWithAndWithoutAutoScroll) {
    for (bool autoScroll : {true, false}) {
        SCOPED_TRACE(autoScroll ? "ES_AUTOSCROLL" : "without ES_AUTOSCROLL");
        HWND ef = MakeEntryField(kField, WS_TABSTOP | ES_MARGIN | (autoScroll ? ES_AUTOSCROLL : 0), 200, 200,
                                 std::string(120, 'n').c_str());
        Focus(ef);
        headless::Key(VK_HOME);
        Pump();
        // The caret walks right until the text scrolls.
        USHORT caret = 0;
        while (FirstChar(ef) == 0 && caret < 120) {
            headless::Key(VK_RIGHT);
            Pump();
            caret++;
        }
        ASSERT_LT(caret, 120) << "the field never scrolled";
        USHORT visible = caret - 1;  // characters that fit before the first scroll
        USHORT kept = caret - FirstChar(ef);
        if (autoScroll) {
            EXPECT_GE(kept, visible - 1) << "the caret stays at the right edge";
        } else {
            EXPECT_NEAR(kept, visible * 2 / 3, 2) << "a third of the width is kept right of the caret";
        }

        // And back: the caret walks left until the text scrolls back.
        headless::Key(VK_END);
        Pump();
        USHORT first = FirstChar(ef);
        caret = 120;
        while (FirstChar(ef) == first && caret > 0) {
            headless::Key(VK_LEFT);
            Pump();
            caret--;
        }
        ASSERT_GT(caret, 0);
        USHORT room = caret - FirstChar(ef);
        if (autoScroll) {
            EXPECT_LE(room, 1) << "the caret stays at the left edge";
        } else {
            EXPECT_NEAR(room, visible / 3, 2) << "a third of the width is kept left of the caret";
        }
        WinDestroyWindow(ef);
    }
}

}  // namespace
