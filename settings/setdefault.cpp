/* The Set Default Envelope dialog. */
#include "common/context.h"
#include "common/dialog.h"
#include "common/globals.h"
#include "common/help.h"
#include "settings/dialogs.h"
#include "settings/envtypes.h"
#include "ui/toolkit.h"

namespace {

// SetDefaultEnvelopeType is given the client window, so it runs while the dialog is still up;
// EndModal comes second.
void SetDefault_Ok(PWINDOWCONTEXT pwc) {
    SetDefaultEnvelopeType(pwc->hwnd);
    EndModal(hwndSetDefaultFrame, 0);
}
// Passes EndModal the same 0 as OK does, so that value does not tell the two ways out apart.
void SetDefault_Cancel(PWINDOWCONTEXT) {
    EndModal(hwndSetDefaultFrame, 0);
}
void SetDefault_Help(PWINDOWCONTEXT) {
    ShowWindowHelp(hwndSetDefaultFrame);
}
void SetDefault_Show(PWINDOWCONTEXT pwc) {
    FillEnvelopeTypeList(pwc->hwnd, IDC_SETDEFAULTLIST);
}

const COMMANDENTRY kCommands[] = {
    {IDC_SETDEFAULTOK, CODES_BUTTON, SetDefault_Ok},
    {IDC_SETDEFAULTCANCEL, CODES_BUTTON, SetDefault_Cancel},
    {IDC_SETDEFAULTHELP, CODES_BUTTON, SetDefault_Help},
};

// The fields go by position. The command count is taken from the array, so a new row in kCommands
// is counted without a change here.
const WINDOWCLASSSPEC kClass = {
    &hwndSetDefaultFrame,
    &hwndSetDefaultClient,
    kCommands,
    sizeof kCommands / sizeof kCommands[0],
    NULL,
    SetDefault_Show,
    NULL,
    FALSE,
};

// Names the same frame and client variables as kClass; the two tables have to agree.
const DIALOGSPEC kDialog = {"SetDefault", FNWPSETDEFAULT, IDW_SETDEFAULT, &hwndSetDefaultFrame,
                            &hwndSetDefaultClient};

}  // namespace

MRESULT EXPENTRY FNWPSETDEFAULT(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return ContextWindowProc(hwnd, msg, mp1, mp2, &kClass);
}

USHORT RunSetDefaultDialog(PVOID pCreateParams) {
    return RunDialog(&kDialog, pCreateParams);
}
