#ifndef QUILPOST_MAINWINDOW_H
#define QUILPOST_MAINWINDOW_H
#include "os2.h"

HWND CreateMainWindow(PVOID pCreateParams);
void ShowMainWindow(PVOID argument);
MRESULT EXPENTRY FNWPMAINWINDOW(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY FNWPABOUTBOX(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
USHORT RunAboutBox(PVOID pCreateParams);
/* The Print command. */
void PrintEnvelope(void);
/* Prints a template held in memory with the main window's address by the
   Print command's steps: the default printer, the substitution, one job. */
BOOL PrintMemoryTemplate(const char* tmpl, ULONG size);

/* New Envelope Type: a template made, checked, written and added. */
USHORT RunNewEnvDialog(PVOID pCreateParams);
MRESULT EXPENTRY FNWPNEWENV(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
/* Preview: the envelope as it will print with the main window's address. */
void PreviewSelectedType(void);
void PreviewTemplate(const char* tmpl, ULONG size, PCSZ title);
MRESULT EXPENTRY FNWPPREVIEW(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

#endif
