/* The WindowContext scheme behind all five window procedures. */
#include "common/context.h"

#include <stdlib.h>

#include "common/globals.h"
#include "common/help.h"
#include "ui/toolkit.h"

namespace {

// The fields of a context that belong to one message. ContextWindowProc keeps a copy on its stack,
// so a message sent to the same window from within a handler does not disturb the outer one.
struct SavedMessage {
    USHORT msg;
    MPARAM mp1;
    MPARAM mp2;
    MRESULT mresult;
    USHORT usCmdId;
    USHORT usNotifyCode;
};

// Null until WM_CREATE has stored a context, and null again once Common_Destroy has run. The
// survival checks rest on this.
PWINDOWCONTEXT ContextOf(HWND hwnd) {
    return (PWINDOWCONTEXT)WinQueryWindowPtr(hwnd, 0);
}

void SetCommand(PWINDOWCONTEXT pwc, USHORT id, USHORT code) {
    pwc->usCmdId = id;
    pwc->usNotifyCode = code;
}

// Starts from the system window colour and lets the window's own presentation parameters replace
// it; inherited ones are ignored. When both kinds are set, the index wins because it is asked for
// last.
LONG BackgroundColor(HWND hwnd) {
    LONG color = SYSCLR_WINDOW;
    ULONG found = 0;
    LONG value = 0;
    if (WinQueryPresParam(hwnd, PP_BACKGROUNDCOLOR, 0, &found, sizeof value, &value, QPF_NOINHERIT))
        color = value;
    /* The index is kept as an index: WinFillRect resolves it. */
    if (WinQueryPresParam(hwnd, PP_BACKGROUNDCOLORINDEX, 0, &found, sizeof value, &value, QPF_NOINHERIT))
        color = value;
    return color;
}

// Asks the children from the top of the z-order down for their dialog code and takes the first
// that reports itself as default. The result is null when none does.
HWND FirstDefaultChild(HWND hwnd) {
    for (HWND child = WinQueryWindow(hwnd, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT)) {
        if (LONGFROMMR(WinSendMsg(child, WM_QUERYDLGCODE, 0, 0)) & DLGC_DEFAULT) return child;
    }
    return NULLHANDLE;
}

// Runs before the class's onInitDlg hook, which therefore finds the creation parameters, default
// child and background colour filled in.
MRESULT Common_InitDlg(HWND hwnd, PWINDOWCONTEXT pwc, MPARAM mp2) {
    pwc->pCreateParams = PVOIDFROMMP(mp2);
    WinAssociateHelpInstance(HelpInstance, FrameOf(hwnd));
    pwc->hwndDefault = FirstDefaultChild(hwnd);
    pwc->lBackColor = BackgroundColor(hwnd);
    return pwc->mresult;
}

// The window pointer is cleared before the context is freed, so messages that still arrive find
// null and get default handling. Callers must not touch pwc after this.
MRESULT Common_Destroy(HWND hwnd, PWINDOWCONTEXT pwc) {
    UnregisterToolkitWindow(FrameOf(hwnd));
    WinSetWindowPtr(hwnd, 0, NULL);
    free(pwc);
    return 0;
}

}  // namespace

// Accepts either a client or a frame: a window with the client id gives its parent, any other is
// returned unchanged.
HWND FrameOf(HWND hwnd) {
    if (WinQueryWindowUShort(hwnd, QWS_ID) == FID_CLIENT) return WinQueryWindow(hwnd, QW_PARENT);
    return hwnd;
}

MRESULT EXPENTRY CommonWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    PWINDOWCONTEXT pwc = ContextOf(hwnd);
    if (!pwc) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case WM_INITDLG:
            return Common_InitDlg(hwnd, pwc, mp2);
        case WM_DESTROY:
            return Common_Destroy(hwnd, pwc);
        // No erasing is asked for here, as Handle_Paint fills the update rectangle itself.
        case WM_ERASEBACKGROUND:
            return (MRESULT)FALSE;
        case WM_CHAR:
            pwc->mresult = HandleDialogKeys(hwnd, msg, mp1, mp2);
            return pwc->mresult;
        case HM_ERROR:
        case HM_HELPSUBITEM_NOT_FOUND:
        case HM_QUERY_KEYS_HELP:
        case HM_EXT_HELP_UNDEFINED:
            return HandleHelpMessage(hwnd, msg, mp1, mp2);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

void DispatchCommand(PWINDOWCONTEXT pwc, const WINDOWCLASSSPEC* spec) {
    // Set before the action runs, because the action may free pwc and nothing may be written to it
    // afterwards. The flag is taken back only when no entry matched, in which case no action ran.
    pwc->fsDispatch |= DISPATCH_HANDLED;
    for (ULONG i = 0; i < spec->commandCount; i++) {
        const COMMANDENTRY* entry = &spec->commands[i];
        if (entry->id != pwc->usCmdId) continue;
        // A notification code above maxCode is swallowed: with maxCode 1, code 2 runs no action
        // yet still counts as handled, and the search ends at this entry.
        if (pwc->usNotifyCode <= entry->maxCode) entry->action(pwc);
        return;
    }
    pwc->fsDispatch &= ~DISPATCH_HANDLED;
}

namespace {

/* An action may destroy its own window; its context is gone then. */
BOOL StillAlive(HWND hwnd, PWINDOWCONTEXT pwc) {
    return ContextOf(hwnd) == pwc;
}

/* Dispatches and tells whether the window and its context survived it. */
BOOL DispatchAndSurvive(PWINDOWCONTEXT pwc, const WINDOWCLASSSPEC* spec) {
    // Copied out first, since pwc may be freed by the time the check needs the handle.
    HWND hwnd = pwc->hwnd;
    DispatchCommand(pwc, spec);
    return StillAlive(hwnd, pwc);
}

// Runs the class's own Cancel command if it has one; otherwise ends the modal state of the frame
// with result 0. The handled flag may be read only after the window is known to have survived.
void DispatchCancel(PWINDOWCONTEXT pwc, const WINDOWCLASSSPEC* spec) {
    SetCommand(pwc, DID_CANCEL, 0);
    HWND hwnd = pwc->hwnd;
    if (!DispatchAndSurvive(pwc, spec)) return;
    if (!(pwc->fsDispatch & DISPATCH_HANDLED)) EndModal(FrameOf(hwnd), 0);
}

MRESULT Handle_Paint(PWINDOWCONTEXT pwc) {
    pwc->hps = WinBeginPaint(pwc->hwnd, NULLHANDLE, &pwc->rclPaint);
    WinFillRect(pwc->hps, &pwc->rclPaint, pwc->lBackColor);
    WinEndPaint(pwc->hps);
    // The presentation space is valid only between begin and end, so the context drops it before
    // the message goes on to the common procedure.
    pwc->hps = NULLHANDLE;
    return CommonWindowProc(pwc->hwnd, pwc->msg, pwc->mp1, pwc->mp2);
}

MRESULT Handle_Command(PWINDOWCONTEXT pwc, const WINDOWCLASSSPEC* spec) {
    SetCommand(pwc, SHORT1FROMMP(pwc->mp1), 0);
    // The result lives in the context, so 0 is returned in its place when the context is gone.
    if (!DispatchAndSurvive(pwc, spec)) return 0;
    if (!(pwc->fsDispatch & DISPATCH_HANDLED))
        return CommonWindowProc(pwc->hwnd, pwc->msg, pwc->mp1, pwc->mp2);
    return pwc->mresult;
}

MRESULT Handle_Scroll(PWINDOWCONTEXT pwc, const WINDOWCLASSSPEC* spec) {
    // Scroll messages carry the id in mp1 but the scroll code in the high half of mp2, unlike
    // WM_CONTROL, which packs both into mp1.
    SetCommand(pwc, SHORT1FROMMP(pwc->mp1), SHORT2FROMMP(pwc->mp2));
    /* The frame's own scroll bars are inert. */
    if (pwc->usCmdId != FID_VERTSCROLL && pwc->usCmdId != FID_HORZSCROLL && !DispatchAndSurvive(pwc, spec))
        return 0;
    return pwc->mresult;
}

// With a hook, neither showing nor hiding reaches the default procedure, and the hook runs for
// showing only.
MRESULT Handle_Show(PWINDOWCONTEXT pwc, const WINDOWCLASSSPEC* spec) {
    if (!spec->onShow) return CommonWindowProc(pwc->hwnd, pwc->msg, pwc->mp1, pwc->mp2);
    if (SHORT1FROMMP(pwc->mp1)) {
        HWND hwnd = pwc->hwnd;
        pwc->mresult = 0;
        spec->onShow(pwc);
        if (!StillAlive(hwnd, pwc)) return 0;
    }
    return pwc->mresult;
}

MRESULT Handle_Close(PWINDOWCONTEXT pwc, const WINDOWCLASSSPEC* spec) {
    // A class that quits on close only posts WM_QUIT; its window is not destroyed here. For the
    // others, closing is the same as Cancel.
    if (spec->closeQuits) {
        pwc->mresult = 0;
        WinPostMsg(*spec->phwndClient, WM_QUIT, 0, 0);
        return pwc->mresult;
    }
    HWND hwnd = pwc->hwnd;
    DispatchCancel(pwc, spec);
    return StillAlive(hwnd, pwc) ? pwc->mresult : 0;
}

MRESULT Handle_Destroy(PWINDOWCONTEXT pwc, const WINDOWCLASSSPEC* spec) {
    // The hook comes first, while the context and both stored handles are still valid. The common
    // procedure comes last, because it frees the context.
    if (spec->onDestroy) spec->onDestroy(pwc);
    *spec->phwndFrame = NULLHANDLE;
    *spec->phwndClient = NULLHANDLE;
    return CommonWindowProc(pwc->hwnd, pwc->msg, pwc->mp1, pwc->mp2);
}

}  // namespace

MRESULT HandleWindowMessage(PWINDOWCONTEXT pwc, const WINDOWCLASSSPEC* spec) {
    switch (pwc->msg) {
        case WM_CREATE:
            *spec->phwndClient = pwc->hwnd;
            *spec->phwndFrame = WinQueryWindow(pwc->hwnd, QW_PARENT);
            return 0;
        case WM_DESTROY:
            return Handle_Destroy(pwc, spec);
        case WM_INITDLG: {
            HWND hwnd = pwc->hwnd;
            // The return value can be dropped because the result is read from the context below,
            // after the hook has had its chance to change it.
            CommonWindowProc(hwnd, pwc->msg, pwc->mp1, pwc->mp2);
            if (spec->onInitDlg) spec->onInitDlg(pwc);
            return StillAlive(hwnd, pwc) ? pwc->mresult : 0;
        }
        case WM_PAINT:
            return Handle_Paint(pwc);
        case WM_COMMAND:
        case WM_SYSCOMMAND:
        case WM_HELP:
            return Handle_Command(pwc, spec);
        case WM_CONTROL:
            // Low half is the control's id, high half its code: mp1 of 0x00020065 gives id 101 and
            // code 2.
            SetCommand(pwc, SHORT1FROMMP(pwc->mp1), SHORT2FROMMP(pwc->mp1));
            return DispatchAndSurvive(pwc, spec) ? pwc->mresult : 0;
        case WM_VSCROLL:
        case WM_HSCROLL:
            return Handle_Scroll(pwc, spec);
        case WM_CLOSE:
            return Handle_Close(pwc, spec);
        case WM_SHOW:
            return Handle_Show(pwc, spec);
        default:
            return CommonWindowProc(pwc->hwnd, pwc->msg, pwc->mp1, pwc->mp2);
    }
}

MRESULT ContextWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, const WINDOWCLASSSPEC* spec) {
    PWINDOWCONTEXT pwc = ContextOf(hwnd);
    // A context is made only on WM_CREATE. Messages that come earlier, or all of them if the
    // allocation fails, fall through to default handling. calloc leaves every field zero at the
    // start.
    if (!pwc && msg == WM_CREATE) {
        pwc = (PWINDOWCONTEXT)calloc(1, sizeof(WINDOWCONTEXT));
        if (pwc) WinSetWindowPtr(hwnd, 0, pwc);
    }
    if (!pwc) return CommonWindowProc(hwnd, msg, mp1, mp2);

    // Must be taken before the fields below are overwritten. For the outermost message it merely
    // holds what the context had at rest.
    SavedMessage saved = {pwc->msg, pwc->mp1, pwc->mp2, pwc->mresult, pwc->usCmdId, pwc->usNotifyCode};
    pwc->hwnd = hwnd;
    pwc->msg = (USHORT)msg;
    pwc->mp1 = mp1;
    pwc->mp2 = mp2;
    // Cleared so that a handler which sets no result returns 0 rather than that of an outer
    // message.
    pwc->mresult = 0;
    pwc->usCmdId = 0;
    pwc->usNotifyCode = 0;

    // Held in a local because restoring the saved fields overwrites the result in the context.
    MRESULT result = HandleWindowMessage(pwc, spec);

    /* Destroyed while this message was handled: the context is gone. */
    if (ContextOf(hwnd) != pwc) return result;
    pwc->msg = saved.msg;
    pwc->mp1 = saved.mp1;
    pwc->mp2 = saved.mp2;
    pwc->mresult = saved.mresult;
    pwc->usCmdId = saved.usCmdId;
    pwc->usNotifyCode = saved.usNotifyCode;
    return result;
}
