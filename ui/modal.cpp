/* Modal loops and the input filtering that holds input off the program's
   other windows while a modal window runs. */
#include "ui/toolkit.h"
#include "ui/toolkit_internal.h"

namespace {

// RunModal puts a frame on the modal stack, registers it and dispatches messages until WM_QUIT
// arrives, which EndModal posts with the result in mp1. ToolkitInputHook filters what is taken
// from the queue meanwhile, and ToolkitMsgFilterHook does the same inside the system's own dialog,
// message box and file dialog loops. Both return TRUE to swallow a message and FALSE to let it
// through. The registry decides which windows are held off, so a window with no registered frame
// above it keeps its input.
HWND ClientOf(HWND hwndFrame) {
    return WinWindowFromID(hwndFrame, FID_CLIENT);
}

BOOL IsButtonPress(ULONG msg) {
    return msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK || msg == WM_BUTTON2DOWN ||
           msg == WM_BUTTON2DBLCLK || msg == WM_BUTTON3DOWN || msg == WM_BUTTON3DBLCLK;
}

BOOL IsQuietMouseMessage(ULONG msg) {
    return msg == WM_BUTTON1UP || msg == WM_BUTTON2UP || msg == WM_BUTTON3UP ||
           (msg >= WM_BEGINDRAG && msg <= WM_ENDSELECT);
}

HWND WindowUnderPointer(const QMSG* pqmsg) {
    POINTL ptl = pqmsg->ptl;
    return WinWindowFromPoint(HWND_DESKTOP, &ptl, TRUE);
}

enum class Walk { ReachesModal, MeetsOther, ReachesDesktop };

/* From a window up to the desktop, a client counting as its frame. */
Walk WalkToFrame(HWND hwnd, HWND hwndModal) {
    for (HWND current = hwnd; current && current != HWND_DESKTOP;
         current = WinQueryWindow(current, QW_PARENT)) {
        // The client step tests the frame one level early; a button in the modal frame's client
        // goes button, then client, and already ends there as ReachesModal.
        HWND frame = WinQueryWindowUShort(current, QWS_ID) == FID_CLIENT ? WinQueryWindow(current, QW_PARENT)
                                                                         : current;
        // This test must precede the registry test: RunModal registers the modal frame too, so the
        // other order would refuse the modal window its own input.
        if (frame == hwndModal) return Walk::ReachesModal;
        if (IsToolkitWindow(frame)) return Walk::MeetsOther;
    }
    return Walk::ReachesDesktop;
}

BOOL LiesInProgramWindow(HWND hwnd) {
    for (HWND current = hwnd; current && current != HWND_DESKTOP;
         current = WinQueryWindow(current, QW_PARENT)) {
        if (IsToolkitWindow(current)) return TRUE;
    }
    return FALSE;
}

void Refuse(HWND hwndModal) {
    if (hwndModal)
        WinSetWindowPos(hwndModal, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ACTIVATE | SWP_SHOW | SWP_ZORDER);
    WinAlarm(HWND_DESKTOP, WA_WARNING);
}

}  // namespace

BOOL EXPENTRY ToolkitInputHook(HAB, PQMSG pqmsg, ULONG) {
    // Queue calls have no window, so they are taken out before the modal tests, which would pass
    // them on unrun; they run whether or not a modal frame is up.
    if (IsQueueCall(pqmsg)) {
        RunQueueCall(pqmsg);
        return TRUE;
    }
    HWND hwndModal = TopModalFrame();
    if (!hwndModal || !pqmsg->hwnd || pqmsg->hwnd == hwndModal) return FALSE;
    // While a window holds the mouse capture or a system modal window is up, nothing is filtered.
    if (WinQueryCapture(HWND_DESKTOP) || WinQuerySysModalWindow(HWND_DESKTOP)) return FALSE;

    BOOL beep = TRUE;
    HWND target;
    if (IsButtonPress(pqmsg->msg)) {
        target = WindowUnderPointer(pqmsg);
    } else if (pqmsg->msg == WM_CHAR) {
        target = WinQueryFocus(HWND_DESKTOP);
        // With no focus window there is nothing to walk from, so the key is dropped without a
        // beep.
        if (!target) return TRUE;
    } else if (IsQuietMouseMessage(pqmsg->msg)) {
        target = WindowUnderPointer(pqmsg);
        beep = FALSE;
    } else if (pqmsg->msg == WM_ACTIVATE) {
        /* The desktop (a window manager) activating another window. */
        target = pqmsg->hwnd;
        beep = FALSE;
    } else {
        return FALSE;
    }

    // ReachesDesktop passes as well as ReachesModal, so the desktop and unregistered windows stay
    // usable.
    if (WalkToFrame(target, hwndModal) != Walk::MeetsOther) return FALSE;
    if (beep)
        Refuse(hwndModal);
    else if (pqmsg->msg == WM_ACTIVATE)
        WinSetWindowPos(hwndModal, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE | SWP_ZORDER);
    return TRUE;
}

BOOL EXPENTRY ToolkitMsgFilterHook(HAB, PQMSG pqmsg, ULONG msgf) {
    // A system box is not on the modal stack, so here every registered window counts as behind it,
    // the current modal frame included.
    if (msgf != MSGF_DIALOGBOX && msgf != MSGF_MESSAGEBOX && msgf != MSGF_FILEDLG) return FALSE;
    if (WinQuerySysModalWindow(HWND_DESKTOP)) return FALSE;
    HWND target;
    if (IsButtonPress(pqmsg->msg)) {
        target = WindowUnderPointer(pqmsg);
    } else if (pqmsg->msg == WM_CHAR) {
        target = WinQueryFocus(HWND_DESKTOP);
        if (!target) return TRUE;
    } else if (pqmsg->msg == WM_ACTIVATE) {
        /* The desktop activating one of the program's windows behind the box. */
        return LiesInProgramWindow(pqmsg->hwnd);
    } else {
        return FALSE;
    }
    if (!LiesInProgramWindow(target)) return FALSE;
    WinAlarm(HWND_DESKTOP, WA_WARNING);
    return TRUE;
}

USHORT RunModal(HWND hwnd) {
    HWND hwndFrame =
        WinQueryWindowUShort(hwnd, QWS_ID) == FID_CLIENT ? WinQueryWindow(hwnd, QW_PARENT) : hwnd;
    HAB habFrame = WinQueryAnchorBlock(hwndFrame);
    if (!habFrame) return 0; /* no window: never loop without one */
    // From here the hook lets only this frame's input pass among registered ones; an outer modal
    // frame is registered too and becomes one of those held off.
    PushModalFrame(hwndFrame);
    RegisterToolkitWindow(hwndFrame);
    HWND hwndClient = ClientOf(hwndFrame);
    HWND hwndFirst = WinEnumDlgItem(hwndClient ? hwndClient : hwndFrame, NULLHANDLE, EDI_FIRSTTABITEM);
    if (hwndFirst) WinSetFocus(HWND_DESKTOP, hwndFirst);

    QMSG qmsg = {};
    while (WinGetMsg(habFrame, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(habFrame, &qmsg);

    // Only the stack entry goes: the frame is neither destroyed nor unregistered here.
    PopModalFrame(hwndFrame);
    return SHORT1FROMMP(qmsg.mp1);
}

void EndModal(HWND hwndFrame, USHORT result) {
    // Posting lets EndModal return at once; the loop ends when it fetches the message.
    WinPostMsg(hwndFrame, WM_QUIT, MPFROMSHORT(result), 0);
}
