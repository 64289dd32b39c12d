/* The modal-dialog protocol: every dialog is a top-level frame built from
   its template and run in a nested loop; what was active, system-modal and
   in the dialog's handles before is put back afterwards. */
#include "common/dialog.h"

#include "common/context.h"
#include "common/globals.h"
#include "ui/toolkit.h"

BOOL RegisterWindowClass(PCSZ className, PFNWP windowProc) {
    return WinRegisterClass(hab, className, windowProc, CLASS_STYLE, CLASS_WINDOW_WORDS);
}

USHORT RunDialog(const DIALOGSPEC* spec, PVOID pCreateParams) {
    HWND hwndSysModal = WinQuerySysModalWindow(HWND_DESKTOP);
    HWND savedFrame = *spec->phwndFrame;
    HWND savedClient = *spec->phwndClient;
    HWND hwndActive = WinQueryActiveWindow(HWND_DESKTOP);

    RegisterWindowClass(spec->className, spec->windowProc);
    HWND hwndFrame =
        CreateFromTemplate(spec->idTemplate, hmodResources, HWND_DESKTOP, HWND_DESKTOP, pCreateParams);
    *spec->phwndFrame = hwndFrame;

    USHORT result = 0;
    /* A dialog that could not be built runs no loop. */
    if (hwndFrame) {
        WinSetWindowPos(hwndFrame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
        WinShowWindow(*spec->phwndClient, TRUE);
        result = RunModal(hwndFrame);
        WinDestroyWindow(hwndFrame);
    }

    WinSetActiveWindow(HWND_DESKTOP, hwndActive);
    *spec->phwndFrame = savedFrame;
    *spec->phwndClient = savedClient;
    WinSetSysModalWindow(HWND_DESKTOP, hwndSysModal);
    return result;
}
