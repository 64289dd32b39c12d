/*
 * Shows a printing error in a desktop-owned box with OK only.
 */
#include "common/errorbox.h"

void ErrorBox(PCSZ text) {
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, "ERROR", 0, MB_OK | MB_ICONHAND);
}
