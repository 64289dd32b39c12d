#include "common/errorbox.h"

#include <string.h>

static PSZ keptError;
static ULONG keptRoom;

void KeepErrors(PSZ buffer, ULONG room) {
    keptError = room > 0 ? buffer : NULL;
    keptRoom = room;
    if (keptError) keptError[0] = '\0';
}

void ErrorBox(PCSZ text) {
    if (keptError) {
        strncpy(keptError, text, keptRoom - 1);
        keptError[keptRoom - 1] = '\0';
        return;
    }
    /* A box waits for the user: it never shows a command's wait pointer. */
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, "ERROR", 0, MB_OK | MB_ICONHAND);
}
