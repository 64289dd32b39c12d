/* Print data from a template held in memory: the substitution of a
   template file, for a template not yet written. */
#include <string.h>

#include "print/print.h"

TEMPLATEERROR LoadMemoryTemplate(const char* tmpl, ULONG size, PVOID* block) {
    *block = NULL;
    if (size > TEMPLATE_MAX_SIZE || DosAllocMem(block, 2 * size + TEMPLATE_EXTRA,
                                                PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_TILE) != NO_ERROR) {
        *block = NULL;
        return TEMPLATE_NO_MEMORY;
    }
    memcpy(*block, tmpl, size);
    return TEMPLATE_OK;
}

TEMPLATEERROR PrepareMemoryPrintData(const char* tmpl, ULONG size, PVOID* block, PCHAR* data, PULONG length,
                                     PSZ* lines, PBOOL postScript) {
    TEMPLATEERROR error = LoadMemoryTemplate(tmpl, size, block);
    if (error != TEMPLATE_OK) return error;
    *data = (PCHAR)*block;
    *length = size;
    return SubstituteMarkers(data, length, lines, postScript);
}
