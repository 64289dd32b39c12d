/* Printing: the default printer, the print data built from a template, the spool job. */
#ifndef QUILPOST_PRINT_H
#define QUILPOST_PRINT_H

#include "os2.h"

/* The device-open data of the default printer, filled by discovery and
   handed to the spooler: queue, driver, no driver data, "PM_Q_RAW". */
extern DEVOPENSTRUC PrinterTarget;
extern CHAR PrinterToken[];              /* "*": only the structure counts */
extern CHAR PrinterDescription[257];     /* the queue and driver point into it */

BOOL ReadPrinterProfile(HAB hab);
BOOL FindDefaultPrinter(HAB hab, PBOOL postScript);

BOOL LoadTemplate(PCSZ path, PVOID *block, PULONG size);
BOOL SubstituteMarkers(PCHAR *data, PULONG length, PSZ *lines, PBOOL postScript);
BOOL PreparePrintData(PCSZ path, PVOID *block, PCHAR *data, PULONG length, PSZ *lines, PBOOL postScript);

BOOL SpoolPrintData(HAB hab, PCHAR data, ULONG length);
void PrintEnvelope(void);

#endif
