/* The program-wide state: set up by InitProgramGlobals at start-up. */
#include "common/globals.h"

// None of these has an initializer, so handles, pointers and flags start out zero; a zero
// HelpInstance is what the help functions read as help being unavailable.
HAB hab;
HMQ hmq;
int ArgCount;
char** ArgVector;
HMODULE hmodResources;
PCSZ ProductName;
BOOL StopFlag;
HWND HelpInstance;
SWCNTRL SwitchEntry;

HWND hwndMainFrame, hwndMainClient;
HWND hwndAboutFrame, hwndAboutClient;
HWND hwndSetDefaultFrame, hwndSetDefaultClient;
HWND hwndDelEnvFrame, hwndDelEnvClient;
HWND hwndAddEnvFrame, hwndAddEnvClient;
HWND hwndAddrListFrame, hwndAddrListClient;
HWND hwndNewEnvFrame, hwndNewEnvClient;
HWND hwndPreviewFrame, hwndPreviewClient;
