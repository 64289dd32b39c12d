/* The spool job: the print data as one job on the default printer's queue,
   raw or PostScript for the print server to convert, and watching it. */
#include <stdio.h>
#include <string.h>

#include "common/errorbox.h"
#include "print/print.h"

static CHAR RawData[] = "PM_Q_RAW";
static CHAR PostScriptData[] = "PM_Q_POSTSCRIPT";
/* "FORM=" and the media, " SIZE=" and the length */
static CHAR SpoolerParams[5 + TEMPLATE_MEDIA_MAX + 6 + 11];

BOOL SpoolPrintData(HAB hab, PCHAR data, ULONG length) {
    return SpoolJob(hab, data, length, NULL) != 0;
}

ULONG SpoolJob(HAB hab, PCHAR data, ULONG length, PCSZ media) {
    CHAR docName[15];
    CHAR text[100];
    HSPL hspl;
    ULONG n;
    ULONG jobId;

    strcpy(docName, "QUILPOST PRINT");
    PrinterTarget.pszDataType = media != NULL ? PostScriptData : RawData;
    /* The spooler told the length beforehand sends the data in one stretch. */
    if (media != NULL && media[0])
        snprintf(SpoolerParams, sizeof SpoolerParams, "FORM=%s SIZE=%lu", media, (unsigned long)length);
    else
        snprintf(SpoolerParams, sizeof SpoolerParams, "SIZE=%lu", (unsigned long)length);
    PrinterTarget.pszSpoolerParams = SpoolerParams;
    hspl = SplQmOpen(PrinterToken, 8, (PDEVOPENDATA)&PrinterTarget);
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
    jobId = SplQmEndDoc(hspl);
    if (jobId == 0) {
        ErrorBox("Error writing to spool file");
        SplQmClose(hspl);
        return 0;
    }
    SplQmClose(hspl);
    return jobId;
}

/* A job that the printer refuses can still end "completed" a moment after
   the spooler took it: it is watched this long, the window kept drawn. */
#define JOB_WATCH_MS 3000
#define JOB_POLL_MS 50

static void DrawWhileWaiting(HAB hab, ULONG ms) {
    QMSG qmsg;
    while (WinPeekMsg(hab, &qmsg, NULLHANDLE, WM_PAINT, WM_PAINT, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
    DosSleep(ms);
}

BOOL WatchPrintJob(HAB hab, ULONG jobId, PSZ reason, ULONG cchReason) {
    union {
        PRJINFO3 info;
        CHAR bytes[sizeof(PRJINFO3) + 512];
    } buffer;
    ULONG needed;
    ULONG waited;
    QMSG qmsg;

    reason[0] = '\0';
    for (waited = 0; waited < JOB_WATCH_MS; waited += JOB_POLL_MS) {
        if (SplQueryJob(NULL, PrinterTarget.pszLogAddress, jobId, 3, &buffer, sizeof buffer, &needed) != 0)
            return TRUE; /* the spooler took the job; it cannot say more now */
        if (buffer.info.fsStatus & (PRJ_ERROR | PRJ_DELETED)) {
            snprintf(reason, cchReason, "%s", buffer.info.pszStatus ? buffer.info.pszStatus : "");
            return FALSE;
        }
        if (buffer.info.fsStatus & PRJ_COMPLETE) return TRUE;
        /* The program is asked to end: it does so without waiting longer. */
        if (WinPeekMsg(hab, &qmsg, NULLHANDLE, WM_QUIT, WM_QUIT, PM_NOREMOVE)) return TRUE;
        DrawWhileWaiting(hab, JOB_POLL_MS);
    }
    return TRUE;
}
