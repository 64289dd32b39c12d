#include "print/print.h"

BOOL SpoolPrintData(HAB, PCHAR, ULONG) { return FALSE; }
void PrintEnvelope(void) {}
