/* The Print Address List dialog: the addresses of a file, each checked to
   print, printed one envelope after the other while the dialog answers. */
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "common/context.h"
#include "common/dialog.h"
#include "common/errorbox.h"
#include "common/globals.h"
#include "common/help.h"
#include "mainwindow/listprint.h"
#include "mainwindow/mainwindow.h"
#include "settings/envtypes.h"
#include "ui/toolkit.h"

namespace {

// How the last try of an entry went, kept apart from its check mark: an entry marked failed that
// is printed again shows "[failed]" until that try is done, then "[printed]".
enum EntryStatus { kNotPrinted, kPrinted, kFailed };

/* The list the dialog shows; alive while the dialog runs. */
struct AddrListState {
    CHAR file[CCHMAXPATH];
    addrlist::List list;
    // One char an entry, 0 or 1, in the order of list.entries. PrintAddressList clears it for each
    // envelope sent, which is how ShowDone learns the outcome.
    std::vector<char> checked;
    std::vector<char> status;
    BOOL printing;
    // Set by Cancel while a list prints, read by BetweenEnvelopes before the next envelope, and
    // reset when a print starts.
    BOOL stopAsked;
    // Set when a WM_QUIT arrived between two envelopes; it stops the print and keeps the result
    // box away.
    BOOL quitting;
    ULONG current; /* the envelope being printed */
};

// Points at a local of RunAddrListDialog, so it is valid only while the dialog runs; not being
// NULL also tells that a list is open.
AddrListState* state;

/* The controls that wait while a list prints; Cancel and Help stay. */
const USHORT kIdleControls[] = {IDC_ADDRLISTTYPE,  IDC_ADDRLISTBOX,   IDC_ADDRLISTALL,
                                IDC_ADDRLISTCLEAR, IDC_ADDRLISTPRINT, IDC_ADDRLISTPREVIEW};

HWND Control(USHORT id) {
    return WinWindowFromID(hwndAddrListClient, id);
}

/* "[X] Jane Doe, 12 Elm Street  [line too long]" */
std::string ItemText(ULONG index) {
    const addrlist::Entry& e = state->list.entries[index];
    std::string text = state->checked[index] ? "[X]  " : "[  ]  ";
    text += e.lines[0];
    // The comma stands only between two filled lines: "Jane Doe" and "12 Elm Street" give "Jane
    // Doe, 12 Elm Street", an empty first line gives just "12 Elm Street".
    if (!e.lines[1].empty()) text += (e.lines[0].empty() ? "" : ", ") + e.lines[1];
    static const struct {
        unsigned flag;
        const char* mark;
    } kMarks[] = {{addrlist::kNoAddress, "no address"},
                  {addrlist::kReplaced, "replaced characters"},
                  {addrlist::kLongLine, "line too long"},
                  {addrlist::kExtraLines, "more than six lines"}};
    // The flags are bits, so one entry can carry several marks, in the order of the table.
    for (const auto& m : kMarks)
        if (e.flags & m.flag) text += std::string("  [") + m.mark + "]";
    if (state->status[index] == kPrinted) text += "  [printed]";
    if (state->status[index] == kFailed) text += "  [failed]";
    return text;
}

// Needs the list box in the order of the entries, as FillAddresses builds it: the entry's index is
// also the item's. The temporary string lives until WinSendMsg returns.
void ShowItem(ULONG index) {
    WinSendMsg(Control(IDC_ADDRLISTBOX), LM_SETITEMTEXT, MPFROMSHORT(index),
               MPFROMP(ItemText(index).c_str()));
}

void ShowCount(void) {
    ULONG checked = 0;
    for (char c : state->checked) checked += c ? 1 : 0;
    CHAR text[160];
    snprintf(text, sizeof text, "%lu address%s, %lu checked%s", (unsigned long)state->list.entries.size(),
             state->list.entries.size() == 1 ? "" : "es", (unsigned long)checked,
             state->list.truncated ? " (the first of the file only)" : "");
    WinSetWindowText(Control(IDC_ADDRLISTCOUNT), text);
}

void FillAddresses(void) {
    HWND hwndList = Control(IDC_ADDRLISTBOX);
    for (ULONG index = 0; index < state->list.entries.size(); index++)
        WinSendMsg(hwndList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(ItemText(index).c_str()));
    // With the first address selected, Space and Preview have something to work on from the start.
    WinSendMsg(hwndList, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
}

void ToggleSelected(void) {
    // PrintAddressList walks and clears the check marks during a print, so they must not change
    // under it.
    if (state->printing) return;
    SHORT index =
        SHORT1FROMMR(WinSendMsg(Control(IDC_ADDRLISTBOX), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    // With nothing selected the list box answers LIT_NONE, which is negative and ends here.
    if (index < 0 || (ULONG)index >= state->checked.size()) return;
    state->checked[index] = !state->checked[index];
    ShowItem(index);
    ShowCount();
}

/* A double click on an address checks or unchecks it. */
void AddrList_Toggle(PWINDOWCONTEXT pwc) {
    if (pwc->usNotifyCode == LN_ENTER) ToggleSelected();
}

/* Space and Enter in the list check or uncheck the address: Enter would
   otherwise go on to the default button and print. */
PFNWP listBoxProc;
MRESULT EXPENTRY AddressListBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Combinations with Ctrl or Alt go on to the list box's own procedure.
    if (msg == WM_CHAR && !(CHARMSG_FS(mp1) & (KC_CTRL | KC_ALT)) && (CHARMSG_FS(mp1) & KC_VIRTUALKEY)) {
        USHORT vk = CHARMSG_VKEY(mp2);
        if (vk == VK_SPACE || vk == VK_NEWLINE || vk == VK_ENTER) {
            // The release is swallowed along with the press but toggles nothing; otherwise one
            // keystroke would check the address and uncheck it again.
            if (!(CHARMSG_FS(mp1) & KC_KEYUP)) ToggleSelected();
            // TRUE says the key was handled, which keeps it from the dialog and its default
            // button.
            return MRFROMLONG(TRUE);
        }
    }
    return listBoxProc(hwnd, msg, mp1, mp2);
}

/* The names of the main window's envelope types, its selected one selected. */
void FillTypes(HWND hwndDialog) {
    // Types are added in the main window's order, none left out, because ChosenTemplate hands the
    // position in this list to QueryTemplatePathAt.
    HWND hwndMainTypes = WinWindowFromID(hwndMainClient, IDC_ENVTYPE);
    SHORT count = SHORT1FROMMR(WinSendMsg(hwndMainTypes, LM_QUERYITEMCOUNT, 0, 0));
    for (SHORT index = 0; index < count; index++) {
        CHAR entry[ENVTYPE_ENTRY_ROOM] = "";
        WinSendMsg(hwndMainTypes, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof entry), MPFROMP(entry));
        PSZ marker = strstr(entry, ">>");
        // Only the name is shown: "Long   >>rest" is cut at the marker to "Long   ", and the loop
        // below takes off the blanks, leaving "Long".
        if (marker) *marker = '\0';
        for (size_t n = strlen(entry); n > 0 && entry[n - 1] == ' '; n--) entry[n - 1] = '\0';
        WinSendDlgItemMsg(hwndDialog, IDC_ADDRLISTTYPE, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(entry));
    }
    SHORT selected = SHORT1FROMMR(WinSendMsg(hwndMainTypes, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    if (selected != LIT_NONE)
        WinSendDlgItemMsg(hwndDialog, IDC_ADDRLISTTYPE, LM_SELECTITEM, MPFROMSHORT(selected),
                          MPFROMSHORT(TRUE));
}

void AddrList_Show(PWINDOWCONTEXT pwc) {
    // The procedure returned here is the one AddressListBoxProc passes all other messages to.
    listBoxProc = WinSubclassWindow(Control(IDC_ADDRLISTBOX), AddressListBoxProc);
    FillTypes(pwc->hwnd);
    FillAddresses();
    ShowCount();
}

void SetAll(char value) {
    for (ULONG index = 0; index < state->checked.size(); index++) {
        // Entries that already have the value are skipped, so only items that change are
        // rewritten.
        if (state->checked[index] == value) continue;
        state->checked[index] = value;
        ShowItem(index);
    }
    ShowCount();
}

void AddrList_All(PWINDOWCONTEXT) {
    SetAll(1);
}
void AddrList_Clear(PWINDOWCONTEXT) {
    SetAll(0);
}

// number counts the checked addresses, index is the place in the list: with entries 1 and 4
// checked, entry 4 shows as "Printing 2 of 2". A long name is cut to the buffer.
void ShowProgress(ULONG number, ULONG count, ULONG index) {
    CHAR text[160];
    const std::string& name = state->list.entries[index].lines[0];
    snprintf(text, sizeof text, "Printing %lu of %lu: %s", (unsigned long)number, (unsigned long)count,
             name.c_str());
    WinSetWindowText(Control(IDC_ADDRLISTPROGRESS), text);
}

/* The envelope before is done: its line says how it went. */
void ShowDone(ULONG index) {
    // Right only after PrintAddressList is finished with the entry: it unchecks what was sent, so
    // an entry still checked has failed.
    state->status[index] = state->checked[index] ? kFailed : kPrinted;
    ShowItem(index);
}

/* Between two envelopes the dialog answers: Cancel, moving, help. */
BOOL BetweenEnvelopes(ULONG index, ULONG number, ULONG count, PVOID) {
    // Before the first envelope there is none to report, and current may still hold an entry of an
    // earlier print.
    if (number > 1) ShowDone(state->current);
    state->current = index;
    ShowProgress(number, count, index);
    WinSendMsg(Control(IDC_ADDRLISTBOX), LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE));
    // Cancel is handled inside this call, so stopAsked must be read after it.
    if (!PumpWaitingMessages()) state->quitting = TRUE;
    // The messages just handled may have changed the pointer, so the wait pointer is set again.
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    // FALSE stops before the envelope at index, which stays checked; current already names it
    // although it was not sent.
    return !state->stopAsked && !state->quitting;
}

void EnableIdleControls(BOOL enable) {
    for (USHORT id : kIdleControls) WinEnableWindow(Control(id), enable);
}

/* The template of the envelope type chosen in the dialog; FALSE when none is. */
BOOL ChosenTemplate(PSZ path) {
    SHORT type =
        SHORT1FROMMR(WinSendMsg(Control(IDC_ADDRLISTTYPE), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    // The box comes up both when no type is selected and when no template path is found for it.
    if (type != LIT_NONE && QueryTemplatePathAt(type, path)) return TRUE;
    ErrorBox("Choose an envelope type to print on.");
    return FALSE;
}

// Expects at least one checked address, as AddrList_Print makes sure: then BetweenEnvelopes has
// set current before it is read below.
void PrintChecked(void) {
    CHAR path[CCHMAXPATH];
    LISTRESULT result;
    if (!ChosenTemplate(path)) return;
    // Set before anything prints: messages are handled between envelopes, and from here on Cancel
    // must mean stop, not close.
    state->printing = TRUE;
    state->stopAsked = FALSE;
    EnableIdleControls(FALSE);
    HPOINTER before = WinQueryPointer(HWND_DESKTOP);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    // FALSE means that nothing was printed and the reason has been reported, so no result box
    // follows.
    BOOL started = PrintAddressList(state->list, &state->checked, path, BetweenEnvelopes, NULL, &result);
    /* A stop comes before an envelope: the one before it is the last sent. */
    if (started && !result.stopped) ShowDone(state->current);
    WinSetPointer(HWND_DESKTOP, before);
    WinSetWindowText(Control(IDC_ADDRLISTPROGRESS), "");
    EnableIdleControls(TRUE);
    state->printing = FALSE;
    ShowCount();
    /* A quit request ends the dialog at once; a box now would take it. */
    if (started && !state->quitting) ShowListResult(hwndAddrListFrame, &result);
}

void AddrList_Print(PWINDOWCONTEXT) {
    if (state->printing) return;
    BOOL any = FALSE;
    for (char c : state->checked) any |= c != 0;
    if (!any) {
        WinMessageBox(HWND_DESKTOP, hwndAddrListFrame, "No address is checked.", SwitchEntry.szSwtitle, 0,
                      MB_OK | MB_INFORMATION);
        return;
    }
    PrintChecked();
}

/* The highlighted address on the chosen envelope type, as it will print. */
void AddrList_Preview(PWINDOWCONTEXT) {
    CHAR path[CCHMAXPATH];
    SHORT index =
        SHORT1FROMMR(WinSendMsg(Control(IDC_ADDRLISTBOX), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    // ChosenTemplate comes last because it can put up a box, which would be out of place when no
    // address is highlighted.
    if (state->printing || index < 0 || (ULONG)index >= state->list.entries.size() || !ChosenTemplate(path))
        return;
    PSZ lines[addrlist::kLines];
    // The pointers lead into the strings of state->list, which stay as they are while the dialog
    // runs.
    for (ULONG k = 0; k < addrlist::kLines; k++) lines[k] = (PSZ)state->list.entries[index].lines[k].c_str();
    PreviewAddress(path, lines);
}

/* While a list prints, Cancel (and Esc, and closing) stops after the envelope under way. */
void AddrList_Cancel(PWINDOWCONTEXT) {
    if (state->printing) {
        // Only a flag is set, as PrintAddressList is still running below this call and uses the
        // list. The dialog stays open afterwards; another Cancel closes it.
        state->stopAsked = TRUE;
        WinSetWindowText(Control(IDC_ADDRLISTPROGRESS), "Stopping after this envelope...");
        return;
    }
    EndModal(hwndAddrListFrame, 0);
}

void AddrList_Help(PWINDOWCONTEXT) {
    ShowWindowHelp(hwndAddrListFrame);
}

const COMMANDENTRY kCommands[] = {
    {IDC_ADDRLISTBOX, LN_ENTER, AddrList_Toggle},          {IDC_ADDRLISTALL, CODES_BUTTON, AddrList_All},
    {IDC_ADDRLISTCLEAR, CODES_BUTTON, AddrList_Clear},     {IDC_ADDRLISTPRINT, CODES_BUTTON, AddrList_Print},
    {IDC_ADDRLISTCANCEL, CODES_BUTTON, AddrList_Cancel},   {DID_CANCEL, CODES_BUTTON, AddrList_Cancel},
    {IDC_ADDRLISTPREVIEW, CODES_BUTTON, AddrList_Preview}, {IDC_ADDRLISTHELP, CODES_BUTTON, AddrList_Help},
};

const WINDOWCLASSSPEC kClass = {
    &hwndAddrListFrame,
    &hwndAddrListClient,
    kCommands,
    sizeof kCommands / sizeof kCommands[0],
    NULL,
    AddrList_Show,
    NULL,
    FALSE,
};

const DIALOGSPEC kDialog = {"AddrList", FNWPADDRLIST, IDW_ADDRLIST, &hwndAddrListFrame, &hwndAddrListClient};

}  // namespace

MRESULT EXPENTRY FNWPADDRLIST(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return ContextWindowProc(hwnd, msg, mp1, mp2, &kClass);
}

// Returns 0 without opening a dialog when a list is already open or the file cannot be loaded.
USHORT RunAddrListDialog(PCSZ file) {
    if (state) return 0; /* one list at a time */
    AddrListState current = {};
    // The structure starts zeroed and the last byte is not copied over, so a path too long is cut
    // but still ended.
    strncpy(current.file, file, sizeof current.file - 1);
    HPOINTER before = WinQueryPointer(HWND_DESKTOP);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    current.list = addrlist::Load(file, addrlist::ToProcessCodePage);
    WinSetPointer(HWND_DESKTOP, before);
    if (!current.list.error.empty()) {
        CHAR text[CCHMAXPATH + 200];
        snprintf(text, sizeof text, "%s\n%s", file, current.list.error.c_str());
        WinMessageBox(HWND_DESKTOP, hwndMainFrame, text, SwitchEntry.szSwtitle, 0,
                      MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    /* A name without an address is shown but not printed unless asked for. */
    current.checked.resize(current.list.entries.size());
    // Only kNoAddress unchecks an entry; one with a line too long or replaced characters starts
    // checked.
    for (ULONG index = 0; index < current.checked.size(); index++)
        current.checked[index] = !(current.list.entries[index].flags & addrlist::kNoAddress);
    current.status.assign(current.list.entries.size(), kNotPrinted);
    // Must come before RunDialog, since AddrList_Show fills the controls from it, and after the
    // load error's return, which would leave it pointing at a dead local.
    state = &current;
    USHORT result = RunDialog(&kDialog, NULL);
    // current ends with this function; clearing the pointer also lets the next list open.
    state = NULL;
    return result;
}

void ChooseAddressList(void) {
    FILEDLG fild;
    memset(&fild, 0, sizeof fild);
    fild.cbSize = sizeof fild;
    fild.fl = FDS_CENTER | FDS_OPEN_DIALOG;
    fild.pszTitle = (PSZ) "Address List";
    strcpy(fild.szFullFile, "*.csv;*.vcf;*.vcard;*.txt");
    // A cancelled file dialog and one that could not open both end here without a message.
    if (!WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fild) || fild.lReturn != DID_OK) return;
    RunAddrListDialog(fild.szFullFile);
}
