/* Printing the checked addresses of a list, one job per envelope, each
   exactly as the Print command sends it. */
#include "mainwindow/listprint.h"

#include <stdio.h>
#include <string.h>

#include "common/errorbox.h"
#include "common/globals.h"
#include "mainwindow/mainwindow.h"
#include "print/print.h"
#include "settings/envtypes.h"

// Sends the checked entries in list order and unchecks each one sent, so that checked holds what
// is left to print. FALSE means that nothing was printed and the user has been told why; TRUE
// means that result is worth showing, even after a stop or failures. step may be NULL.
BOOL PrintAddressList(const addrlist::List& list, std::vector<char>* checked, PCSZ path, PFNLISTSTEP step,
                      PVOID user, LISTRESULT* result) {
    BOOL postScript = FALSE;
    ULONG count = 0, number = 0;

    // Cleared before the printer is looked for, so the caller finds zeros even after a FALSE.
    memset(result, 0, sizeof *result);
    for (char c : *checked) count += c ? 1 : 0;
    if (!FindDefaultPrinter(hab, &postScript)) {
        PrinterErrorBox();
        return FALSE;
    }
    for (ULONG index = 0; index < list.entries.size() && index < checked->size(); index++) {
        if (!(*checked)[index]) continue;
        // With entries 1 and 3 checked, step gets (1, 1, 2) and then (3, 2, 2). It is asked before
        // the envelope is built, so a refused one stays checked.
        if (step && !step(index, ++number, count, user)) {
            result->stopped = TRUE;
            break;
        }
        PSZ lines[addrlist::kLines];
        for (ULONG k = 0; k < addrlist::kLines; k++) lines[k] = (PSZ)list.entries[index].lines[k].c_str();
        CHAR error[LIST_ERROR_ROOM];
        KeepErrors(error, sizeof error);
        ENVELOPERESULT sent = PrintOneEnvelope(path, lines, &postScript);
        // Ended before any ErrorBox below, which is meant for the screen, and before the local
        // buffer goes out of scope.
        KeepErrors(NULL, 0);
        if (sent == ENVELOPE_NOT_BUILT) {
            /* The template is the same for every envelope: the list stops. A
               printer that takes no PCL has said so in a message of its own. */
            if (error[0]) ErrorBox(error);
            // If the third envelope cannot be built after two were sent, the result is TRUE with 2
            // printed and 0 failed; the third and those after it stay checked.
            return result->printed > 0;
        }
        if (sent == ENVELOPE_SENT) {
            (*checked)[index] = 0;
            result->printed++;
        } else {
            // A failed envelope does not end the list; the text of the last failure replaces that
            // of an earlier one.
            strcpy(result->lastError, error);
            result->failed++;
        }
    }
    return TRUE;
}

void ShowListResult(HWND owner, const LISTRESULT* result) {
    CHAR text[LIST_ERROR_ROOM + 200];
    // n is where the next part is appended. The 200 bytes beyond the error's room hold the fixed
    // words and the counts.
    int n = snprintf(text, sizeof text, "%lu envelope%s printed", (unsigned long)result->printed,
                     result->printed == 1 ? "" : "s");
    if (result->failed > 0)
        n += snprintf(text + n, sizeof text - n,
                      ", %lu failed (%s).\nThe failed ones stay checked: Print sends them again.",
                      (unsigned long)result->failed, result->lastError);
    else
        n += snprintf(text + n, sizeof text - n, ".");
    if (result->stopped)
        snprintf(text + n, sizeof text - n, "\nThe print was stopped; the rest stay checked.");
    WinMessageBox(HWND_DESKTOP, owner, text, SwitchEntry.szSwtitle, 0,
                  MB_OK | (result->failed > 0 ? MB_ICONEXCLAMATION : MB_INFORMATION));
}

BOOL PumpWaitingMessages(void) {
    QMSG qmsg;
    while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) {
        if (qmsg.msg == WM_QUIT) {
            // Posted again for the message loop further out, which must see it to end; returning
            // at once keeps this loop from taking it a second time.
            WinPostQueueMsg(hmq, WM_QUIT, qmsg.mp1, qmsg.mp2);
            return FALSE;
        }
        WinDispatchMsg(hab, &qmsg);
    }
    return TRUE;
}

void PrintListAtStart(PCSZ path) {
    CHAR templatePath[CCHMAXPATH];
    addrlist::List list = addrlist::Load(path, addrlist::ToProcessCodePage);
    if (!list.error.empty()) {
        CHAR text[CCHMAXPATH + 200];
        snprintf(text, sizeof text, "No envelope was printed from %s:\n%s", path, list.error.c_str());
        ErrorBox(text);
        return;
    }
    if (!QueryTemplatePath(templatePath)) return;
    // Every entry is printed here, also one marked kNoAddress, which the dialog would leave
    // unchecked.
    std::vector<char> checked(list.entries.size(), 1);
    LISTRESULT result;
    if (!PrintAddressList(list, &checked, templatePath, NULL, NULL, &result)) return;
    // After a failure the result is shown and the after-printing option is not applied.
    if (result.failed > 0) {
        ShowListResult(HWND_DESKTOP, &result);
        return;
    }
    ApplyAfterPrintingOption();
}
