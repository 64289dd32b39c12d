/* Program-wide state of QUILPOST, set up at start-up and alive for the run. */
#ifndef QUILPOST_GLOBALS_H
#define QUILPOST_GLOBALS_H

#include "ids.h"
#include "os2.h"

extern HAB hab;      /* the anchor block */
extern HMQ hmq;      /* the thread's message queue */
extern int ArgCount; /* the command line */
extern char** ArgVector;
extern HMODULE hmodResources; /* NULLHANDLE: the program's own resources */
extern PCSZ ProductName;      /* "QUILPOST" */
extern BOOL StopFlag;         /* set once the main loop has taken a quit request */
extern HWND HelpInstance;     /* NULLHANDLE when help is not available */
extern SWCNTRL SwitchEntry;   /* window-list entry; its title is every catalogue box's title */

/* Program-wide window handles: set on the client's WM_CREATE, cleared on its WM_DESTROY. */
extern HWND hwndMainFrame, hwndMainClient;
extern HWND hwndAboutFrame, hwndAboutClient;
extern HWND hwndSetDefaultFrame, hwndSetDefaultClient;
extern HWND hwndDelEnvFrame, hwndDelEnvClient;
extern HWND hwndAddEnvFrame, hwndAddEnvClient;
extern HWND hwndAddrListFrame, hwndAddrListClient;
extern HWND hwndNewEnvFrame, hwndNewEnvClient;
extern HWND hwndPreviewFrame, hwndPreviewClient;

#endif
