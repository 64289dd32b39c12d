/* Start-up, the main message loop and shutdown. */
#include "app/quilpost.h"

#include <string.h>

#include "common/help.h"
#include "mainwindow/mainwindow.h"
#include "settings/codepagerecord.h"
#include "settings/dialogs.h"
#include "settings/settingsfile.h"
#include "ui/toolkit.h"

namespace {

void CopySwitchTitle(void) {
    strncpy(SwitchEntry.szSwtitle, ProductName, sizeof SwitchEntry.szSwtitle - 1);
    // strncpy writes no terminator when the name fills the whole count.
    SwitchEntry.szSwtitle[sizeof SwitchEntry.szSwtitle - 1] = '\0';
}

// Takes the icon and the process id from hwndMainFrame, so CreateMainWindow has to come first.
void AddSwitchEntry(void) {
    SwitchEntry.hwnd = hwndMainFrame;
    SwitchEntry.hwndIcon = LONGFROMMR(WinSendMsg(hwndMainFrame, WM_QUERYICON, 0, 0));
    SwitchEntry.hprog = NULLHANDLE;
    PID pid = 0;
    TID tid = 0;
    WinQueryWindowProcess(hwndMainFrame, &pid, &tid);
    SwitchEntry.idProcess = pid;
    SwitchEntry.idSession = 0;
    SwitchEntry.uchVisibility = SWL_VISIBLE;
    SwitchEntry.fbJump = SWL_JUMPABLE;
    CopySwitchTitle();
    SwitchEntry.bProgType = 0;
    WinAddSwitchEntry(&SwitchEntry);
}

ULONG ShowMainWindowCall(PVOID argument) {
    ShowMainWindow(argument);
    return 0;
}

// Setting StopFlag ends MessageLoop at its next test. The settings are saved while the main window
// still stands, as QuilpostMain destroys it after the loop.
void QuitHandling(void) {
    StopFlag = TRUE;
    SaveSettingsOnExit();
}

void MessageLoop(void) {
    QMSG qmsg;
    while (!StopFlag) {
        // WinGetMsg returns FALSE for WM_QUIT, which is therefore not dispatched but starts the
        // shutdown.
        if (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
            WinDispatchMsg(hab, &qmsg);
        else
            QuitHandling();
    }
}

}  // namespace

void InitProgramGlobals(int argc, char** argv) {
    ArgCount = argc;
    ArgVector = argv;
    hmodResources = NULLHANDLE;
    HelpInstance = NULLHANDLE;
    ProductName = "QUILPOST";
    StopFlag = FALSE;
    // Has to come before CopySwitchTitle, or it would wipe the title just copied.
    memset(&SwitchEntry, 0, sizeof SwitchEntry);
    CopySwitchTitle();
    ResetSettingsState();
    ForgetTemplateFolder();
}

namespace {

// The queue goes before the anchor block it was created with. DosExit does not return, so a failed
// window creation in QuilpostMain never reaches the message loop.
void EndProcess(void) {
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    DosExit(EXIT_PROCESS, 0);
}

}  // namespace

int QuilpostMain(int argc, char** argv) {
    InitProgramGlobals(argc, argv);
    ChooseCodePageAtStart();
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 1024);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    InitToolkitQueue(hab, hmq);
    CreateHelp();
    CreateMainWindow(0);
    if (!hwndMainFrame || !hwndMainClient) {
        TermToolkitQueue(hab, hmq);
        EndProcess();
    }
    AddSwitchEntry();
    RunOnQueueThread(ShowMainWindowCall, 0, hmq);
    MessageLoop();

    // Teardown reverses the set-up: window, help, toolkit, then queue and anchor block.
    WinDestroyWindow(hwndMainFrame);
    DestroyHelp();
    TermToolkitQueue(hab, hmq);
    EndProcess();
    return 0;
}
