/* Opening, running and closing one of the program's modal dialogs. */
#ifndef QUILPOST_DIALOG_H
#define QUILPOST_DIALOG_H
#include "os2.h"

typedef struct _DIALOGSPEC {
    PCSZ className;
    PFNWP windowProc;
    ULONG idTemplate;
    HWND* phwndFrame; /* the dialog's program-wide pair */
    HWND* phwndClient;
} DIALOGSPEC;

USHORT RunDialog(const DIALOGSPEC* spec, PVOID pCreateParams);
/* Registers a client class of the program (16 bytes of window words). */
BOOL RegisterWindowClass(PCSZ className, PFNWP windowProc);

#endif
