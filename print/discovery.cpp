/* The default printer: its queue and driver from the profile, and whether it speaks PostScript. */
#include <stdio.h>
#include <string.h>

#include "common/errorbox.h"
#include "print/print.h"

// Finds the default printer in two profile steps: one gives the printer's name, the other its
// description, which is cut up in place to yield driver and queue. PrinterTarget then points at
// those pieces, so they change whenever the description is read again. The device is opened for
// information only after that, as the open uses PrinterTarget.
static CHAR InitialQueue[] = "LPT1Q";
static CHAR InitialDriver[] = "IBM4201";
static CHAR RawDataType[] = "PM_Q_RAW";

CHAR PrinterToken[] = "*";
CHAR PrinterDescription[257];
static CHAR PrinterName[80];

DEVOPENSTRUC PrinterTarget = {InitialQueue, InitialDriver, NULL, RawDataType, NULL, NULL, NULL, NULL, NULL};

BOOL ReadPrinterProfile(HAB hab) {
    CHAR text[100];
    PSZ driver;
    PSZ queue;
    size_t len;

    if (PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER", "PRINTER", NULL, PrinterName, sizeof PrinterName) ==
        0) {
        snprintf(text, sizeof text, "First profile read error %#x", (unsigned)WinGetLastError(hab));
        ErrorBox(text);
        return FALSE;
    }
    len = strlen(PrinterName);
    // The last character is dropped whatever it is, so "LPT1;" becomes the key "LPT1".
    if (len > 0) PrinterName[len - 1] = '\0';
    if (PrfQueryProfileString(HINI_PROFILE, "PM_SPOOLER_PRINTER", PrinterName, NULL, PrinterDescription,
                              sizeof PrinterDescription) == 0) {
        ErrorBox("Error on second profile read");
        return FALSE;
    }
    /* port;drivers;queues;... : without a third field there is no queue. */
    driver = strchr(PrinterDescription, ';');
    queue = driver ? strchr(driver + 1, ';') : NULL;
    if (queue == NULL) {
        ErrorBox("Error on second profile read");
        return FALSE;
    }
    driver++;
    queue++;
    // Both fields were located before any separator is overwritten. Only the first entry of each
    // is kept: "LPT1;IBM4201.A,B;Q1,Q2;" gives driver "IBM4201" and queue "Q1".
    queue[strcspn(queue, ".,;")] = '\0';
    driver[strcspn(driver, ".,;")] = '\0';
    PrinterTarget.pszLogAddress = queue;
    PrinterTarget.pszDriverName = driver;
    return TRUE;
}

BOOL FindDefaultPrinter(HAB hab, PBOOL postScript) {
    HDC hdc;
    LONG caps[3];

    if (!ReadPrinterProfile(hab)) return FALSE;
    *postScript = FALSE;
    hdc = DevOpenDC(hab, OD_INFO, PrinterToken, 5, (PDEVOPENDATA)&PrinterTarget, NULLHANDLE);
    if (hdc != NULLHANDLE) {
        // The query starts at CAPS_FAMILY, which is 0, so a capability's constant is also its
        // index in caps.
        if (DevQueryCaps(hdc, CAPS_FAMILY, 3, caps) && caps[CAPS_TECHNOLOGY] == CAPS_TECH_POSTSCRIPT)
            *postScript = TRUE;
        DevCloseDC(hdc);
    }
    return TRUE;
}
