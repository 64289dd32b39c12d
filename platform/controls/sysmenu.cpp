// Placeholder until the control is built out.
#include "controls/frame_internal.h"

namespace pm::controls {

MRESULT EXPENTRY SysMenuButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::controls
