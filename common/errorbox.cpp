#include "common/errorbox.h"

void ErrorBox(PCSZ text) {
    /* A box waits for the user: it never shows a command's wait pointer. */
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, "ERROR", 0, MB_OK | MB_ICONHAND);
}
