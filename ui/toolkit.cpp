/* Toolkit set-up, the window registry, the modal stack and calls on the
   queue's thread. */
#include "ui/toolkit.h"

#include <algorithm>
#include <vector>

#include "ui/toolkit_internal.h"

namespace {

// One state object holds the dialog unit sizes, the registry of frames and the modal stack for the
// whole process. InitToolkitQueue measures the font, empties both lists and installs the hooks, so
// it has to run before windows are built; TermToolkitQueue undoes this. The state has no lock and
// belongs to the queue's thread. RunOnQueueThread brings work there, either directly or as a
// posted message that the input hook hands to RunQueueCall.
struct ToolkitState {
    LONG cxChar = 8;
    LONG cyChar = 16;
    std::vector<HWND> registry;
    std::vector<HWND> modalStack;
};

ToolkitState& State() {
    static ToolkitState state;
    return state;
}

/* Above WM_USER, out of the way of the program's own messages. */
const ULONG kQueueCallMessage = WM_USER + 0x0F00;

/* Hooks travel as PFN, as in PM; the cast goes through a data pointer. */
PFN AsHook(BOOL(EXPENTRY* hook)(HAB, PQMSG, ULONG)) {
    return (PFN)(void*)hook;
}

}  // namespace

// Rounds the width up to an even number and the height up to a multiple of four: 7 and 18 become 8
// and 20.
void ComputeDialogUnits(LONG lAveCharWidth, LONG lMaxBaselineExt, LONG* cxChar, LONG* cyChar) {
    *cxChar = (lAveCharWidth + 1) & ~1L;
    *cyChar = (lMaxBaselineExt + 3) & ~3L;
}

LONG DialogUnitsToPixelsX(LONG x) {
    // A horizontal unit is a quarter of the character width. Multiplying first keeps the fraction
    // until the end: 5 units at width 6 give 30 / 4, so 7 pixels.
    return x * State().cxChar / 4;
}
LONG DialogUnitsToPixelsY(LONG y) {
    // A vertical unit is an eighth of the height: 10 units at height 20 give 25 pixels.
    return y * State().cyChar / 8;
}

void InitToolkitQueue(HAB hab, HMQ hmq) {
    ToolkitState& state = State();
    HPS hps = WinGetScreenPS(HWND_DESKTOP);
    FONTMETRICS fm = {};
    // If the query fails, the previous sizes stay, at first 8 and 16.
    if (GpiQueryFontMetrics(hps, sizeof fm, &fm))
        ComputeDialogUnits(fm.lAveCharWidth, fm.lMaxBaselineExt, &state.cxChar, &state.cyChar);
    WinReleasePS(hps);
    state.registry.clear();
    state.modalStack.clear();
    WinSetHook(hab, hmq, HK_INPUT, AsHook(ToolkitInputHook), NULLHANDLE);
    WinSetHook(hab, hmq, HK_MSGFILTER, AsHook(ToolkitMsgFilterHook), NULLHANDLE);
}

void TermToolkitQueue(HAB hab, HMQ hmq) {
    WinReleaseHook(hab, hmq, HK_INPUT, AsHook(ToolkitInputHook), NULLHANDLE);
    WinReleaseHook(hab, hmq, HK_MSGFILTER, AsHook(ToolkitMsgFilterHook), NULLHANDLE);
    State().registry.clear();
    State().modalStack.clear();
}

void RegisterToolkitWindow(HWND hwndFrame) {
    std::vector<HWND>& registry = State().registry;
    // Null and repeated handles are ignored, so CreateFromTemplate and RunModal can both register
    // the same frame.
    if (hwndFrame && std::find(registry.begin(), registry.end(), hwndFrame) == registry.end())
        registry.push_back(hwndFrame);
}

void UnregisterToolkitWindow(HWND hwndFrame) {
    std::vector<HWND>& registry = State().registry;
    registry.erase(std::remove(registry.begin(), registry.end(), hwndFrame), registry.end());
}

BOOL IsToolkitWindow(HWND hwndFrame) {
    const std::vector<HWND>& registry = State().registry;
    return hwndFrame && std::find(registry.begin(), registry.end(), hwndFrame) != registry.end();
}

HWND TopModalFrame(void) {
    const std::vector<HWND>& stack = State().modalStack;
    return stack.empty() ? NULLHANDLE : stack.back();
}

void PushModalFrame(HWND hwndFrame) {
    State().modalStack.push_back(hwndFrame);
}

void PopModalFrame(HWND hwndFrame) {
    std::vector<HWND>& stack = State().modalStack;
    // Searches from the top, so a frame pushed twice loses its innermost entry, and an absent one
    // changes nothing. In A, B, C, base() for B points at C; stepping once more before base()
    // gives B itself.
    auto it = std::find(stack.rbegin(), stack.rend(), hwndFrame);
    if (it != stack.rend()) stack.erase(std::next(it).base());
}

BOOL IsQueueCall(const QMSG* pqmsg) {
    return pqmsg->hwnd == NULLHANDLE && pqmsg->msg == kQueueCallMessage;
}

void RunQueueCall(const QMSG* pqmsg) {
    PFNQUEUECALL function = (PFNQUEUECALL)PVOIDFROMMP(pqmsg->mp1);
    // The result is dropped, because the posting thread has already moved on.
    if (function) function(PVOIDFROMMP(pqmsg->mp2));
}

ULONG RunOnQueueThread(PFNQUEUECALL function, PVOID argument, HMQ hmq) {
    if (hmq) {
        MQINFO info = {};
        info.cb = sizeof info;
        PTIB ptib = NULL;
        PPIB ppib = NULL;
        DosGetInfoBlocks(&ptib, &ppib);
        // Thread ids repeat between processes, so the process id must match too.
        BOOL ownThread = WinQueryQueueInfo(hmq, &info, sizeof info) && ppib && ptib &&
                         info.pid == ppib->pib_ulpid && info.tid == ptib->tib_ptib2->tib2_ultid;
        // The result is then whether posting worked, not what the function returns, and the
        // argument must stay valid until the call has run.
        if (!ownThread)
            return WinPostQueueMsg(hmq, kQueueCallMessage, MPFROMP((PVOID)function), MPFROMP(argument));
    }
    // On the queue's own thread, or without a queue, the function runs at once and its own result
    // is returned.
    return function(argument);
}
