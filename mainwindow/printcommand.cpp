/* The Print command: address, printer, template, one raw spool job, then the after-printing option. */
#include "address/address.h"
#include "common/errorbox.h"
#include "common/globals.h"
#include "mainwindow/mainwindow.h"
#include "print/print.h"
#include "settings/envtypes.h"

static void PrintSteps(void) {
    CHAR path[CCHMAXPATH];
    PVOID block;
    PCHAR data;
    ULONG length;
    BOOL postScript = FALSE;
    TEMPLATEERROR error;

    ReadAddress();
    if (!FindDefaultPrinter(hab, &postScript)) {
        ErrorBox("Printer Error");
        return;
    }
    if (!QueryTemplatePath(path)) return;
    block = NULL;
    error = PreparePrintData(path, &block, &data, &length, AddressBlock, &postScript);
    if (error != TEMPLATE_OK) {
        ErrorBox(TemplateErrorText(error));
        if (block != NULL) DosFreeMem(block);
        return;
    }
    if (!SpoolPrintData(hab, data, length)) {
        DosFreeMem(block);
        return;
    }
    DosFreeMem(block);

    if (LONGFROMMR(WinSendDlgItemMsg(hwndMainClient, IDC_AUTOMINIMIZE, BM_QUERYCHECK, MPVOID, MPVOID)) != 0)
        WinSetWindowPos(hwndMainFrame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
    else if (LONGFROMMR(WinSendDlgItemMsg(hwndMainClient, IDC_AUTOCLOSE, BM_QUERYCHECK, MPVOID, MPVOID)) != 0)
        WinPostMsg(hwndMainFrame, WM_QUIT, MPVOID, MPVOID);
}

/* The print waits for the print server on this thread: the wait pointer says so. */
void PrintEnvelope(void) {
    HPOINTER before = WinQueryPointer(HWND_DESKTOP);

    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    PrintSteps();
    WinSetPointer(HWND_DESKTOP, before);
}
