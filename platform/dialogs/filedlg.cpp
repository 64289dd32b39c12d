// The standard file dialog is not built yet: it reports that it could not
// be shown, so callers end as for a cancelled choice.
#include "os2.h"

HWND APIENTRY WinFileDlg(HWND, HWND, PFILEDLG pfild) {
    if (pfild) pfild->lReturn = DID_ERROR;
    return NULLHANDLE;
}
