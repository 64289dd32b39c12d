// Placeholders of the base services until their real files land.
#include "os2.h"
#include "pmheadless.h"
#include "dos/dos_testing.h"
#include "shell/codepage.h"

#include <cstdlib>
#include <cstdio>

namespace pm::cp {
int CodePage() { return 850; }
std::string ToUtf8(const char* bytes, std::size_t length) { return std::string(bytes, length); }
std::string FromUtf8(const std::string& utf8, bool* lossy) {
    if (lossy) *lossy = false;
    return utf8;
}
bool CharFromUtf8(const char* utf8, unsigned char* out) {
    if (!utf8 || static_cast<unsigned char>(*utf8) >= 0x80) return false;
    *out = static_cast<unsigned char>(*utf8);
    return true;
}
}  // namespace pm::cp

namespace pm::dos {
void InjectFailure(const char*, APIRET, int) {}
void ClearInjectedFailures() {}
}  // namespace pm::dos

namespace headless {
void SetExitHandler(void (*)(ULONG)) {}
void ThrowExit(ULONG code) { throw ExitCalled{code}; }
}  // namespace headless

extern "C" {
APIRET APIENTRY DosOpen(PCSZ, PHFILE, PULONG, ULONG, ULONG, ULONG, ULONG, PEAOP2) { return ERROR_OPEN_FAILED; }
APIRET APIENTRY DosRead(HFILE, PVOID, ULONG, PULONG) { return ERROR_INVALID_HANDLE; }
APIRET APIENTRY DosWrite(HFILE, const void*, ULONG, PULONG) { return ERROR_INVALID_HANDLE; }
APIRET APIENTRY DosClose(HFILE) { return ERROR_INVALID_HANDLE; }
APIRET APIENTRY DosQueryFileInfo(HFILE, ULONG, PVOID, ULONG) { return ERROR_INVALID_HANDLE; }
APIRET APIENTRY DosAllocMem(PPVOID, ULONG, ULONG) { return ERROR_NOT_ENOUGH_MEMORY; }
APIRET APIENTRY DosFreeMem(PVOID) { return ERROR_INVALID_PARAMETER; }
void APIENTRY DosExit(ULONG, ULONG result) {
    std::fflush(nullptr);
    std::exit(static_cast<int>(result));
}
APIRET APIENTRY DosGetInfoBlocks(PTIB*, PPIB*) { return ERROR_INVALID_PARAMETER; }
APIRET APIENTRY DosSleep(ULONG) { return NO_ERROR; }
BOOL APIENTRY WinOpenClipbrd(HAB) { return FALSE; }
BOOL APIENTRY WinCloseClipbrd(HAB) { return FALSE; }
BOOL APIENTRY WinEmptyClipbrd(HAB) { return FALSE; }
BOOL APIENTRY WinSetClipbrdData(HAB, uintptr_t, ULONG, ULONG) { return FALSE; }
uintptr_t APIENTRY WinQueryClipbrdData(HAB, ULONG) { return 0; }
BOOL APIENTRY WinQueryClipbrdFmtInfo(HAB, ULONG, PULONG) { return FALSE; }
BOOL APIENTRY WinAlarm(HWND, ULONG) { return FALSE; }
HSWITCH APIENTRY WinAddSwitchEntry(PSWCNTRL) { return NULLHANDLE; }
ULONG APIENTRY WinRemoveSwitchEntry(HSWITCH) { return 1; }
}
