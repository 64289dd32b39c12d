/* Shared between the toolkit's files. */
#ifndef QUILPOST_TOOLKIT_INTERNAL_H
#define QUILPOST_TOOLKIT_INTERNAL_H

#include "os2.h"

/* Links queue set-up, which installs these hooks, with the modal loop, which uses the stack, and
   the hook's queue calls. */
BOOL EXPENTRY ToolkitInputHook(HAB hab, PQMSG pqmsg, ULONG fs);
BOOL EXPENTRY ToolkitMsgFilterHook(HAB hab, PQMSG pqmsg, ULONG msgf);
void PushModalFrame(HWND hwndFrame);
void PopModalFrame(HWND hwndFrame);
BOOL IsQueueCall(const QMSG* pqmsg);
void RunQueueCall(const QMSG* pqmsg);

#endif
