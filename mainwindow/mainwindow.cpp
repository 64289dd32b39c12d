/* The main window: its class, its command table and the after-printing
   options. */
#include "mainwindow/mainwindow.h"

#include <string.h>

#include "address/address.h"
#include "common/context.h"
#include "common/dialog.h"
#include "common/errorbox.h"
#include "common/globals.h"
#include "common/help.h"
#include "mainwindow/listprint.h"
#include "print/print.h"
#include "settings/dialogs.h"
#include "settings/settingsfile.h"
#include "ui/toolkit.h"

namespace {

void Main_GetClipboardText(PWINDOWCONTEXT) {
    GetClipboardText();
}
void Main_ClearAddress(PWINDOWCONTEXT) {
    ClearAddress();
}
void Main_Print(PWINDOWCONTEXT) {
    PrintEnvelope();
}

/* The two options exclude each other in the direction of the latest click. */
void KeepOptionsExclusive(USHORT idClicked, USHORT idOther) {
    // The check state is read after the click has changed it. With auto-close checked, a click
    // that checks auto-minimize clears auto-close; a click that unchecks auto-minimize leaves the
    // other alone, so both may be off but a click does not leave both on.
    if (SHORT1FROMMR(WinSendDlgItemMsg(hwndMainClient, idClicked, BM_QUERYCHECK, 0, 0)))
        WinSendDlgItemMsg(hwndMainClient, idOther, BM_SETCHECK, MPFROMSHORT(0), 0);
    // Set on every click, also when the other option did not need clearing.
    SettingsDirty = TRUE;
}

void Main_AutoMinimize(PWINDOWCONTEXT) {
    KeepOptionsExclusive(IDC_AUTOMINIMIZE, IDC_AUTOCLOSE);
}
void Main_AutoClose(PWINDOWCONTEXT) {
    KeepOptionsExclusive(IDC_AUTOCLOSE, IDC_AUTOMINIMIZE);
}
void Main_SetDefault(PWINDOWCONTEXT) {
    RunSetDefaultDialog(0);
}
void Main_AddEnvelopeType(PWINDOWCONTEXT pwc) {
    ChooseTemplateFile(pwc->pCreateParams);
}
void Main_DeleteEnvelopeType(PWINDOWCONTEXT) {
    RunDelEnvDialog(0);
}
void Main_PrintList(PWINDOWCONTEXT) {
    ChooseAddressList();
}
void Main_NewEnvelopeType(PWINDOWCONTEXT) {
    RunNewEnvDialog(0);
}
void Main_Preview(PWINDOWCONTEXT) {
    PreviewSelectedType();
}
void Main_SaveChanges(PWINDOWCONTEXT) {
    SaveSettings();
}
void Main_Close(PWINDOWCONTEXT) {
    WinPostMsg(hwndMainClient, WM_QUIT, 0, 0);
}
void Main_HelpIndex(PWINDOWCONTEXT) {
    ShowHelpIndex();
}
void Main_GeneralHelp(PWINDOWCONTEXT) {
    ShowGeneralHelp();
}
void Main_UsingHelp(PWINDOWCONTEXT) {
    ShowUsingHelp();
}
void Main_KeysHelp(PWINDOWCONTEXT) {
    ShowKeysHelp();
}
void Main_ProductInformation(PWINDOWCONTEXT) {
    RunAboutBox(0);
}

const COMMANDENTRY kMainCommands[] = {
    {IDC_GETCLIPBOARD, CODES_BUTTON, Main_GetClipboardText},
    {IDC_CLEARADDRESS, CODES_BUTTON, Main_ClearAddress},
    {IDC_PRINT, CODES_BUTTON, Main_Print},
    {IDC_AUTOMINIMIZE, CODES_BUTTON, Main_AutoMinimize},
    {IDC_AUTOCLOSE, CODES_BUTTON, Main_AutoClose},
    {IDM_SETDEFAULT, CODES_MENU, Main_SetDefault},
    {IDM_ADDENVTYPE, CODES_MENU, Main_AddEnvelopeType},
    {IDM_DELENVTYPE, CODES_MENU, Main_DeleteEnvelopeType},
    {IDM_SAVECHANGES, CODES_MENU, Main_SaveChanges},
    {IDM_PRINTLIST, CODES_MENU, Main_PrintList},
    {IDM_CLOSE, CODES_MENU, Main_Close},
    {IDM_HELPINDEX, CODES_MENU, Main_HelpIndex},
    {IDM_GENERALHELP, CODES_MENU, Main_GeneralHelp},
    {IDM_USINGHELP, CODES_MENU, Main_UsingHelp},
    {IDM_KEYSHELP, CODES_MENU, Main_KeysHelp},
    {IDM_PRODUCTINFO, CODES_MENU, Main_ProductInformation},
    {IDM_NEWENVTYPE, CODES_MENU, Main_NewEnvelopeType},
    {IDM_PREVIEW, CODES_MENU, Main_Preview},
};

/* "/C" in the first argument: print the clipboard's address at start. */
BOOL FirstArgumentHasSwitch(void) {
    // The count and the pointer are tested before strstr reads the string. The match is
    // case-sensitive and may lie anywhere in the argument: "x/C" counts, "/c" does not.
    return ArgCount > 1 && ArgVector[1] && strstr(ArgVector[1], "/C") != NULL;
}

/* "/L FILE": print every address of an address list at start. */
BOOL FirstArgumentIsListSwitch(void) {
    return ArgCount > 1 && ArgVector[1] &&
           (strcmp(ArgVector[1], "/L") == 0 || strcmp(ArgVector[1], "/l") == 0);
}

void Main_InitDlg(PWINDOWCONTEXT pwc) {
    pwc->mresult = 0;
    if (!LoadSettingsAtStart()) return;
    if (FirstArgumentIsListSwitch()) {
        if (ArgCount > 2 && ArgVector[2])
            PrintListAtStart(ArgVector[2]);
        else
            ErrorBox("/L needs the name of an address list file.");
    } else if (FirstArgumentHasSwitch()) {
        GetClipboardText();
        PrintEnvelope();
    }
}

// The command count is computed from the table, so entries can be added without touching this
// spec.
const WINDOWCLASSSPEC kMainClass = {
    &hwndMainFrame, &hwndMainClient,
    kMainCommands,  sizeof kMainCommands / sizeof kMainCommands[0],
    Main_InitDlg,   NULL,
    NULL,           TRUE,
};

}  // namespace

MRESULT EXPENTRY FNWPMAINWINDOW(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return ContextWindowProc(hwnd, msg, mp1, mp2, &kMainClass);
}

// The class is registered before the template is loaded, because a window can only be created from
// a class PM knows. The result may be null, and callers have to test the handle before showing the
// window.
HWND CreateMainWindow(PVOID pCreateParams) {
    RegisterWindowClass("MainWindow", FNWPMAINWINDOW);
    hwndMainFrame = CreateFromTemplate(IDW_MAIN, hmodResources, HWND_DESKTOP, HWND_DESKTOP, pCreateParams);
    return hwndMainFrame;
}

/* Where the frame stands (its template's place or the one from the settings)
   may put its title bar above or beside a screen smaller than the one it was
   saved on, or scaled up: it then moves down and left only as far as it
   takes to bring the whole title bar onto the screen (its left end, when
   the window is wider than the screen), so that a person can reach it. */
static void KeepTitleBarOnScreen(void) {
    SWP swp;
    if (!WinQueryWindowPos(hwndMainFrame, &swp)) return;
    LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    LONG x = swp.x, y = swp.y;
    if (y + swp.cy > cyScreen) y = cyScreen - swp.cy;
    if (x + swp.cx > cxScreen) x = cxScreen - swp.cx;
    if (x < 0) x = 0;
    if (x != swp.x || y != swp.y) WinSetWindowPos(hwndMainFrame, NULLHANDLE, x, y, 0, 0, SWP_MOVE);
}

void ShowMainWindow(PVOID) {
    KeepTitleBarOnScreen();
    WinSetWindowPos(hwndMainFrame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
    WinShowWindow(hwndMainClient, TRUE);
}
