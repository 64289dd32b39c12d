#include "print/print.h"

CHAR PrinterToken[] = "*";
CHAR PrinterDescription[257];
DEVOPENSTRUC PrinterTarget;

BOOL ReadPrinterProfile(HAB) { return FALSE; }
BOOL FindDefaultPrinter(HAB, PBOOL) { return FALSE; }
