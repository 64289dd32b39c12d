// The list box (WC_LISTBOX): a scrolled list of text items, single or multiple selection.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "controls/stdctl.h"
#include "gpi/gpi_internal.h"
#include "gpi/look.h"

namespace pm::controls {

namespace {

// Implements the list box window procedure and the per-window state behind it. ListBoxWndProc
// fetches the ListBox from the window's pointer and hands the message to a handler, and the LM_
// messages go on to ListBox_Message. Handlers for mouse, keys and scrolling funnel into SetTop,
// SetXOffset, SelectOnly, SetSelected and MoveCursorTo, which clamp or compare, repaint and notify
// the owner. A notification may destroy the window, so these helpers return false once the ListBox
// is gone, and a caller must then leave without touching it. Measurements (row height, character
// advances, widest item) are cached and have to be dropped when the font or the items change.
constexpr LONG kBorder = 2;
constexpr LONG kItemPadding = 3;  // added to the font's height
constexpr LONG kHorzLine = 8;     // pixels scrolled sideways by an arrow
constexpr USHORT kVertScrollId = 1;
constexpr USHORT kHorzScrollId = 2;

// One row of the list. The selected flag travels with the item when others are inserted or
// deleted, and painting reads it in both selection modes.
struct Item {
    std::string text;
    // A value kept for the program: it is only stored by LM_SETITEMHANDLE and given back by
    // LM_QUERYITEMHANDLE, and 0 until set.
    uintptr_t handle = 0;
    bool selected = false;
};

// State of one list box, allocated in ListBox_Create and freed in ListBox_Destroy. In single
// selection, selection and the items' selected flags describe the same thing and must change
// together, as SelectOnly does. An empty list keeps cursor and top at 0, so test the cursor with
// Valid before using it as an index.
struct ListBox {
    HWND hwnd = NULLHANDLE;
    std::vector<Item> items;
    LONG top = 0;                    // first visible item
    LONG cursor = 0;                 // the item with the keyboard cursor
    LONG selection = -1;             // single selection: the selected item, -1 for none
    LONG xOffset = 0;                // pixels scrolled sideways
    LONG itemHeight = 0;             // 0: from the font
    LONG fontItemHeight = 0;         // the font's, measured once (0: not yet, or the font changed)
    LONG maxWidth = -1;              // widest item, -1 when stale
    // Borrowed from the gpi layer: it is set back to nullptr on a font change and not freed here.
    const LONG* advances = nullptr;  // of the list's font, taken when first measured
    HWND vscroll = NULLHANDLE, hscroll = NULLHANDLE;
    // True between a press that selected an item in a single-selection list and the release or
    // loss of focus; pointer moves drag the selection meanwhile.
    bool tracking = false;
    bool scrollBarsStale = false;  // items were added since the scroll bars were last set
};

// What a key does in a list box.
enum class Move { None, Up, Down, PageUp, PageDown, Home, End };
struct KeyMove {
    USHORT vk;
    Move move;
};
const KeyMove kKeyMoves[] = {{VK_UP, Move::Up},         {VK_DOWN, Move::Down},
                             {VK_PAGEUP, Move::PageUp}, {VK_PAGEDOWN, Move::PageDown},
                             {VK_HOME, Move::Home},     {VK_END, Move::End}};

// Null before WM_CREATE has stored the pointer and after ListBox_Destroy has cleared it.
ListBox* Get(HWND hwnd) {
    return static_cast<ListBox*>(WinQueryWindowPtr(hwnd, 0));
}
// Tells whether lb still belongs to hwnd without dereferencing lb, which may already be freed. The
// caller must therefore have copied hwnd out of lb before the call that could destroy the window.
bool Alive(ListBox* lb, HWND hwnd) {
    return WinIsWindow(NULLHANDLE, hwnd) && Get(hwnd) == lb;
}
ULONG Style(const ListBox* lb) {
    return WindowStyle(lb->hwnd);
}
// Extended selection is handled just like multiple selection: both toggle items one by one.
bool Multiple(const ListBox* lb) {
    return Style(lb) & (LS_MULTIPLESEL | LS_EXTENDEDSEL);
}
// Item indexes travel as 16 bits: 0 to 65531 are items, and the top four
// values are the LIT_ codes (-4 to -1), so a list holds at most 65532.
constexpr LONG kMaxItems = 0x10000 + LIT_CURSOR;
// Turns the 16 bits of a message parameter into an index or a negative LIT_ code: 40000 stays
// 40000 instead of going negative, while 65535 becomes -1.
LONG ItemIndex(USHORT raw) {
    return raw >= kMaxItems ? static_cast<SHORT>(raw) : static_cast<LONG>(raw);
}
LONG Count(const ListBox* lb) {
    return static_cast<LONG>(lb->items.size());
}
// Rejects the negative LIT_ codes as well as indexes past the end, so handlers must deal with the
// codes they accept before calling it.
bool Valid(const ListBox* lb, LONG i) {
    return i >= 0 && i < Count(lb);
}
void Invalidate(const ListBox* lb) {
    WinInvalidateRect(lb->hwnd, nullptr, TRUE);
}

// Sends a notification and reports whether the list box survived it. The owner may destroy the
// window while handling it, so after false no member of lb may be read.
bool Notify(ListBox* lb, USHORT code) {
    HWND hwnd = lb->hwnd;
    NotifyOwner(hwnd, code);
    return Alive(lb, hwnd);
}

// Row height in pixels, at least 1 because others divide by it. A height set with LM_SETITEMHEIGHT
// wins over the font's. The starting extents of 13 and 4 would give 13 + 4 + 3 = 20 if FontExtents
// left them as they are.
LONG ItemHeight(const ListBox* lb) {
    if (lb->itemHeight > 0) return lb->itemHeight;
    if (lb->fontItemHeight > 0) return lb->fontItemHeight;
    HPS hps = WinGetPS(lb->hwnd);
    LONG ascent = 13, descent = 4;
    gpi::FontExtents(hps, &ascent, &descent);
    if (hps) WinReleasePS(hps);
    // Asked for several times per item inserted: measured once per font.
    const_cast<ListBox*>(lb)->fontItemHeight = std::max<LONG>(ascent + descent + kItemPadding, 1);
    return lb->fontItemHeight;
}

RECTL Inner(const ListBox* lb) {
    RECTL rcl;
    WinQueryWindowRect(lb->hwnd, &rcl);
    WinInflateRect(NULLHANDLE, &rcl, -kBorder, -kBorder);
    return rcl;
}

// The items' area: inside the border, left of the vertical and above the horizontal scroll bar.
RECTL ItemArea(const ListBox* lb) {
    RECTL rcl = Inner(lb);
    if (lb->vscroll) rcl.xRight -= look::ScrollBarWidth();
    if (lb->hscroll) rcl.yBottom += look::ScrollBarWidth();
    // In a window smaller than its border and scroll bars the edges would cross; an empty area is
    // returned instead of one with a negative size.
    rcl.xRight = std::max(rcl.xRight, rcl.xLeft);
    rcl.yTop = std::max(rcl.yTop, rcl.yBottom);
    return rcl;
}

// Counts whole rows only: an area 105 high with rows of 20 gives 5, and the 5 pixels left over
// show part of a sixth. The result is at least 1, even for an empty area.
LONG VisibleRows(const ListBox* lb) {
    RECTL area = ItemArea(lb);
    return std::max<LONG>((area.yTop - area.yBottom) / ItemHeight(lb), 1);
}

// The largest top that still fills the window: 10 items in 6 visible rows give 4. It is 0 when the
// items all fit.
LONG MaxTop(const ListBox* lb) {
    return std::max<LONG>(Count(lb) - VisibleRows(lb), 0);
}

// The sideways scroll range only needs the widest item, and a list may hold
// tens of thousands: an item's width is the sum of its characters' advances,
// which leaves out kerning and so errs, by a few pixels at most, on the wide side.
LONG ItemWidth(ListBox* lb, const Item& item) {
    // The advances are fetched once per font; WM_PRESPARAMCHANGED clears the pointer so that the
    // next measurement fetches them anew.
    if (!lb->advances) {
        HPS hps = WinGetPS(lb->hwnd);
        lb->advances = gpi::CharAdvances(hps);
        if (hps) WinReleasePS(hps);
    }
    LONG width = 2 * kItemPadding;
    // The cast matters: a char above 127 may be negative and would index before the table.
    for (char c : item.text) width += lb->advances[static_cast<unsigned char>(c)];
    return width;
}

// Measures the whole list only when the cached width is stale (-1). Padding on both sides is the
// minimum, so an empty list still has a width of 6 and a fresh value is never negative.
LONG MaxWidth(ListBox* lb) {
    if (lb->maxWidth >= 0) return lb->maxWidth;
    LONG widest = 2 * kItemPadding;
    for (const Item& item : lb->items) widest = std::max(widest, ItemWidth(lb, item));
    lb->maxWidth = widest;
    return lb->maxWidth;
}

// A new item widens the list at most: the widest is known without measuring every item again.
void WidenFor(ListBox* lb, const Item& item) {
    // A stale width stays stale: recording only this item's width would hide wider items that have
    // not been measured.
    if (lb->maxWidth < 0) return;
    lb->maxWidth = std::max(lb->maxWidth, ItemWidth(lb, item));
}

// How far the list can scroll sideways: a widest item of 300 pixels in an area of 200 gives 100,
// and 0 when everything fits.
LONG MaxXOffset(ListBox* lb) {
    RECTL area = ItemArea(lb);
    return std::max<LONG>(MaxWidth(lb) - (area.xRight - area.xLeft), 0);
}

// Brings the scroll bars in line with the items and the window size. It also pulls top and xOffset
// back into range, without sending LN_SCROLL, so it must run after whatever shrinks the list or
// enlarges the window.
void UpdateScrollBars(ListBox* lb) {
    lb->top = std::clamp<LONG>(lb->top, 0, MaxTop(lb));
    if (lb->vscroll) {
        WinSendMsg(lb->vscroll, SBM_SETSCROLLBAR, MPFROMSHORT(lb->top), MPFROM2SHORT(0, MaxTop(lb)));
        WinSendMsg(lb->vscroll, SBM_SETTHUMBSIZE, MPFROM2SHORT(VisibleRows(lb), Count(lb)), 0);
        // A bar with nothing to scroll is disabled but keeps its place, so the items' area does
        // not change width as items come and go.
        WinEnableWindow(lb->vscroll, MaxTop(lb) > 0);
    }
    if (lb->hscroll) {
        LONG maxX = MaxXOffset(lb);
        lb->xOffset = std::clamp<LONG>(lb->xOffset, 0, maxX);
        RECTL area = ItemArea(lb);
        // Pixel widths can exceed what a signed 16-bit message parameter holds, so the range and
        // thumb sizes are capped at 32767.
        WinSendMsg(lb->hscroll, SBM_SETSCROLLBAR, MPFROMSHORT(lb->xOffset),
                   MPFROM2SHORT(0, std::min<LONG>(maxX, 32767)));
        WinSendMsg(lb->hscroll, SBM_SETTHUMBSIZE,
                   MPFROM2SHORT(std::min<LONG>(area.xRight - area.xLeft, 32767),
                                std::min<LONG>(MaxWidth(lb), 32767)),
                   0);
        WinEnableWindow(lb->hscroll, maxX > 0);
    }
}

// After a change of items; added: the one item inserted, whose width is all that can change the widest.
void ItemsChanged(ListBox* lb, const Item* added = nullptr) {
    if (added) {
        WidenFor(lb, *added);
    } else {
        // Any other change may have removed or altered the widest item, so the width is measured
        // again when next needed.
        lb->maxWidth = -1;
    }
    // Keeps the cursor on an existing item after deletions; an empty list gets 0 rather than -1.
    lb->cursor = std::clamp<LONG>(lb->cursor, 0, std::max<LONG>(Count(lb) - 1, 0));
    // A list being filled (a combo box's, a dialog's as it is shown) sets its
    // scroll bars once, when it is next shown or painted: an insertion moves
    // no top.
    if (added) {
        lb->scrollBarsStale = true;
        // A visible list is repainted, and ListBox_Paint refreshes the scroll bars first; a hidden
        // one is caught up by WM_SHOW.
        if (WinIsWindowVisible(lb->hwnd)) Invalidate(lb);
        return;
    }
    UpdateScrollBars(lb);
    lb->scrollBarsStale = false;
    Invalidate(lb);
}

void RefreshScrollBars(ListBox* lb) {
    if (!lb->scrollBarsStale) return;
    lb->scrollBarsStale = false;
    UpdateScrollBars(lb);
}

// Scrolls to a first visible item, clamped to 0 through MaxTop. When nothing moves there is no
// repaint and no LN_SCROLL. Returns false only if the owner destroyed the list box during
// LN_SCROLL.
bool SetTop(ListBox* lb, LONG top) {
    top = std::clamp<LONG>(top, 0, MaxTop(lb));
    if (top == lb->top) return true;
    lb->top = top;
    if (lb->vscroll) WinSendMsg(lb->vscroll, SBM_SETPOS, MPFROMSHORT(top), 0);
    Invalidate(lb);
    return Notify(lb, LN_SCROLL);
}

bool SetXOffset(ListBox* lb, LONG x) {
    x = std::clamp<LONG>(x, 0, MaxXOffset(lb));
    if (x == lb->xOffset) return true;
    lb->xOffset = x;
    if (lb->hscroll) WinSendMsg(lb->hscroll, SBM_SETPOS, MPFROMSHORT(x), 0);
    Invalidate(lb);
    return Notify(lb, LN_SCROLL);
}

// Scrolls as little as possible. With top 5 and 6 visible rows, items 5 to 10 show; asking for 12
// sets top to 12 - 6 + 1 = 7, which makes it the last whole row. Returns false if the list box did
// not survive the scrolling.
bool EnsureVisible(ListBox* lb, LONG index) {
    if (index < lb->top) return SetTop(lb, index);
    if (index >= lb->top + VisibleRows(lb)) return SetTop(lb, index - VisibleRows(lb) + 1);
    return true;
}

// Window coordinates grow upwards, so later rows lie lower: with the area's top at 100 and rows of
// 20, the row after top spans 60 to 80. The result is not clipped to the area.
RECTL RowRect(const ListBox* lb, LONG index) {
    RECTL area = ItemArea(lb);
    LONG ih = ItemHeight(lb);
    LONG yTop = area.yTop - (index - lb->top) * ih;
    return {area.xLeft, yTop - ih, area.xRight, yTop};
}

// The item at a height of the window: top - 1 above the items, past the last visible row below them.
LONG ItemAtY(const ListBox* lb, LONG y) {
    RECTL area = ItemArea(lb);
    if (y >= area.yTop) return lb->top - 1;
    if (y < area.yBottom) return lb->top + VisibleRows(lb);
    return lb->top + (area.yTop - 1 - y) / ItemHeight(lb);
}

// Deselects every item of a multiple-selection list but index.
bool SelectOnlyOfMany(ListBox* lb, LONG index) {
    bool changed = false;
    for (LONG i = 0; i < Count(lb); ++i) {
        bool want = i == index;
        if (lb->items[i].selected != want) {
            lb->items[i].selected = want;
            changed = true;
        }
    }
    return changed;
}

// Single selection: index becomes the only selected item (-1: none). Sends LN_SELECT on a change.
bool SelectOnly(ListBox* lb, LONG index) {
    bool changed;
    if (Multiple(lb)) {
        changed = SelectOnlyOfMany(lb, index);
    } else {
        changed = index != lb->selection;
        // The old item's flag is cleared before selection is overwritten, since selection is what
        // finds it.
        if (Valid(lb, lb->selection)) lb->items[lb->selection].selected = false;
        lb->selection = Valid(lb, index) ? index : -1;
        if (lb->selection >= 0) lb->items[lb->selection].selected = true;
    }
    if (!changed) return true;
    Invalidate(lb);
    return Notify(lb, LN_SELECT);
}

// In single selection, deselecting an item other than the selected one passes the current
// selection back to SelectOnly and so changes nothing. In multiple selection index must be valid,
// as the item is accessed without a check.
bool SetSelected(ListBox* lb, LONG index, bool select) {
    if (!Multiple(lb)) return SelectOnly(lb, select ? index : (index == lb->selection ? -1 : lb->selection));
    Item& item = lb->items[index];
    if (item.selected == select) return true;
    item.selected = select;
    Invalidate(lb);
    return Notify(lb, LN_SELECT);
}

// Moves the cursor; in single selection the cursor's item is selected.
bool MoveCursorTo(ListBox* lb, LONG index) {
    if (Count(lb) == 0) return true;
    index = std::clamp<LONG>(index, 0, Count(lb) - 1);
    lb->cursor = index;
    Invalidate(lb);
    if (!EnsureVisible(lb, index)) return false;
    return Multiple(lb) ? true : SelectOnly(lb, index);
}

bool SameLetter(const std::string& text, USHORT ch) {
    return !text.empty() &&
           std::toupper(static_cast<unsigned char>(text[0])) == std::toupper(static_cast<unsigned char>(ch));
}

// Typing a letter moves to the next item that starts with it, cycling through them.
bool FirstLetter(ListBox* lb, USHORT ch) {
    LONG n = Count(lb);
    // Starts after the cursor and ends on the cursor's own item: with 5 items and the cursor on 3
    // the order is 4, 0, 1, 2, 3. Repeating a letter therefore steps through its items, and an
    // empty list never reaches the modulo.
    for (LONG step = 1; step <= n; ++step) {
        LONG i = (lb->cursor + step) % n;
        if (SameLetter(lb->items[i].text, ch)) return MoveCursorTo(lb, i);
    }
    return true;
}

// Folds case on copies, so the item's text is untouched. LSS_SUBSTRING takes precedence over
// LSS_PREFIX when both are set; with neither the whole text must match.
bool Matches(const std::string& item, const char* s, USHORT flags) {
    std::string a = item, b = s;
    if (!(flags & LSS_CASESENSITIVE)) {
        for (char& c : a) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : b) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (flags & LSS_SUBSTRING) return a.find(b) != std::string::npos;
    if (flags & LSS_PREFIX) return a.compare(0, b.size(), b) == 0;
    return a == b;
}

// The order for sorted insertion: letters compare without case, then a text that is the beginning
// of the other comes first. Texts that differ only in case fall to an exact comparison, so "Apple"
// comes before "apple" and only identical texts give 0.
int CompareItems(const std::string& a, const std::string& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        int ca = std::toupper(static_cast<unsigned char>(a[i])),
            cb = std::toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca - cb;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

MRESULT ListBox_InsertItem(ListBox* lb, MPARAM mp1, MPARAM mp2) {
    const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
    LONG where = ItemIndex(SHORT1FROMMP(mp1));
    // LIT_CURSOR lies below LIT_SORTDESCENDING and is no insert position, so it is refused along
    // with a null text.
    if (!text || where < LIT_SORTDESCENDING) return MRFROMSHORT(LIT_ERROR);
    if (Count(lb) >= kMaxItems) return MRFROMSHORT(LIT_MEMERROR);
    // Appending is the default, which also serves LIT_END; the sort codes and explicit positions
    // override it below.
    LONG index = Count(lb);
    if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING) {
        // The sign turns one comparison into both orders. The scan passes equal texts, so a
        // duplicate lands after those already there: "b" put into a, b, c goes to index 2. It
        // assumes the list is already in that order.
        int sign = where == LIT_SORTASCENDING ? 1 : -1;
        index = 0;
        while (index < Count(lb) && sign * CompareItems(lb->items[index].text, text) <= 0) ++index;
    } else if (where >= 0) {
        index = std::min<LONG>(where, Count(lb));
    }
    // Nothing else has been changed yet, so on a lack of memory the cursor and selection still fit
    // the old list.
    try {
        Item item;
        item.text = text;
        lb->items.insert(lb->items.begin() + index, std::move(item));
    } catch (const std::bad_alloc&) {
        return MRFROMSHORT(LIT_MEMERROR);
    }
    // Cursor and selection stay with their items, which moved down by one. The first item of an
    // empty list is the exception: the cursor is already on it at 0. A selection of -1 is below
    // any index and stays.
    if (Count(lb) > 1 && index <= lb->cursor) ++lb->cursor;
    if (lb->selection >= index) ++lb->selection;
    ItemsChanged(lb, &lb->items[index]);
    return MRFROMSHORT(index);
}

MRESULT ListBox_DeleteItem(ListBox* lb, MPARAM mp1) {
    LONG index = ItemIndex(SHORT1FROMMP(mp1));
    if (!Valid(lb, index)) return MRFROMSHORT(LIT_ERROR);
    lb->items.erase(lb->items.begin() + index);
    // Indexes behind the deleted item move up by one. If the cursor's own item goes, the cursor
    // lands on the item that follows, or ItemsChanged clamps it to the new last one.
    if (index < lb->cursor) --lb->cursor;
    // The selection disappears with its item, and no LN_SELECT is sent. The next test cannot then
    // apply, because -1 is below any valid index.
    if (index == lb->selection) lb->selection = -1;
    if (index < lb->selection) --lb->selection;
    ItemsChanged(lb);
    return MRFROMSHORT(Count(lb));
}

MRESULT ListBox_DeleteAll(ListBox* lb) {
    lb->items.clear();
    lb->top = lb->cursor = lb->xOffset = 0;
    lb->selection = -1;
    ItemsChanged(lb);
    return MRFROMLONG(TRUE);
}

// Copies at most cchMax - 1 characters and the terminator; returns the length copied.
MRESULT ListBox_QueryItemText(ListBox* lb, MPARAM mp1, MPARAM mp2) {
    LONG index = ItemIndex(SHORT1FROMMP(mp1));
    USHORT cchMax = SHORT2FROMMP(mp1);
    char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
    if (!buffer || cchMax == 0) return MRFROMSHORT(0);
    if (!Valid(lb, index)) {
        // An invalid index still leaves the caller with a terminated, empty string.
        buffer[0] = '\0';
        return MRFROMSHORT(0);
    }
    const std::string& text = lb->items[index].text;
    std::size_t n = std::min<std::size_t>(text.size(), cchMax - 1u);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return MRFROMSHORT(n);
}

MRESULT ListBox_SetItemText(ListBox* lb, MPARAM mp1, MPARAM mp2) {
    LONG index = ItemIndex(SHORT1FROMMP(mp1));
    const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
    if (!Valid(lb, index) || !text) return MRFROMLONG(FALSE);
    lb->items[index].text = text;
    ItemsChanged(lb);
    return MRFROMLONG(TRUE);
}

MRESULT ListBox_SelectItem(ListBox* lb, MPARAM mp1, MPARAM mp2) {
    LONG index = ItemIndex(SHORT1FROMMP(mp1));
    bool select = SHORT1FROMMP(mp2);
    // LIT_NONE clears the selection in both modes and has to be handled before Valid, which
    // rejects negative values.
    if (index == LIT_NONE) {
        SelectOnly(lb, -1);
        return MRFROMLONG(TRUE);
    }
    if (!Valid(lb, index)) return MRFROMLONG(FALSE);
    // Only selecting moves the cursor and scrolls; deselecting leaves both where they are.
    if (select) {
        lb->cursor = index;
        if (!EnsureVisible(lb, index)) return MRFROMLONG(TRUE);
    }
    SetSelected(lb, index, select);
    return MRFROMLONG(TRUE);
}

// Finds the first selected item after the given one, so a program walks a multiple selection by
// passing each result back in. With items 2 and 5 selected, LIT_FIRST gives 2, 2 gives 5 and 5
// gives LIT_NONE. Single selection follows the same protocol.
MRESULT ListBox_QuerySelection(ListBox* lb, MPARAM mp1) {
    LONG after = ItemIndex(SHORT1FROMMP(mp1));
    if (!Multiple(lb)) {
        bool ahead = after == LIT_FIRST || (after >= 0 && lb->selection > after);
        return MRFROMSHORT(lb->selection >= 0 && ahead ? lb->selection : LIT_NONE);
    }
    for (LONG i = after == LIT_FIRST ? 0 : after + 1; i >= 0 && i < Count(lb); ++i) {
        if (lb->items[i].selected) return MRFROMSHORT(i);
    }
    return MRFROMSHORT(LIT_NONE);
}

MRESULT ListBox_SearchString(ListBox* lb, MPARAM mp1, MPARAM mp2) {
    USHORT flags = SHORT1FROMMP(mp1);
    LONG start = ItemIndex(SHORT2FROMMP(mp1));
    const char* s = static_cast<const char*>(PVOIDFROMMP(mp2));
    if (!s) return MRFROMSHORT(LIT_ERROR);
    LONG n = Count(lb);
    if (start != LIT_FIRST && !Valid(lb, start)) return MRFROMSHORT(LIT_ERROR);
    // The search begins after start and wraps around, testing start itself last: 5 items with
    // start 3 give 4, 0, 1, 2, 3. Starting at the last item makes from equal to n, which the
    // modulo turns into 0.
    LONG from = start == LIT_FIRST ? 0 : start + 1;
    for (LONG k = 0; k < n; ++k) {
        LONG i = (from + k) % n;
        if (Matches(lb->items[i].text, s, flags)) return MRFROMSHORT(i);
    }
    return MRFROMSHORT(LIT_NONE);
}

// The vertical bar stops above the horizontal one and the horizontal one stops left of the
// vertical, leaving a corner that ListBox_Paint fills. The ranges are set last because they depend
// on the new window size.
void PlaceScrollBars(ListBox* lb) {
    RECTL in = Inner(lb);
    LONG sb = look::ScrollBarWidth();
    if (lb->vscroll) {
        LONG bottom = in.yBottom + (lb->hscroll ? sb : 0);
        WinSetWindowPos(lb->vscroll, NULLHANDLE, in.xRight - sb, bottom, sb,
                        std::max<LONG>(in.yTop - bottom, 0), SWP_MOVE | SWP_SIZE | SWP_SHOW);
    }
    if (lb->hscroll) {
        LONG right = in.xRight - (lb->vscroll ? sb : 0);
        WinSetWindowPos(lb->hscroll, NULLHANDLE, in.xLeft, in.yBottom, std::max<LONG>(right - in.xLeft, 0),
                        sb, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    }
    UpdateScrollBars(lb);
}

// Unless LS_NOADJUSTPOS, the list box is made a whole number of items high, keeping its top edge.
MRESULT ListBox_AdjustWindowPos(ListBox* lb, MPARAM mp1) {
    auto* swp = static_cast<SWP*>(PVOIDFROMMP(mp1));
    if (!swp || !(swp->fl & SWP_SIZE) || (Style(lb) & LS_NOADJUSTPOS)) return 0;
    LONG frame = 2 * kBorder + (lb->hscroll ? look::ScrollBarWidth() : 0);
    LONG ih = ItemHeight(lb);
    LONG inner = swp->cy - frame;
    // A list with room for no more than one row keeps the height it was given.
    if (inner <= ih) return 0;
    // For example, a height of 105 without a horizontal bar leaves 101 inside; rows of 20 give 1
    // extra, so the height becomes 104. As y is the bottom edge, it rises by the same 1 to hold
    // the top still.
    LONG extra = inner % ih;
    swp->cy -= extra;
    if (swp->fl & SWP_MOVE) swp->y += extra;
    return 0;
}

MRESULT ListBox_Create(HWND hwnd, MPARAM mp2) {
    auto* lb = new (std::nothrow) ListBox;
    // TRUE from WM_CREATE makes the creation of the window fail.
    if (!lb) return MRFROMLONG(TRUE);
    lb->hwnd = hwnd;
    // Stored before the scroll bars are created, so that messages reaching this window meanwhile
    // already find their state.
    WinSetWindowPtr(hwnd, 0, lb);
    const auto* cs = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
    ULONG style = cs ? cs->flStyle : WindowStyle(hwnd);
    // A missing scroll bar class leaves the list without one.
    lb->vscroll = WinCreateWindow(hwnd, WC_SCROLLBAR, "", SBS_VERT, 0, 0, 0, 0, hwnd, HWND_TOP, kVertScrollId,
                                  nullptr, nullptr);
    if (style & LS_HORZSCROLL) {
        lb->hscroll = WinCreateWindow(hwnd, WC_SCROLLBAR, "", SBS_HORZ, 0, 0, 0, 0, hwnd, HWND_TOP,
                                      kHorzScrollId, nullptr, nullptr);
    }
    return MRFROMLONG(FALSE);
}

MRESULT ListBox_Destroy(ListBox* lb) {
    if (lb->tracking && WinQueryCapture(HWND_DESKTOP) == lb->hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    // Cleared before the delete, so that Alive reports false to callers further up the stack and
    // later messages go to the default procedure.
    WinSetWindowPtr(lb->hwnd, 0, nullptr);
    delete lb;
    return 0;
}

MRESULT ListBox_Paint(ListBox* lb) {
    // Must precede the drawing, since it can change top and xOffset, which decide what is drawn.
    RefreshScrollBars(lb);
    RECTL update;
    HPS hps = WinBeginPaint(lb->hwnd, NULLHANDLE, &update);
    if (!hps) return 0;
    RECTL rcl;
    WinQueryWindowRect(lb->hwnd, &rcl);
    look::DrawSunkenField(
        hps, rcl, PresColor(lb->hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_ENTRYFIELD, false));
    bool focused = HasFocus(lb->hwnd);
    bool disabled = Style(lb) & WS_DISABLED;
    RECTL area = ItemArea(lb);
    // One row more than fits whole, for the part of a row that may show at the bottom; the loop
    // clips it and stops if no height is left.
    LONG last = std::min<LONG>(Count(lb), lb->top + VisibleRows(lb) + 1);
    for (LONG i = lb->top; i < last; ++i) {
        RECTL row = RowRect(lb, i);
        if (row.yBottom < area.yBottom) row.yBottom = area.yBottom;
        if (row.yTop <= row.yBottom) break;
        unsigned state = look::kNormal;
        if (lb->items[i].selected) state |= look::kChecked;
        if (focused && i == lb->cursor) state |= look::kFocused;
        if (disabled) state |= look::kDisabled;
        look::DrawListItem(hps, row, lb->items[i].text.c_str(), lb->xOffset, state);
    }
    if (lb->vscroll && lb->hscroll) {
        // The corner between the two scroll bars.
        RECTL in = Inner(lb);
        LONG sb = look::ScrollBarWidth();
        RECTL corner = {in.xRight - sb, in.yBottom, in.xRight, in.yBottom + sb};
        WinFillRect(hps, &corner, SYSCLR_BUTTONMIDDLE);
    }
    // An empty list has no item to carry the focus mark, so it is drawn where the first row would
    // be.
    if (focused && Count(lb) == 0) {
        RECTL row = RowRect(lb, 0);
        look::DrawFocusRect(hps, row);
    }
    WinEndPaint(hps);
    return 0;
}

MRESULT ListBox_ButtonDown(ListBox* lb, MPARAM mp1) {
    HWND hwnd = lb->hwnd;
    if (Style(lb) & WS_DISABLED) return MRFROMLONG(TRUE);
    // The list of a combo box leaves the focus and the capture to its combo box.
    bool popup = Style(lb) & kLsComboPopup;
    if (!popup && !HasFocus(hwnd)) {
        WinSetFocus(HWND_DESKTOP, hwnd);
        // The change of focus sends messages that may destroy the list box, so lb is checked
        // before it is used again.
        if (!Alive(lb, hwnd)) return MRFROMLONG(TRUE);
    }
    LONG index = ItemAtY(lb, MouseY(mp1));
    // The second test refuses the partly visible row at the bottom: it is painted, but ItemAtY
    // reports it as below the list.
    if (!Valid(lb, index) || index >= lb->top + VisibleRows(lb)) return MRFROMLONG(TRUE);
    lb->cursor = index;
    Invalidate(lb);
    if (Multiple(lb)) {
        // A press toggles the item and starts no drag; only single selection tracks the pointer.
        SetSelected(lb, index, !lb->items[index].selected);
        return MRFROMLONG(TRUE);
    }
    // Tracking and capture wait until the owner has handled LN_SELECT and the window is known to
    // have survived.
    if (!SelectOnly(lb, index)) return MRFROMLONG(TRUE);
    lb->tracking = true;
    if (!popup) WinSetCapture(HWND_DESKTOP, hwnd);
    return MRFROMLONG(TRUE);
}

MRESULT ListBox_MouseMove(ListBox* lb, MPARAM mp1) {
    if (lb->tracking && Count(lb) > 0) {
        // Dragging outside the window scrolls: above the items ItemAtY gives top - 1 and below
        // them the row after the last visible one, so each move shifts the list by one until
        // MoveCursorTo clamps at an end.
        MoveCursorTo(lb, ItemAtY(lb, MouseY(mp1)));
        return MRFROMLONG(TRUE);
    }
    return WinDefWindowProc(lb->hwnd, WM_MOUSEMOVE, mp1, 0);
}

MRESULT ListBox_ButtonUp(ListBox* lb) {
    if (lb->tracking) {
        lb->tracking = false;
        // Released only if this window holds it, because a combo box's list tracks without having
        // taken the capture.
        if (WinQueryCapture(HWND_DESKTOP) == lb->hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    }
    return MRFROMLONG(TRUE);
}

MRESULT ListBox_DoubleClick(ListBox* lb, MPARAM mp1) {
    if (Style(lb) & WS_DISABLED) return MRFROMLONG(TRUE);
    LONG index = ItemAtY(lb, MouseY(mp1));
    if (!Valid(lb, index) || index >= lb->top + VisibleRows(lb)) return MRFROMLONG(TRUE);
    lb->cursor = index;
    // The selection is settled first, so the owner finds the right item when LN_ENTER arrives. In
    // multiple selection only the cursor moves.
    if (!Multiple(lb) && !SelectOnly(lb, index)) return MRFROMLONG(TRUE);
    Notify(lb, LN_ENTER);
    return MRFROMLONG(TRUE);
}

Move KeyToMove(USHORT fs, USHORT vk) {
    // Alt combinations are not movements and fall through to the owner; Shift and Ctrl make no
    // difference.
    if (!(fs & KC_VIRTUALKEY) || (fs & KC_ALT)) return Move::None;
    for (const KeyMove& k : kKeyMoves) {
        if (k.vk == vk) return k.move;
    }
    return Move::None;
}

// The target may lie outside the list, as MoveCursorTo clamps it. A page is one row less than is
// visible, so 6 rows move by 5 and one row stays in view.
LONG MoveTarget(const ListBox* lb, Move move) {
    LONG page = std::max<LONG>(VisibleRows(lb) - 1, 1);
    switch (move) {
        case Move::Up:
            return lb->cursor - 1;
        case Move::Down:
            return lb->cursor + 1;
        case Move::PageUp:
            return lb->cursor - page;
        case Move::PageDown:
            return lb->cursor + page;
        case Move::Home:
            return 0;
        case Move::End:
            return Count(lb) - 1;
        case Move::None:
            break;
    }
    return lb->cursor;
}

MRESULT ListBox_Char(ListBox* lb, MPARAM mp1, MPARAM mp2) {
    HWND hwnd = lb->hwnd;
    USHORT fs = CHARMSG_FS(mp1), vk = CHARMSG_VKEY(mp2), ch = CHARMSG_CHR(mp2);
    bool up = fs & KC_KEYUP;
    bool plain = !(fs & (KC_CTRL | KC_ALT));
    if (Style(lb) & WS_DISABLED) return PassCharToOwner(hwnd, mp1, mp2);
    Move move = KeyToMove(fs, vk);
    if (move != Move::None) {
        // With nothing selected the first arrow selects the cursor's own item.
        bool none = Valid(lb, lb->cursor) && !Multiple(lb) && !lb->items[lb->cursor].selected &&
                    (move == Move::Up || move == Move::Down);
        // The release of a movement key is swallowed without effect, so the owner does not see
        // half of a keystroke.
        if (!up) MoveCursorTo(lb, none ? lb->cursor : MoveTarget(lb, move));
        return MRFROMLONG(TRUE);
    }
    bool space = plain && ((fs & KC_VIRTUALKEY) ? vk == VK_SPACE : ((fs & KC_CHAR) && ch == ' '));
    if (space) {
        if (!up && Valid(lb, lb->cursor))
            SetSelected(lb, lb->cursor, Multiple(lb) ? !lb->items[lb->cursor].selected : true);
        return MRFROMLONG(TRUE);
    }
    bool enter = (fs & KC_VIRTUALKEY) && (vk == VK_ENTER || vk == VK_NEWLINE);
    if (enter) {
        // The owner hears LN_ENTER first and then the key, for its default push button.
        if (!up && !Notify(lb, LN_ENTER)) return MRFROMLONG(TRUE);
        return PassCharToOwner(hwnd, mp1, mp2);
    }
    // Only plain characters start a letter search; control codes, the space and Ctrl or Alt
    // combinations are excluded, and whatever is not handled goes to the owner.
    bool letter = plain && (fs & KC_CHAR) && !(fs & KC_VIRTUALKEY) && ch > 0x20 && ch <= 0xFF && ch != 0x7F;
    if (letter) {
        if (!up && Count(lb) > 0) FirstLetter(lb, ch);
        return MRFROMLONG(TRUE);
    }
    return PassCharToOwner(hwnd, mp1, mp2);
}

// Turns a scroll command into a target for either direction and leaves the clamping to SetTop and
// SetXOffset. A sideways page keeps 8 pixels in view: an area 200 wide moves by 192.
MRESULT ListBox_Scroll(ListBox* lb, bool vertical, MPARAM mp2) {
    SHORT pos = static_cast<SHORT>(SHORT1FROMMP(mp2));
    USHORT cmd = SHORT2FROMMP(mp2);
    LONG current = vertical ? lb->top : lb->xOffset;
    LONG line = vertical ? 1 : kHorzLine;
    RECTL area = ItemArea(lb);
    LONG page = vertical ? std::max<LONG>(VisibleRows(lb) - 1, 1)
                         : std::max<LONG>(area.xRight - area.xLeft - kHorzLine, 1);
    LONG target = current;
    switch (cmd) {
        case SB_LINEUP:
            target = current - line;
            break;
        case SB_LINEDOWN:
            target = current + line;
            break;
        case SB_PAGEUP:
            target = current - page;
            break;
        case SB_PAGEDOWN:
            target = current + page;
            break;
        // Both slider codes set the position, so the list follows the thumb while it is being
        // dragged.
        case SB_SLIDERTRACK:
        case SB_SLIDERPOSITION:
            target = pos;
            break;
        default:
            return 0;
    }
    if (vertical) {
        SetTop(lb, target);
    } else {
        SetXOffset(lb, target);
    }
    return 0;
}

MRESULT ListBox_SetFocus(ListBox* lb, MPARAM mp2) {
    bool gaining = SHORT1FROMMP(mp2);
    // Losing the focus in the middle of a drag ends it as a release would, so later pointer moves
    // no longer change the selection.
    if (!gaining && lb->tracking) ListBox_ButtonUp(lb);
    Invalidate(lb);
    Notify(lb, gaining ? LN_SETFOCUS : LN_KILLFOCUS);
    return 0;
}

MRESULT ListBox_Message(ListBox* lb, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case LM_QUERYITEMCOUNT:
            return MRFROMSHORT(Count(lb));
        case LM_INSERTITEM:
            return ListBox_InsertItem(lb, mp1, mp2);
        case LM_SETTOPINDEX: {
            LONG index = ItemIndex(SHORT1FROMMP(mp1));
            if (!Valid(lb, index)) return MRFROMLONG(FALSE);
            // The index is clamped, so the item need not end up first: with 10 items and 6 visible
            // rows, asking for 8 gives top 4, and TRUE is still returned.
            SetTop(lb, index);
            return MRFROMLONG(TRUE);
        }
        case LM_QUERYTOPINDEX:
            return MRFROMSHORT(Count(lb) ? lb->top : LIT_NONE);
        case LM_DELETEITEM:
            return ListBox_DeleteItem(lb, mp1);
        case LM_DELETEALL:
            return ListBox_DeleteAll(lb);
        case LM_SELECTITEM:
            return ListBox_SelectItem(lb, mp1, mp2);
        case LM_QUERYSELECTION:
            return ListBox_QuerySelection(lb, mp1);
        case LM_SETITEMTEXT:
            return ListBox_SetItemText(lb, mp1, mp2);
        case LM_QUERYITEMTEXTLENGTH: {
            LONG index = ItemIndex(SHORT1FROMMP(mp1));
            return MRFROMSHORT(Valid(lb, index) ? static_cast<LONG>(lb->items[index].text.size())
                                                : LIT_ERROR);
        }
        case LM_QUERYITEMTEXT:
            return ListBox_QueryItemText(lb, mp1, mp2);
        case LM_SETITEMHANDLE: {
            LONG index = ItemIndex(SHORT1FROMMP(mp1));
            if (!Valid(lb, index)) return MRFROMLONG(FALSE);
            lb->items[index].handle = reinterpret_cast<uintptr_t>(mp2);
            return MRFROMLONG(TRUE);
        }
        case LM_QUERYITEMHANDLE: {
            LONG index = ItemIndex(SHORT1FROMMP(mp1));
            return Valid(lb, index) ? reinterpret_cast<MRESULT>(lb->items[index].handle) : MRFROMLONG(0);
        }
        case LM_SEARCHSTRING:
            return ListBox_SearchString(lb, mp1, mp2);
        case LM_SETITEMHEIGHT:
            // At least 1, as rows are computed by dividing by it. From then on this height
            // replaces the font's, even after a font change.
            lb->itemHeight = std::max<LONG>(LONGFROMMP(mp1), 1);
            ItemsChanged(lb);
            return MRFROMLONG(TRUE);
        default:
            return WinDefWindowProc(lb->hwnd, msg, mp1, mp2);
    }
}

}  // namespace

// Entry point of the window class. Without a ListBox only WM_CREATE is handled here, which covers
// messages sent before the state exists and after it has been deleted.
MRESULT EXPENTRY ListBoxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ListBox* lb = Get(hwnd);
    if (!lb) {
        if (msg == WM_CREATE) return ListBox_Create(hwnd, mp2);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    switch (msg) {
        case WM_DESTROY:
            return ListBox_Destroy(lb);
        case WM_PAINT:
            return ListBox_Paint(lb);
        case WM_CHAR:
            return ListBox_Char(lb, mp1, mp2);
        case WM_SETFOCUS:
            return ListBox_SetFocus(lb, mp2);
        case WM_BUTTON1DOWN:
            return ListBox_ButtonDown(lb, mp1);
        case WM_BUTTON1DBLCLK:
            return ListBox_DoubleClick(lb, mp1);
        case WM_BUTTON1UP:
            return ListBox_ButtonUp(lb);
        case WM_MOUSEMOVE:
            return ListBox_MouseMove(lb, mp1);
        case WM_VSCROLL:
            return ListBox_Scroll(lb, true, mp2);
        case WM_HSCROLL:
            return ListBox_Scroll(lb, false, mp2);
        case WM_QUERYDLGCODE:
            return MRFROMLONG(0);
        case WM_ADJUSTWINDOWPOS:
            return ListBox_AdjustWindowPos(lb, mp1);
        case WM_SHOW:
            RefreshScrollBars(lb);
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        case WM_SIZE:
            // The item area has changed, so the bars are moved and their ranges recomputed, which
            // may also pull top back when more rows fit.
            PlaceScrollBars(lb);
            Invalidate(lb);
            return 0;
        case WM_ENABLE:
        case WM_PRESPARAMCHANGED:
            // The three cached measurements belong to the old font and must be dropped before
            // UpdateScrollBars, which measures again through them.
            lb->maxWidth = -1;
            lb->advances = nullptr;
            lb->fontItemHeight = 0;
            UpdateScrollBars(lb);
            Invalidate(lb);
            return 0;
        default:
            return ListBox_Message(lb, msg, mp1, mp2);
    }
}

}  // namespace pm::controls
