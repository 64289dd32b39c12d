// The list box and the combo box: items, reads into small rooms, keyboard and mouse.
#include <algorithm>
#include <cstring>

#include "controls_fixture.h"

using namespace ctltest;

namespace {

// Checks list boxes and combo boxes through the same small helpers, since a combo box answers the
// LM_ messages too. Tests fill a control with Insert(), act on it by message, key or mouse, and
// compare selection, text and the codes the owner logged. Simulated input takes effect in Pump(),
// while sent messages act at once. Replies arrive as unsigned 16-bit values and are cast to SHORT
// wherever a negative LIT_ value may come back. Character buffers are filled with '#' before short
// reads, so a write past the given size shows up.
constexpr USHORT kList = 50, kCombo = 60;

// Gives the index at which the item landed, or a negative LIT_ error. A where below zero is not an
// index but one of the LIT_ places, such as the end or sorted order.
SHORT Insert(HWND lb, const char* text, SHORT where = LIT_END) {
    return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(lb, LM_INSERTITEM, MPFROMSHORT(where), MPFROMP(text))));
}
SHORT Count(HWND lb) {
    return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(lb, LM_QUERYITEMCOUNT, 0, 0)));
}
// LIT_FIRST asks for the first selected item; LIT_NONE comes back when there is none.
SHORT Selection(HWND lb) {
    return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(lb, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)));
}
// The size passed includes the terminator, so up to 511 characters come back whole. The buffer is
// zeroed first, so a read that writes nothing gives an empty string.
std::string ItemText(HWND lb, SHORT i) {
    char buf[512] = {};
    WinSendMsg(lb, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buf), MPFROMP(buf));
    return buf;
}
std::vector<std::string> Items(HWND lb) {
    std::vector<std::string> out;
    for (SHORT i = 0; i < Count(lb); ++i) out.push_back(ItemText(lb, i));
    return out;
}

// Longer than an entry field's default limit of 32, so it shows any cut on the way through a combo
// box.
const char* kLongItem =
    "Commercial 10                                               >>C:\\TEMPLATES\\LASERJET\\COMMERCIAL10.BIN";

}  // namespace

class ListBox : public ControlsTest {
protected:
    // y 60 and height 116 put the top edge at 176. Without LS_NOADJUSTPOS the list may come out
    // lower than asked.
    HWND MakeList(ULONG style = WS_TABSTOP) { return Make(WC_LISTBOX, "", style, 20, 60, 228, 116, kList); }
};

TEST_F(ListBox, ReadIntoASmallRoomWritesNothingPastIt) {
    HWND lb = MakeList();
    Insert(lb, kLongItem);
    char room[16];
    std::memset(room, '#', sizeof room);
    // The room starts at byte 4 and is 5 bytes long. Bytes 4 to 7 take "Comm", byte 8 the
    // terminator, and those on both sides must keep their '#'.
    SHORT copied = static_cast<SHORT>(
        SHORT1FROMMR(WinSendMsg(lb, LM_QUERYITEMTEXT, MPFROM2SHORT(0, 5), MPFROMP(room + 4))));
    EXPECT_EQ(copied, 4);
    EXPECT_EQ(std::string(room + 4), "Comm");
    for (int i : {0, 1, 2, 3, 9, 10, 15}) EXPECT_EQ(room[i], '#') << "byte " << i;
    // Items are kept whole, whatever their length.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(lb, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(0), 0)),
              std::strlen(kLongItem));
    EXPECT_EQ(ItemText(lb, 0), kLongItem);
    // A room of one holds only the terminator; a bad index gives nothing.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(lb, LM_QUERYITEMTEXT, MPFROM2SHORT(0, 1), MPFROMP(room + 4))), 0);
    EXPECT_EQ(room[4], '\0');
    // There is one item, so index 7 does not exist.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(lb, LM_QUERYITEMTEXT, MPFROM2SHORT(7, 10), MPFROMP(room + 4))), 0);
}

TEST_F(ListBox, InsertSortedAtEndAtIndexAndErrors) {
    HWND lb = MakeList();
    // Sorting ignores case: by plain character codes "c5" would come after "DL". With case ignored
    // it leads, because 5 sorts before o.
    for (const char* s : {"monarch", "DL", "Commercial 10", "c5"}) Insert(lb, s, LIT_SORTASCENDING);
    EXPECT_EQ(Items(lb), (std::vector<std::string>{"c5", "Commercial 10", "DL", "monarch"}));
    EXPECT_EQ(Insert(lb, "first", 0), 0);
    // "first" made it five items, so the end is index 5.
    EXPECT_EQ(Insert(lb, "last"), 5);
    // Nothing sorts above "zzz", so descending order puts it at the front although the list is in
    // ascending order.
    EXPECT_EQ(Insert(lb, "zzz", LIT_SORTDESCENDING), 0);
    EXPECT_EQ(static_cast<SHORT>(
                  SHORT1FROMMR(WinSendMsg(lb, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(nullptr)))),
              LIT_ERROR);
    EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(lb, LM_DELETEITEM, MPFROMSHORT(40), 0))), LIT_ERROR);
    // Seven items were in the list, as the refused insert and the refused delete changed nothing.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(lb, LM_DELETEITEM, MPFROMSHORT(0), 0)), 6);  // what is left
}

TEST_F(ListBox, SelectionDeleteAllAndSearch) {
    HWND lb = MakeList();
    for (const char* s : {"Alpha", "Beta", "Gamma", "beta two"}) Insert(lb, s);
    EXPECT_EQ(Selection(lb), LIT_NONE);
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
    EXPECT_EQ(Selection(lb), 2);
    // The four inserts before it sent no notification, so the log holds just this one code.
    EXPECT_EQ(Codes(kList), (std::vector<USHORT>{LN_SELECT}));
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));  // single selection: moves
    EXPECT_EQ(Selection(lb), 1);
    // The search for a selected item starts after the given index. Item 1 is the selected one, so
    // nothing is found behind it.
    EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(lb, LM_QUERYSELECTION, MPFROMSHORT(1), 0))),
              LIT_NONE);
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), 0);
    EXPECT_EQ(Selection(lb), LIT_NONE);
    // The low word carries the flags and the high word the item after which the search starts.
    auto search = [lb](USHORT flags, SHORT start, const char* s) {
        return static_cast<SHORT>(
            SHORT1FROMMR(WinSendMsg(lb, LM_SEARCHSTRING, MPFROM2SHORT(flags, start), MPFROMP(s))));
    };
    EXPECT_EQ(search(LSS_PREFIX, LIT_FIRST, "BET"), 1);
    EXPECT_EQ(search(LSS_PREFIX, 1, "bet"), 3);  // after the start item
    // Case now counts, so "Beta" at 1 is passed over for "beta two" at 3.
    EXPECT_EQ(search(LSS_PREFIX | LSS_CASESENSITIVE, LIT_FIRST, "beta"), 3);
    EXPECT_EQ(search(LSS_SUBSTRING, LIT_FIRST, "mm"), 2);
    // With no flags the whole text has to match, still without regard to case. That is why "Gam"
    // finds nothing below.
    EXPECT_EQ(search(0, LIT_FIRST, "gamma"), 2);
    EXPECT_EQ(search(0, LIT_FIRST, "Gam"), LIT_NONE);
    WinSendMsg(lb, LM_SETITEMHANDLE, MPFROMSHORT(2), MPFROMLONG(0xBEEF));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(lb, LM_QUERYITEMHANDLE, MPFROMSHORT(2), 0)), 0xBEEFu);
    // An item is selected again so that LM_DELETEALL has a selection to clear.
    WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(lb, LM_DELETEALL, 0, 0)));
    EXPECT_EQ(Count(lb), 0);
    EXPECT_EQ(Selection(lb), LIT_NONE);
    EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(lb, LM_QUERYTOPINDEX, 0, 0))), LIT_NONE);
}

TEST_F(ListBox, KeyboardMovesTheSelectionAndSearchesFirstLetters) {
    HWND lb = MakeList();
    for (const char* s : {"Commercial 10", "DL", "Commercial 9", "C5", "Monarch", "Custom"}) Insert(lb, s);
    Focus(lb);
    headless::Key(VK_DOWN);
    Pump();
    EXPECT_EQ(Selection(lb), 0);  // the first arrow selects the cursor's item
    // The first Down turned the cursor at 0 into a selection; these two move it on to 2.
    headless::Key(VK_DOWN);
    headless::Key(VK_DOWN);
    Pump();
    EXPECT_EQ(Selection(lb), 2);
    headless::Key(VK_END);
    Pump();
    EXPECT_EQ(Selection(lb), 5);
    headless::Key(VK_HOME);
    headless::Key(VK_UP);  // stays at the top
    Pump();
    EXPECT_EQ(Selection(lb), 0);
    // First letters cycle through the items that start with them.
    std::vector<SHORT> seen;
    // The items with a C are 0, 2, 3 and 5. From 0 the search goes to 2, 3 and 5, wraps to 0 and
    // reaches 2 again.
    for (int i = 0; i < 5; ++i) {
        headless::Char('c');
        Pump();
        seen.push_back(Selection(lb));
    }
    EXPECT_EQ(seen, (std::vector<SHORT>{2, 3, 5, 0, 2}));
    headless::Char('M');
    Pump();
    EXPECT_EQ(Selection(lb), 4);
    // Enter tells LN_ENTER and goes on to the owner; Tab and Esc go to the owner.
    ClearLog();
    // Presses without releases, so the owner should log three WM_CHAR messages, not six.
    headless::KeyDown(VK_NEWLINE);
    headless::KeyDown(VK_TAB);
    headless::KeyDown(VK_ESC);
    Pump();
    EXPECT_EQ(Codes(kList), (std::vector<USHORT>{LN_ENTER}));
    EXPECT_EQ(Only(WM_CHAR).size(), 3u);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(lb, WM_QUERYDLGCODE, 0, 0)), 0u);
}

TEST_F(ListBox, MouseSelectsAndDoubleClickEnters) {
    HWND lb = MakeList();
    for (const char* s : {"One", "Two", "Three"}) Insert(lb, s);
    RECTL rc;
    WinQueryWindowRect(lb, &rc);
    // Window coordinates count upwards from the bottom, so the first row lies just under yTop.
    headless::Click(lb, 30, rc.yTop - 4);  // in the first row
    Pump();
    EXPECT_EQ(Selection(lb), 0);
    EXPECT_EQ(Focused(), lb);
    // 22 further down is in the second row.
    headless::Click(lb, 30, rc.yTop - 4 - 22);
    Pump();
    SHORT second = Selection(lb);
    EXPECT_EQ(second, 1);
    ClearLog();
    // The selection stands on the second row, so the double click has to move it back as well as
    // send LN_ENTER.
    headless::DoubleClick(lb, 30, rc.yTop - 4);
    Pump();
    EXPECT_EQ(Selection(lb), 0);
    std::vector<USHORT> codes = Codes(kList);
    EXPECT_NE(std::find(codes.begin(), codes.end(), LN_ENTER), codes.end());
    // A click below the last item selects nothing new.
    headless::Click(lb, 30, rc.yBottom + 6);
    Pump();
    EXPECT_EQ(Selection(lb), 0);
}

TEST_F(ListBox, IsAWholeNumberOfItemsHighUnderItsTopEdge) {
    HWND lb = MakeList();
    // LS_NOADJUSTPOS makes this the counterpart that must keep its 116, whatever the row height.
    // Its own id keeps its notifications apart from those of lb.
    HWND exact = Make(WC_LISTBOX, "", LS_NOADJUSTPOS, 260, 60, 200, 116, kList + 1);
    SWP swp;
    WinQueryWindowPos(lb, &swp);
    // Rounding the height down moves the bottom edge up; the top stays at 60 + 116.
    EXPECT_EQ(swp.y + swp.cy, 176);
    EXPECT_LE(swp.cy, 116);
    LONG rows = 0;
    for (int i = 0; i < 40; ++i) Insert(lb, "row");
    WinSendMsg(lb, LM_SETTOPINDEX, MPFROMSHORT(39), 0);  // as far down as it goes
    // The list does not scroll past a full last page, so asking for 39 stops earlier and the items
    // from the top index on are the visible rows.
    rows = 40 - static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(lb, LM_QUERYTOPINDEX, 0, 0)));
    ASSERT_GT(rows, 0);
    // 4 of the height belong to no row. With 5 rows a cy of 104 would pass, as 100 divides evenly,
    // and 106 would not.
    EXPECT_EQ((swp.cy - 4) % rows, 0) << "cy " << swp.cy << " rows " << rows;
    WinQueryWindowPos(exact, &swp);
    EXPECT_EQ(swp.cy, 116);
}

TEST_F(ListBox, ScrollsToShowTheCursorAndSideways) {
    HWND lb = MakeList(WS_TABSTOP | LS_HORZSCROLL);
    for (int i = 0; i < 30; ++i)
        Insert(lb, (std::string("Item ") + std::to_string(i) + " " + kLongItem).c_str());
    Focus(lb);
    headless::Key(VK_END);
    Pump();
    SHORT top = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(lb, LM_QUERYTOPINDEX, 0, 0)));
    // The cursor is on item 29, so a top above 20 means that it is in view with at most nine rows
    // showing.
    EXPECT_GT(top, 20);
    std::vector<USHORT> codes = Codes(kList);
    EXPECT_NE(std::find(codes.begin(), codes.end(), LN_SCROLL), codes.end());
    WinSendMsg(lb, LM_SETTOPINDEX, MPFROMSHORT(0), 0);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(lb, LM_QUERYTOPINDEX, 0, 0)), 0);
}

class ComboBox : public ControlsTest {
protected:
    // A drop-down list as the main window has it: the template height includes the list.
    HWND MakeCombo() {
        // The rectangle reaches from y 110 to 260, with the room for the dropped list included.
        HWND cb = Make(WC_COMBOBOX, "", WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST | CBS_COMPATIBLE, 24, 110,
                       216, 150, kCombo);
        for (const char* s : {"Commercial 10", "DL", "C5", "Monarch"}) Insert(cb, s);
        return cb;
    }
    static bool Showing(HWND cb) { return LONGFROMMR(WinSendMsg(cb, CBM_ISLISTSHOWING, 0, 0)) != 0; }
    // The popup list of a combo box: the visible top-level window it owns.
    static HWND PopupList(HWND cb) {
        // Goes through the desktop's children and keeps the last one owned by cb, or NULLHANDLE if
        // there is none. Visibility is not looked at here, so callers who care ask
        // WinIsWindowVisible themselves.
        HWND found = NULLHANDLE;
        HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
        for (HWND w; (w = WinGetNextWindow(e));) {
            if (WinQueryWindow(w, QW_OWNER) == cb) found = w;
        }
        // The enumeration handle stays in use until it is ended, so the loop runs to its end
        // instead of returning at the first match.
        WinEndEnumWindows(e);
        return found;
    }
};

TEST_F(ComboBox, ClosedItIsTheFieldsHeightAtTheTopOfItsRectangle) {
    HWND cb = MakeCombo();
    SWP swp;
    WinQueryWindowPos(cb, &swp);
    EXPECT_LT(swp.cy, 40);
    EXPECT_GT(swp.cy, 16);
    // The closed control keeps the top edge of its rectangle, 110 + 150, and gives up the height
    // below.
    EXPECT_EQ(swp.y + swp.cy, 260);
    EXPECT_EQ(swp.cx, 216);
    EXPECT_FALSE(Showing(cb));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(cb, WM_QUERYDLGCODE, 0, 0)), ULONG(DLGC_ENTRYFIELD));
}

TEST_F(ComboBox, SelectionShowsInTheFieldAndSmallRoomsAreKept) {
    HWND cb = MakeCombo();
    EXPECT_EQ(Text(cb), "");
    WinSendMsg(cb, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    EXPECT_EQ(Text(cb), "DL");
    // One selection sends both codes, the change of the field before the choice in the list.
    EXPECT_EQ(Codes(kCombo), (std::vector<USHORT>{CBN_EFCHANGE, CBN_LBSELECT}));
    Insert(cb, kLongItem, 0);
    WinSendMsg(cb, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    EXPECT_EQ(Text(cb), kLongItem);  // longer than a field's default limit, shown whole
    char room[12];
    std::memset(room, '#', sizeof room);
    // The combo box has to pass on the size with the request: 4 characters and a terminator, then
    // untouched filler.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(cb, LM_QUERYITEMTEXT, MPFROM2SHORT(0, 5), MPFROMP(room))), 4);
    EXPECT_STREQ(room, "Comm");
    EXPECT_EQ(room[5], '#');
    EXPECT_EQ(Selection(cb), 0);
}

namespace {
int fieldMessages = 0;
// The procedure that was in place before the subclassing. CountingFieldProc calls through it, so
// it must be set before the field gets another message.
PFNWP fieldProc = nullptr;
// Counts a message and hands it on unchanged, so the field behaves as before while it is watched.
MRESULT EXPENTRY CountingFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ++fieldMessages;
    return fieldProc(hwnd, msg, mp1, mp2);
}
}  // namespace

// Filling the list (the settings file may hold thousands of envelope types)
// never reaches the field: an insert changes neither the selection nor its text.
TEST_F(ComboBox, InsertingItemsLeavesTheFieldAlone) {
    HWND cb = MakeCombo();
    WinSendMsg(cb, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    // The combo box's topmost child is its entry field.
    HWND field = WinQueryWindow(cb, QW_TOP);
    // Reset after the selection was made, because that one does reach the field.
    fieldMessages = 0;
    fieldProc = WinSubclassWindow(field, CountingFieldProc);
    for (int i = 0; i < 100; ++i) {
        Insert(cb, "Before", 0);
        Insert(cb, "After");
    }
    // With the old procedure back, the reads below no longer pass through the counter.
    WinSubclassWindow(field, fieldProc);
    EXPECT_EQ(fieldMessages, 0);
    EXPECT_EQ(Text(cb), "DL");
    // Each of the 100 inserts at the front pushes "DL" one place down, from 1 to 101; those at the
    // end do not move it.
    EXPECT_EQ(Selection(cb), 101);
    EXPECT_EQ(ItemText(cb, Selection(cb)), "DL");
}

TEST_F(ComboBox, ALongSelectedItemShowsItsBeginningAlsoHighlighted) {
    HWND cb = MakeCombo();
    Insert(cb, kLongItem, 0);
    WinSendMsg(cb, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    WinSendMsg(cb, CBM_HILITE, MPFROMSHORT(TRUE), 0);
    HWND field = WinQueryWindow(cb, QW_TOP);
    // The highlight runs to the end of a text wider than the field, yet the view must not scroll
    // there.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(field, EM_QUERYFIRSTCHAR, 0, 0)), 0);
    MRESULT sel = WinSendMsg(field, EM_QUERYSEL, 0, 0);
    EXPECT_EQ(SHORT1FROMMR(sel), 0);
    EXPECT_EQ(SHORT2FROMMR(sel), std::strlen(kLongItem));
}

TEST_F(ComboBox, EmClearReachesItsFieldAndDeletingTheSelectionEmptiesIt) {
    HWND cb = MakeCombo();
    WinSendMsg(cb, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    WinSendMsg(cb, CBM_HILITE, MPFROMSHORT(TRUE), 0);
    // Sent to the combo box, not to its field, so this also shows that EM_ messages are passed on.
    // "Commercial 10" has 13 characters.
    EXPECT_EQ(SHORT2FROMMR(WinSendMsg(cb, EM_QUERYSEL, 0, 0)), 13);  // the whole text is highlighted
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(cb, EM_CLEAR, 0, 0)));
    EXPECT_EQ(Text(cb), "");
    EXPECT_EQ(Selection(cb), 0);  // the list is not touched
    // Deleting every item leaves an empty field and no selection.
    WinSendMsg(cb, LM_SELECTITEM, MPFROMSHORT(3), MPFROMSHORT(TRUE));
    EXPECT_EQ(Text(cb), "Monarch");
    // This deletes the selected item, which is why the field must lose its text.
    WinSendMsg(cb, LM_DELETEITEM, MPFROMSHORT(3), 0);
    EXPECT_EQ(Text(cb), "");
    WinSendMsg(cb, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    EXPECT_EQ(Text(cb), "Commercial 10");
    WinSendMsg(cb, LM_DELETEALL, 0, 0);
    EXPECT_EQ(Text(cb), "");
    EXPECT_EQ(Selection(cb), LIT_NONE);
}

TEST_F(ComboBox, KeyboardDropsChoosesAndEscRestores) {
    HWND cb = MakeCombo();
    WinSendMsg(cb, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    Focus(cb);
    // Closed: Down changes the selection at once.
    ClearLog();
    headless::Key(VK_DOWN);
    Pump();
    EXPECT_EQ(Selection(cb), 1);
    EXPECT_EQ(Text(cb), "DL");
    std::vector<USHORT> codes = Codes(kCombo);
    EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_LBSELECT), codes.end());
    // Alt+Down drops; arrows move; Enter chooses and closes.
    headless::Key(VK_DOWN, KC_ALT);
    Pump();
    EXPECT_TRUE(Showing(cb));
    EXPECT_TRUE(WinIsWindowVisible(PopupList(cb)));
    // The field follows the arrow at once, before Enter confirms anything.
    headless::Key(VK_DOWN);
    Pump();
    EXPECT_EQ(Text(cb), "C5");
    headless::Key(VK_NEWLINE);
    Pump();
    EXPECT_FALSE(Showing(cb));
    EXPECT_FALSE(WinIsWindowVisible(PopupList(cb)));
    EXPECT_EQ(Selection(cb), 2);
    // The popup is a window of its own, but the focus was on the combo box and must still be
    // there.
    EXPECT_EQ(Focused(), cb);
    // F4 drops; Esc closes and restores the selection it had.
    headless::Key(VK_F4);
    // Moves from 2 to 3 in the open list, which gives Esc something to undo.
    headless::Key(VK_DOWN);
    Pump();
    EXPECT_EQ(Selection(cb), 3);
    headless::Key(VK_ESC);
    Pump();
    EXPECT_FALSE(Showing(cb));
    EXPECT_EQ(Selection(cb), 2);
    EXPECT_EQ(Text(cb), "C5");
    // A first letter selects, keys it does not use go to the owner.
    headless::Char('m');
    Pump();
    EXPECT_EQ(Text(cb), "Monarch");
    ClearLog();
    headless::KeyDown(VK_TAB);
    Pump();
    EXPECT_EQ(Only(WM_CHAR).size(), 1u);
}

TEST_F(ComboBox, MouseDropsChoosesAndAPressElsewhereCloses) {
    HWND cb = MakeCombo();
    // Stands clear of the combo box and has its own id, so a press that got through to it would be
    // logged as WM_COMMAND.
    HWND other = Make(WC_BUTTON, "Other", WS_TABSTOP | BS_PUSHBUTTON, 300, 20, 100, 30, 70);
    headless::ClickCentre(cb);
    Pump();
    EXPECT_TRUE(Showing(cb));
    EXPECT_EQ(Focused(), cb);
    HWND list = PopupList(cb);
    ASSERT_TRUE(list);
    // The popup is a top-level window, but opening it must not take the activation from the owner.
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner);
    RECTL rc;
    WinQueryWindowRect(list, &rc);
    // The third row of the list.
    headless::Click(list, 40, rc.yTop - 4 - 2 * 20 - 8);
    Pump();
    EXPECT_FALSE(Showing(cb));
    SHORT chosen = Selection(cb);
    // Any row below the first will do, so the test does not hang on the exact row height. The
    // field must show whichever one was hit.
    EXPECT_GE(chosen, 1);
    EXPECT_EQ(Text(cb), ItemText(cb, chosen));
    std::vector<USHORT> codes = Codes(kCombo);
    EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_ENTER), codes.end());
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner);
    // Dropped again, a press elsewhere closes it without a choice and without reaching that window.
    headless::ClickCentre(cb);
    Pump();
    EXPECT_TRUE(Showing(cb));
    ClearLog();
    headless::ClickCentre(other);
    Pump();
    EXPECT_FALSE(Showing(cb));
    EXPECT_EQ(Selection(cb), chosen);
    // The press that closes the list is used up by that; passed on, it would have pushed the
    // button.
    EXPECT_TRUE(Only(WM_COMMAND).empty());
}

TEST_F(ComboBox, HostFocusOnThePopupListKeepsItOpenAndTheFocusOnTheComboBox) {
    HWND cb = MakeCombo();
    Focus(cb);
    WinSendMsg(cb, CBM_SHOWLIST, MPFROMSHORT(TRUE), 0);
    ASSERT_TRUE(Showing(cb));
    // The popup must hand the focus back instead of taking this for a move to another window,
    // which would close it.
    WinSetFocus(HWND_DESKTOP, PopupList(cb));  // as a window manager focusing the new window
    Pump();
    EXPECT_TRUE(Showing(cb));
    EXPECT_EQ(Focused(), cb);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner);
    // Another window taking the focus closes the list.
    HWND other = Make(WC_BUTTON, "Other", WS_TABSTOP | BS_PUSHBUTTON, 300, 20, 100, 30, 70);
    // The list closes as part of the focus change, so no Pump() is needed before the check.
    Focus(other);
    EXPECT_FALSE(Showing(cb));
}

TEST_F(ComboBox, DropDownIsEditableAndTheListReplacesItsText) {
    HWND cb = Make(WC_COMBOBOX, "", WS_TABSTOP | CBS_DROPDOWN, 24, 110, 216, 150, kCombo);
    for (const char* s : {"Commercial 10", "DL"}) Insert(cb, s);
    Focus(cb);
    // Unlike CBS_DROPDOWNLIST, where the combo box itself holds the focus, this style passes it to
    // the child that takes the typing.
    EXPECT_NE(Focused(), cb);  // its field has the focus
    EXPECT_EQ(WinQueryWindow(Focused(), QW_PARENT), cb);
    ClearLog();
    headless::Type("Own size");
    Pump();
    EXPECT_EQ(Text(cb), "Own size");
    std::vector<USHORT> codes = Codes(kCombo);
    EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_EFCHANGE), codes.end());
    // "Own size" is not in the list and nothing is selected, so Down starts at the first item.
    headless::Key(VK_DOWN);
    Pump();
    EXPECT_EQ(Text(cb), "Commercial 10");
    // "Commercial " with its blank is 11 characters, which leaves "10".
    WinSendMsg(cb, EM_SETSEL, MPFROM2SHORT(0, 11), 0);
    WinSendMsg(cb, EM_CLEAR, 0, 0);
    EXPECT_EQ(Text(cb), "10");
}

// Keys in a list of 40 items, each case from a selection and a top item: the
// selection, the top item and the notifications after one key.
TEST_F(ListBox, KeyTable) {
    struct Case {
        const char* name;
        // A top of -1 leaves the list where selecting the item has scrolled it.
        SHORT selected, top;
        unsigned vk;
        SHORT selectedAfter;  // -2: an item further down the first page
        SHORT topAfter;       // -1: only that the selection is in view
        std::vector<USHORT> notes;
    };
    const Case cases[] = {
        {"Down", 3, 0, VK_DOWN, 4, 0, {LN_SELECT}},
        {"Up at the top stays", 0, 0, VK_UP, 0, 0, {}},
        {"Down at the end stays", 39, -1, VK_DOWN, 39, -1, {}},
        {"Home", 20, -1, VK_HOME, 0, 0, {LN_SELECT, LN_SCROLL}},
        {"End", 3, 0, VK_END, 39, -1, {LN_SELECT, LN_SCROLL}},
        {"Home at the top", 0, 0, VK_HOME, 0, 0, {}},
        {"End at the end", 39, -1, VK_END, 39, -1, {}},
        {"Page down goes to the page's last item", 0, 0, VK_PAGEDOWN, -2, 0, {LN_SELECT}},
    };
    HWND lb = MakeList();
    for (int i = 0; i < 40; ++i) Insert(lb, ("Item " + std::to_string(i)).c_str());
    Focus(lb);
    Pump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Selected before the top is set, since selecting can scroll. The list is shared by all
        // the cases, so each one sets up its own start.
        WinSendMsg(lb, LM_SELECTITEM, MPFROMSHORT(c.selected), MPFROMSHORT(TRUE));
        if (c.top >= 0) WinSendMsg(lb, LM_SETTOPINDEX, MPFROMSHORT(c.top), 0);
        Pump();
        // Setting up sends notifications of its own; they must go before the key is pressed.
        ClearLog();
        headless::Key(c.vk);
        Pump();
        SHORT selected = Selection(lb);
        SHORT top = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(lb, LM_QUERYTOPINDEX, 0, 0)));
        if (c.selectedAfter >= 0) {
            EXPECT_EQ(selected, c.selectedAfter);
        } else {
            // Together with the next check this allows items 3 to 9, so the exact page size stays
            // open.
            EXPECT_GT(selected, 2) << "a page holds several items";
            EXPECT_LT(selected, 10);
        }
        if (c.topAfter >= 0) {
            EXPECT_EQ(top, c.topAfter);
        }
        EXPECT_LE(top, selected) << "the selection is in view";
        // With the check above, the selection lies between top and top + 9.
        EXPECT_LT(selected - top, 10) << "the selection is in view (the list shows fewer than ten)";
        std::vector<USHORT> codes = Codes(kList);
        std::vector<USHORT> notes;
        // Other codes are left out, and sorting and removing repeats makes this a comparison of
        // sets: LN_SCROLL sent twice around one LN_SELECT equals the pair in the table.
        for (USHORT code : codes)
            if (code == LN_SELECT || code == LN_SCROLL) notes.push_back(code);
        std::sort(notes.begin(), notes.end());
        notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
        // The case is const, so a copy is sorted to match the order of notes.
        std::vector<USHORT> want = c.notes;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(notes, want);
    }
}
