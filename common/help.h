/* Online help through the help manager. */
#ifndef QUILPOST_HELP_H
#define QUILPOST_HELP_H
#include "os2.h"

void CreateHelp(void);
void DestroyHelp(void);
void ShowHelpIndex(void);
void ShowGeneralHelp(void);
void ShowUsingHelp(void);
void ShowKeysHelp(void);
void ShowWindowHelp(HWND hwnd);
/* A window whose panel is not numbered as the window: that panel, else as
   ShowWindowHelp. */
void ShowPanelHelp(USHORT panel, HWND hwnd);
/* The help manager's questions and reports, answered for every window. */
MRESULT HandleHelpMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

#endif
