/* The envelope type list. An entry text is the name filled with blanks to
   60 characters, ">>", and the template path; the list is the items of the
   main window's Envelope Type combo box, item 0 the default. */
#include "settings/envtypes.h"

#include <stdlib.h>
#include <string.h>

#include "common/catalogue.h"
#include "common/errorbox.h"
#include "common/globals.h"
#include "settings/settingsfile.h"

namespace {

/* Room for a name as typed; the field holds at most 32 characters. */
#define NAME_ROOM 129

HWND EnvelopeTypeBox(void) {
    return WinWindowFromID(hwndMainClient, IDC_ENVTYPE);
}

SHORT SelectedIndex(HWND hwndList) {
    return (SHORT)SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
}

void QueryItem(HWND hwndList, USHORT index, PSZ text, USHORT room) {
    text[0] = '\0';
    WinSendMsg(hwndList, LM_QUERYITEMTEXT, MPFROM2SHORT(index, room), MPFROMP(text));
}

/* The whole text of an item, however long (a hand-edited file may hold
   one longer than an entry's room); release it with free. */
PSZ QueryWholeItem(HWND hwndList, USHORT index) {
    USHORT length = SHORT1FROMMR(WinSendMsg(hwndList, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(index), 0));
    if ((SHORT)length == LIT_ERROR) length = 0;
    PSZ text = (PSZ)malloc((size_t)length + 1);
    if (text) QueryItem(hwndList, index, text, (USHORT)(length + 1 > 0xFFFF ? 0xFFFF : length + 1));
    return text;
}

void SelectDefault(HWND hwndBox) {
    WinSendMsg(hwndBox, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    WinSendMsg(hwndBox, CBM_HILITE, MPFROMSHORT(TRUE), 0);
}

}  // namespace

BOOL QueryTemplatePath(PSZ path) {
    SHORT index = SelectedIndex(EnvelopeTypeBox());
    return index != LIT_NONE && QueryTemplatePathAt(index, path);
}

BOOL QueryTemplatePathAt(SHORT index, PSZ path) {
    HWND hwndBox = EnvelopeTypeBox();
    PSZ entry = QueryWholeItem(hwndBox, (USHORT)index);
    const char* marker = entry ? strstr(entry, ">>") : NULL;
    /* A path cut to the room would name another file: such a file cannot
       be opened, and the print says so. */
    BOOL found = marker && strlen(marker + 2) < CCHMAXPATH;
    if (found) strcpy(path, marker + 2);
    if (marker && !found) ErrorBox("Error on File Open");
    free(entry);
    return found;
}

void AddEnvelopeType(HWND hwndDialog) {
    CHAR name[NAME_ROOM] = "";
    CHAR path[CCHMAXPATH] = "";
    WinQueryWindowText(WinWindowFromID(hwndDialog, IDC_ADDENVNAME), sizeof name, name);
    WinQueryWindowText(WinWindowFromID(hwndDialog, IDC_ADDENVPATH), sizeof path, path);
    AddEnvelopeTypeEntry(name, path);
}

BOOL AddEnvelopeTypeEntry(PCSZ name, PCSZ path) {
    if (name[0] == '\0') {
        ShowMessage(IDS_NAMENEEDED);
        return FALSE;
    }
    /* A name holding ">>" would bind the wrong template. */
    if (strstr(name, ">>")) {
        ShowMessage(IDS_NAMEHASMARKER);
        return FALSE;
    }
    CHAR entry[ENVTYPE_ENTRY_ROOM + NAME_ROOM];
    size_t length = strnlen(name, NAME_ROOM - 1);
    memcpy(entry, name, length);
    while (length < ENVTYPE_NAME_BLOCK) entry[length++] = ' ';
    memcpy(entry + length, ">>", 2);
    length += 2;
    size_t pathLength = strnlen(path, CCHMAXPATH - 1);
    memcpy(entry + length, path, pathLength);
    entry[length + pathLength] = '\0';

    HWND hwndBox = EnvelopeTypeBox();
    SHORT index = SHORT1FROMMR(WinSendMsg(hwndBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(entry)));
    if (index == LIT_MEMERROR || index == LIT_ERROR) {
        ShowMessage(IDS_LISTFULL);
        return FALSE;
    }
    if (SHORT1FROMMR(WinSendMsg(hwndBox, LM_QUERYITEMCOUNT, 0, 0)) == 1) SelectDefault(hwndBox);
    OfferSave();
    return TRUE;
}

void DeleteEnvelopeType(HWND hwndDialog) {
    SHORT index = SelectedIndex(WinWindowFromID(hwndDialog, IDC_DELENVLIST));
    if (index == LIT_NONE) return;
    HWND hwndBox = EnvelopeTypeBox();
    WinSendMsg(hwndBox, LM_DELETEITEM, MPFROMSHORT(index), 0);
    WinSendMsg(hwndBox, EM_CLEAR, 0, 0);
    WinSendMsg(hwndBox, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    OfferSave();
}

void SetDefaultEnvelopeType(HWND hwndDialog) {
    SHORT index = SelectedIndex(WinWindowFromID(hwndDialog, IDC_SETDEFAULTLIST));
    if (index != LIT_NONE) {
        HWND hwndBox = EnvelopeTypeBox();
        PSZ entry = QueryWholeItem(hwndBox, (USHORT)index);
        if (entry) {
            WinSendMsg(hwndBox, LM_DELETEITEM, MPFROMSHORT(index), 0);
            WinSendMsg(hwndBox, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP(entry));
            free(entry);
        }
        SelectDefault(hwndBox);
    }
    OfferSave();
}

void FillEnvelopeTypeList(HWND hwndDialog, USHORT idListBox) {
    HWND hwndBox = EnvelopeTypeBox();
    HWND hwndList = WinWindowFromID(hwndDialog, idListBox);
    USHORT count = SHORT1FROMMR(WinSendMsg(hwndBox, LM_QUERYITEMCOUNT, 0, 0));
    for (USHORT index = 0; index < count; index++) {
        CHAR entry[ENVTYPE_ENTRY_ROOM];
        QueryItem(hwndBox, index, entry, sizeof entry);
        WinSendMsg(hwndList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(entry));
    }
}

void OfferSave(void) {
    SettingsDirty = TRUE;
    SettingsListChanged = TRUE;
    if (ShowMessage(IDS_SAVECHANGESNOW) == MBID_YES) SaveSettings();
}
