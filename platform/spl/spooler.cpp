#include "os2.h"
#include "win/wm_internal.h"

HDC APIENTRY DevOpenDC(HAB, LONG, PCSZ, LONG, PDEVOPENDATA, HDC) { return NULLHANDLE; }
HDC APIENTRY DevCloseDC(HDC) { return NULLHANDLE; }
BOOL APIENTRY DevQueryCaps(HDC, LONG, LONG, PLONG) { return FALSE; }
HSPL APIENTRY SplQmOpen(PCSZ, LONG, PDEVOPENDATA) {
    pm::win::SetLastError(PMERR_SPL_SPOOLER_NOT_REACHABLE);
    return SPL_ERROR;
}
BOOL APIENTRY SplQmStartDoc(HSPL, PCSZ) { return FALSE; }
BOOL APIENTRY SplQmWrite(HSPL, LONG, PVOID) { return FALSE; }
ULONG APIENTRY SplQmEndDoc(HSPL) { return 0; }
BOOL APIENTRY SplQmClose(HSPL) { return FALSE; }
BOOL APIENTRY SplQmAbort(HSPL) { return FALSE; }
