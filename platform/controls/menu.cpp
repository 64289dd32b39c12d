// WC_MENU: action bars (MS_ACTIONBAR) and pull-down menus. A menu is made
// from a menu template given as control data; each MIS_SUBMENU item gets a
// pull-down of its own, a hidden top-level window owned by the menu. While a
// menu is in use, menu mode (menu_mode.cpp) runs a modal loop on the caller's
// thread that takes the keys and the mouse; everything else is dispatched as
// usual. The notifications (WM_INITMENU, WM_MENUSELECT, WM_MENUEND) and the
// chosen command go to the owner of the outermost menu, normally the frame.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "controls/menu_parts.h"
#include "gpi/gpi_internal.h"
#include "gpi/look.h"
#include "win/wm_internal.h"

namespace pm::controls {

namespace {

using namespace menu;

constexpr LONG kBarPad = 8;      // left and right of an action-bar item's text
constexpr LONG kMarkRoom = 22;   // left of an item's text: room for the check mark
constexpr LONG kKeyGap = 24;     // between the item text and its key text
constexpr LONG kArrowRoom = 20;  // right of the texts: room for the cascade arrow
// Both PopupSize and Layout use this height, so a pull-down's window is exactly as tall as the
// rectangles laid out in it. An action bar ignores it and gives a separator kBarPad of width
// instead.
constexpr LONG kSeparatorHeight = 8;

bool IsSeparator(const Item& it) {
    return it.style & (MIS_SEPARATOR | MIS_BREAKSEPARATOR | MIS_BUTTONSEPARATOR);
}
// An item with none of the listed styles counts as a text item even without MIS_TEXT, so a style
// holding only MIS_SUBMENU still has a string. ParseTemplate relies on this answer to know whether
// a string follows the item's fixed part.
bool HasText(USHORT style) {
    return (style & MIS_TEXT) || !(style & (MIS_SEPARATOR | MIS_BITMAP | MIS_OWNERDRAW | MIS_BREAKSEPARATOR));
}
// The part before the tab. Without a tab, find gives npos and substr returns the whole text.
std::string Label(const std::string& text) {
    return text.substr(0, text.find('\t'));
}
std::string KeyText(const std::string& text) {
    size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}
// Gives the text as it appears on screen, for measuring. A single tilde is dropped and a doubled
// one becomes one: "~File" gives "File" and "A~~B" gives "A~B". A tilde at the very end marks
// nothing and is kept. MnemonicOf must read doubled tildes the same way.
std::string WithoutMnemonic(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '~' && i + 1 < s.size() && s[i + 1] != '~') continue;
        if (s[i] == '~' && i + 1 < s.size()) ++i;
        out += s[i];
    }
    return out;
}

LONG TextWidth(const std::string& s) {
    // Zero is kept for empty text alone, since a failed measurement falls back to a positive
    // estimate. PopupSize depends on that to tell whether any item has key text.
    if (s.empty()) return 0;
    HPS hps = pm::gpi::CreateMeasuringPS();
    LONG w = hps ? pm::gpi::TextWidth(hps, s.data(), static_cast<LONG>(s.size())) : 0;
    if (hps) pm::gpi::DestroyPS(hps);
    if (w <= 0) w = static_cast<LONG>(s.size()) * 7;  // no font service: an estimate keeps menus usable
    return w;
}

// Low byte first, read one byte at a time because the strings in a template can leave later fields
// on odd addresses. The bytes 0x34 0x12 give 0x1234.
std::uint16_t ReadU16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Reads a menu template into items, creating the pull-downs of MIS_SUBMENU
// items. A template that runs past its own size ends where it stops making sense.
void ParseTemplate(HWND hwnd, const unsigned char* p, std::vector<Item>& out) {
    if (!p) return;
    // The first word is the size of the whole template, header included, and every later offset is
    // checked against it. The item count is at offset 6 and the items start at 8.
    std::uint16_t cb = ReadU16(p);
    if (cb < 8) return;
    std::uint16_t count = ReadU16(p + 6);
    size_t off = 8;
    for (std::uint16_t i = 0; i < count; ++i) {
        if (off + 6 > cb) break;
        Item it;
        it.style = ReadU16(p + off);
        it.attr = ReadU16(p + off + 2);
        it.id = ReadU16(p + off + 4);
        off += 6;
        if (HasText(it.style)) {
            // The search for the terminator stops at the template's end, so an unterminated string
            // drops this item and ends the parse, keeping the items before it. For "Open" as the
            // first item, off goes from 8 to 14 past the fixed part, then to 19 past the string
            // and its NUL.
            const void* nul = std::memchr(p + off, 0, cb - off);
            if (!nul) break;
            size_t len = static_cast<const unsigned char*>(nul) - (p + off);
            it.text.assign(reinterpret_cast<const char*>(p + off), len);
            off += len + 1;
        }
        if (it.style & MIS_SUBMENU) {
            if (off + 8 > cb) break;
            std::uint16_t subCb = ReadU16(p + off);
            // The nested template must hold at least its own header and lie wholly inside this
            // one. Otherwise the item is dropped along with everything after it.
            if (subCb < 8 || off + subCb > cb) break;
            // The nested template is handed over as control data, so the new window's WM_CREATE
            // reaches Menu_Create and parses it in turn; that is how deeper levels are built.
            // Owning it to hwnd is what later lets Menu_Destroy take it down.
            it.sub = WinCreateWindow(HWND_DESKTOP, WC_MENU, "", 0, 0, 0, 0, 0, hwnd, HWND_TOP, it.id,
                                     const_cast<unsigned char*>(p + off), nullptr);
            off += subCb;
        }
        out.push_back(std::move(it));
    }
}

// Call this after any change that can move or resize items. It only marks the rectangles stale;
// the next Layout call, from painting, hit testing or a rectangle query, works them out again.
void Invalidate(HWND hwnd) {
    if (MenuData* d = Data(hwnd)) d->laidOut = false;
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

// Looks in this menu alone. With duplicate ids the first item wins.
int IndexOfId(const MenuData* d, USHORT id) {
    for (size_t i = 0; i < d->items.size(); ++i) {
        if (d->items[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

// The menu and index of an item by id, in this menu or (deep) its pull-downs.
bool FindItem(HWND hwnd, USHORT id, bool deep, HWND* menuOut, int* indexOut) {
    MenuData* d = Data(hwnd);
    if (!d) return false;
    // The menu's own items are tried before any pull-down, then the pull-downs are searched depth
    // first in item order, so an id used twice resolves to the outer item. The outputs are written
    // only on success.
    int i = IndexOfId(d, id);
    if (i >= 0) {
        *menuOut = hwnd;
        *indexOut = i;
        return true;
    }
    if (!deep) return false;
    for (const Item& it : d->items) {
        if (it.sub && FindItem(it.sub, id, true, menuOut, indexOut)) return true;
    }
    return false;
}

unsigned ItemState(const MenuData* d, size_t i) {
    const Item& it = d->items[i];
    unsigned s = 0;
    // hot is -1 when nothing is highlighted, which no index can equal.
    if (static_cast<int>(i) == d->hot) s |= pm::look::kHot;
    if (it.attr & MIA_DISABLED) s |= pm::look::kDisabled;
    if (it.attr & MIA_CHECKED) s |= pm::look::kChecked;
    return s;
}

MRESULT Menu_Paint(HWND hwnd) {
    RECTL rcl;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
    MenuData* d = Data(hwnd);
    // Items may have changed since the last paint, so the rectangles are brought up to date before
    // they are used.
    Layout(hwnd);
    RECTL rc;
    WinQueryWindowRect(hwnd, &rc);
    WinFillRect(hps, &rc, SYSCLR_MENU);
    bool bar = IsBar(hwnd);
    if (!bar) pm::look::DrawMenuFrame(hps, rc);
    for (size_t i = 0; i < d->items.size(); ++i) {
        const Item& it = d->items[i];
        if (IsSeparator(it)) {
            if (!bar) pm::look::DrawMenuSeparator(hps, it.rc);
            continue;
        }
        unsigned state = ItemState(d, i);
        if (bar) {
            // A bar shows only the label, while a pull-down item passes its whole text, tab and
            // key text included, to the drawing code.
            pm::look::DrawMenuBarItem(hps, it.rc, Label(it.text).c_str(), state);
        } else {
            pm::look::DrawMenuItem(hps, it.rc, it.text.c_str(), state);
            if (it.sub) pm::look::DrawCascadeArrow(hps, it.rc, state);
        }
    }
    WinEndPaint(hps);
    return 0;
}

// ---- MM_ messages ----

MRESULT Menu_InsertItem(HWND hwnd, const MENUITEM* mi, PCSZ text) {
    MenuData* d = Data(hwnd);
    if (!mi) return MRFROMSHORT(MIT_ERROR);
    Item it;
    it.style = mi->afStyle;
    it.attr = mi->afAttribute;
    it.id = mi->id;
    it.sub = mi->hwndSubMenu;
    it.hItem = mi->hItem;
    if (text && HasText(it.style)) it.text = text;
    // Making this menu the owner also makes it responsible for the pull-down: Menu_Destroy
    // destroys only those it still owns.
    if (it.sub && WinIsWindow(NULLHANDLE, it.sub)) WinSetOwner(it.sub, hwnd);
    // A negative position or one past the end appends. The reply is the index really used, so
    // position -1 in a menu of three items returns 3.
    size_t pos = (mi->iPosition < 0 || static_cast<size_t>(mi->iPosition) > d->items.size())
                     ? d->items.size()
                     : static_cast<size_t>(mi->iPosition);
    d->items.insert(d->items.begin() + static_cast<std::ptrdiff_t>(pos), std::move(it));
    // Keeps the highlight on the same item. With hot at 1, an insert at 0 moves it to 2 and an
    // insert at 2 leaves it alone; -1 is below every position and stays.
    if (d->hot >= static_cast<int>(pos)) ++d->hot;
    Invalidate(hwnd);
    return MRFROMSHORT(pos);
}

// Serves both MM_DELETEITEM and MM_REMOVEITEM, which differ only in whether the item's pull-down
// is destroyed. The reply is the number of items left in hwnd itself, even when the item was found
// in a pull-down; an unknown id changes nothing and returns the current count.
MRESULT Menu_DeleteItem(HWND hwnd, MPARAM mp1, bool destroySub) {
    HWND menu;
    int i;
    if (!FindItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), &menu, &i))
        return MRFROMSHORT(Data(hwnd)->items.size());
    MenuData* d = Data(menu);
    // The handle is copied out because erase destroys the item that holds it. The list and the
    // highlight are put right before the window is destroyed, so messages sent during that see a
    // consistent menu.
    HWND sub = d->items[i].sub;
    d->items.erase(d->items.begin() + i);
    if (d->hot == i)
        d->hot = -1;
    else if (d->hot > i)
        --d->hot;
    Invalidate(menu);
    if (sub && destroySub && WinIsWindow(NULLHANDLE, sub)) WinDestroyWindow(sub);
    // Fetched afresh and checked, since destroying a window runs other window procedures and the
    // earlier pointer may no longer hold.
    MenuData* own = Data(hwnd);
    return MRFROMSHORT(own ? own->items.size() : 0);
}

MRESULT Menu_QueryItem(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    auto* mi = static_cast<PMENUITEM>(PVOIDFROMMP(mp2));
    HWND menu;
    int i;
    if (!mi || !FindItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), &menu, &i)) return MRFROMLONG(FALSE);
    const Item& it = Data(menu)->items[i];
    mi->iPosition = static_cast<SHORT>(i);
    mi->afStyle = it.style;
    mi->afAttribute = it.attr;
    mi->id = it.id;
    mi->hwndSubMenu = it.sub;
    mi->hItem = it.hItem;
    return MRFROMLONG(TRUE);
}

MRESULT Menu_SetItem(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    auto* mi = static_cast<PMENUITEM>(PVOIDFROMMP(mp2));
    HWND menu;
    int i;
    // The id comes from the structure, not from mp1, which supplies only the deep-search flag. The
    // item's id, text and position stay as they were.
    if (!mi || !FindItem(hwnd, mi->id, SHORT2FROMMP(mp1), &menu, &i)) return MRFROMLONG(FALSE);
    Item& it = Data(menu)->items[i];
    it.style = mi->afStyle;
    it.attr = mi->afAttribute;
    it.hItem = mi->hItem;
    if (mi->hwndSubMenu != it.sub) {
        it.sub = mi->hwndSubMenu;
        if (it.sub && WinIsWindow(NULLHANDLE, it.sub)) WinSetOwner(it.sub, menu);
    }
    // A new style can turn an item into a separator or back, which changes its size, so a plain
    // repaint would not do.
    Invalidate(menu);
    return MRFROMLONG(TRUE);
}

MRESULT Menu_SetItemAttr(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    HWND menu;
    int i;
    if (!FindItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), &menu, &i)) return MRFROMLONG(FALSE);
    USHORT mask = SHORT1FROMMP(mp2), data = SHORT2FROMMP(mp2);
    Item& it = Data(menu)->items[i];
    // Only the bits in mask change. With attr 0x6, mask 0x4 and data 0x1, the result is 0x2: bit
    // 0x4 is cleared and the data bit outside the mask is ignored.
    it.attr = static_cast<USHORT>((it.attr & ~mask) | (data & mask));
    // Attributes affect drawing but not geometry, so the layout is kept.
    WinInvalidateRect(menu, nullptr, FALSE);
    return MRFROMLONG(TRUE);
}

MRESULT Menu_QueryItemAttr(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    HWND menu;
    int i;
    if (!FindItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), &menu, &i)) return 0;
    return MRFROMSHORT(Data(menu)->items[i].attr & SHORT1FROMMP(mp2));
}

MRESULT Menu_QueryItemText(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    HWND menu;
    int i;
    char* buf = static_cast<char*>(PVOIDFROMMP(mp2));
    SHORT cchMax = static_cast<SHORT>(SHORT2FROMMP(mp1));
    // Text queries always search the pull-downs, with no flag from the caller, because the high
    // word of mp1 carries the buffer size here.
    if (!FindItem(hwnd, SHORT1FROMMP(mp1), true, &menu, &i)) {
        if (buf && cchMax > 0) buf[0] = '\0';
        return 0;
    }
    const std::string& text = Data(menu)->items[i].text;
    if (!buf || cchMax <= 0) return 0;
    // The buffer size includes the terminator. "Open" with a size of 3 copies "Op" and returns 2.
    // The text is the stored one, with its tildes and tab.
    size_t n = std::min(text.size(), static_cast<size_t>(cchMax - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return MRFROMSHORT(n);
}

MRESULT Menu_SetItemText(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    HWND menu;
    int i;
    if (!FindItem(hwnd, SHORT1FROMMP(mp1), true, &menu, &i)) return MRFROMLONG(FALSE);
    const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
    Data(menu)->items[i].text = text ? text : "";
    Invalidate(menu);
    return MRFROMLONG(TRUE);
}

MRESULT Menu_QueryItemRect(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    HWND menu;
    int i;
    auto* prcl = static_cast<PRECTL>(PVOIDFROMMP(mp2));
    if (!prcl || !FindItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), &menu, &i)) return MRFROMLONG(FALSE);
    // The rectangle may be stale or never computed, so layout runs first. The result is in the
    // coordinates of the menu that holds the item, which in a deep search need not be hwnd.
    Layout(menu);
    *prcl = Data(menu)->items[i].rc;
    return MRFROMLONG(TRUE);
}

MRESULT Menu_SelectItem(HWND hwnd, MPARAM mp1) {
    HWND menu;
    int i;
    if (!FindItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), &menu, &i)) return MRFROMLONG(FALSE);
    // Menu mode gets the first chance to make the selection. If it declines, only the highlight
    // moves and no pull-down is opened here.
    if (!SelectInMode(menu, i)) {
        Data(menu)->hot = i;
        WinInvalidateRect(menu, nullptr, FALSE);
    }
    return MRFROMLONG(TRUE);
}

MRESULT Menu_StartMenuMode(HWND hwnd, MPARAM mp1) {
    // Only one menu can be in menu mode at a time, so a second start is refused.
    if (InMenuMode()) return MRFROMLONG(FALSE);
    if (IsBar(hwnd)) {
        StartBarMode(hwnd, -1, SHORT1FROMMP(mp1) != 0, false);
    } else {
        SWP swp;
        WinQueryWindowPos(hwnd, &swp);
        // Window coordinates grow upwards, so y + cy is the top edge: a menu at y 100 with height
        // 80 gives 180.
        TrackPopupMenu(hwnd, swp.x, swp.y + swp.cy, NULLHANDLE, true);
    }
    return MRFROMLONG(TRUE);
}

MRESULT Menu_EndMenuMode(HWND hwnd) {
    EndModeOf(hwnd);
    return MRFROMLONG(TRUE);
}

MRESULT Menu_Create(HWND hwnd, MPARAM mp1) {
    auto* d = new (std::nothrow) MenuData;
    // TRUE from WM_CREATE makes the window creation fail.
    if (!d) return MRFROMLONG(TRUE);
    WinSetWindowPtr(hwnd, 0, d);
    // A pull-down never takes the activation, not even when the host gives
    // its window the keyboard on showing it: menu mode has the keys and (by
    // the capture) the mouse anyway.
    if (!IsBar(hwnd) && pm::win::TopLevelOf(hwnd) == hwnd)
        WinSetWindowBits(hwnd, QWL_STYLE, WS_DISABLED, WS_DISABLED);
    // Items are gathered in a local list because parsing creates windows, and messages can arrive
    // meanwhile. Until the move below, this menu shows itself as empty, and the data pointer is
    // looked up again rather than trusted across those calls.
    std::vector<Item> items;
    ParseTemplate(hwnd, static_cast<const unsigned char*>(PVOIDFROMMP(mp1)), items);
    if (MenuData* again = Data(hwnd)) again->items = std::move(items);
    return 0;
}

MRESULT Menu_Destroy(HWND hwnd) {
    MenuData* d = Data(hwnd);
    // Menu mode has to end while the items still exist, so this comes before the data is freed.
    EndModeOfRoot(hwnd);
    std::vector<HWND> subs;
    for (const Item& it : d->items) {
        if (it.sub) subs.push_back(it.sub);
    }
    // Clearing the pointer before the delete makes MenuWndProc send any later message to the
    // default procedure instead of to freed data. The pull-down handles were copied first for the
    // same reason.
    WinSetWindowPtr(hwnd, 0, nullptr);
    delete d;
    for (HWND sub : subs) {
        // A pull-down that is already gone, or that has since been given to another owner, is left
        // alone.
        if (WinIsWindow(NULLHANDLE, sub) && WinQueryWindow(sub, QW_OWNER) == hwnd) WinDestroyWindow(sub);
    }
    return 0;
}

}  // namespace

namespace menu {

bool Selectable(const Item& it) {
    return !IsSeparator(it) && !(it.style & MIS_STATIC);
}

// Gives each item its rectangle inside the window's present size; it does not resize the window.
// It returns at once while the last layout is still valid, so callers can call it freely before
// reading rc.
void Layout(HWND hwnd) {
    MenuData* d = Data(hwnd);
    if (!d || d->laidOut) return;
    RECTL rc;
    WinQueryWindowRect(hwnd, &rc);
    if (IsBar(hwnd)) {
        LONG x = rc.xLeft;
        for (Item& it : d->items) {
            // With kBarPad at 8, a label 30 wide takes 46, and the next item starts 46 further
            // right. The width is measured without the mnemonic tilde, which is not shown as a
            // character.
            LONG w = IsSeparator(it) ? kBarPad : TextWidth(WithoutMnemonic(Label(it.text))) + 2 * kBarPad;
            it.rc = {x, rc.yBottom, x + w, rc.yTop};
            x += w;
        }
    } else {
        // Y grows upwards, so the first item starts just under the top frame and each next one
        // lies below it.
        LONG y = rc.yTop - kPopupFrame;
        for (Item& it : d->items) {
            LONG h = IsSeparator(it) ? kSeparatorHeight : pm::look::MenuItemHeight();
            it.rc = {rc.xLeft + kPopupFrame, y - h, rc.xRight - kPopupFrame, y};
            y -= h;
        }
    }
    d->laidOut = true;
}

// Works out the window size a pull-down needs from its items; hwnd must already have its menu
// data. The item heights must match those in Layout, or items would overrun the frame or leave a
// gap.
void PopupSize(HWND hwnd, LONG* cx, LONG* cy) {
    MenuData* d = Data(hwnd);
    LONG label = 0, key = 0, height = 0;
    for (const Item& it : d->items) {
        if (IsSeparator(it)) {
            height += kSeparatorHeight;
            continue;
        }
        height += pm::look::MenuItemHeight();
        // The widest label and the widest key text are found separately, since they may belong to
        // different items and the keys need a column of their own. Labels of 40 and 60 with one
        // key of 30 give 22 + 60 + 24 + 30 + 20 = 156 plus the frame; with no keys at all it is
        // 102.
        label = std::max(label, TextWidth(WithoutMnemonic(Label(it.text))));
        key = std::max(key, TextWidth(KeyText(it.text)));
    }
    *cx = 2 * kPopupFrame + kMarkRoom + label + (key ? kKeyGap + key : 0) + kArrowRoom;
    *cy = 2 * kPopupFrame + height;
}

// Returns any item under the point, separators and static items included, so a caller that wants a
// choice must also ask Selectable. It gives -1 when the point hits nothing.
int ItemAt(HWND hwnd, POINTL pt) {
    MenuData* d = Data(hwnd);
    if (!d) return -1;
    Layout(hwnd);
    for (size_t i = 0; i < d->items.size(); ++i) {
        if (WinPtInRect(NULLHANDLE, &d->items[i].rc, &pt)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace menu

// Returns the letter after the first single tilde, in lower case: "Save ~As" gives 'a'. The scan
// stops at the tab, so key text cannot supply a mnemonic. Zero means none, which is also the
// result for a tilde at the end.
char MnemonicOf(const char* text) {
    if (!text) return 0;
    for (const char* p = text; *p && *p != '\t'; ++p) {
        if (*p == '~') {
            if (p[1] == '~') {
                ++p;
                continue;
            }
            return static_cast<char>(std::tolower(static_cast<unsigned char>(p[1])));
        }
    }
    return 0;
}

MRESULT EXPENTRY MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Handled before the data lookup because Menu_Create is what allocates the data. Messages that
    // come before it or after WM_DESTROY find no data and get default handling, so the cases below
    // can use d unchecked.
    if (msg == WM_CREATE) return Menu_Create(hwnd, mp1);
    MenuData* d = Data(hwnd);
    if (!d) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case WM_DESTROY:
            return Menu_Destroy(hwnd);
        case WM_PAINT:
            return Menu_Paint(hwnd);
        case WM_SIZE:
            // Bar items span the window's height and pull-down items its width, so a new size
            // makes every rectangle stale.
            Invalidate(hwnd);
            return 0;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
            return Menu_ButtonDown(hwnd, mp1);
        case WM_BUTTON1UP:
            return MRFROMLONG(TRUE);
        case WM_QUERYDLGCODE:
            return MRFROMLONG(DLGC_MENU);
        case MM_INSERTITEM:
            return Menu_InsertItem(hwnd, static_cast<const MENUITEM*>(PVOIDFROMMP(mp1)),
                                   static_cast<PCSZ>(PVOIDFROMMP(mp2)));
        case MM_DELETEITEM:
            return Menu_DeleteItem(hwnd, mp1, true);
        case MM_REMOVEITEM:
            return Menu_DeleteItem(hwnd, mp1, false);
        case MM_QUERYITEM:
            return Menu_QueryItem(hwnd, mp1, mp2);
        case MM_SETITEM:
            return Menu_SetItem(hwnd, mp1, mp2);
        case MM_SETITEMATTR:
            return Menu_SetItemAttr(hwnd, mp1, mp2);
        case MM_QUERYITEMATTR:
            return Menu_QueryItemAttr(hwnd, mp1, mp2);
        case MM_QUERYITEMCOUNT:
            return MRFROMSHORT(d->items.size());
        case MM_ITEMIDFROMPOSITION: {
            SHORT pos = static_cast<SHORT>(SHORT1FROMMP(mp1));
            // The position is checked before it is used as an index; a bad one returns MIT_ERROR.
            if (pos < 0 || static_cast<size_t>(pos) >= d->items.size()) return MRFROMSHORT(MIT_ERROR);
            return MRFROMSHORT(d->items[pos].id);
        }
        case MM_ITEMPOSITIONFROMID: {
            // Searches this menu only, as a position found in a pull-down would mean nothing to
            // the caller.
            int i = IndexOfId(d, SHORT1FROMMP(mp1));
            return MRFROMSHORT(i < 0 ? MIT_NONE : i);
        }
        case MM_ISITEMVALID: {
            HWND menu;
            int i;
            if (!FindItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), &menu, &i)) return MRFROMLONG(FALSE);
            // Valid here means that the item exists and is not disabled.
            return MRFROMLONG(!(Data(menu)->items[i].attr & MIA_DISABLED));
        }
        case MM_QUERYITEMTEXT:
            return Menu_QueryItemText(hwnd, mp1, mp2);
        case MM_QUERYITEMTEXTLENGTH: {
            HWND menu;
            int i;
            if (!FindItem(hwnd, SHORT1FROMMP(mp1), true, &menu, &i)) return 0;
            return MRFROMSHORT(Data(menu)->items[i].text.size());
        }
        case MM_SETITEMTEXT:
            return Menu_SetItemText(hwnd, mp1, mp2);
        case MM_SETITEMHANDLE: {
            HWND menu;
            int i;
            if (!FindItem(hwnd, SHORT1FROMMP(mp1), false, &menu, &i)) return MRFROMLONG(FALSE);
            Data(menu)->items[i].hItem = LONGFROMMP(mp2);
            Invalidate(menu);
            return MRFROMLONG(TRUE);
        }
        case MM_QUERYITEMRECT:
            return Menu_QueryItemRect(hwnd, mp1, mp2);
        case MM_QUERYSELITEMID:
            // Reports the highlighted item, whether MM_SELECTITEM or menu mode set it.
            return MRFROMSHORT(d->hot >= 0 ? d->items[d->hot].id : MIT_NONE);
        case MM_SELECTITEM:
            return Menu_SelectItem(hwnd, mp1);
        case MM_STARTMENUMODE:
            return Menu_StartMenuMode(hwnd, mp1);
        case MM_ENDMENUMODE:
            return Menu_EndMenuMode(hwnd);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm::controls
