/* The three envelope type dialogs and the template file choice. */
#ifndef QUILPOST_SETTINGS_DIALOGS_H
#define QUILPOST_SETTINGS_DIALOGS_H
#include "os2.h"

/* Shares the dialogs' run functions and window procedures; ChooseTemplateFile fills this buffer
   and then runs the add dialog itself, while a direct RunAddEnvDialog shows whatever path is
   already here. */
extern CHAR ChosenTemplatePath[CCHMAXPATH];

USHORT RunSetDefaultDialog(PVOID pCreateParams);
USHORT RunDelEnvDialog(PVOID pCreateParams);
USHORT RunAddEnvDialog(PVOID pCreateParams);
void ChooseTemplateFile(PVOID pCreateParams);
/* The next file dialog starts beside QUILPOST.INI again (a new run). */
void ForgetTemplateFolder(void);

MRESULT EXPENTRY FNWPSETDEFAULT(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY FNWPDELENV(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY FNWPADDENV(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

#endif
