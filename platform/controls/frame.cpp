// WC_FRAME: the frame window. It creates its frame controls as children with
// the FID_ ids, lays them and the client out, draws its border, and passes
// what its controls report on to the client.
#include "controls/frame_internal.h"
#include "gpi/look.h"
#include "win/wm_internal.h"

#include <new>

namespace pm::controls {

namespace {

struct FrameData {
    ULONG fcf = 0;
    bool active = false;
    HPOINTER icon = NULLHANDLE;
};

FrameData* Data(HWND hwnd) { return static_cast<FrameData*>(WinQueryWindowPtr(hwnd, 0)); }

LONG BorderWidth(HWND hwnd) {
    ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    if (style & FS_SIZEBORDER) return pm::look::FrameBorderWidth(true);
    if (style & FS_DLGBORDER) return pm::look::FrameBorderWidth(false);
    if (style & FS_BORDER) return 1;
    return 0;
}

HWND Control(HWND hwnd, ULONG id) { return WinWindowFromID(hwnd, id); }

struct Insets {
    LONG left = 0, right = 0, top = 0, bottom = 0;
};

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

void Place(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy) {
    if (!hwnd) return;
    if (cx < 0) cx = 0;
    if (cy < 0) cy = 0;
    WinSetWindowPos(hwnd, NULLHANDLE, x, y, cx, cy, SWP_MOVE | SWP_SIZE | SWP_NOADJUST);
}

void Frame_Format(HWND hwnd) {
    RECTL rc;
    WinQueryWindowRect(hwnd, &rc);
    LONG b = BorderWidth(hwnd);
    LONG left = rc.xLeft + b, right = rc.xRight - b, top = rc.yTop - b, bottom = rc.yBottom + b;

    HWND sys = Control(hwnd, FID_SYSMENU), title = Control(hwnd, FID_TITLEBAR), minmax = Control(hwnd, FID_MINMAX);
    if (sys || title || minmax) {
        LONG h = pm::look::TitleBarHeight();
        LONG x = left, xr = right;
        if (sys) {
            Place(sys, x, top - h, h, h);
            x += h;
        }
        if (minmax) {
            LONG w = MinMaxWidth(WinQueryWindowULong(minmax, QWL_STYLE));
            Place(minmax, xr - w, top - h, w, h);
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
}

HWND CreateControl(HWND hwnd, PCSZ cls, PCSZ text, ULONG style, ULONG id) {
    return WinCreateWindow(hwnd, cls, text, style | WS_VISIBLE, 0, 0, 0, 0, hwnd, HWND_TOP, id, nullptr, nullptr);
}

MRESULT Frame_Create(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    auto* d = new (std::nothrow) FrameData;
    if (!d) return MRFROMLONG(TRUE);
    WinSetWindowPtr(hwnd, 0, d);
    auto* fcd = static_cast<PFRAMECDATA>(PVOIDFROMMP(mp1));
    auto* cs = static_cast<PCREATESTRUCT>(PVOIDFROMMP(mp2));
    d->fcf = fcd ? fcd->flCreateFlags : 0;
    ULONG border = 0;
    if (d->fcf & FCF_SIZEBORDER) border = FS_SIZEBORDER;
    else if (d->fcf & FCF_DLGBORDER) border = FS_DLGBORDER;
    else if (d->fcf & FCF_BORDER) border = FS_BORDER;
    if (border) WinSetWindowBits(hwnd, QWL_STYLE, border, border);
    PCSZ text = cs && cs->pszText ? cs->pszText : "";
    if (d->fcf & FCF_SYSMENU) CreateControl(hwnd, WC_SYSMENUBUTTON, "", 0, FID_SYSMENU);
    if (d->fcf & FCF_TITLEBAR) CreateControl(hwnd, WC_TITLEBAR, text, 0, FID_TITLEBAR);
    if (d->fcf & (FCF_MINBUTTON | FCF_MAXBUTTON)) {
        ULONG s = ((d->fcf & FCF_MINBUTTON) ? kMinMaxHasMin : 0) | ((d->fcf & FCF_MAXBUTTON) ? kMinMaxHasMax : 0);
        CreateControl(hwnd, WC_MINMAX, "", s, FID_MINMAX);
    }
    if (d->fcf & FCF_VERTSCROLL) CreateControl(hwnd, WC_SCROLLBAR, "", SBS_VERT, FID_VERTSCROLL);
    if (d->fcf & FCF_HORZSCROLL) CreateControl(hwnd, WC_SCROLLBAR, "", SBS_HORZ, FID_HORZSCROLL);
    return MRFROMLONG(FALSE);
}

MRESULT Frame_Destroy(HWND hwnd) {
    delete Data(hwnd);
    WinSetWindowPtr(hwnd, 0, nullptr);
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

MRESULT Frame_SysCommand(HWND hwnd, MPARAM mp1) {
    switch (SHORT1FROMMP(mp1)) {
        case SC_CLOSE: {
            HWND client = Control(hwnd, FID_CLIENT);
            WinSendMsg(client ? client : hwnd, WM_CLOSE, 0, 0);
            break;
        }
        case SC_MINIMIZE:
            WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
            break;
        case SC_RESTORE:
            WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
            break;
        default:
            break;
    }
    return 0;
}

MRESULT Frame_ToClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    HWND client = Control(hwnd, FID_CLIENT);
    if (!client) return 0;
    return WinSendMsg(client, msg, mp1, mp2);
}

}  // namespace

MRESULT EXPENTRY FrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) return Frame_Create(hwnd, mp1, mp2);
    if (!Data(hwnd)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case WM_DESTROY:
            return Frame_Destroy(hwnd);
        case WM_SIZE:
        case WM_FORMATFRAME:
        case WM_UPDATEFRAME:
            Frame_Format(hwnd);
            return MRFROMLONG(TRUE);
        case WM_CALCFRAMERECT:
            return Frame_CalcFrameRect(hwnd, static_cast<PRECTL>(PVOIDFROMMP(mp1)), LONGFROMMP(mp2));
        case WM_SYSCOMMAND:
            return Frame_SysCommand(hwnd, mp1);
        case WM_COMMAND:
        case WM_HELP:
        case WM_CONTROL:
        case WM_VSCROLL:
        case WM_HSCROLL:
            return Frame_ToClient(hwnd, msg, mp1, mp2);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

BOOL RouteHelpKey(HWND, USHORT, SHORT, PQMSG) { return FALSE; }
void SetHelpKeyRoute(HelpKeyRoute) {}

}  // namespace pm::controls

BOOL APIENTRY WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient) {
    if (!WinIsWindow(NULLHANDLE, hwndFrame)) {
        pm::win::SetLastError(PMERR_INVALID_HWND);
        return FALSE;
    }
    return LONGFROMMR(WinSendMsg(hwndFrame, WM_CALCFRAMERECT, MPFROMP(prcl), MPFROMLONG(fClient)));
}
