/* The default printer: its queue and driver from the profile, and whether it speaks PostScript. */
#include <stdio.h>
#include <string.h>

#include "common/errorbox.h"
#include "print/print.h"

// Finds the default printer in two profile reads, the printer's name and then its description, and
// leaves the queue and driver in PrinterTarget. Both device queries open an information context on
// that structure, so the profile must have been read before PrinterTakesPcl is of use. Failures
// leave their code in PrinterFault, which PrinterFaultText turns into words.
static CHAR InitialQueue[] = "LPT1Q";
static CHAR InitialDriver[] = "IBM4201";
static CHAR RawDataType[] = "PM_Q_RAW";

CHAR PrinterToken[] = "*";
CHAR PrinterDescription[257];
static CHAR PrinterName[80];

DEVOPENSTRUC PrinterTarget = {InitialQueue, InitialDriver, NULL, RawDataType, NULL, NULL, NULL, NULL, NULL};
LONG PrinterData;
ERRORID PrinterFault;

// Shows its own error box on each failure. PrinterFault is not cleared here on success;
// FindDefaultPrinter does that beforehand.
BOOL ReadPrinterProfile(HAB hab) {
    CHAR text[100];
    PSZ driver;
    PSZ queue;
    size_t len;

    if (PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER", "PRINTER", NULL, PrinterName, sizeof PrinterName) ==
        0) {
        PrinterFault = WinGetLastError(hab);
        snprintf(text, sizeof text, "First profile read error %#x", (unsigned)PrinterFault);
        ErrorBox(text);
        return FALSE;
    }
    len = strlen(PrinterName);
    // The last character is cut whatever it is: "LPT1;" becomes "LPT1", the key of the second
    // read.
    if (len > 0) PrinterName[len - 1] = '\0';
    if (PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER_PRINTER", PrinterName, NULL, PrinterDescription,
                              sizeof PrinterDescription) == 0) {
        PrinterFault = WinGetLastError(hab);
        ErrorBox("Error on second profile read");
        return FALSE;
    }
    /* port;drivers;queues;... : without a third field there is no queue. */
    driver = strchr(PrinterDescription, ';');
    queue = driver ? strchr(driver + 1, ';') : NULL;
    if (queue == NULL) {
        PrinterFault = PMERR_NOT_IN_IDX;
        ErrorBox("Error on second profile read");
        return FALSE;
    }
    driver++;
    queue++;
    // Each field keeps only its first name: "LPT1;IBM4201.X;LPT1Q,Q2;" gives driver "IBM4201" and
    // queue "LPT1Q".
    queue[strcspn(queue, ".,;")] = '\0';
    driver[strcspn(driver, ".,;")] = '\0';
    // These point into PrinterDescription, so the next profile read changes what they name.
    PrinterTarget.pszLogAddress = queue;
    PrinterTarget.pszDriverName = driver;
    return TRUE;
}

BOOL FindDefaultPrinter(HAB hab, PBOOL postScript) {
    HDC hdc;
    LONG caps[3];

    BOOL asked;

    PrinterFault = 0;
    PrinterData = 0;
    if (!ReadPrinterProfile(hab)) return FALSE;
    *postScript = FALSE;
    /* A printer that could not be asked may still speak PostScript: sending
       it unescaped lines would let an address run as a program. A queue that
       does not exist takes no job, and the spooler says so. */
    hdc = DevOpenDC(hab, OD_INFO, PrinterToken, 5, (PDEVOPENDATA)&PrinterTarget, NULLHANDLE);
    if (hdc == NULLHANDLE) {
        PrinterFault = WinGetLastError(hab);
        // A missing queue counts as success with *postScript FALSE, yet PrinterFault stays set.
        return PrinterFault == PMERR_SPL_QUEUE_NOT_FOUND;
    }
    // CAPS_FAMILY is 0, so the array can be indexed by the CAPS_ constants themselves.
    asked = DevQueryCaps(hdc, CAPS_FAMILY, 3, caps) && DevQueryCaps(hdc, CAPS_PRINTER_DATA, 1, &PrinterData);
    // Fetched before DevCloseDC, which could record an error of its own.
    if (!asked) PrinterFault = WinGetLastError(hab);
    if (asked && caps[CAPS_TECHNOLOGY] == CAPS_TECH_POSTSCRIPT) *postScript = TRUE;
    DevCloseDC(hdc);
    return asked;
}

LONG PrinterTakesPcl(HAB hab) {
    HDC hdc = DevOpenDC(hab, OD_INFO, PrinterToken, 5, (PDEVOPENDATA)&PrinterTarget, NULLHANDLE);
    LONG pcl = -1;
    if (hdc == NULLHANDLE) return -1;
    // A failed query gives the same -1 as a failed open.
    if (!DevQueryCaps(hdc, CAPS_PRINTER_PCL, 1, &pcl)) pcl = -1;
    DevCloseDC(hdc);
    return pcl;
}

PCSZ PrinterFaultText(ERRORID fault) {
    switch (fault) {
        case PMERR_SPL_SPOOLER_NOT_REACHABLE:
            return "The print server does not answer.";
        case PMERR_SPL_NO_DEFAULT_PRINTER:
            return "No default printer is chosen.";
        case PMERR_SPL_QUEUE_NOT_FOUND:
        // ReadPrinterProfile sets this one itself when the description has no third field.
        case PMERR_NOT_IN_IDX:
            return "There is no such printer.";
        case PMERR_SPL_JOB_NOT_STARTED:
            return "The printer refused the job.";
        case PMERR_SPL_PRINTER_NOT_READY:
            return "The printer does not answer.";
        default:
            return "The printer could not be asked.";
    }
}
