// Placeholder until the control is built out.
#include "controls/frame_internal.h"

namespace pm::controls {

MRESULT EXPENTRY MinMaxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::controls

namespace pm::controls {
LONG MinMaxWidth(ULONG style) {
    int n = ((style & kMinMaxHasMin) ? 1 : 0) + ((style & kMinMaxHasMax) ? 1 : 0);
    return n * 22;
}
}  // namespace pm::controls
