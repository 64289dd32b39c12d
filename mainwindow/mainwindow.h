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
/* The same for the template at path with these six lines (an address of a list). */
void PreviewAddress(PCSZ path, PSZ* lines);
void PreviewTemplate(const char* tmpl, ULONG size, PCSZ title);
MRESULT EXPENTRY FNWPPREVIEW(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* One envelope on the printer that discovery found: the template at path
   with these six lines, sent as Print sends it. A template that cannot be
   used has shown its error; a job the spooler refused has shown (or kept,
   see KeepErrors) its own. */
typedef enum { ENVELOPE_SENT, ENVELOPE_NOT_BUILT, ENVELOPE_NOT_SENT } ENVELOPERESULT;
ENVELOPERESULT PrintOneEnvelope(PCSZ path, PSZ* lines, PBOOL postScript);
/* File > Print address list: a file, then the Print Address List dialog. */
void ChooseAddressList(void);
USHORT RunAddrListDialog(PCSZ file);
MRESULT EXPENTRY FNWPADDRLIST(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

/* "Printer Error", and below it why discovery failed. */
void PrinterErrorBox(void);
/* Whether the printer discovery found last gets a PostScript template as
   PostScript that the print server converts for it (a driverless printer,
   or a driver), rather than raw. */
BOOL PrinterConvertsPostScript(void);
/* After a print was sent whole: Auto-Minimize, else Auto-Close, else nothing. */
void ApplyAfterPrintingOption(void);

#endif
