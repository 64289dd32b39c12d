/* The Set Default Envelope and Delete Envelope Type dialogs: two dialogs of
   one kind, a list of the envelope types, a button that applies the chosen
   one, Cancel and Help. One set of handlers serves both; each row below says
   what differs. */
#include "common/context.h"
#include "common/dialog.h"
#include "common/globals.h"
#include "common/help.h"
#include "settings/dialogs.h"
#include "settings/envtypes.h"
#include "ui/toolkit.h"

namespace {

typedef struct _LISTCHOICE {
    HWND* phwndFrame;
    HWND* phwndClient;
    USHORT idList;
    void (*apply)(HWND hwndDialog); /* what the dialog's first button does with the chosen type */
} LISTCHOICE;

const LISTCHOICE kSetDefault = {&hwndSetDefaultFrame, &hwndSetDefaultClient, IDC_SETDEFAULTLIST,
                                SetDefaultEnvelopeType};
const LISTCHOICE kDelEnv = {&hwndDelEnvFrame, &hwndDelEnvClient, IDC_DELENVLIST, DeleteEnvelopeType};
const LISTCHOICE* const kListChoices[] = {&kSetDefault, &kDelEnv};

const LISTCHOICE* ChoiceOf(HWND hwndDialog) {
    for (const LISTCHOICE* choice : kListChoices)
        if (*choice->phwndClient == hwndDialog) return choice;
    return &kSetDefault; /* never: every dialog of these classes has its row */
}

void ListChoice_Apply(PWINDOWCONTEXT pwc) {
    const LISTCHOICE* choice = ChoiceOf(pwc->hwnd);
    choice->apply(pwc->hwnd);
    EndModal(*choice->phwndFrame, 0);
}
void ListChoice_Cancel(PWINDOWCONTEXT pwc) {
    EndModal(*ChoiceOf(pwc->hwnd)->phwndFrame, 0);
}
void ListChoice_Help(PWINDOWCONTEXT pwc) {
    ShowWindowHelp(*ChoiceOf(pwc->hwnd)->phwndFrame);
}
void ListChoice_Show(PWINDOWCONTEXT pwc) {
    FillEnvelopeTypeList(pwc->hwnd, ChoiceOf(pwc->hwnd)->idList);
}

const COMMANDENTRY kSetDefaultCommands[] = {
    {IDC_SETDEFAULTOK, CODES_BUTTON, ListChoice_Apply},
    {IDC_SETDEFAULTCANCEL, CODES_BUTTON, ListChoice_Cancel},
    {IDC_SETDEFAULTHELP, CODES_BUTTON, ListChoice_Help},
};
const COMMANDENTRY kDelEnvCommands[] = {
    {IDC_DELENVDELETE, CODES_BUTTON, ListChoice_Apply},
    {IDC_DELENVCANCEL, CODES_BUTTON, ListChoice_Cancel},
    {IDC_DELENVHELP, CODES_BUTTON, ListChoice_Help},
};

const WINDOWCLASSSPEC kSetDefaultClass = {
    &hwndSetDefaultFrame, &hwndSetDefaultClient, kSetDefaultCommands, 3, NULL, ListChoice_Show, NULL, FALSE,
};
const WINDOWCLASSSPEC kDelEnvClass = {
    &hwndDelEnvFrame, &hwndDelEnvClient, kDelEnvCommands, 3, NULL, ListChoice_Show, NULL, FALSE,
};

const DIALOGSPEC kSetDefaultDialog = {"SetDefault", FNWPSETDEFAULT, IDW_SETDEFAULT, &hwndSetDefaultFrame,
                                      &hwndSetDefaultClient};
const DIALOGSPEC kDelEnvDialog = {"DelEnv", FNWPDELENV, IDW_DELENV, &hwndDelEnvFrame, &hwndDelEnvClient};

}  // namespace

MRESULT EXPENTRY FNWPSETDEFAULT(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return ContextWindowProc(hwnd, msg, mp1, mp2, &kSetDefaultClass);
}
MRESULT EXPENTRY FNWPDELENV(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return ContextWindowProc(hwnd, msg, mp1, mp2, &kDelEnvClass);
}

USHORT RunSetDefaultDialog(PVOID pCreateParams) {
    return RunDialog(&kSetDefaultDialog, pCreateParams);
}
USHORT RunDelEnvDialog(PVOID pCreateParams) {
    return RunDialog(&kDelEnvDialog, pCreateParams);
}
