/* The Print command: address, printer, template, one spool job, then the after-printing option. */
#include <stdio.h>

#include "address/address.h"
#include "common/catalogue.h"
#include "common/errorbox.h"
#include "common/globals.h"
#include "ids.h"
#include "mainwindow/mainwindow.h"
#include "print/print.h"
#include "settings/envtypes.h"

void PrinterErrorBox(void) {
    CHAR text[120];
    snprintf(text, sizeof text, "Printer Error\n%s", PrinterFaultText(PrinterFault));
    ErrorBox(text);
}

/* How the template goes to the printer: raw in the printer's own language,
   or PostScript that the print server converts for it. */
typedef enum { SEND_RAW, SEND_CONVERTED, SEND_REFUSED } SENDPATH;

BOOL PrinterConvertsPostScript(void) {
    return !(PrinterData & CAPS_DATA_RAW_POSTSCRIPT) && (PrinterData & CAPS_DATA_CONVERTS_POSTSCRIPT);
}

static SENDPATH ChoosePath(TEMPLATELANGUAGE language) {
    if (language == TEMPLATE_LANGUAGE_POSTSCRIPT)
        return PrinterConvertsPostScript() ? SEND_CONVERTED : SEND_RAW;
    /* PCL reaches only a printer that may take it; a queue that converts
       takes PostScript, so its printer itself is asked. */
    if (language == TEMPLATE_LANGUAGE_PCL && (PrinterData & CAPS_DATA_CONVERTS_POSTSCRIPT) &&
        PrinterTakesPcl(hab) == 0)
        return SEND_REFUSED;
    return SEND_RAW;
}

/* Sends the print data; TRUE when the printer took it. */
static BOOL SendAndWatch(PCHAR block, ULONG size, PCHAR data, ULONG length, SENDPATH path, BOOL watch) {
    CHAR media[TEMPLATE_MEDIA_MAX];
    CHAR reason[256];
    ULONG jobId;

    if (path == SEND_CONVERTED) TemplateMedia(block, size, media, sizeof media);
    jobId = SpoolJob(hab, data, length, path == SEND_CONVERTED ? media : NULL);
    if (jobId == 0) return FALSE;
    if (watch && !WatchPrintJob(hab, jobId, reason, sizeof reason)) {
        ShowMessageDetail(IDS_JOBFAILED, reason);
        return FALSE;
    }
    return TRUE;
}

/* The template in block (size bytes, room behind it for the print data)
   with the lines in it, to the printer found. A single envelope is watched
   until the printer has taken it; a list's envelopes go one after the
   other. */
static ENVELOPERESULT SendTemplate(PVOID block, ULONG size, PSZ* lines, BOOL postScript, BOOL watch) {
    PCHAR data = (PCHAR)block;
    ULONG length = size;
    TEMPLATEERROR error;
    /* Whatever reads a PostScript template is a PostScript interpreter, and
       whatever reads a PCL one is none; only for a template of unknown
       language does the printer decide. */
    TEMPLATELANGUAGE language = TemplateLanguage((PCSZ)block, size);
    SENDPATH sendPath;

    if (language != TEMPLATE_LANGUAGE_UNKNOWN) postScript = language == TEMPLATE_LANGUAGE_POSTSCRIPT;
    sendPath = ChoosePath(language);
    if (sendPath == SEND_REFUSED) {
        ShowMessage(IDS_PCLREFUSED);
        return ENVELOPE_NOT_BUILT;
    }
    error = SubstituteMarkers(&data, &length, lines, &postScript);
    if (error != TEMPLATE_OK) {
        ErrorBox(TemplateErrorText(error));
        return ENVELOPE_NOT_BUILT;
    }
    return SendAndWatch((PCHAR)block, size, data, length, sendPath, watch) ? ENVELOPE_SENT
                                                                           : ENVELOPE_NOT_SENT;
}

static ENVELOPERESULT PrintFromFile(PCSZ path, PSZ* lines, BOOL postScript, BOOL watch) {
    PVOID block = NULL;
    ULONG size;
    TEMPLATEERROR error = LoadTemplate(path, &block, &size);
    ENVELOPERESULT result;
    if (error != TEMPLATE_OK) {
        ErrorBox(TemplateErrorText(error));
        return ENVELOPE_NOT_BUILT;
    }
    result = SendTemplate(block, size, lines, postScript, watch);
    DosFreeMem(block);
    return result;
}

/* An envelope of a list: sent without waiting to see it printed. */
ENVELOPERESULT PrintOneEnvelope(PCSZ path, PSZ* lines, PBOOL postScript) {
    return PrintFromFile(path, lines, *postScript, FALSE);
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
        PrinterErrorBox();
        return;
    }
    if (!QueryTemplatePath(path)) return;
    if (PrintFromFile(path, AddressBlock, postScript, TRUE) != ENVELOPE_SENT) return;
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
    PVOID block = NULL;
    TEMPLATEERROR error;
    BOOL printed;

    ReadAddress();
    if (!FindDefaultPrinter(hab, &postScript)) {
        PrinterErrorBox();
        return FALSE;
    }
    error = LoadMemoryTemplate(tmpl, size, &block);
    if (error != TEMPLATE_OK) {
        ErrorBox(TemplateErrorText(error));
        return FALSE;
    }
    printed = SendTemplate(block, size, AddressBlock, postScript, TRUE) == ENVELOPE_SENT;
    DosFreeMem(block);
    return printed;
}
