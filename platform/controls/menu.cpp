// WC_MENU: action bars (MS_ACTIONBAR) and pull-down menus. A menu is made
// from a menu template given as control data; each MIS_SUBMENU item gets a
// pull-down of its own, a hidden top-level window owned by the menu. While a
// menu is in use, menu mode runs a modal loop on the caller's thread that
// takes the keys and the mouse; everything else is dispatched as usual.
// The notifications (WM_INITMENU, WM_MENUSELECT, WM_MENUEND) and the chosen
// command go to the owner of the outermost menu, normally the frame.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "controls/frame_internal.h"
#include "gpi/gpi_internal.h"
#include "gpi/look.h"
#include "win/wm_internal.h"

namespace pm::controls {

namespace {

constexpr LONG kBarPad = 8;      // left and right of an action-bar item's text
constexpr LONG kPopupFrame = 2;  // the raised frame of a pull-down
constexpr LONG kMarkRoom = 22;   // left of an item's text: room for the check mark
constexpr LONG kKeyGap = 24;     // between the item text and its key text
constexpr LONG kArrowRoom = 20;  // right of the texts: room for the cascade arrow
constexpr LONG kSeparatorHeight = 8;

struct Item {
    USHORT style = 0;
    USHORT attr = 0;
    USHORT id = 0;
    std::string text;
    HWND sub = NULLHANDLE;
    ULONG hItem = 0;
    RECTL rc = {};
};

struct MenuData {
    std::vector<Item> items;
    int hot = -1;
    bool laidOut = false;
};

MenuData* Data(HWND hwnd) {
    if (!WinIsWindow(NULLHANDLE, hwnd)) return nullptr;
    return static_cast<MenuData*>(WinQueryWindowPtr(hwnd, 0));
}
bool IsBar(HWND hwnd) {
    return WinQueryWindowULong(hwnd, QWL_STYLE) & MS_ACTIONBAR;
}
bool IsSeparator(const Item& it) {
    return it.style & (MIS_SEPARATOR | MIS_BREAKSEPARATOR | MIS_BUTTONSEPARATOR);
}
bool HasText(USHORT style) {
    return (style & MIS_TEXT) || !(style & (MIS_SEPARATOR | MIS_BITMAP | MIS_OWNERDRAW | MIS_BREAKSEPARATOR));
}
bool Selectable(const Item& it) {
    return !IsSeparator(it) && !(it.style & MIS_STATIC);
}

std::string Label(const std::string& text) {
    return text.substr(0, text.find('\t'));
}
std::string KeyText(const std::string& text) {
    size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab + 1);
}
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
    if (s.empty()) return 0;
    HPS hps = pm::gpi::CreateMeasuringPS();
    LONG w = hps ? pm::gpi::TextWidth(hps, s.data(), static_cast<LONG>(s.size())) : 0;
    if (hps) pm::gpi::DestroyPS(hps);
    if (w <= 0) w = static_cast<LONG>(s.size()) * 7;  // no font service: an estimate keeps menus usable
    return w;
}

std::uint16_t ReadU16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Reads a menu template into items, creating the pull-downs of MIS_SUBMENU
// items. A template that runs past its own size ends where it stops making sense.
void ParseTemplate(HWND hwnd, const unsigned char* p, std::vector<Item>& out) {
    if (!p) return;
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
            const void* nul = std::memchr(p + off, 0, cb - off);
            if (!nul) break;
            size_t len = static_cast<const unsigned char*>(nul) - (p + off);
            it.text.assign(reinterpret_cast<const char*>(p + off), len);
            off += len + 1;
        }
        if (it.style & MIS_SUBMENU) {
            if (off + 8 > cb) break;
            std::uint16_t subCb = ReadU16(p + off);
            if (subCb < 8 || off + subCb > cb) break;
            it.sub = WinCreateWindow(HWND_DESKTOP, WC_MENU, "", 0, 0, 0, 0, 0, hwnd, HWND_TOP, it.id,
                                     const_cast<unsigned char*>(p + off), nullptr);
            off += subCb;
        }
        out.push_back(std::move(it));
    }
}

void Invalidate(HWND hwnd) {
    if (MenuData* d = Data(hwnd)) d->laidOut = false;
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

void Layout(HWND hwnd) {
    MenuData* d = Data(hwnd);
    if (!d || d->laidOut) return;
    RECTL rc;
    WinQueryWindowRect(hwnd, &rc);
    if (IsBar(hwnd)) {
        LONG x = rc.xLeft;
        for (Item& it : d->items) {
            LONG w = IsSeparator(it) ? kBarPad : TextWidth(WithoutMnemonic(Label(it.text))) + 2 * kBarPad;
            it.rc = {x, rc.yBottom, x + w, rc.yTop};
            x += w;
        }
    } else {
        LONG y = rc.yTop - kPopupFrame;
        for (Item& it : d->items) {
            LONG h = IsSeparator(it) ? kSeparatorHeight : pm::look::MenuItemHeight();
            it.rc = {rc.xLeft + kPopupFrame, y - h, rc.xRight - kPopupFrame, y};
            y -= h;
        }
    }
    d->laidOut = true;
}

void PopupSize(HWND hwnd, LONG* cx, LONG* cy) {
    MenuData* d = Data(hwnd);
    LONG label = 0, key = 0, height = 0;
    for (const Item& it : d->items) {
        if (IsSeparator(it)) {
            height += kSeparatorHeight;
            continue;
        }
        height += pm::look::MenuItemHeight();
        label = std::max(label, TextWidth(WithoutMnemonic(Label(it.text))));
        key = std::max(key, TextWidth(KeyText(it.text)));
    }
    *cx = 2 * kPopupFrame + kMarkRoom + label + (key ? kKeyGap + key : 0) + kArrowRoom;
    *cy = 2 * kPopupFrame + height;
}

int ItemAt(HWND hwnd, POINTL pt) {
    MenuData* d = Data(hwnd);
    if (!d) return -1;
    Layout(hwnd);
    for (size_t i = 0; i < d->items.size(); ++i) {
        if (WinPtInRect(NULLHANDLE, &d->items[i].rc, &pt)) return static_cast<int>(i);
    }
    return -1;
}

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
    if (static_cast<int>(i) == d->hot) s |= pm::look::kHot;
    if (it.attr & MIA_DISABLED) s |= pm::look::kDisabled;
    if (it.attr & MIA_CHECKED) s |= pm::look::kChecked;
    return s;
}

MRESULT Menu_Paint(HWND hwnd) {
    RECTL rcl;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
    MenuData* d = Data(hwnd);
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
            pm::look::DrawMenuBarItem(hps, it.rc, Label(it.text).c_str(), state);
        } else {
            pm::look::DrawMenuItem(hps, it.rc, it.text.c_str(), state);
            if (it.sub) pm::look::DrawCascadeArrow(hps, it.rc, state);
        }
    }
    WinEndPaint(hps);
    return 0;
}

// ---- Menu mode ----

struct Mode {
    HWND root = NULLHANDLE;
    bool rootIsBar = false;
    HWND notify = NULLHANDLE;  // the owner of the root: notifications and the command go there
    HWND button = NULLHANDLE;  // the window that dropped a root pull-down
    std::vector<HWND> open;    // pull-downs shown, outermost first
    bool done = false;
    bool altAlone = false;  // Alt went down and nothing else since
    bool chosen = false;
    USHORT chosenStyle = 0, chosenId = 0;
    bool byMouse = false;
    bool replay = false;  // a press outside that its window must still get
    QMSG replayMsg = {};
    bool shownPopup = false;  // a pull-down was shown
};

Mode* g_mode = nullptr;

bool Alive(const Mode& m) {
    return WinIsWindow(NULLHANDLE, m.root) && Data(m.root);
}

// A send to the notification window; false when menu mode has to stop
// because the menu did not survive it.
bool Notify(Mode& m, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (m.notify) WinSendMsg(m.notify, msg, mp1, mp2);
    if (!Alive(m)) {
        m.done = true;
        return false;
    }
    return true;
}

HWND Top(const Mode& m) {
    return m.open.empty() ? m.root : m.open.back();
}

void SetHot(Mode& m, HWND menu, int index) {
    MenuData* d = Data(menu);
    if (!d || d->hot == index) return;
    d->hot = index;
    WinInvalidateRect(menu, nullptr, FALSE);
    if (index >= 0) Notify(m, WM_MENUSELECT, MPFROM2SHORT(d->items[index].id, FALSE), MPFROMHWND(menu));
}

int NextSelectable(const MenuData* d, int from, int step) {
    int n = static_cast<int>(d->items.size());
    if (n == 0) return -1;
    int i = from;
    for (int k = 0; k < n; ++k) {
        i = (i + step + n) % n;
        if (Selectable(d->items[i])) return i;
    }
    return -1;
}

// The first item a pull-down opened by keyboard highlights: the first that can
// be chosen, else the first that can be highlighted.
int FirstForKeyboard(const MenuData* d) {
    for (size_t i = 0; i < d->items.size(); ++i) {
        if (Selectable(d->items[i]) && !(d->items[i].attr & MIA_DISABLED)) return static_cast<int>(i);
    }
    return NextSelectable(d, -1, 1);
}

// Closes the pull-downs from level on (0: all), innermost first.
void CloseFrom(Mode& m, size_t level) {
    while (m.open.size() > level) {
        HWND popup = m.open.back();
        m.open.pop_back();
        if (!WinIsWindow(NULLHANDLE, popup)) continue;
        if (MenuData* d = Data(popup)) d->hot = -1;
        WinShowWindow(popup, FALSE);
        USHORT id = WinQueryWindowUShort(popup, QWS_ID);
        if (!Notify(m, WM_MENUEND, MPFROMSHORT(id), MPFROMHWND(popup))) return;
    }
}

// Level of a menu in the mode: -1 the root action bar, else its index in open.
int LevelOf(const Mode& m, HWND menu) {
    for (size_t i = 0; i < m.open.size(); ++i) {
        if (m.open[i] == menu) return static_cast<int>(i);
    }
    return -1;
}

// Shows a pull-down with its top left corner at (x, yTop) on the screen. Where
// it does not fit, it ends at xAltRight instead, or starts at yAltBottom
// (above its item); -1: no such place.
void ShowPopup(Mode& m, HWND popup, LONG x, LONG yTop, LONG xAltRight, LONG yAltBottom, bool selectFirst) {
    if (!Notify(m, WM_INITMENU, MPFROMSHORT(WinQueryWindowUShort(popup, QWS_ID)), MPFROMHWND(popup))) return;
    MenuData* d = Data(popup);
    if (!d) return;
    d->laidOut = false;
    LONG cx, cy;
    PopupSize(popup, &cx, &cy);
    LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
         screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    LONG y = yTop - cy;
    if (y < 0 && yAltBottom >= 0 && (screenCy <= 0 || yAltBottom + cy <= screenCy)) y = yAltBottom;
    if (y < 0) y = 0;
    if (screenCx > 0 && x + cx > screenCx)
        x = std::max<LONG>(0, xAltRight >= 0 ? xAltRight - cx : screenCx - cx);
    if (x < 0) x = 0;
    d->hot = selectFirst ? FirstForKeyboard(d) : -1;
    m.open.push_back(popup);
    m.shownPopup = true;
    WinSetWindowPos(popup, HWND_TOP, x, y, cx, cy, SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
    // A host that gives a newly shown window the keyboard: the frame keeps it,
    // or it would be lost when the pull-down hides.
    if (HWND top = m.notify ? pm::win::TopLevelOf(m.notify) : NULLHANDLE) {
        if (pm::driver::HostWindow host = pm::win::HostWindowOf(top)) pm::driver::Current().FocusWindow(host);
    }
    WinInvalidateRect(popup, nullptr, FALSE);
    if (d->hot >= 0) Notify(m, WM_MENUSELECT, MPFROM2SHORT(d->items[d->hot].id, FALSE), MPFROMHWND(popup));
}

// Opens the pull-down of item index of menu (a bar or a shown pull-down).
void OpenSub(Mode& m, HWND menu, int index, bool selectFirst) {
    MenuData* d = Data(menu);
    if (!d || index < 0 || !d->items[index].sub) return;
    Item& it = d->items[index];
    if (it.attr & MIA_DISABLED) return;
    HWND sub = it.sub;
    int level = LevelOf(m, menu);
    CloseFrom(m, static_cast<size_t>(level + 1));
    if (m.done) return;
    Layout(menu);
    d = Data(menu);
    if (!d) return;
    RECTL rc = d->items[index].rc;
    POINTL pts[2] = {{rc.xLeft, rc.yBottom}, {rc.xRight, rc.yTop}};
    WinMapWindowPoints(menu, HWND_DESKTOP, pts, 2);
    if (IsBar(menu)) {
        ShowPopup(m, sub, pts[0].x, pts[0].y, pts[1].x, pts[1].y, selectFirst);
    } else {
        SWP swp;
        WinQueryWindowPos(menu, &swp);
        ShowPopup(m, sub, swp.x + swp.cx - kPopupFrame, pts[1].y + kPopupFrame, swp.x + kPopupFrame, -1,
                  selectFirst);
    }
}

void Choose(Mode& m, HWND menu, int index, bool mouse) {
    MenuData* d = Data(menu);
    if (!d || index < 0 || index >= static_cast<int>(d->items.size())) return;
    const Item& it = d->items[index];
    if (!Selectable(it) || (it.attr & MIA_DISABLED)) return;
    if (it.sub) {
        OpenSub(m, menu, index, !mouse);
        return;
    }
    USHORT id = it.id, style = it.style;
    if (!Notify(m, WM_MENUSELECT, MPFROM2SHORT(id, TRUE), MPFROMHWND(menu))) return;
    m.chosen = true;
    m.chosenId = id;
    m.chosenStyle = style;
    m.byMouse = mouse;
    m.done = true;
}

// Moves along the action bar from the open pull-down, opening the next one.
void AcrossBar(Mode& m, int step) {
    MenuData* bar = Data(m.root);
    if (!bar) return;
    int next = NextSelectable(bar, bar->hot < 0 ? 0 : bar->hot, step);
    bool wasOpen = !m.open.empty();
    CloseFrom(m, 0);
    if (m.done || next < 0) return;
    SetHot(m, m.root, next);
    bar = Data(m.root);
    if (wasOpen && bar && bar->items[next].sub) OpenSub(m, m.root, next, true);
}

int ByMnemonic(const MenuData* d, char ch) {
    char want = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (size_t i = 0; i < d->items.size(); ++i) {
        if (Selectable(d->items[i]) && MnemonicOf(d->items[i].text.c_str()) == want)
            return static_cast<int>(i);
    }
    return -1;
}

void ModeKey(Mode& m, const QMSG& q) {
    USHORT fs = CHARMSG_FS(q.mp1);
    USHORT vk = (fs & KC_VIRTUALKEY) ? CHARMSG_VKEY(q.mp2) : 0;
    if (fs & KC_KEYUP) {
        // A lone Alt leaves a menu that shows only its bar. Once a pull-down
        // was shown it does not: a host may report Alt pressed and released
        // again when its window took the keyboard, while Alt was held.
        if (vk == VK_ALT && m.altAlone && !m.shownPopup) m.done = true;
        return;
    }
    m.altAlone = vk == VK_ALT && !(fs & KC_PREVDOWN);
    if (vk == VK_ALT || vk == VK_SHIFT || vk == VK_CTRL || vk == VK_ALTGRAF) return;
    HWND top = Top(m);
    MenuData* d = Data(top);
    if (!d) {
        m.done = true;
        return;
    }
    bool topIsBar = m.rootIsBar && m.open.empty();
    switch (vk) {
        case VK_ESC:
            if (m.open.empty())
                m.done = true;
            else if (m.rootIsBar || m.open.size() > 1)
                CloseFrom(m, m.open.size() - 1);
            else
                m.done = true;
            return;
        case VK_F10:
            m.done = true;
            return;
        case VK_F1:
            // Help shown for the item ends the menu, as choosing would.
            if (d->hot >= 0 && RouteHelpKey(m.notify, d->items[d->hot].id, HLPM_MENU, nullptr)) m.done = true;
            if (!Alive(m)) m.done = true;
            return;
        case VK_NEWLINE:
        case VK_ENTER:
            Choose(m, top, d->hot, false);
            return;
        case VK_UP:
        case VK_DOWN:
            if (topIsBar) {
                if (d->hot >= 0) OpenSub(m, top, d->hot, true);
            } else {
                int next =
                    NextSelectable(d, d->hot < 0 ? (vk == VK_DOWN ? -1 : 0) : d->hot, vk == VK_DOWN ? 1 : -1);
                if (next >= 0) SetHot(m, top, next);
            }
            return;
        case VK_HOME:
        case VK_END:
            if (!topIsBar) {
                int next = vk == VK_HOME ? NextSelectable(d, -1, 1) : NextSelectable(d, 0, -1);
                if (next >= 0) SetHot(m, top, next);
            }
            return;
        case VK_RIGHT:
            if (topIsBar) {
                AcrossBar(m, 1);
            } else if (d->hot >= 0 && d->items[d->hot].sub && !(d->items[d->hot].attr & MIA_DISABLED)) {
                OpenSub(m, top, d->hot, true);
            } else if (m.rootIsBar) {
                AcrossBar(m, 1);
            }
            return;
        case VK_LEFT:
            if (topIsBar) {
                AcrossBar(m, -1);
            } else if (m.open.size() > 1) {
                CloseFrom(m, m.open.size() - 1);
            } else if (m.rootIsBar) {
                AcrossBar(m, -1);
            }
            return;
        default:
            break;
    }
    USHORT ch = CHARMSG_CHR(q.mp2);
    if ((fs & KC_CHAR) || ((fs & KC_ALT) && ch)) {
        if (ch == 0 || ch == ' ') return;
        int i = ByMnemonic(d, static_cast<char>(ch));
        if (i < 0) return;
        SetHot(m, top, i);
        if (!m.done) Choose(m, top, i, false);
    }
}

POINTL ScreenPoint(const QMSG& q) {
    POINTL pt = {static_cast<SHORT>(SHORT1FROMMP(q.mp1)), static_cast<SHORT>(SHORT2FROMMP(q.mp1))};
    if (q.hwnd) WinMapWindowPoints(q.hwnd, HWND_DESKTOP, &pt, 1);
    return pt;
}

// The menu of the mode under a screen point (innermost pull-down first) and
// the item there (-1 for none).
HWND MenuAt(const Mode& m, POINTL screen, int* item) {
    *item = -1;
    std::vector<HWND> menus(m.open.rbegin(), m.open.rend());
    if (m.rootIsBar) menus.push_back(m.root);
    for (HWND menu : menus) {
        if (!WinIsWindow(NULLHANDLE, menu) || !WinIsWindowVisible(menu)) continue;
        POINTL pt = screen;
        WinMapWindowPoints(HWND_DESKTOP, menu, &pt, 1);
        RECTL rc;
        WinQueryWindowRect(menu, &rc);
        if (!WinPtInRect(NULLHANDLE, &rc, &pt)) continue;
        *item = ItemAt(menu, pt);
        return menu;
    }
    return NULLHANDLE;
}

void MouseOver(Mode& m, HWND menu, int index) {
    MenuData* d = Data(menu);
    if (!d || index < 0) return;
    if (!Selectable(d->items[index])) return;
    int level = LevelOf(m, menu);
    bool subOpen = static_cast<size_t>(level + 1) < m.open.size() && m.open[level + 1] == d->items[index].sub;
    if (menu == m.root && m.rootIsBar) {
        if (d->hot == index && (subOpen || m.open.empty())) return;
        CloseFrom(m, 0);
        if (m.done) return;
        SetHot(m, menu, index);
        if (!m.done) OpenSub(m, menu, index, false);
        return;
    }
    if (!subOpen) {
        CloseFrom(m, static_cast<size_t>(level + 1));
        if (m.done) return;
    }
    SetHot(m, menu, index);
    d = Data(menu);
    if (!m.done && d && d->items[index].sub && !subOpen) OpenSub(m, menu, index, false);
}

void ModeMouse(Mode& m, const QMSG& q) {
    POINTL screen = ScreenPoint(q);
    int item;
    HWND menu = MenuAt(m, screen, &item);
    switch (q.msg) {
        case WM_MOUSEMOVE:
            if (menu) MouseOver(m, menu, item);
            return;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
        case WM_BUTTON2DOWN:
        case WM_BUTTON2DBLCLK:
        case WM_BUTTON3DOWN:
        case WM_BUTTON3DBLCLK:
            if (!menu) {
                // A press outside closes the menu. A double click on the window
                // that dropped it still reaches that window (the system-menu
                // button closes the frame on it).
                m.done = true;
                if (q.msg == WM_BUTTON1DBLCLK && m.button && WinIsWindow(NULLHANDLE, m.button)) {
                    POINTL local = screen;
                    WinMapWindowPoints(HWND_DESKTOP, m.button, &local, 1);
                    RECTL rc;
                    WinQueryWindowRect(m.button, &rc);
                    if (WinPtInRect(NULLHANDLE, &rc, &local)) {
                        m.replay = true;
                        m.replayMsg = q;
                        m.replayMsg.hwnd = m.button;
                        m.replayMsg.mp1 = MPFROM2SHORT(local.x, local.y);
                    }
                }
                return;
            }
            if (menu == m.root && m.rootIsBar && item >= 0) {
                MenuData* d = Data(menu);
                if (d && d->hot == item && !m.open.empty()) {
                    m.done = true;  // a press on the open item closes its pull-down
                    return;
                }
            }
            MouseOver(m, menu, item);
            return;
        case WM_BUTTON1UP:
            if (!menu || item < 0) return;
            if (menu == m.root && m.rootIsBar) {
                MenuData* d = Data(menu);
                if (d && !d->items[item].sub) Choose(m, menu, item, true);
                return;
            }
            Choose(m, menu, item, true);
            return;
        default:
            return;
    }
}

bool IsMouse(ULONG msg) {
    return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
           (msg >= WM_EXTMOUSEFIRST && msg <= WM_EXTMOUSELAST);
}

void EndMode(Mode& m) {
    CloseFrom(m, 0);
    if (WinIsWindow(NULLHANDLE, m.root)) {
        if (MenuData* d = Data(m.root)) {
            d->hot = -1;
            WinInvalidateRect(m.root, nullptr, FALSE);
        }
        if (m.rootIsBar && m.notify)
            WinSendMsg(m.notify, WM_MENUEND, MPFROMSHORT(WinQueryWindowUShort(m.root, QWS_ID)),
                       MPFROMHWND(m.root));
    }
    if (m.chosen && m.notify && WinIsWindow(NULLHANDLE, m.notify)) {
        ULONG msg = (m.chosenStyle & MIS_SYSCOMMAND) ? WM_SYSCOMMAND
                    : (m.chosenStyle & MIS_HELP)     ? WM_HELP
                                                     : WM_COMMAND;
        WinPostMsg(m.notify, msg, MPFROMSHORT(m.chosenId),
                   MPFROM2SHORT(CMDSRC_MENU, m.byMouse ? TRUE : FALSE));
    }
}

// The modal loop of menu mode. Keys and the mouse are the menu's; every other
// message is dispatched. A WM_QUIT ends menu mode and is put back for the
// loop outside.
void RunMode(Mode& m) {
    if (g_mode) return;
    g_mode = &m;
    HAB hab = WinQueryAnchorBlock(m.root);
    // The mouse belongs to the menu while it is up. The capture stays with a
    // window of the frame, so a press on a pull-down does not activate it.
    HWND capture = m.rootIsBar ? m.root : m.button ? m.button : m.notify ? m.notify : m.root;
    WinSetCapture(HWND_DESKTOP, capture);
    QMSG q;
    while (!m.done && Alive(m)) {
        if (!WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) {
            WinPostQueueMsg(pm::win::CurrentHmq(), WM_QUIT, q.mp1, q.mp2);
            break;
        }
        if (WinCallMsgFilter(hab, &q, MSGF_MENU)) continue;
        if (q.msg == WM_CHAR)
            ModeKey(m, q);
        else if (IsMouse(q.msg))
            ModeMouse(m, q);
        else
            WinDispatchMsg(hab, &q);
        if (!m.rootIsBar && m.open.empty()) m.done = true;
    }
    g_mode = nullptr;
    if (WinQueryCapture(HWND_DESKTOP) == capture) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    bool shown = m.shownPopup;
    EndMode(m);
    // A host may have given the keyboard to a pull-down's window; it goes
    // back to the frame's.
    if (shown && m.notify && WinIsWindow(NULLHANDLE, m.notify)) {
        HWND top = pm::win::TopLevelOf(m.notify);
        if (top && WinQueryActiveWindow(HWND_DESKTOP) == top) {
            if (pm::driver::HostWindow host = pm::win::HostWindowOf(top))
                pm::driver::Current().FocusWindow(host);
        }
    }
    if (m.replay && WinIsWindow(NULLHANDLE, m.replayMsg.hwnd)) WinDispatchMsg(hab, &m.replayMsg);
}

void StartBarMode(HWND bar, int hot, bool open, bool byMouse) {
    Mode m;
    m.root = bar;
    m.rootIsBar = true;
    m.notify = WinQueryWindow(bar, QW_OWNER);
    MenuData* d = Data(bar);
    if (!d) return;
    if (hot < 0) hot = NextSelectable(d, -1, 1);
    if (hot < 0) return;
    g_mode = &m;  // notifications sent while starting already see menu mode
    SetHot(m, bar, hot);
    d = Data(bar);
    if (!m.done && open && d && d->items[hot].sub)
        OpenSub(m, bar, hot, !byMouse);
    else if (!m.done && open && d && !d->items[hot].sub && !byMouse)
        Choose(m, bar, hot, false);
    g_mode = nullptr;
    RunMode(m);
}

MRESULT Menu_ButtonDown(HWND hwnd, MPARAM mp1) {
    if (g_mode || !IsBar(hwnd)) return MRFROMLONG(TRUE);
    POINTL pt = {static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
    int i = ItemAt(hwnd, pt);
    MenuData* d = Data(hwnd);
    if (i < 0 || !d || !Selectable(d->items[i])) return MRFROMLONG(TRUE);
    StartBarMode(hwnd, i, true, true);
    return MRFROMLONG(TRUE);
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
    if (it.sub && WinIsWindow(NULLHANDLE, it.sub)) WinSetOwner(it.sub, hwnd);
    size_t pos = (mi->iPosition < 0 || static_cast<size_t>(mi->iPosition) > d->items.size())
                     ? d->items.size()
                     : static_cast<size_t>(mi->iPosition);
    d->items.insert(d->items.begin() + static_cast<std::ptrdiff_t>(pos), std::move(it));
    if (d->hot >= static_cast<int>(pos)) ++d->hot;
    Invalidate(hwnd);
    return MRFROMSHORT(pos);
}

MRESULT Menu_DeleteItem(HWND hwnd, MPARAM mp1, bool destroySub) {
    HWND menu;
    int i;
    if (!FindItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), &menu, &i))
        return MRFROMSHORT(Data(hwnd)->items.size());
    MenuData* d = Data(menu);
    HWND sub = d->items[i].sub;
    d->items.erase(d->items.begin() + i);
    if (d->hot == i)
        d->hot = -1;
    else if (d->hot > i)
        --d->hot;
    Invalidate(menu);
    if (sub && destroySub && WinIsWindow(NULLHANDLE, sub)) WinDestroyWindow(sub);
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
    if (!mi || !FindItem(hwnd, mi->id, SHORT2FROMMP(mp1), &menu, &i)) return MRFROMLONG(FALSE);
    Item& it = Data(menu)->items[i];
    it.style = mi->afStyle;
    it.attr = mi->afAttribute;
    it.hItem = mi->hItem;
    if (mi->hwndSubMenu != it.sub) {
        it.sub = mi->hwndSubMenu;
        if (it.sub && WinIsWindow(NULLHANDLE, it.sub)) WinSetOwner(it.sub, menu);
    }
    Invalidate(menu);
    return MRFROMLONG(TRUE);
}

MRESULT Menu_SetItemAttr(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    HWND menu;
    int i;
    if (!FindItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), &menu, &i)) return MRFROMLONG(FALSE);
    USHORT mask = SHORT1FROMMP(mp2), data = SHORT2FROMMP(mp2);
    Item& it = Data(menu)->items[i];
    it.attr = static_cast<USHORT>((it.attr & ~mask) | (data & mask));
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
    if (!FindItem(hwnd, SHORT1FROMMP(mp1), true, &menu, &i)) {
        if (buf && cchMax > 0) buf[0] = '\0';
        return 0;
    }
    const std::string& text = Data(menu)->items[i].text;
    if (!buf || cchMax <= 0) return 0;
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
    Layout(menu);
    *prcl = Data(menu)->items[i].rc;
    return MRFROMLONG(TRUE);
}

MRESULT Menu_SelectItem(HWND hwnd, MPARAM mp1) {
    HWND menu;
    int i;
    if (!FindItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), &menu, &i)) return MRFROMLONG(FALSE);
    if (g_mode && (menu == g_mode->root || LevelOf(*g_mode, menu) >= 0)) {
        SetHot(*g_mode, menu, i);
    } else {
        Data(menu)->hot = i;
        WinInvalidateRect(menu, nullptr, FALSE);
    }
    return MRFROMLONG(TRUE);
}

MRESULT Menu_StartMenuMode(HWND hwnd, MPARAM mp1) {
    if (g_mode) return MRFROMLONG(FALSE);
    if (IsBar(hwnd)) {
        StartBarMode(hwnd, -1, SHORT1FROMMP(mp1) != 0, false);
    } else {
        SWP swp;
        WinQueryWindowPos(hwnd, &swp);
        TrackPopupMenu(hwnd, swp.x, swp.y + swp.cy, NULLHANDLE, true);
    }
    return MRFROMLONG(TRUE);
}

MRESULT Menu_EndMenuMode(HWND hwnd) {
    if (g_mode && (g_mode->root == hwnd || LevelOf(*g_mode, hwnd) >= 0)) g_mode->done = true;
    return MRFROMLONG(TRUE);
}

MRESULT Menu_Create(HWND hwnd, MPARAM mp1) {
    auto* d = new (std::nothrow) MenuData;
    if (!d) return MRFROMLONG(TRUE);
    WinSetWindowPtr(hwnd, 0, d);
    // A pull-down never takes the activation, not even when the host gives
    // its window the keyboard on showing it: menu mode has the keys and (by
    // the capture) the mouse anyway.
    if (!IsBar(hwnd) && pm::win::TopLevelOf(hwnd) == hwnd)
        WinSetWindowBits(hwnd, QWL_STYLE, WS_DISABLED, WS_DISABLED);
    std::vector<Item> items;
    ParseTemplate(hwnd, static_cast<const unsigned char*>(PVOIDFROMMP(mp1)), items);
    if (MenuData* again = Data(hwnd)) again->items = std::move(items);
    return 0;
}

MRESULT Menu_Destroy(HWND hwnd) {
    MenuData* d = Data(hwnd);
    if (g_mode && g_mode->root == hwnd) g_mode->done = true;
    std::vector<HWND> subs;
    for (const Item& it : d->items) {
        if (it.sub) subs.push_back(it.sub);
    }
    WinSetWindowPtr(hwnd, 0, nullptr);
    delete d;
    for (HWND sub : subs) {
        if (WinIsWindow(NULLHANDLE, sub) && WinQueryWindow(sub, QW_OWNER) == hwnd) WinDestroyWindow(sub);
    }
    return 0;
}

}  // namespace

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

bool InMenuMode() {
    return g_mode != nullptr;
}

void CancelMenuMode() {
    if (!g_mode) return;
    g_mode->done = true;
    // Wakes the loop, which may be waiting for input.
    WinPostQueueMsg(pm::win::CurrentHmq(), WM_NULL, 0, 0);
}

void TrackPopupMenu(HWND hwndMenu, LONG xScreen, LONG yTopScreen, HWND hwndButton, bool byKeyboard) {
    if (g_mode || !Data(hwndMenu) || IsBar(hwndMenu)) return;
    Mode m;
    m.root = hwndMenu;
    m.rootIsBar = false;
    m.notify = WinQueryWindow(hwndMenu, QW_OWNER);
    m.button = hwndButton;
    g_mode = &m;
    ShowPopup(m, hwndMenu, xScreen, yTopScreen, -1, -1, byKeyboard);
    g_mode = nullptr;
    RunMode(m);
}

bool MenuHasMnemonic(HWND hwndMenu, char ch) {
    MenuData* d = Data(hwndMenu);
    return d && ByMnemonic(d, ch) >= 0;
}

bool StartMenuByMnemonic(HWND hwndMenu, char ch) {
    MenuData* d = Data(hwndMenu);
    if (g_mode || !d || !IsBar(hwndMenu)) return false;
    int i = ByMnemonic(d, ch);
    if (i < 0) return false;
    StartBarMode(hwndMenu, i, true, false);
    return true;
}

MRESULT EXPENTRY MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) return Menu_Create(hwnd, mp1);
    MenuData* d = Data(hwnd);
    if (!d) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case WM_DESTROY:
            return Menu_Destroy(hwnd);
        case WM_PAINT:
            return Menu_Paint(hwnd);
        case WM_SIZE:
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
            if (pos < 0 || static_cast<size_t>(pos) >= d->items.size()) return MRFROMSHORT(MIT_ERROR);
            return MRFROMSHORT(d->items[pos].id);
        }
        case MM_ITEMPOSITIONFROMID: {
            int i = IndexOfId(d, SHORT1FROMMP(mp1));
            return MRFROMSHORT(i < 0 ? MIT_NONE : i);
        }
        case MM_ISITEMVALID: {
            HWND menu;
            int i;
            if (!FindItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), &menu, &i)) return MRFROMLONG(FALSE);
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
