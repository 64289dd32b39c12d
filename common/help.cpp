/* The help instance, the help commands, the help manager's messages and
   the walk that finds a window's help panel. */
#include "common/help.h"

#include "common/context.h"
#include "common/globals.h"

namespace {

// Sends help requests to HelpInstance and falls back to broader panels when one cannot be shown.
// DisplayPanel reports TRUE only when the help manager answers 0, so callers try the most specific
// panel first and end at IDH_GENERAL. CreateHelp needs hab, hmodResources and ProductName set
// beforehand; while HelpInstance is null, requests for help do nothing.
BOOL DisplayPanel(USHORT panel) {
    if (!HelpInstance) return FALSE;
    return LONGFROMMR(WinSendMsg(HelpInstance, HM_DISPLAY_HELP, MPFROMSHORT(panel),
                                 MPFROMSHORT(HM_RESOURCEID))) == 0;
}

void HelpFailureBox(PCSZ text, PCSZ title, HWND hwndOwner) {
    WinMessageBox(HWND_DESKTOP, hwndOwner, text, title, 1, MB_MOVEABLE | MB_OK);
}

void HelpSubitemNotFound(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    USHORT frameId = WinQueryWindowUShort(FrameOf(hwnd), QWS_ID);
    USHORT topic = SHORT1FROMMP(mp2);
    if ((SHORT)SHORT1FROMMP(mp1) == HLPM_MENU) {
        // Each attempt runs only if the one before it failed: the menu item's panel, the frame's,
        // then the general one.
        if (!DisplayPanel(topic) && !DisplayPanel(frameId)) DisplayPanel(IDH_GENERAL);
    } else if (!DisplayPanel(topic)) {
        // The walk starts at the focus window, which may lie deeper than hwnd.
        ShowWindowHelp(WinQueryFocus(HWND_DESKTOP));
    }
}

}  // namespace

void CreateHelp(void) {
    HELPINIT hinit = {};
    hinit.cb = sizeof hinit;
    hinit.ulReturnCode = 0;
    hinit.pszTutorialName = NULL;
    // A high word of 0xffff marks the low word as a resource id instead of an address: id 1 would
    // give 0xffff0001.
    hinit.phtHelpTable = (PHELPTABLE)(uintptr_t)(0xffff0000UL | IDH_TABLE);
    hinit.hmodHelpTableModule = hmodResources;
    hinit.hmodAccelActionBarModule = NULLHANDLE;
    hinit.idAccelTable = 0;
    hinit.idActionBar = 0;
    hinit.pszHelpWindowTitle = (PSZ)ProductName;
    hinit.fShowPanelId = CMIC_HIDE_PANEL_ID;
    hinit.pszHelpLibraryName = (PSZ) "Quilpost.Hlp";

    HelpInstance = WinCreateHelpInstance(hab, &hinit);
    if (!HelpInstance) {
        HelpFailureBox("Help Not Available", "Help Creation Error", HWND_DESKTOP);
    } else if (hinit.ulReturnCode) {
        HelpFailureBox("Help Terminated Due to Error", "Help Creation Error", HWND_DESKTOP);
        // An instance can exist despite an error code; destroying and clearing it makes later
        // requests see no help.
        WinDestroyHelpInstance(HelpInstance);
        HelpInstance = NULLHANDLE;
    }
}

void DestroyHelp(void) {
    if (HelpInstance) WinDestroyHelpInstance(HelpInstance);
    HelpInstance = NULLHANDLE;
}

void ShowHelpIndex(void) {
    if (HelpInstance) WinSendMsg(HelpInstance, HM_HELP_INDEX, 0, 0);
}

void ShowGeneralHelp(void) {
    if (HelpInstance) DisplayPanel(IDH_GENERAL);
}

void ShowUsingHelp(void) {
    // Panel 0 asks the help manager for its own help on using help.
    if (HelpInstance) DisplayPanel(0);
}

void ShowKeysHelp(void) {
    // The help manager answers this by asking back with HM_QUERY_KEYS_HELP, which
    // HandleHelpMessage resolves to IDH_KEYS.
    if (HelpInstance && LONGFROMMR(WinSendMsg(HelpInstance, HM_KEYS_HELP, 0, 0)) != 0)
        DisplayPanel(IDH_GENERAL);
}

void ShowPanelHelp(USHORT panel, HWND hwnd) {
    if (HelpInstance && !DisplayPanel(panel)) ShowWindowHelp(hwnd);
}

void ShowWindowHelp(HWND hwnd) {
    HAB habWindow = WinQueryAnchorBlock(hwnd);
    if (!habWindow || !HelpInstance) return;
    HWND hwndDesktop = WinQueryDesktopWindow(habWindow, NULLHANDLE);
    for (HWND current = hwnd; current && current != hwndDesktop;
         current = WinQueryWindow(current, QW_PARENT)) {
        USHORT id = WinQueryWindowUShort(current, QWS_ID);
        // Clients share the id FID_CLIENT, so it identifies no panel; the walk goes on to the
        // frame above.
        if (id != FID_CLIENT && DisplayPanel(id)) return;
    }
    DisplayPanel(IDH_GENERAL);
}

MRESULT HandleHelpMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case HM_ERROR:
            // Only lack of memory ends help for the rest of the run; other errors are dropped
            // silently.
            if (LONGFROMMP(mp1) == HMERR_NO_MEMORY && HelpInstance) {
                HelpFailureBox("Help Terminated Due to Error", "Help Error", hwnd);
                DestroyHelp();
            }
            return 0;
        case HM_HELPSUBITEM_NOT_FOUND:
            HelpSubitemNotFound(hwnd, mp1, mp2);
            // TRUE keeps the help manager from showing its own extended help on top.
            return (MRESULT)TRUE;
        case HM_QUERY_KEYS_HELP:
            return MRFROMSHORT(IDH_KEYS);
        case HM_EXT_HELP_UNDEFINED:
            DisplayPanel(IDH_GENERAL);
            return 0;
        default:
            return 0;
    }
}
