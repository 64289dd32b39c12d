/* The window toolkit the program's windows are built and run with:
   templates, modal loops, the input filtering while a modal window runs,
   dialog keys, and calls on the queue's thread. Written on the platform's
   public API only. */
#ifndef QUILPOST_TOOLKIT_H
#define QUILPOST_TOOLKIT_H

#include "os2.h"

typedef ULONG (*PFNQUEUECALL)(PVOID argument);

void InitToolkitQueue(HAB hab, HMQ hmq);
/* Undo InitToolkitQueue (hooks released, registry and modal stack emptied). */
void TermToolkitQueue(HAB hab, HMQ hmq);

HWND CreateFromTemplate(ULONG idTemplate, HMODULE hmod, HWND hwndParent, HWND hwndOwner, PVOID pCreateParams);
USHORT RunModal(HWND hwnd);
void EndModal(HWND hwndFrame, USHORT result);
ULONG RunOnQueueThread(PFNQUEUECALL function, PVOID argument, HMQ hmq);
MRESULT HandleDialogKeys(HWND hwndClient, ULONG msg, MPARAM mp1, MPARAM mp2);

/* The registry of the program's template-built frames. */
void RegisterToolkitWindow(HWND hwndFrame);
void UnregisterToolkitWindow(HWND hwndFrame);
BOOL IsToolkitWindow(HWND hwndFrame);

/* Template coordinates to pixels with the system font's dialog units. */
LONG DialogUnitsToPixelsX(LONG x);
LONG DialogUnitsToPixelsY(LONG y);
/* The two numbers the conversion uses, from the system font's metrics. */
void ComputeDialogUnits(LONG lAveCharWidth, LONG lMaxBaselineExt, LONG* cxChar, LONG* cyChar);

/* The toolkit's modal stack, innermost on top (NULLHANDLE when empty). */
HWND TopModalFrame(void);

#endif
