// WC_MENU: menu mode. While a menu is in use, a modal loop on the caller's
// thread takes the keys and the mouse and dispatches everything else; it
// opens and closes the pull-downs, sends the notifications and posts the
// chosen command to the owner of the outermost menu.
#include <algorithm>
#include <cctype>
#include <vector>

#include "controls/menu_parts.h"
#include "win/wm_internal.h"

namespace pm::controls {

namespace menu {

namespace {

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

}  // namespace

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

bool SelectInMode(HWND hwndMenu, int index) {
    if (!g_mode || (hwndMenu != g_mode->root && LevelOf(*g_mode, hwndMenu) < 0)) return false;
    SetHot(*g_mode, hwndMenu, index);
    return true;
}

void EndModeOf(HWND hwndMenu) {
    if (g_mode && (g_mode->root == hwndMenu || LevelOf(*g_mode, hwndMenu) >= 0)) g_mode->done = true;
}

void EndModeOfRoot(HWND hwndMenu) {
    if (g_mode && g_mode->root == hwndMenu) g_mode->done = true;
}

}  // namespace menu

using namespace menu;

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

}  // namespace pm::controls
