/* The message catalogue: questions and user errors from the string table. */
#include "common/catalogue.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "common/globals.h"

namespace {

/* Like atoi, held as a 16-bit signed number. */
SHORT ParseNumber(const char* text) {
    while (isspace((unsigned char)*text)) text++;
    int sign = 1;
    // Takes one sign at most: "-5" gives -5, while "+-5" stops at the second sign and gives 0.
    if (*text == '+' || *text == '-') sign = *text++ == '-' ? -1 : 1;
    long value = 0;
    while (isdigit((unsigned char)*text)) {
        value = value * 10 + (*text++ - '0');
        if (value > 0x7fffffffL / 10) break;
    }
    // The cast keeps the low 16 bits, so "40000" becomes -25536. Text without leading digits gives
    // 0.
    return (SHORT)(sign * value);
}

}  // namespace

// Cuts the entry by writing terminators over the colon and the first blank after it. "-1:00048
// Sure?" yields alarm -1, style 48 and text "Sure?". The text points into the entry, so that
// buffer must outlive it. When only the blank is missing, the alarm is already set and the colon
// overwritten.
BOOL ParseMessageEntry(char* entry, SHORT* alarm, SHORT* style, const char** text) {
    char* colon = strchr(entry, ':');
    if (!colon) return FALSE;
    *colon = '\0';
    *alarm = ParseNumber(entry);
    char* blank = strchr(colon + 1, ' ');
    if (!blank) return FALSE;
    *blank = '\0';
    *style = ParseNumber(colon + 1);
    *text = blank + 1;
    return TRUE;
}

USHORT ShowMessage(USHORT id) {
    return ShowMessageDetail(id, NULL);
}

USHORT ShowMessageDetail(USHORT id, PCSZ detail) {
    // Remembered before the box goes up and put back once it has closed.
    HWND hwndSysModal = WinQuerySysModalWindow(HWND_DESKTOP);
    CHAR entry[256] = "";
    WinLoadString(hab, hmodResources, id, sizeof entry, entry);
    SHORT alarm = 0, style = 0;
    const char* text = NULL;
    // The buffer starts out empty, so a load that writes nothing leaves no colon to find and ends
    // here, before any alarm or box.
    if (!ParseMessageEntry(entry, &alarm, &style, &text)) return 0;
    CHAR shown[sizeof entry + 256];
    if (detail) {
        // A separate buffer is needed because text still points into entry. Detail that does not
        // fit is cut off, and the result stays terminated.
        snprintf(shown, sizeof shown, "%s\n%s", text, detail);
        text = shown;
    }

    // An alarm number of -1 means silence.
    if (alarm != -1) WinAlarm(HWND_DESKTOP, (ULONG)(LONG)alarm);
    HWND hwndOwner = WinQueryActiveWindow(HWND_DESKTOP);
    // Going through USHORT undoes the sign of the parsed style: 49200 is held as -16336 and comes
    // back as 49200, without set bits above the low 16.
    USHORT result =
        (USHORT)WinMessageBox(HWND_DESKTOP, hwndOwner, text, SwitchEntry.szSwtitle, id, (ULONG)(USHORT)style);
    WinSetSysModalWindow(HWND_DESKTOP, hwndSysModal);
    if (hwndOwner) WinPostMsg(WinWindowFromID(hwndOwner, FID_CLIENT), WM_MOUSEMOVE, 0, 0);
    return result;
}
