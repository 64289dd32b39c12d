/* Print data from a template held in memory: the substitution and the
   spool job of a template file, for a template not yet written. */
#include <string.h>

#include "address/address.h"
#include "common/errorbox.h"
#include "common/globals.h"
#include "print/print.h"

BOOL PrepareMemoryPrintData(const char* tmpl, ULONG size, PVOID* block, PCHAR* data, PULONG length,
                            PSZ* lines, PBOOL postScript) {
    *block = NULL;
    if (size > TEMPLATE_MAX_SIZE || DosAllocMem(block, 2 * size + TEMPLATE_EXTRA,
                                                PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_TILE) != NO_ERROR) {
        *block = NULL;
        ErrorBox("Unable to allocate memory");
        return FALSE;
    }
    memcpy(*block, tmpl, size);
    *data = (PCHAR)*block;
    *length = size;
    return SubstituteMarkers(data, length, lines, postScript);
}

BOOL PrintMemoryTemplate(const char* tmpl, ULONG size) {
    BOOL postScript = FALSE;
    ReadAddress();
    if (!FindDefaultPrinter(hab, &postScript)) {
        ErrorBox("Printer Error");
        return FALSE;
    }
    PVOID block = NULL;
    PCHAR data = NULL;
    ULONG length = 0;
    BOOL printed = PrepareMemoryPrintData(tmpl, size, &block, &data, &length, AddressBlock, &postScript) &&
                   SpoolPrintData(hab, data, length);
    if (block) DosFreeMem(block);
    return printed;
}
