/* The spool job: the print data as one raw job on the default printer's queue. */
#include <stdio.h>
#include <string.h>

#include "common/errorbox.h"
#include "print/print.h"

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
