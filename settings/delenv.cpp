/* The Delete Envelope Type dialog. */
#include "common/context.h"
#include "common/dialog.h"
#include "common/globals.h"
#include "common/help.h"
#include "settings/dialogs.h"
#include "settings/envtypes.h"
#include "ui/toolkit.h"

namespace {

// Runs the dialog that removes an envelope type from the main window's combo box. The dialog's
// list is a copy of that box made on show, and DeleteEnvelopeType uses the index selected in the
// copy to delete from the box itself.
void DelEnv_Delete(PWINDOWCONTEXT pwc) {
    DeleteEnvelopeType(pwc->hwnd);
    EndModal(hwndDelEnvFrame, 0);
}
void DelEnv_Cancel(PWINDOWCONTEXT) {
    EndModal(hwndDelEnvFrame, 0);
}
void DelEnv_Help(PWINDOWCONTEXT) {
    ShowWindowHelp(hwndDelEnvFrame);
}
void DelEnv_Show(PWINDOWCONTEXT pwc) {
    // Rows must stay in the combo box's order: selecting row 2 here deletes item 2 there, so a
    // sorted list would remove another type.
    FillEnvelopeTypeList(pwc->hwnd, IDC_DELENVLIST);
}

const COMMANDENTRY kCommands[] = {
    {IDC_DELENVDELETE, CODES_BUTTON, DelEnv_Delete},
    {IDC_DELENVCANCEL, CODES_BUTTON, DelEnv_Cancel},
    {IDC_DELENVHELP, CODES_BUTTON, DelEnv_Help},
};

const WINDOWCLASSSPEC kClass = {
    &hwndDelEnvFrame,
    &hwndDelEnvClient,
    kCommands,
    sizeof kCommands / sizeof kCommands[0],
    NULL,
    DelEnv_Show,
    NULL,
    FALSE,
};

const DIALOGSPEC kDialog = {"DelEnv", FNWPDELENV, IDW_DELENV, &hwndDelEnvFrame, &hwndDelEnvClient};

}  // namespace

MRESULT EXPENTRY FNWPDELENV(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return ContextWindowProc(hwnd, msg, mp1, mp2, &kClass);
}

USHORT RunDelEnvDialog(PVOID pCreateParams) {
    return RunDialog(&kDialog, pCreateParams);
}
