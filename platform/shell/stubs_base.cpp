// Placeholders of the base services until their real files land.
#include "os2.h"
#include "pmheadless.h"
#include "dos/dos_testing.h"
#include "shell/codepage.h"

#include <cstdlib>
#include <cstdio>




extern "C" {
// Fixed failure answers: arguments are ignored, nothing is stored and no last error is set.
// clipboard.cpp, alarm.cpp and switchlist.cpp define the same functions in full, so a program can
// link only one definition of each.
BOOL APIENTRY WinOpenClipbrd(HAB) { return FALSE; }
BOOL APIENTRY WinCloseClipbrd(HAB) { return FALSE; }
BOOL APIENTRY WinEmptyClipbrd(HAB) { return FALSE; }
BOOL APIENTRY WinSetClipbrdData(HAB, uintptr_t, ULONG, ULONG) { return FALSE; }
uintptr_t APIENTRY WinQueryClipbrdData(HAB, ULONG) { return 0; }
BOOL APIENTRY WinQueryClipbrdFmtInfo(HAB, ULONG, PULONG) { return FALSE; }
BOOL APIENTRY WinAlarm(HWND, ULONG) { return FALSE; }
HSWITCH APIENTRY WinAddSwitchEntry(PSWCNTRL) { return NULLHANDLE; }
// Nonzero is the failure value, as 0 reports a removed entry in switchlist.cpp.
ULONG APIENTRY WinRemoveSwitchEntry(HSWITCH) { return 1; }
}
