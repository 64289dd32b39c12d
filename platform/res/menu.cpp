// WinLoadMenu and WinCreateMenu: a menu window made from a menu template.
// The menu control parses the template it is given as its control data.
#include "os2.h"
#include "res/load.h"
#include "res/resformat.h"
#include "win/wm_internal.h"

namespace {
HWND CreateMenuWindow(HWND hwndParent, PVOID tmpl, ULONG idPopup) {
    if (!WinIsWindow(NULLHANDLE, hwndParent) && hwndParent != HWND_DESKTOP && hwndParent != HWND_OBJECT) {
        pm::win::SetLastError(PMERR_INVALID_HWND);
        return NULLHANDLE;
    }
    if (hwndParent != HWND_DESKTOP && hwndParent != HWND_OBJECT && pm::win::IsOfClass(hwndParent, WC_FRAME)) {
        // A frame's menu is its action bar; a second one would hide behind
        // the first under the same id, so the new one replaces it.
        HWND old = WinWindowFromID(hwndParent, FID_MENU);
        if (old) WinDestroyWindow(old);
        HWND menu = WinCreateWindow(hwndParent, WC_MENU, "", MS_ACTIONBAR | WS_VISIBLE, 0, 0, 0, 0,
                                    hwndParent, HWND_TOP, FID_MENU, tmpl, nullptr);
        if (menu) WinSendMsg(hwndParent, WM_UPDATEFRAME, MPFROMLONG(FCF_MENU), MPVOID);
        return menu;
    }
    // Anywhere else it is a pop-up menu, hidden until it is shown.
    return WinCreateWindow(hwndParent, WC_MENU, "", 0, 0, 0, 0, 0, hwndParent, HWND_TOP, idPopup, tmpl,
                           nullptr);
}
}  // namespace

extern "C" {

HWND APIENTRY WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu) {
    ULONG size = 0;
    PVOID tmpl = pm::res::LoadResource(hmod, RT_MENU, idMenu, &size);
    if (!tmpl) return NULLHANDLE;
    return CreateMenuWindow(hwndFrame, tmpl, idMenu);
}

HWND APIENTRY WinCreateMenu(HWND hwndParent, PVOID lpmt) {
    if (!lpmt) {
        pm::win::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return NULLHANDLE;
    }
    return CreateMenuWindow(hwndParent, lpmt, 0);
}

}  // extern "C"
