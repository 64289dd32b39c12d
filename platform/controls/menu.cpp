// Placeholder until the control is built out.
#include "controls/frame_internal.h"

namespace pm::controls {

MRESULT EXPENTRY MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm::controls

namespace pm::controls {
bool InMenuMode() { return false; }
void TrackPopupMenu(HWND, LONG, LONG, HWND, bool) {}
bool StartMenuByMnemonic(HWND, char) { return false; }
char MnemonicOf(const char*) { return 0; }
}  // namespace pm::controls
