/* The six address lines: read, cleared, or filled from the clipboard. */
#include "address/address.h"

#include <stdlib.h>
#include <string.h>

#include "common/catalogue.h"
#include "common/globals.h"

CHAR AddressLines[ADDRESS_LINES][ADDRESS_LINE_ROOM];
PSZ AddressBlock[ADDRESS_LINES] = {AddressLines[0], AddressLines[1], AddressLines[2],
                                   AddressLines[3], AddressLines[4], AddressLines[5]};
const USHORT AddressFieldIds[ADDRESS_LINES] = {IDC_ADDRESS1, IDC_ADDRESS2, IDC_ADDRESS3,
                                               IDC_ADDRESS4, IDC_ADDRESS5, IDC_ADDRESS6};

void ReadAddress(void) {
    for (int line = 0; line < ADDRESS_LINES; line++)
        WinQueryWindowText(WinWindowFromID(hwndMainClient, AddressFieldIds[line]), ADDRESS_LINE_ROOM,
                           AddressBlock[line]);
}

void ClearAddress(void) {
    for (int line = 0; line < ADDRESS_LINES; line++)
        WinSetWindowText(WinWindowFromID(hwndMainClient, AddressFieldIds[line]), "");
}

namespace {

/* Splits the text into lines: CR, LF or CR LF end a line; after every
   break one LF is stepped over. Lines beyond the sixth are dropped. A tab
   inside a line becomes a blank, as a field takes no control character. */
void FillAddressFromText(char* text) {
    char* current = text;
    for (int line = 0; *current && line < ADDRESS_LINES; line++) {
        char* cut = current + strcspn(current, "\n\r");
        *cut = '\0';
        for (char* tab = strchr(current, '\t'); tab; tab = strchr(tab + 1, '\t')) *tab = ' ';
        WinSetWindowText(WinWindowFromID(hwndMainClient, AddressFieldIds[line]), current);
        current = cut + 1;
        if (*current == '\n') current++;
    }
}

}  // namespace

void GetClipboardText(void) {
    WinOpenClipbrd(hab);
    WinGetLastError(hab); /* cleared: a warning below is this query's */
    PSZ text = (PSZ)WinQueryClipbrdData(hab, CF_TEXT);
    BOOL cut = text && WinGetLastError(hab) == PMERR_CLIPBOARD_TEXT_CUT;
    if (!text) {
        WinCloseClipbrd(hab);
        ShowMessage(IDS_NOCLIPBOARDTEXT);
        return;
    }
    size_t length = strlen(text);
    /* Room for the text, the LF appended and the terminator. */
    char* copy = (char*)malloc(length + 2);
    if (copy) memcpy(copy, text, length + 1);
    WinCloseClipbrd(hab);
    if (!copy) return;

    ClearAddress();
    copy[length] = '\n';
    copy[length + 1] = '\0';
    FillAddressFromText(copy);
    free(copy);
    if (cut) ShowMessage(IDS_CLIPBOARDCUT);
}
