/* Dialog-style keyboard handling for client windows: the keys their
   controls pass on. */
#include "ui/toolkit.h"
#include "ui/windowcontext.h"

namespace {

// The answer is fetched again on every call because it can change: DLGC_DEFAULT follows the
// BM_SETDEFAULT messages sent below.
ULONG DialogCode(HWND hwnd) {
    return LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, 0, 0));
}

// Keeps at most one child in the default state: every other child reporting DLGC_DEFAULT is
// cleared before hwndButton is set. With a null hwndButton the clearing still happens, which
// leaves no default.
void SetDefaultButton(HWND hwndClient, HWND hwndButton) {
    for (HWND child = WinQueryWindow(hwndClient, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT)) {
        if (child != hwndButton && (DialogCode(child) & DLGC_DEFAULT))
            WinSendMsg(child, BM_SETDEFAULT, MPFROMSHORT(FALSE), 0);
    }
    if (hwndButton) WinSendMsg(hwndButton, BM_SETDEFAULT, MPFROMSHORT(TRUE), 0);
}

/* The default emphasis follows the focus: a focused push button has it,
   otherwise it goes back to the window's own default button. */
void UpdateDefaultEmphasis(HWND hwndClient, HWND hwndFocus, ULONG code) {
    if (code & DLGC_PUSHBUTTON) {
        SetDefaultButton(hwndClient, hwndFocus);
        return;
    }
    // The context pointer sits at offset 0 of the client's window words. While it is null, no
    // button gets the emphasis.
    PWINDOWCONTEXT pwc = (PWINDOWCONTEXT)WinQueryWindowPtr(hwndClient, 0);
    SetDefaultButton(hwndClient, pwc ? pwc->hwndDefault : NULLHANDLE);
}

HWND MoveFocus(HWND hwndClient, ULONG edi) {
    HWND hwndFocus = WinQueryFocus(HWND_DESKTOP);
    HWND hwndNext = WinEnumDlgItem(hwndClient, hwndFocus, edi);
    if (!hwndNext) return NULLHANDLE;
    WinSetFocus(HWND_DESKTOP, hwndNext);
    UpdateDefaultEmphasis(hwndClient, hwndNext, DialogCode(hwndNext));
    return hwndNext;
}

/* The next item of the group that can hold the focus: statics (labels,
   the group box itself) are passed over. */
HWND NextGroupItem(HWND hwndClient, HWND hwndFrom, ULONG edi) {
    HWND hwnd = hwndFrom;
    // The walk normally ends on coming back to hwndFrom, which is then the result. The bound ends
    // it when the enumeration never returns there.
    for (int guard = 0; guard < 1000; guard++) {
        hwnd = WinEnumDlgItem(hwndClient, hwnd, edi);
        if (!hwnd || hwnd == hwndFrom || !(DialogCode(hwnd) & DLGC_STATIC)) return hwnd;
    }
    return NULLHANDLE;
}

BOOL MoveInGroup(HWND hwndClient, ULONG edi) {
    HWND hwndNext = NextGroupItem(hwndClient, WinQueryFocus(HWND_DESKTOP), edi);
    if (!hwndNext) return FALSE;
    WinSetFocus(HWND_DESKTOP, hwndNext);
    UpdateDefaultEmphasis(hwndClient, hwndNext, DialogCode(hwndNext));
    // An arrow key selects a radio button as well as focusing it. The result says whether such a
    // click was made, not whether the focus moved.
    if (hwndNext && (DialogCode(hwndNext) & DLGC_RADIOBUTTON)) {
        WinSendMsg(hwndNext, BM_CLICK, MPFROMSHORT(FALSE), 0);
        return TRUE;
    }
    return FALSE;
}

/* The client's child that holds hwnd (hwnd itself, or an ancestor of it). */
HWND ChildHolding(HWND hwndClient, HWND hwnd) {
    while (hwnd && WinQueryWindow(hwnd, QW_PARENT) != hwndClient) hwnd = WinQueryWindow(hwnd, QW_PARENT);
    return hwnd;
}

/* A click moves the focus without passing a key here, so the emphasis
   catches up with the focus before Enter picks the button: Enter in a
   field clicked into after Alt+G prints rather than pasting again. */
BOOL ClickDefault(HWND hwndClient) {
    HWND hwndFocus = WinQueryFocus(HWND_DESKTOP);
    HWND hwndChild = ChildHolding(hwndClient, hwndFocus);
    if (hwndChild) UpdateDefaultEmphasis(hwndClient, hwndChild, DialogCode(hwndChild));
    for (HWND child = WinQueryWindow(hwndClient, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT)) {
        if (DialogCode(child) & DLGC_DEFAULT) {
            WinSendMsg(child, BM_CLICK, MPFROMSHORT(FALSE), 0);
            return TRUE;
        }
    }
    return FALSE;
}

MRESULT VirtualKey(HWND hwndClient, USHORT vk) {
    switch (vk) {
        case VK_TAB:
            MoveFocus(hwndClient, EDI_NEXTTABITEM);
            return (MRESULT)TRUE;
        case VK_BACKTAB:
            MoveFocus(hwndClient, EDI_PREVTABITEM);
            return (MRESULT)TRUE;
        case VK_RIGHT:
        case VK_DOWN:
            return (MRESULT)(uintptr_t)MoveInGroup(hwndClient, EDI_NEXTGROUPITEM);
        case VK_LEFT:
        case VK_UP:
            return (MRESULT)(uintptr_t)MoveInGroup(hwndClient, EDI_PREVGROUPITEM);
        case VK_NEWLINE:
        case VK_ENTER:
            return (MRESULT)(uintptr_t)ClickDefault(hwndClient);
        case VK_ESC:
            // Esc needs no cancel button: the command goes straight to the client, marked as
            // coming from a push button and not from the pointer.
            WinSendMsg(hwndClient, WM_COMMAND, MPFROMSHORT(DID_CANCEL),
                       MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
            return (MRESULT)TRUE;
        default:
            return (MRESULT)FALSE;
    }
}

BOOL AcceptsMnemonic(HWND hwnd, USHORT ch) {
    return LONGFROMMR(WinSendMsg(hwnd, WM_MATCHMNEMONIC, MPFROMSHORT(ch), 0)) != 0;
}

// Counts the matches first, because a button is clicked only when its mnemonic is unique. Shared
// mnemonics just move the focus from one match to the next.
BOOL Mnemonic(HWND hwndClient, USHORT ch) {
    ULONG matches = 0;
    for (HWND child = WinQueryWindow(hwndClient, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT))
        if (AcceptsMnemonic(child, ch)) matches++;
    HWND hwndFocus = WinQueryFocus(HWND_DESKTOP);
    // The focus may be in a window nested inside a control, while the search below steps through
    // direct children only.
    HWND start = ChildHolding(hwndClient, hwndFocus);
    if (matches == 0 || !hwndFocus || hwndFocus == hwndClient || !start) return FALSE;

    HWND found = NULLHANDLE;
    // Starts after the focused child, wraps to the top and tests the start last, so a sole match
    // that already has the focus is still found. With matches at children 2 and 5 and the focus on
    // 2, it tries 3, 4, 5 and stops; the next press wraps round to 2.
    for (HWND candidate = WinQueryWindow(start, QW_NEXT);; candidate = WinQueryWindow(candidate, QW_NEXT)) {
        if (!candidate) candidate = WinQueryWindow(hwndClient, QW_TOP);
        if (AcceptsMnemonic(candidate, ch)) {
            found = candidate;
            break;
        }
        if (candidate == start) break;
    }
    if (!found) return FALSE;

    WinSetFocus(HWND_DESKTOP, found);
    ULONG code = DialogCode(found);
    UpdateDefaultEmphasis(hwndClient, found, code);
    // A label passes the focus on to the next tab stop. The variable code still describes the
    // label, so the click test below does not apply to the control that received the focus.
    if (!(code & DLGC_PUSHBUTTON) && (code & DLGC_STATIC)) {
        HWND hwndNext = WinEnumDlgItem(hwndClient, found, EDI_NEXTTABITEM);
        if (hwndNext) {
            WinSetFocus(HWND_DESKTOP, hwndNext);
            UpdateDefaultEmphasis(hwndClient, hwndNext, DialogCode(hwndNext));
        }
    }
    if ((code & (DLGC_BUTTON | DLGC_PUSHBUTTON)) && matches == 1)
        WinSendMsg(found, BM_CLICK, MPFROMSHORT(FALSE), 0);
    return TRUE;
}

}  // namespace

// Expects WM_CHAR parameters: flags in the low half of mp1, the character in the low half of mp2
// and the virtual key in its high half. Releases go to the default procedure, so a keystroke acts
// once, on the press.
MRESULT HandleDialogKeys(HWND hwndClient, ULONG msg, MPARAM mp1, MPARAM mp2) {
    USHORT fs = SHORT1FROMMP(mp1);
    if (fs & KC_KEYUP) return WinDefWindowProc(hwndClient, msg, mp1, mp2);
    // Keys that carry a virtual key code skip the mnemonic search even if they also have a
    // character. Plain characters are tried without Alt, since controls that use them do not pass
    // them on.
    if ((fs & (KC_CHAR | KC_CTRL | KC_ALT)) && !(fs & KC_VIRTUALKEY)) {
        if (Mnemonic(hwndClient, SHORT1FROMMP(mp2))) return (MRESULT)TRUE;
        return WinDefWindowProc(hwndClient, msg, mp1, mp2);
    }
    if (fs & KC_VIRTUALKEY) return VirtualKey(hwndClient, SHORT2FROMMP(mp2));
    return WinDefWindowProc(hwndClient, msg, mp1, mp2);
}
