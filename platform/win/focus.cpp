// Keyboard focus, activation of top-level windows and the system-modal window.
#include <algorithm>

#include "win/wm.h"

namespace pm::win {

namespace {

// Looks the handle up afresh for each message, because the handler of an earlier one may have
// destroyed the window; a window that is gone is passed over.
MRESULT Tell(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = Find(hwnd);
    return w ? CallProc(w, msg, mp1, mp2) : nullptr;
}

void BringToTop(Window* top) {
    auto& order = S().desktop->children;
    auto it = std::find(order.begin(), order.end(), top);
    // The rotation keeps the other windows in their order: A B C D with C brought up becomes C A B
    // D.
    if (it != order.end() && it != order.begin()) std::rotate(order.begin(), it, it + 1);
}

}  // namespace

// PM's order: the window losing the focus hears of it first (WM_FOCUSCHANGE,
// WM_SETFOCUS FALSE), then the top-level windows swap activation
// (WM_ACTIVATE FALSE, WM_ACTIVATE TRUE), then the window gaining the focus
// (WM_FOCUSCHANGE, WM_SETFOCUS TRUE). A handler that moves the focus again
// ends the sequence: its own change has told everybody.
BOOL FocusChange(HWND hwndNew, ULONG fl, bool fromHost) {
    State& s = S();
    Window* nw = nullptr;
    if (hwndNew && hwndNew != HWND_DESKTOP) {
        nw = Check(hwndNew);
        if (!nw) return FALSE;
        if (IsAncestor(s.object.get(), nw) || !IsAncestor(s.desktop.get(), nw)) {
            SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
            return FALSE;
        }
    }
    // No window and HWND_DESKTOP both end up as NULLHANDLE here, which takes the focus from
    // everybody.
    hwndNew = nw ? nw->hwnd : NULLHANDLE;
    // Giving up the focus (nw null) is let through even while a system-modal window is up.
    if (Window* modal = Find(s.sysModal); modal && nw && !IsAncestor(modal, nw)) return FALSE;
    Window* newTop = nw ? TopOf(nw) : nullptr;
    HWND newTopHwnd = newTop ? newTop->hwnd : NULLHANDLE;
    HWND old = Find(s.focus) ? s.focus : NULLHANDLE;
    HWND oldActive = Find(s.active) ? s.active : NULLHANDLE;
    // Both must match: the focus can stay put while the activation still has to change.
    if (old == hwndNew && oldActive == newTopHwnd) return TRUE;

    // Set before any message goes out, so that handlers asking for the focus see the new one, and
    // so that the comparisons after each message can detect a nested change.
    s.focus = hwndNew;
    if (newTop) newTop->lastFocus = hwndNew;
    if (old && old != hwndNew) {
        Tell(old, WM_FOCUSCHANGE, MPFROMHWND(hwndNew), MPFROM2SHORT(FALSE, fl));
        if (s.focus != hwndNew) return TRUE;
        Tell(old, WM_SETFOCUS, MPFROMHWND(hwndNew), MPFROMLONG(FALSE));
        if (s.focus != hwndNew) return TRUE;
    }
    if (oldActive != newTopHwnd) {
        s.active = newTopHwnd;
        if (oldActive) {
            Tell(oldActive, WM_ACTIVATE, MPFROMLONG(FALSE), MPFROMHWND(oldActive));
            if (s.focus != hwndNew) return TRUE;
        }
        // The handler of the deactivation may have destroyed the new window; newTop may be used
        // only while its handle is still found.
        if (newTop && Find(newTopHwnd)) {
            BringToTop(newTop);
            // A hidden host window gets the keyboard when it is shown.
            if (newTop->top && newTop->top->hostShown && !fromHost) {
                // Left out when the change came from the host.
                driver::Current().RaiseWindow(newTop->top->host);
                driver::Current().FocusWindow(newTop->top->host);
            }
            Tell(newTopHwnd, WM_ACTIVATE, MPFROMLONG(TRUE), MPFROMHWND(newTopHwnd));
            if (s.focus != hwndNew) return TRUE;
        }
    }
    if (hwndNew && old != hwndNew) {
        Tell(hwndNew, WM_FOCUSCHANGE, MPFROMHWND(old), MPFROM2SHORT(TRUE, fl));
        if (s.focus != hwndNew) return TRUE;
        Tell(hwndNew, WM_SETFOCUS, MPFROMHWND(old), MPFROMLONG(TRUE));
    }
    return TRUE;
}

// Acts only if the hidden window's host window had the keyboard. The host focus then goes to the
// active window's host window, provided that is another window and is shown; PM's own focus and
// activation stay unchanged.
void HandHostFocusBack(Window* hidden) {
    State& s = S();
    if (!hidden->top || !hidden->top->host || s.hostFocus != hidden->top->host) return;
    s.hostFocus = 0;
    Window* active = Find(s.active);
    if (!active || active == hidden || !active->top || !active->top->hostShown) return;
    driver::Current().FocusWindow(active->top->host);
}

// Drops the records directly and sends no messages. A lastFocus naming this window is left in
// place, so its readers must look it up first.
void ForgetWindow(Window* w) {
    State& s = S();
    if (s.focus == w->hwnd) s.focus = NULLHANDLE;
    if (s.active == w->hwnd) s.active = NULLHANDLE;
    if (s.capture == w->hwnd) s.capture = NULLHANDLE;
    if (s.sysModal == w->hwnd) s.sysModal = NULLHANDLE;
    if (w->queue) {
        std::erase_if(w->queue->timers, [&](const Timer& t) { return t.hwnd == w->hwnd; });
    }
}

}  // namespace pm::win

using namespace pm::win;

BOOL APIENTRY WinSetFocus(HWND, HWND hwndSetFocus) {
    return FocusChange(hwndSetFocus, 0, false);
}

BOOL APIENTRY WinFocusChange(HWND, HWND hwndSetFocus, ULONG flFocusChange) {
    return FocusChange(hwndSetFocus, flFocusChange, false);
}

HWND APIENTRY WinQueryFocus(HWND) {
    return Find(S().focus) ? S().focus : NULLHANDLE;
}

BOOL APIENTRY WinSetActiveWindow(HWND, HWND hwnd) {
    State& s = S();
    if (!hwnd || hwnd == HWND_DESKTOP) return FocusChange(NULLHANDLE, 0, false);
    Window* w = Check(hwnd);
    if (!w) return FALSE;
    Window* top = TopOf(w);
    if (!top) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    // Tested both ways, since the modal window may itself lie inside top; activating that
    // top-level window is then allowed.
    if (Window* modal = Find(s.sysModal); modal && !IsAncestor(modal, top) && !IsAncestor(top, modal))
        return FALSE;
    Window* focus = Find(s.focus);
    if (s.active == top->hwnd && focus && IsAncestor(top, focus)) return TRUE;
    Window* last = Find(top->lastFocus);
    // The remembered window may be gone or belong to another top-level window by now; the
    // top-level window itself then takes the focus.
    HWND target = last && IsAncestor(top, last) ? last->hwnd : top->hwnd;
    // If top contains the modal window but its remembered focus lies outside it, the modal window
    // gets the focus instead, as FocusChange would refuse the other target.
    if (Window* modal = Find(s.sysModal); modal && !IsAncestor(modal, Find(target))) target = modal->hwnd;
    return FocusChange(target, 0, false);
}

HWND APIENTRY WinQueryActiveWindow(HWND) {
    return Find(S().active) ? S().active : NULLHANDLE;
}

BOOL APIENTRY WinSetSysModalWindow(HWND, HWND hwnd) {
    State& s = S();
    if (!hwnd) {
        s.sysModal = NULLHANDLE;
        return TRUE;
    }
    Window* w = Check(hwnd);
    if (!w) return FALSE;
    if (!TopOf(w)) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    // Lifted first, or an earlier system-modal window would block the activation of the new one.
    s.sysModal = NULLHANDLE;
    WinSetActiveWindow(HWND_DESKTOP, hwnd);
    s.sysModal = hwnd;
    return TRUE;
}

HWND APIENTRY WinQuerySysModalWindow(HWND) {
    return Find(S().sysModal) ? S().sysModal : NULLHANDLE;
}
