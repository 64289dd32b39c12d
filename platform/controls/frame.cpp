// WC_FRAME: the frame window. It creates its frame controls as children with
// the FID_ ids, lays them and the client out, draws its border, keeps the
// focus inside itself, and passes what its menu and controls report on to
// the client. Moving and sizing live in frame_track.cpp, system commands and
// keys in frame_keys.cpp.
#include <algorithm>
#include <cstring>
#include <map>
#include <new>

#include "controls/frame_parts.h"
#include "gpi/look.h"
#include "shell/codepage.h"
#include "win/wm_internal.h"

namespace pm::controls {

namespace frame {

LONG BorderWidth(HWND hwnd) {
    ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    if (style & FS_SIZEBORDER) return pm::look::FrameBorderWidth(true);
    if (style & FS_DLGBORDER) return pm::look::FrameBorderWidth(false);
    if (style & FS_BORDER) return 1;
    return 0;
}

Insets FrameInsets(HWND hwnd) {
    Insets in;
    LONG b = BorderWidth(hwnd);
    in.left = in.right = in.top = in.bottom = b;
    if (Control(hwnd, FID_TITLEBAR) || Control(hwnd, FID_SYSMENU) || Control(hwnd, FID_MINMAX))
        in.top += pm::look::TitleBarHeight();
    if (Control(hwnd, FID_MENU)) in.top += pm::look::MenuBarHeight();
    if (Control(hwnd, FID_VERTSCROLL)) in.right += pm::look::ScrollBarWidth();
    if (Control(hwnd, FID_HORZSCROLL)) in.bottom += pm::look::ScrollBarWidth();
    return in;
}

bool IsInside(HWND hwnd, HWND w) {
    return w && (w == hwnd || WinIsChild(w, hwnd));
}

}  // namespace frame

namespace {

using namespace frame;

void Place(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy) {
    if (!hwnd) return;
    SWP swp;
    WinQueryWindowPos(hwnd, &swp);
    cx = std::max<LONG>(cx, 0);
    cy = std::max<LONG>(cy, 0);
    if (swp.x == x && swp.y == y && swp.cx == cx && swp.cy == cy) return;
    WinSetWindowPos(hwnd, NULLHANDLE, x, y, cx, cy, SWP_MOVE | SWP_SIZE | SWP_NOADJUST);
}

MRESULT Frame_Format(HWND hwnd) {
    RECTL rc;
    WinQueryWindowRect(hwnd, &rc);
    LONG b = BorderWidth(hwnd);
    LONG left = rc.xLeft + b, right = rc.xRight - b, top = rc.yTop - b, bottom = rc.yBottom + b;

    HWND sys = Control(hwnd, FID_SYSMENU), title = Control(hwnd, FID_TITLEBAR),
         minmax = Control(hwnd, FID_MINMAX);
    if (sys || title || minmax) {
        LONG h = pm::look::TitleBarHeight();
        LONG x = left, xr = right;
        if (sys) {
            Place(sys, x, top - h, h, h);
            x += h;
        }
        if (minmax) {
            LONG w = MinMaxWidth(WinQueryWindowULong(minmax, QWL_STYLE));
            Place(minmax, std::max(x, xr - w), top - h, w, h);
            xr -= w;
        }
        Place(title, x, top - h, xr - x, h);
        top -= h;
    }
    if (HWND menu = Control(hwnd, FID_MENU)) {
        LONG h = pm::look::MenuBarHeight();
        Place(menu, left, top - h, right - left, h);
        top -= h;
    }
    HWND vs = Control(hwnd, FID_VERTSCROLL), hs = Control(hwnd, FID_HORZSCROLL);
    LONG sb = pm::look::ScrollBarWidth();
    if (hs) {
        Place(hs, left, bottom, right - left - (vs ? sb : 0), sb);
        bottom += sb;
    }
    if (vs) {
        Place(vs, right - sb, bottom, sb, top - bottom);
        right -= sb;
    }
    Place(Control(hwnd, FID_CLIENT), left, bottom, right - left, top - bottom);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return MRFROMLONG(TRUE);
}

HWND CreateControl(HWND hwnd, PCSZ cls, PCSZ text, ULONG style, ULONG id) {
    return WinCreateWindow(hwnd, cls, text, style | WS_VISIBLE, 0, 0, 0, 0, hwnd, HWND_TOP, id, nullptr,
                           nullptr);
}

// The resources that FCF_MENU, FCF_ACCELTABLE and FCF_ICON ask for, by the
// frame control data's resource id.
void LoadResources(HWND hwnd, const FRAMECDATA* fcd) {
    ULONG fcf = fcd->flCreateFlags;
    HMODULE hmod = fcd->hmodResources;
    ULONG id = fcd->idResources;
    HAB hab = WinQueryAnchorBlock(hwnd);
    if (fcf & FCF_MENU) WinLoadMenu(hwnd, hmod, id);
    if (fcf & FCF_ACCELTABLE) {
        if (HACCEL haccel = WinLoadAccelTable(hab, hmod, id)) WinSetAccelTable(hab, haccel, hwnd);
    }
    if (fcf & FCF_ICON) {
        if (HPOINTER icon = WinLoadPointer(HWND_DESKTOP, hmod, id))
            WinSendMsg(hwnd, WM_SETICON, MPFROMLONG(icon), 0);
    }
}

// A lone Alt (pressed and released with nothing in between) leads into the
// menu of the frame that has the focus. The keys of a frame reach it only on
// their way down (WM_TRANSLATEACCEL), so an input hook on the queue of the
// frames watches the release.
bool g_altPending = false;
std::map<HMQ, int> g_framesOfQueue;

HWND MenuFrameOf(HWND hwnd) {
    for (HWND w = hwnd; w && w != HWND_DESKTOP; w = WinQueryWindow(w, QW_PARENT)) {
        if (pm::win::IsOfClass(w, WC_FRAME)) return WinWindowFromID(w, FID_MENU) ? w : NULLHANDLE;
    }
    return NULLHANDLE;
}

BOOL EXPENTRY LoneAltHook(HAB, PQMSG q, ULONG fs) {
    if (fs != PM_REMOVE || !q) return FALSE;
    if (q->msg != WM_CHAR) {
        if (q->msg >= WM_BUTTONCLICKFIRST && q->msg <= WM_BUTTONCLICKLAST) g_altPending = false;
        return FALSE;
    }
    USHORT f = CHARMSG_FS(q->mp1);
    USHORT vk = (f & KC_VIRTUALKEY) ? CHARMSG_VKEY(q->mp2) : 0;
    if (!(f & KC_KEYUP)) {
        g_altPending = vk == VK_ALT && (g_altPending || !(f & KC_PREVDOWN));
        return FALSE;
    }
    if (vk != VK_ALT || !g_altPending) return FALSE;
    g_altPending = false;
    // In menu mode the menu's own loop takes the release (it leaves the menu).
    if (InMenuMode()) return FALSE;
    HWND frame = MenuFrameOf(q->hwnd);
    // Only the active window's menu: while a modal window is up, keys aimed
    // elsewhere are not this hook's to use.
    if (!frame || pm::win::TopLevelOf(frame) != WinQueryActiveWindow(HWND_DESKTOP)) return FALSE;
    WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_APPMENU), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    return TRUE;
}

PFN HookPfn() {
    return reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(LoneAltHook));
}

void WatchQueue(HWND hwnd) {
    HMQ hmq = pm::win::CurrentHmq();
    if (!hmq) return;
    if (g_framesOfQueue[hmq]++ == 0)
        WinSetHook(WinQueryAnchorBlock(hwnd), hmq, HK_INPUT, HookPfn(), NULLHANDLE);
}

void UnwatchQueue(HWND hwnd) {
    HMQ hmq = pm::win::CurrentHmq();
    auto it = g_framesOfQueue.find(hmq);
    if (it == g_framesOfQueue.end()) return;
    if (--it->second > 0) return;
    g_framesOfQueue.erase(it);
    WinReleaseHook(WinQueryAnchorBlock(hwnd), hmq, HK_INPUT, HookPfn(), NULLHANDLE);
}

// A top-level frame's title is its host window's title too (what a task bar
// shows), unless a window-list entry has given the host a title of its own.
void ShowHostTitle(HWND hwnd, PCSZ text) {
    if (WinQueryWindow(hwnd, QW_PARENT) != HWND_DESKTOP) return;
    if (pm::win::GetProp(hwnd, pm::win::Prop::SwitchEntry)) return;
    pm::driver::HostWindow host = pm::win::HostWindowOf(hwnd);
    if (host) pm::driver::Current().SetTitle(host, pm::cp::ToUtf8(text, std::strlen(text)).c_str());
}

MRESULT Frame_Create(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    auto* d = new (std::nothrow) FrameData;
    if (!d) return MRFROMLONG(TRUE);
    WinSetWindowPtr(hwnd, 0, d);
    auto* fcd = static_cast<PFRAMECDATA>(PVOIDFROMMP(mp1));
    auto* cs = static_cast<PCREATESTRUCT>(PVOIDFROMMP(mp2));
    d->fcf = fcd ? fcd->flCreateFlags : 0;
    ULONG border = 0;
    if (d->fcf & FCF_SIZEBORDER)
        border = FS_SIZEBORDER;
    else if (d->fcf & FCF_DLGBORDER)
        border = FS_DLGBORDER;
    else if (d->fcf & FCF_BORDER)
        border = FS_BORDER;
    if (border) WinSetWindowBits(hwnd, QWL_STYLE, border, border);
    PCSZ text = cs && cs->pszText ? cs->pszText : "";
    if (d->fcf & FCF_SYSMENU) CreateControl(hwnd, WC_SYSMENUBUTTON, "", 0, FID_SYSMENU);
    if (d->fcf & FCF_TITLEBAR) CreateControl(hwnd, WC_TITLEBAR, text, 0, FID_TITLEBAR);
    ShowHostTitle(hwnd, text);
    if (d->fcf & (FCF_MINBUTTON | FCF_MAXBUTTON)) {
        ULONG s =
            ((d->fcf & FCF_MINBUTTON) ? kMinMaxHasMin : 0) | ((d->fcf & FCF_MAXBUTTON) ? kMinMaxHasMax : 0);
        CreateControl(hwnd, WC_MINMAX, "", s, FID_MINMAX);
    }
    if (d->fcf & FCF_VERTSCROLL) CreateControl(hwnd, WC_SCROLLBAR, "", SBS_VERT, FID_VERTSCROLL);
    if (d->fcf & FCF_HORZSCROLL) CreateControl(hwnd, WC_SCROLLBAR, "", SBS_HORZ, FID_HORZSCROLL);
    if (fcd && (d->fcf & (FCF_MENU | FCF_ACCELTABLE | FCF_ICON))) LoadResources(hwnd, fcd);
    WatchQueue(hwnd);
    return MRFROMLONG(FALSE);
}

MRESULT Frame_Destroy(HWND hwnd) {
    FrameData* d = Data(hwnd);
    if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    UnwatchQueue(hwnd);
    WinSetWindowPtr(hwnd, 0, nullptr);
    delete d;
    return 0;
}

MRESULT Frame_CalcFrameRect(HWND hwnd, PRECTL prcl, BOOL fClient) {
    if (!prcl) return MRFROMLONG(FALSE);
    Insets in = FrameInsets(hwnd);
    if (fClient) {
        prcl->xLeft += in.left;
        prcl->xRight -= in.right;
        prcl->yBottom += in.bottom;
        prcl->yTop -= in.top;
        if (prcl->xRight < prcl->xLeft) prcl->xRight = prcl->xLeft;
        if (prcl->yTop < prcl->yBottom) prcl->yTop = prcl->yBottom;
    } else {
        prcl->xLeft -= in.left;
        prcl->xRight += in.right;
        prcl->yBottom -= in.bottom;
        prcl->yTop += in.top;
    }
    return MRFROMLONG(TRUE);
}

MRESULT Frame_QueryFrameCtlCount(HWND hwnd) {
    static const ULONG kIds[] = {FID_SYSMENU, FID_TITLEBAR,   FID_MINMAX,
                                 FID_MENU,    FID_VERTSCROLL, FID_HORZSCROLL};
    int n = 0;
    for (ULONG id : kIds) n += Control(hwnd, id) ? 1 : 0;
    return MRFROMSHORT(n);
}

MRESULT Frame_Paint(HWND hwnd) {
    RECTL rcl;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
    RECTL rc;
    WinQueryWindowRect(hwnd, &rc);
    FrameData* d = Data(hwnd);
    ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    // What the frame controls and the client do not cover: the interior of a
    // frame without client and the corner between two scroll bars.
    RECTL inner = rc;
    Frame_CalcFrameRect(hwnd, &inner, TRUE);
    if (!Control(hwnd, FID_CLIENT)) WinFillRect(hps, &inner, SYSCLR_DIALOGBACKGROUND);
    if (Control(hwnd, FID_VERTSCROLL) && Control(hwnd, FID_HORZSCROLL)) {
        LONG sb = pm::look::ScrollBarWidth();
        RECTL corner = {inner.xRight, inner.yBottom - sb, inner.xRight + sb, inner.yBottom};
        WinFillRect(hps, &corner, SYSCLR_DIALOGBACKGROUND);
    }
    if (style & (FS_SIZEBORDER | FS_DLGBORDER)) {
        pm::look::DrawFrameBorder(hps, rc, style & FS_SIZEBORDER, d->active);
    } else if (style & FS_BORDER) {
        RECTL edges[4] = {{rc.xLeft, rc.yBottom, rc.xRight, rc.yBottom + 1},
                          {rc.xLeft, rc.yTop - 1, rc.xRight, rc.yTop},
                          {rc.xLeft, rc.yBottom, rc.xLeft + 1, rc.yTop},
                          {rc.xRight - 1, rc.yBottom, rc.xRight, rc.yTop}};
        for (const RECTL& e : edges) WinFillRect(hps, &e, SYSCLR_WINDOWFRAME);
    }
    WinEndPaint(hps);
    return 0;
}

MRESULT Frame_SetWindowParams(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    MRESULT r = WinDefWindowProc(hwnd, WM_SETWINDOWPARAMS, mp1, mp2);
    auto* wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
    if (wp && (wp->fsStatus & WPM_TEXT)) {
        PCSZ text = wp->pszText ? wp->pszText : "";
        if (HWND title = Control(hwnd, FID_TITLEBAR)) WinSetWindowText(title, text);
        ShowHostTitle(hwnd, text);
    }
    return r;
}

MRESULT Frame_SetIcon(HWND hwnd, MPARAM mp1) {
    FrameData* d = Data(hwnd);
    d->icon = static_cast<HPOINTER>(LONGFROMMP(mp1));
    pm::win::SetProp(hwnd, pm::win::Prop::Icon, d->icon);
    if (HWND sys = Control(hwnd, FID_SYSMENU)) WinInvalidateRect(sys, nullptr, FALSE);
    return MRFROMLONG(TRUE);
}

MRESULT Frame_Activate(HWND hwnd, MPARAM mp1) {
    FrameData* d = Data(hwnd);
    bool active = SHORT1FROMMP(mp1) != 0;
    d->active = active;
    // An Alt held while the active window changes went with a key taken
    // elsewhere (Alt+F4 closing another window, by us or by a window
    // manager): its release leads into no menu.
    g_altPending = false;
    if (HWND title = Control(hwnd, FID_TITLEBAR)) WinSendMsg(title, TBM_SETHILITE, MPFROMSHORT(active), 0);
    if (!WinIsWindow(NULLHANDLE, hwnd) || !(d = Data(hwnd))) return 0;
    WinInvalidateRect(hwnd, nullptr, FALSE);
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (!active) {
        if (IsInside(hwnd, focus) && focus != hwnd) d->focusSave = focus;
        if (InMenuMode()) CancelMenuMode();
        return 0;
    }
    if (IsInside(hwnd, focus) && focus != hwnd) return 0;
    HWND target = d->focusSave;
    if (!target || !WinIsWindow(NULLHANDLE, target) || !IsInside(hwnd, target))
        target = Control(hwnd, FID_CLIENT);
    if (target && target != focus) WinSetFocus(HWND_DESKTOP, target);
    return 0;
}

// A client owned by its frame hands what it does not handle back up its
// owner chain; that copy ends here instead of going round again.
MRESULT Frame_ToClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    HWND client = Control(hwnd, FID_CLIENT);
    FrameData* d = Data(hwnd);
    if (!client || d->toClient > 0) return 0;
    d->toClient++;
    MRESULT r = WinSendMsg(client, msg, mp1, mp2);
    if (WinIsWindow(WinQueryAnchorBlock(hwnd), hwnd) && Data(hwnd) == d) d->toClient--;
    return r;
}

// A frame given the focus itself hands it on to the control that had it
// last (the one losing it now, else the one saved at deactivation, else the
// client), so that the keyboard always reaches a control. A frame moved or
// sized by keyboard, or minimized, keeps it.
void PassFocusOn(HWND hwnd, FrameData* d, HWND losing) {
    if (d->track == Track::Keyboard || (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_MINIMIZED)) return;
    if (WinQueryFocus(HWND_DESKTOP) != hwnd) return;
    HWND target = losing;
    if (!target || !WinIsWindow(NULLHANDLE, target) || !IsInside(hwnd, target) || target == hwnd)
        target = d->focusSave;
    if (!target || !WinIsWindow(NULLHANDLE, target) || !IsInside(hwnd, target) || target == hwnd)
        target = Control(hwnd, FID_CLIENT);
    if (target) WinSetFocus(HWND_DESKTOP, target);
}

MRESULT Frame_SetFocus(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    FrameData* d = Data(hwnd);
    // Keyboard tracking ends (and keeps its result) when the focus goes elsewhere.
    if (!SHORT1FROMMP(mp2) && d->track == Track::Keyboard) {
        d->trackFocus = NULLHANDLE;
        EndTrack(hwnd, false);
    }
    MRESULT r = WinDefWindowProc(hwnd, WM_SETFOCUS, mp1, mp2);
    if (SHORT1FROMMP(mp2) && (d = Data(hwnd))) PassFocusOn(hwnd, d, HWNDFROMMP(mp1));
    return r;
}

HelpKeyRoute g_helpRoute = nullptr;

}  // namespace

bool ActivateForPress(HWND hwnd) {
    HWND top = pm::win::TopLevelOf(hwnd);
    if (top && WinQueryActiveWindow(HWND_DESKTOP) != top) WinSetActiveWindow(HWND_DESKTOP, top);
    return WinIsWindow(NULLHANDLE, hwnd);
}

MRESULT EXPENTRY FrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) return Frame_Create(hwnd, mp1, mp2);
    if (!Data(hwnd)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case WM_DESTROY:
            return Frame_Destroy(hwnd);
        case WM_PAINT:
            return Frame_Paint(hwnd);
        case WM_ERASEBACKGROUND:
            return MRFROMLONG(FALSE);
        case WM_SIZE:
        case WM_FORMATFRAME:
        case WM_UPDATEFRAME:
            return Frame_Format(hwnd);
        case WM_CALCFRAMERECT:
            return Frame_CalcFrameRect(hwnd, static_cast<PRECTL>(PVOIDFROMMP(mp1)), LONGFROMMP(mp2));
        case WM_QUERYFRAMECTLCOUNT:
            return Frame_QueryFrameCtlCount(hwnd);
        case WM_SETWINDOWPARAMS:
            return Frame_SetWindowParams(hwnd, mp1, mp2);
        case WM_SETICON:
            return Frame_SetIcon(hwnd, mp1);
        case WM_QUERYICON:
            return MRFROMLONG(Data(hwnd)->icon);
        case WM_MINMAXFRAME:
            // The minimize and maximize buttons show the state's glyphs.
            if (HWND minmax = Control(hwnd, FID_MINMAX)) WinInvalidateRect(minmax, nullptr, FALSE);
            return MRFROMLONG(FALSE);
        case WM_ACTIVATE:
            return Frame_Activate(hwnd, mp1);
        case WM_SETFOCUS:
            return Frame_SetFocus(hwnd, mp1, mp2);
        case WM_TRACKFRAME:
            return Frame_TrackFrame(hwnd, mp1, mp2);
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
            return Frame_ButtonDown(hwnd, msg, mp1, mp2);
        case WM_MOUSEMOVE:
            return Frame_MouseMove(hwnd, mp1, mp2);
        case WM_BUTTON1UP:
            return Frame_ButtonUp(hwnd, mp1, mp2);
        case WM_SYSCOMMAND:
            return Frame_SysCommandMsg(hwnd, mp1, mp2);
        case WM_TRANSLATEACCEL:
            return Frame_TranslateAccel(hwnd, static_cast<PQMSG>(PVOIDFROMMP(mp1)));
        case WM_CHAR:
            return Frame_Char(hwnd, mp1, mp2);
        case WM_COMMAND:
        case WM_HELP:
        case WM_CONTROL:
        case WM_VSCROLL:
        case WM_HSCROLL:
        case WM_INITMENU:
        case WM_MENUSELECT:
        case WM_MENUEND:
            return Frame_ToClient(hwnd, msg, mp1, mp2);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// The one place where F1 becomes help.
BOOL RouteHelpKey(HWND hwndFrame, USHORT id, SHORT context, PQMSG pqmsg) {
    if (g_helpRoute) return g_helpRoute(hwndFrame, id, context, pqmsg);
    return FALSE;
}

void SetHelpKeyRoute(HelpKeyRoute route) {
    g_helpRoute = route;
}

}  // namespace pm::controls

BOOL APIENTRY WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient) {
    if (!WinIsWindow(NULLHANDLE, hwndFrame)) {
        pm::win::SetLastError(PMERR_INVALID_HWND);
        return FALSE;
    }
    if (!prcl) {
        pm::win::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    return LONGFROMMR(WinSendMsg(hwndFrame, WM_CALCFRAMERECT, MPFROMP(prcl), MPFROMLONG(fClient)));
}
