// The help manager's instance and association services. The help viewer
// itself is not here yet: every panel request answers
// HMERR_PANEL_NOT_FOUND, so callers fall back as they would for a library
// without the panel, and nothing pretends to show help.
#include "controls/frame_internal.h"
#include "win/wm_internal.h"

#include <string_view>

namespace {

const char kHelpClass[] = "PM_HelpInstance";

MRESULT EXPENTRY HelpInstanceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case HM_DISPLAY_HELP:
        case HM_HELP_INDEX:
        case HM_HELP_CONTENTS:
        case HM_EXT_HELP:
            return MRFROMLONG(HMERR_PANEL_NOT_FOUND);
        case HM_KEYS_HELP:
            return MRFROMLONG(HMERR_PANEL_NOT_FOUND);
        case HM_DISMISS_WINDOW:
        case HM_SET_ACTIVE_WINDOW:
            return 0;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

bool IsHelpInstance(HWND hwnd) {
    CHAR name[32] = "";
    return hwnd && WinQueryClassName(hwnd, sizeof name, name) > 0 && std::string_view(name) == kHelpClass;
}

// F1 in a window with a help instance is the help manager's: without a
// viewer it shows nothing, and above all it does not reach the window as a
// command of the focused control's id. Elsewhere F1 stays an ordinary key.
BOOL HelpKey(HWND hwndFrame, USHORT, SHORT, PQMSG pqmsg) {
    if (!WinQueryHelpInstance(hwndFrame)) return FALSE;
    if (pqmsg) pqmsg->msg = WM_NULL;
    return TRUE;
}

int instances = 0;

}  // namespace

HWND APIENTRY WinCreateHelpInstance(HAB hab, PHELPINIT phinit) {
    if (!phinit) return NULLHANDLE;
    pm::controls::SetHelpKeyRoute(HelpKey);
    WinRegisterClass(hab, kHelpClass, HelpInstanceProc, 0, 0);
    HWND hwnd = WinCreateWindow(HWND_OBJECT, kHelpClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0, NULL, NULL);
    phinit->ulReturnCode = hwnd ? 0 : HMERR_NO_MEMORY;
    if (hwnd) instances++;
    return hwnd;
}

BOOL APIENTRY WinDestroyHelpInstance(HWND hwndHelpInstance) {
    if (!IsHelpInstance(hwndHelpInstance)) return FALSE;
    if (--instances <= 0) {
        instances = 0;
        pm::controls::SetHelpKeyRoute(nullptr);
    }
    return WinDestroyWindow(hwndHelpInstance);
}

BOOL APIENTRY WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
    if (!hwndApp) return FALSE;
    if (hwndHelpInstance && !IsHelpInstance(hwndHelpInstance)) return FALSE;
    pm::win::SetProp(hwndApp, pm::win::Prop::HelpInstance, hwndHelpInstance);
    return TRUE;
}

HWND APIENTRY WinQueryHelpInstance(HWND hwndApp) {
    for (HWND hwnd = hwndApp; hwnd && hwnd != HWND_DESKTOP; hwnd = WinQueryWindow(hwnd, QW_PARENT)) {
        HWND instance = static_cast<HWND>(pm::win::GetProp(hwnd, pm::win::Prop::HelpInstance));
        if (instance) return instance;
    }
    return NULLHANDLE;
}
