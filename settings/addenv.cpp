/* The Add Envelope Type dialog and the template file choice before it. */
#include <stdio.h>
#include <string.h>

#include "common/catalogue.h"
#include "common/context.h"
#include "common/dialog.h"
#include "common/globals.h"
#include "common/help.h"
#include "settings/dialogs.h"
#include "settings/envtypes.h"
#include "ui/toolkit.h"

CHAR ChosenTemplatePath[CCHMAXPATH];
/* The folder of the last file chosen in this run; empty: the current
   folder, where QUILPOST.INI is. */
static CHAR LastTemplateFolder[CCHMAXPATH];

namespace {

void AddEnv_Add(PWINDOWCONTEXT pwc) {
    // Comes before EndModal because it reads the name and path from the dialog's fields.
    AddEnvelopeType(pwc->hwnd);
    EndModal(hwndAddEnvFrame, 0);
}
void AddEnv_Cancel(PWINDOWCONTEXT) {
    EndModal(hwndAddEnvFrame, 0);
}
void AddEnv_Help(PWINDOWCONTEXT) {
    ShowWindowHelp(hwndAddEnvFrame);
}
void AddEnv_Show(PWINDOWCONTEXT pwc) {
    HWND hwndPath = WinWindowFromID(pwc->hwnd, IDC_ADDENVPATH);
    WinSetWindowText(hwndPath, ChosenTemplatePath);
    /* The file name tells types apart: a path too long for the field shows its end. */
    SHORT sEnd = (SHORT)strlen(ChosenTemplatePath);
    WinSendMsg(hwndPath, EM_SETSEL, MPFROM2SHORT(sEnd, sEnd), 0);
}

void AddEnv_Destroy(PWINDOWCONTEXT pwc) {
    pwc->mresult = 0;
    // Enabled before the focus call, so that the focus goes to a window that takes input again.
    WinEnableWindow(hwndMainFrame, TRUE);
    WinSetFocus(HWND_DESKTOP, hwndMainFrame);
}

const COMMANDENTRY kCommands[] = {
    {IDC_ADDENVADD, CODES_BUTTON, AddEnv_Add},
    {IDC_ADDENVCANCEL, CODES_BUTTON, AddEnv_Cancel},
    {IDC_ADDENVHELP, CODES_BUTTON, AddEnv_Help},
};

const WINDOWCLASSSPEC kClass = {
    &hwndAddEnvFrame, &hwndAddEnvClient, kCommands, sizeof kCommands / sizeof kCommands[0], NULL,
    AddEnv_Show,      AddEnv_Destroy,    FALSE,
};

const DIALOGSPEC kDialog = {"AddEnv", FNWPADDENV, IDW_ADDENV, &hwndAddEnvFrame, &hwndAddEnvClient};

/* Only a regular file is a template: a FIFO or a device is never opened. */
BOOL CanRead(PCSZ path) {
    HFILE file = NULLHANDLE;
    ULONG action = 0;
    // A missing file makes the open fail instead of being created, and deny-none sharing leaves
    // other programs free to use the file.
    if (DosOpen(path, &file, &action, 0, FILE_NORMAL, OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, NULL) != NO_ERROR)
        return FALSE;
    DosClose(file);
    return TRUE;
}

/* The file dialog starts in the folder last used, with the pattern "*.BIN". */
void StartPattern(PSZ fullFile) {
    if (LastTemplateFolder[0] && strlen(LastTemplateFolder) + sizeof "/*.BIN" <= CCHMAXPATH)
        snprintf(fullFile, CCHMAXPATH, "%s/*.BIN", LastTemplateFolder);
    else
        strcpy(fullFile, "*.BIN");
}

void RememberFolder(PCSZ fullFile) {
    const char* slash = strrchr(fullFile, '/');
    if (!slash) return;
    size_t length = slash == fullFile ? 1 : (size_t)(slash - fullFile);
    if (length >= sizeof LastTemplateFolder) return;
    memcpy(LastTemplateFolder, fullFile, length);
    LastTemplateFolder[length] = '\0';
}

}  // namespace

void ForgetTemplateFolder(void) {
    LastTemplateFolder[0] = '\0';
}

MRESULT EXPENTRY FNWPADDENV(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return ContextWindowProc(hwnd, msg, mp1, mp2, &kClass);
}

USHORT RunAddEnvDialog(PVOID pCreateParams) {
    return RunDialog(&kDialog, pCreateParams);
}

void ChooseTemplateFile(PVOID pCreateParams) {
    FILEDLG fild;
    memset(&fild, 0, sizeof fild);
    fild.cbSize = sizeof fild;
    fild.fl = FDS_CENTER | FDS_OPEN_DIALOG;
    fild.pszTitle = (PSZ) "Template File Name";
    for (;;) {
        StartPattern(fild.szFullFile);
        if (!WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fild) || fild.lReturn != DID_OK) return;
        RememberFolder(fild.szFullFile);
        if (CanRead(fild.szFullFile)) break;
        ShowMessage(IDS_CANNOTREADFILE);
    }
    strncpy(ChosenTemplatePath, fild.szFullFile, sizeof ChosenTemplatePath - 1);
    ChosenTemplatePath[sizeof ChosenTemplatePath - 1] = '\0';
    RunAddEnvDialog(pCreateParams);
}
