// What the frame controls (frame, title bar, system-menu button, min/max
// buttons, menus, scroll bars) offer each other and the rest of the platform.
// Never seen by programs.
#pragma once

#include "os2.h"

namespace pm::controls {

MRESULT EXPENTRY FrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY TitleBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY SysMenuButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY MinMaxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY ScrollBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The frame of a frame control (title bar, system-menu button, min/max buttons).
inline HWND FrameOf(HWND hwndControl) {
    return WinQueryWindow(hwndControl, QW_PARENT);
}
// A press on a frame or on one of its controls first activates the top-level
// window that holds it; false when hwnd did not live through the activation.
bool ActivateForPress(HWND hwnd);

// Style bits of a WC_MINMAX window: which buttons it shows.
constexpr ULONG kMinMaxHasMin = 0x0001;
constexpr ULONG kMinMaxHasMax = 0x0002;
// Width of the min/max window for the buttons its style names.
LONG MinMaxWidth(ULONG style);

// Help asked for with F1. Every F1 of the frame controls goes through this one
// function: the frame for the window with the focus (context HLPM_WINDOW,
// id = that window's id), a menu for its highlighted item (HLPM_MENU, id = the
// item's id). With pqmsg (the frame's accelerator step) the message being
// translated may be rewritten; without it the help is delivered at once.
// F1 is the help manager's key: it takes the route over with
// SetHelpKeyRoute. Without a help manager for the window the key stays an
// ordinary key (a message box may act on it); it never becomes a command
// of the focused control's id. Returns TRUE when help is on its way.
using HelpKeyRoute = BOOL (*)(HWND hwndFrame, USHORT id, SHORT context, PQMSG pqmsg);
BOOL RouteHelpKey(HWND hwndFrame, USHORT id, SHORT context, PQMSG pqmsg);
void SetHelpKeyRoute(HelpKeyRoute route);  // nullptr: back to the default

// Menu mode: true while a menu's modal loop runs on this thread (the frame
// then leaves keys alone).
bool InMenuMode();
// Ends the menu mode that runs (its loop returns when it next looks), as when
// the frame loses the activation.
void CancelMenuMode();
// Drop a pull-down menu (a WC_MENU window without MS_ACTIONBAR) with its top
// left corner at a screen point and run menu mode on it until it closes.
// hwndButton is the window that dropped it (a press on it closes the menu).
void TrackPopupMenu(HWND hwndMenu, LONG xScreen, LONG yTopScreen, HWND hwndButton, bool byKeyboard);
// Start menu mode on an action bar with the pull-down whose mnemonic is ch
// open; false when no item has that mnemonic.
bool StartMenuByMnemonic(HWND hwndMenu, char ch);
// Does an item of the menu (not of its pull-downs) have the mnemonic ch?
bool MenuHasMnemonic(HWND hwndMenu, char ch);
// The mnemonic letter of a text ("~File" -> 'f'), 0 for none.
char MnemonicOf(const char* text);

}  // namespace pm::controls
