/* The Print command: address, printer, template, one raw spool job, then the after-printing option. */
#include "address/address.h"
#include "common/errorbox.h"
#include "common/globals.h"
#include "mainwindow/mainwindow.h"
#include "print/print.h"
#include "settings/envtypes.h"

ENVELOPERESULT PrintOneEnvelope(PCSZ path, PSZ* lines, PBOOL postScript) {
    PVOID block = NULL;
    PCHAR data;
    ULONG length;
    TEMPLATEERROR error = PreparePrintData(path, &block, &data, &length, lines, postScript);
    if (error != TEMPLATE_OK) {
        ErrorBox(TemplateErrorText(error));
        if (block != NULL) DosFreeMem(block);
        return ENVELOPE_NOT_BUILT;
    }
    BOOL sent = SpoolPrintData(hab, data, length);
    DosFreeMem(block);
    return sent ? ENVELOPE_SENT : ENVELOPE_NOT_SENT;
}

void ApplyAfterPrintingOption(void) {
    if (LONGFROMMR(WinSendDlgItemMsg(hwndMainClient, IDC_AUTOMINIMIZE, BM_QUERYCHECK, MPVOID, MPVOID)) != 0)
        WinSetWindowPos(hwndMainFrame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
    else if (LONGFROMMR(WinSendDlgItemMsg(hwndMainClient, IDC_AUTOCLOSE, BM_QUERYCHECK, MPVOID, MPVOID)) != 0)
        WinPostMsg(hwndMainFrame, WM_QUIT, MPVOID, MPVOID);
}

static void PrintSteps(void) {
    CHAR path[CCHMAXPATH];
    BOOL postScript = FALSE;

    ReadAddress();
    if (!FindDefaultPrinter(hab, &postScript)) {
        ErrorBox("Printer Error");
        return;
    }
    if (!QueryTemplatePath(path)) return;
    if (PrintOneEnvelope(path, AddressBlock, &postScript) != ENVELOPE_SENT) return;
    ApplyAfterPrintingOption();
}

/* The print waits for the print server on this thread: the wait pointer says so. */
void PrintEnvelope(void) {
    HPOINTER before = WinQueryPointer(HWND_DESKTOP);

    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    PrintSteps();
    WinSetPointer(HWND_DESKTOP, before);
}

BOOL PrintMemoryTemplate(const char* tmpl, ULONG size) {
    BOOL postScript = FALSE;
    ReadAddress();
    if (!FindDefaultPrinter(hab, &postScript)) {
        ErrorBox("Printer Error");
        return FALSE;
    }
    PVOID block = NULL;
    PCHAR data = NULL;
    ULONG length = 0;
    TEMPLATEERROR error =
        PrepareMemoryPrintData(tmpl, size, &block, &data, &length, AddressBlock, &postScript);
    if (error != TEMPLATE_OK) ErrorBox(TemplateErrorText(error));
    BOOL printed = error == TEMPLATE_OK && SpoolPrintData(hab, data, length);
    if (block) DosFreeMem(block);
    return printed;
}
