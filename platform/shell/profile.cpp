#include "os2.h"
#include "win/wm_internal.h"

ULONG APIENTRY PrfQueryProfileString(HINI, PCSZ, PCSZ, PCSZ, PVOID, ULONG) {
    pm::win::SetLastError(PMERR_NOT_IN_IDX);
    return 0;
}
BOOL APIENTRY PrfWriteProfileString(HINI, PCSZ, PCSZ, PCSZ) { return FALSE; }
