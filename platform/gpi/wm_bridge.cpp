// The window manager's services that drawing reads: the last error, the
// system colours and a window's font presentation parameter.
#include <cstring>

#include "gpi/gpi_private.h"
#include "win/wm_internal.h"

namespace pm::gpi {

void Fail(ERRORID error) {
    pm::win::SetLastError(error);
}

// The window manager keeps the system colour table.
ULONG SysColor(LONG sysclr) {
    LONG rgb = WinQuerySysColor(HWND_DESKTOP, sysclr, 0);
    return rgb < 0 ? 0x000000 : ULONG(rgb) & 0xFFFFFF;
}

bool WindowFontNameSize(HWND hwnd, char* buf, ULONG cb) {
    if (cb < 2) return false;
    std::memset(buf, 0, cb);
    ULONG id = 0;
    ULONG n = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &id, cb - 1, buf, 0);
    return n > 0 && id == PP_FONTNAMESIZE && buf[0] != '\0';
}

}  // namespace pm::gpi
