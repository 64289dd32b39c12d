// WinMessageBox: a modal top-level frame with an icon, the text and a row of
// push buttons.
#include "os2.h"

#include "win/wm_internal.h"

ULONG APIENTRY WinMessageBox(HWND, HWND, PCSZ, PCSZ, ULONG, ULONG) {
    pm::win::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
    return MBID_ERROR;
}
