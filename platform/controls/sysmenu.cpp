// WC_SYSMENUBUTTON: the button at the left of the title bar that drops the
// system menu (Restore, Move, Size, Minimize, Maximize, Close). Its items
// send WM_SYSCOMMAND to the frame; those that do not apply to the frame as
// it is are disabled. A double click on the button closes the frame.
#include <new>

#include "controls/frame_internal.h"
#include "gpi/look.h"

namespace pm::controls {

namespace {

// Paints the button, drops a menu from it and keeps that menu for the next time. A press or
// MM_STARTMENUMODE leads to Drop, which creates the menu if there is none, sets which items are
// enabled from the frame's style bits and then tracks it. The state hangs on window word 0 from
// WM_CREATE to WM_DESTROY. Its dropped flag blocks a second drop and also makes the paint show the
// button pressed.
struct SysMenuData {
    HWND menu = NULLHANDLE;  // the system menu: a pull-down owned by the frame
    bool dropped = false;
};

SysMenuData* Data(HWND hwnd) {
    return static_cast<SysMenuData*>(WinQueryWindowPtr(hwnd, 0));
}

struct SysItem {
    USHORT id;
    const char* text;
};

// In menu order; the entry with a null text becomes the separator.
const SysItem kItems[] = {
    {SC_RESTORE, "~Restore\tAlt+F5"},   {SC_MOVE, "~Move\tAlt+F7"},          {SC_SIZE, "~Size\tAlt+F8"},
    {SC_MINIMIZE, "Mi~nimize\tAlt+F9"}, {SC_MAXIMIZE, "Ma~ximize\tAlt+F10"}, {0, nullptr},
    {SC_CLOSE, "~Close\tAlt+F4"},
};

// The desktop is the parent, so the frame does not clip the menu; the frame is the owner, so the
// choices go there, as WM_SYSCOMMAND because of MIS_SYSCOMMAND.
HWND CreateSystemMenu(HWND frame) {
    HWND menu = WinCreateWindow(HWND_DESKTOP, WC_MENU, "", 0, 0, 0, 0, 0, frame, HWND_TOP, SC_SYSMENU,
                                nullptr, nullptr);
    if (!menu) return NULLHANDLE;
    for (const SysItem& s : kItems) {
        MENUITEM mi = {};
        mi.iPosition = MIT_END;
        mi.afStyle =
            s.text ? static_cast<USHORT>(MIS_TEXT | MIS_SYSCOMMAND) : static_cast<USHORT>(MIS_SEPARATOR);
        mi.id = s.id;
        WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(s.text));
    }
    return menu;
}

// Enables the items that apply to the frame in its present state.
void UpdateItems(HWND hwnd, HWND menu) {
    HWND frame = FrameOf(hwnd);
    ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
    HWND minmax = WinWindowFromID(frame, FID_MINMAX);
    // Without a min/max control neither bit is set, so Minimize and Maximize end up disabled.
    ULONG mm = minmax ? WinQueryWindowULong(minmax, QWL_STYLE) : 0;
    bool minimized = style & WS_MINIMIZED, maximized = style & WS_MAXIMIZED;
    // For example, a maximized frame with a sizing border and both min/max bits gets Restore,
    // Minimize and Close, while Move, Size and Maximize are disabled.
    struct {
        USHORT id;
        bool enabled;
    } rows[] = {
        {SC_RESTORE, minimized || maximized},
        {SC_MOVE, !maximized},
        {SC_SIZE, (style & FS_SIZEBORDER) && !minimized && !maximized},
        {SC_MINIMIZE, (mm & kMinMaxHasMin) && !minimized},
        {SC_MAXIMIZE, (mm & kMinMaxHasMax) && !maximized},
        {SC_CLOSE, true},
    };
    for (const auto& r : rows) {
        WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(r.id, FALSE),
                   MPFROM2SHORT(MIA_DISABLED, r.enabled ? 0 : MIA_DISABLED));
    }
}

void Drop(HWND hwnd, bool byKeyboard) {
    SysMenuData* d = Data(hwnd);
    if (!d || d->dropped || InMenuMode()) return;
    if (!d->menu || !WinIsWindow(NULLHANDLE, d->menu)) d->menu = CreateSystemMenu(FrameOf(hwnd));
    if (!d->menu) return;
    UpdateItems(hwnd, d->menu);
    // The window origin is the lower left corner, so the menu is placed from the button's bottom
    // edge.
    POINTL pt = {0, 0};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &pt, 1);
    d->dropped = true;
    WinInvalidateRect(hwnd, nullptr, FALSE);
    TrackPopupMenu(d->menu, pt.x, pt.y, hwnd, byKeyboard);
    // The button can be destroyed while the menu is up, and d with it, so the data is fetched
    // again before it is touched.
    if (!WinIsWindow(NULLHANDLE, hwnd) || !(d = Data(hwnd))) return;
    d->dropped = false;
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

MRESULT SysMenu_Paint(HWND hwnd) {
    RECTL rcl;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
    RECTL rc;
    WinQueryWindowRect(hwnd, &rc);
    bool dropped = Data(hwnd)->dropped;
    HPOINTER icon = static_cast<HPOINTER>(LONGFROMMR(WinSendMsg(FrameOf(hwnd), WM_QUERYICON, 0, 0)));
    if (icon) {
        // A frame with an icon shows it small on the button.
        WinFillRect(hps, &rc, SYSCLR_BUTTONMIDDLE);
        pm::look::DrawBevel(hps, rc, !dropped);
        const LONG mini = 16;  // what DP_MINI draws
        // Centred, and one pixel right and down while dropped: on a 20 by 20 button the icon goes
        // from (2, 2) to (3, 1), as y grows upwards.
        LONG x = (rc.xLeft + rc.xRight - mini) / 2 + (dropped ? 1 : 0);
        LONG y = (rc.yBottom + rc.yTop - mini) / 2 - (dropped ? 1 : 0);
        if (!WinDrawPointer(hps, x, y, icon, DP_MINI)) icon = NULLHANDLE;
    }
    if (!icon) {
        unsigned state = dropped ? static_cast<unsigned>(pm::look::kPressed) : 0u;
        pm::look::DrawGlyphButton(hps, rc, pm::look::Glyph::SysMenu, state);
    }
    WinEndPaint(hps);
    return 0;
}

MRESULT SysMenu_Create(HWND hwnd) {
    auto* d = new (std::nothrow) SysMenuData;
    if (!d) return MRFROMLONG(TRUE);
    WinSetWindowPtr(hwnd, 0, d);
    return 0;
}

MRESULT SysMenu_Destroy(HWND hwnd) {
    SysMenuData* d = Data(hwnd);
    // The pointer is cleared first, so a message that arrives while the menu is being destroyed
    // gets default handling instead of dying data.
    WinSetWindowPtr(hwnd, 0, nullptr);
    if (d->menu && WinIsWindow(NULLHANDLE, d->menu)) WinDestroyWindow(d->menu);
    delete d;
    return 0;
}

}  // namespace

MRESULT EXPENTRY SysMenuButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) return SysMenu_Create(hwnd);
    if (!Data(hwnd)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case WM_DESTROY:
            return SysMenu_Destroy(hwnd);
        case WM_PAINT:
            return SysMenu_Paint(hwnd);
        case WM_BUTTON1DOWN:
            if (ActivateForPress(hwnd)) Drop(hwnd, false);
            return MRFROMLONG(TRUE);
        case WM_BUTTON1DBLCLK:
            // Posted, not sent: the close can destroy this button, which must not happen while its
            // own procedure is still running.
            WinPostMsg(FrameOf(hwnd), WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
            return MRFROMLONG(TRUE);
        case MM_STARTMENUMODE:
            Drop(hwnd, true);
            return MRFROMLONG(TRUE);
        case WM_SIZE:
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm::controls
