#include "print/print.h"

BOOL LoadTemplate(PCSZ, PVOID *block, PULONG) { *block = NULL; return FALSE; }
BOOL SubstituteMarkers(PCHAR *, PULONG, PSZ *, PBOOL) { return FALSE; }
BOOL PreparePrintData(PCSZ, PVOID *block, PCHAR *, PULONG, PSZ *, PBOOL) { *block = NULL; return FALSE; }
