/* The Print command: address, printer, template, one raw spool job, then the after-printing option. */
#include <stdio.h>
#include <string.h>

#include "address/address.h"
#include "common/errorbox.h"
#include "common/globals.h"
#include "print/print.h"
#include "settings/envtypes.h"

// Prints the envelope: the address is read, the printer found, the template filled in, and the
// result sent to the spooler as one job. A step that fails ends the command, so the option to
// minimize or close is looked at only after the spooler has accepted the document. The print data
// lies inside the template's block, which therefore has to outlive the spooling.
BOOL SpoolPrintData(HAB hab, PCHAR data, ULONG length) {
    CHAR docName[15];
    CHAR text[100];
    HSPL hspl;
    ULONG n;

    strcpy(docName, "QUILPOST PRINT");
    hspl = SplQmOpen(PrinterToken, 4, (PDEVOPENDATA)&PrinterTarget);
    if (hspl == SPL_ERROR) {
        snprintf(text, sizeof text, "Spooler Error Code %#x", (unsigned)WinGetLastError(hab));
        ErrorBox(text);
        return FALSE;
    }
    if (!SplQmStartDoc(hspl, docName)) {
        ErrorBox("Error starting print job");
        SplQmClose(hspl);
        return FALSE;
    }
    while (length > 0) {
        // 150000 bytes go out as 65535, 65535 and 18930.
        n = length < SPOOL_CHUNK ? length : SPOOL_CHUNK;
        if (!SplQmWrite(hspl, (LONG)n, data)) {
            ErrorBox("Error writing to spool file");
            SplQmClose(hspl); /* a job that was not ended is cancelled */
            return FALSE;
        }
        data += n;
        length -= n;
    }
    /* A document the spooler did not take is no print. */
    if (SplQmEndDoc(hspl) == 0) {
        ErrorBox("Error writing to spool file");
        SplQmClose(hspl);
        return FALSE;
    }
    SplQmClose(hspl);
    return TRUE;
}

void PrintEnvelope(void) {
    CHAR path[CCHMAXPATH];
    PVOID block;
    PCHAR data;
    ULONG length;
    BOOL postScript = FALSE;

    ReadAddress();
    if (!FindDefaultPrinter(hab, &postScript)) {
        ErrorBox("Printer Error");
        return;
    }
    if (!QueryTemplatePath(path)) return;
    // Null until a block exists, so the failure path below can tell whether there is one to free:
    // a template that loads but lacks its six markers leaves one behind.
    block = NULL;
    if (!PreparePrintData(path, &block, &data, &length, AddressBlock, &postScript)) {
        if (block != NULL) DosFreeMem(block);
        return;
    }
    if (!SpoolPrintData(hab, data, length)) {
        DosFreeMem(block);
        return;
    }
    DosFreeMem(block);

    // Minimizing wins when both boxes are checked, as closing is asked about only in the else
    // branch.
    if (LONGFROMMR(WinSendDlgItemMsg(hwndMainClient, IDC_AUTOMINIMIZE, BM_QUERYCHECK, MPVOID, MPVOID)) != 0)
        WinSetWindowPos(hwndMainFrame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
    else if (LONGFROMMR(WinSendDlgItemMsg(hwndMainClient, IDC_AUTOCLOSE, BM_QUERYCHECK, MPVOID, MPVOID)) != 0)
        WinPostMsg(hwndMainFrame, WM_QUIT, MPVOID, MPVOID);
}
