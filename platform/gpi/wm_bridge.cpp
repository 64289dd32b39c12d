// The window manager's services that drawing reads: the last error, the
// system colours and a window's font presentation parameter.
#include "gpi/gpi_private.h"
#include "win/wm_internal.h"

#include <cstring>

namespace pm::gpi {

void Fail(ERRORID error) { pm::win::SetLastError(error); }

// FIXME: WinQuerySysColor once the window manager's colour table is in;
// until then the same light scheme from here.

ULONG SysColor(LONG sysclr) {
    switch (sysclr) {
        case SYSCLR_WINDOW: case SYSCLR_ENTRYFIELD: case SYSCLR_FIELDBACKGROUND: case SYSCLR_BUTTONLIGHT:
        case SYSCLR_ACTIVETITLETEXT: case SYSCLR_TITLETEXT: case SYSCLR_MENUHILITE: case SYSCLR_HILITEFOREGROUND:
        case SYSCLR_HELPBACKGROUND: case SYSCLR_PAGEBACKGROUND: case SYSCLR_SHADOWHILITEFGND:
            return 0xFFFFFF;
        case SYSCLR_BUTTONDARK: case SYSCLR_SHADOW: case SYSCLR_MENUDISABLEDTEXT: case SYSCLR_INACTIVETITLETEXT:
        case SYSCLR_SHADOWTEXT:
            return 0x808080;
        case SYSCLR_ACTIVETITLE: case SYSCLR_ACTIVETITLETEXTBGND: case SYSCLR_TITLEBOTTOM:
        case SYSCLR_HILITEBACKGROUND: case SYSCLR_MENUHILITEBGND: case SYSCLR_SHADOWHILITEBGND:
            return 0x000080;
        case SYSCLR_DIALOGBACKGROUND: case SYSCLR_BUTTONMIDDLE: case SYSCLR_MENU: case SYSCLR_INACTIVETITLE:
        case SYSCLR_INACTIVETITLETEXTBGND: case SYSCLR_ACTIVEBORDER: case SYSCLR_INACTIVEBORDER:
        case SYSCLR_APPWORKSPACE:
            return 0xCCCCCC;
        case SYSCLR_SCROLLBAR:
            return 0xE0E0E0;
        case SYSCLR_BACKGROUND:
            return 0x008080;
        default:
            return 0x000000;
    }
}

bool WindowFontNameSize(HWND hwnd, char* buf, ULONG cb) {
    if (cb < 2) return false;
    std::memset(buf, 0, cb);
    ULONG id = 0;
    ULONG n = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &id, cb - 1, buf, 0);
    return n > 0 && id == PP_FONTNAMESIZE && buf[0] != '\0';
}

}  // namespace pm::gpi
