/* The product information box. */
#include "common/context.h"
#include "common/dialog.h"
#include "common/globals.h"
#include "mainwindow/mainwindow.h"
#include "ui/toolkit.h"

namespace {

// The table below ties this to IDC_ABOUTOK.
void About_Ok(PWINDOWCONTEXT) {
    EndModal(hwndAboutFrame, 0);
}

const COMMANDENTRY kAboutCommands[] = {
    {IDC_ABOUTOK, CODES_BUTTON, About_Ok},
};

// Holds the addresses of the two window handles, so the spec stays constant while the handles
// change. The 1 is the number of entries in kAboutCommands and has to grow with it.
const WINDOWCLASSSPEC kAboutClass = {
    &hwndAboutFrame, &hwndAboutClient, kAboutCommands, 1, NULL, NULL, NULL, FALSE,
};

// Names the same handle variables as kAboutClass, so About_Ok ends this dialog's frame.
const DIALOGSPEC kAboutDialog = {"AboutBox", FNWPABOUTBOX, IDW_ABOUT, &hwndAboutFrame, &hwndAboutClient};

}  // namespace

MRESULT EXPENTRY FNWPABOUTBOX(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return ContextWindowProc(hwnd, msg, mp1, mp2, &kAboutClass);
}

USHORT RunAboutBox(PVOID pCreateParams) {
    return RunDialog(&kAboutDialog, pCreateParams);
}
