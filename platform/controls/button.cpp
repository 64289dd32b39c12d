// The button (WC_BUTTON): push buttons, check boxes, radio buttons.
#include <new>
#include <string>

#include "controls/stdctl.h"
#include "gpi/look.h"

namespace pm::controls {

namespace {

enum class Kind { Push, Check, Radio, User };

struct KindInfo {
    ULONG primary;
    Kind kind;
    bool automatic;  // changes its own check state on a click
    USHORT states;   // check states it cycles through
    ULONG dlgCode;
};

// The push button has to stay first, because Info falls back to entry 0. A states value of 0 marks
// a kind without a check state, for which BM_SETCHECK changes nothing.
const KindInfo kKinds[] = {
    {BS_PUSHBUTTON, Kind::Push, false, 0, DLGC_BUTTON | DLGC_PUSHBUTTON},
    {BS_CHECKBOX, Kind::Check, false, 2, DLGC_BUTTON | DLGC_CHECKBOX},
    {BS_AUTOCHECKBOX, Kind::Check, true, 2, DLGC_BUTTON | DLGC_CHECKBOX},
    {BS_RADIOBUTTON, Kind::Radio, false, 2, DLGC_BUTTON | DLGC_RADIOBUTTON},
    {BS_AUTORADIOBUTTON, Kind::Radio, true, 2, DLGC_BUTTON | DLGC_RADIOBUTTON},
    {BS_3STATE, Kind::Check, false, 3, DLGC_BUTTON | DLGC_CHECKBOX},
    {BS_AUTO3STATE, Kind::Check, true, 3, DLGC_BUTTON | DLGC_CHECKBOX},
    {BS_USERBUTTON, Kind::User, false, 0, DLGC_BUTTON},
};

// The message a push button sends for a click, by style.
struct CommandRule {
    ULONG style;
    ULONG msg;
};
// Click walks the whole table without stopping, so with both styles set the later entry,
// WM_SYSCOMMAND, wins.
const CommandRule kCommandRules[] = {{BS_HELP, WM_HELP}, {BS_SYSCOMMAND, WM_SYSCOMMAND}};

// The state of one button window. Button_Create allocates it and stores it in the window's pointer
// at offset 0; Button_Destroy frees it.
struct Button {
    HWND hwnd = NULLHANDLE;
    std::string text;
    USHORT check = 0;
    bool hilite = false;     // drawn pressed
    bool mouseDown = false;  // button 1 went down on it and the mouse is captured
    // The space bar went down here and has not come up; without it a key-up does not click.
    bool spaceDown = false;
    bool doubleClick = false;  // the press being tracked completes a double click
};

Button* Get(HWND hwnd) {
    return static_cast<Button*>(WinQueryWindowPtr(hwnd, 0));
}
// Tells whether b still belongs to hwnd after a call that may have run other windows' code and
// destroyed the button. It compares the pointer without reading through it, so callers must copy
// hwnd out of b beforehand.
bool Alive(Button* b, HWND hwnd) {
    return WinIsWindow(NULLHANDLE, hwnd) && Get(hwnd) == b;
}
ULONG Style(const Button* b) {
    return WindowStyle(b->hwnd);
}
bool Disabled(const Button* b) {
    return Style(b) & WS_DISABLED;
}
void Invalidate(const Button* b) {
    WinInvalidateRect(b->hwnd, nullptr, FALSE);
}

// The primary style is a number within the masked bits, hence the comparison for equality rather
// than a bit test. An unlisted style is treated as a push button.
const KindInfo& Info(ULONG style) {
    for (const KindInfo& k : kKinds) {
        if ((style & BS_PRIMARYSTYLES) == k.primary) return k;
    }
    return kKinds[0];
}
const KindInfo& Info(const Button* b) {
    return Info(Style(b));
}

ULONG DialogCode(HWND hwnd) {
    return LONGFROMMR(WinSendMsg(hwnd, WM_QUERYDLGCODE, 0, 0));
}

// The siblings of a group: from the nearest WS_GROUP at or before hwnd to the next WS_GROUP.
HWND GroupStart(HWND hwnd) {
    HWND w = hwnd;
    // Without a WS_GROUP on the way back, the first sibling starts the group.
    while (!(WindowStyle(w) & WS_GROUP)) {
        HWND prev = WinQueryWindow(w, QW_PREV);
        if (!prev) break;
        w = prev;
    }
    return w;
}

template <typename Fn>
void ForEachInGroup(HWND hwnd, Fn fn) {
    HWND start = GroupStart(hwnd);
    // The start window normally carries WS_GROUP itself, so it is exempt from the test that ends
    // the group. fn returns false to stop early.
    for (HWND w = start; w && (w == start || !(WindowStyle(w) & WS_GROUP)); w = WinQueryWindow(w, QW_NEXT)) {
        if (!fn(w)) break;
    }
}

// An unchanged state causes no repaint.
void SetCheck(Button* b, USHORT check) {
    if (b->check == check) return;
    b->check = check;
    Invalidate(b);
}

void UncheckOtherRadios(Button* b) {
    ForEachInGroup(b->hwnd, [b](HWND w) {
        // Siblings may be windows of other classes, so they are asked by message what they are and
        // whether they are checked; their Button is not touched directly. Only a checked one is
        // sent BM_SETCHECK.
        if (w != b->hwnd && (DialogCode(w) & DLGC_RADIOBUTTON) &&
            LONGFROMMR(WinSendMsg(w, BM_QUERYCHECK, 0, 0)) != 0) {
            WinSendMsg(w, BM_SETCHECK, MPFROMSHORT(0), 0);
        }
        return true;
    });
}

// A completed click: the state change of the automatic styles, then the owner is told.
void Click(Button* b, bool fMouse, bool doubleClick) {
    const KindInfo& info = Info(b);
    HWND hwnd = b->hwnd;
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    // Push buttons keep no check state and report by message instead of a notification. The send
    // is synchronous and the owner may destroy the button in it, so b is not used afterwards.
    if (info.kind == Kind::Push) {
        ULONG msg = WM_COMMAND;
        for (const CommandRule& r : kCommandRules) {
            if (Style(b) & r.style) msg = r.msg;
        }
        if (owner)
            WinSendMsg(owner, msg, MPFROMSHORT(ControlId(hwnd)), MPFROM2SHORT(CMDSRC_PUSHBUTTON, fMouse));
        return;
    }
    // Steps to the next state and wraps round: with three states 0, 1, 2 a click on 2 gives (2 +
    // 1) % 3 = 0.
    if (info.automatic && info.kind == Kind::Check)
        SetCheck(b, static_cast<USHORT>((b->check + 1) % info.states));
    // An automatic radio button only ever turns itself on; a click on a checked one leaves it
    // checked. Unchecking the others sends messages to foreign windows, so the button is tested
    // for being alive before the owner is told.
    if (info.automatic && info.kind == Kind::Radio) {
        SetCheck(b, 1);
        UncheckOtherRadios(b);
        if (!Alive(b, hwnd)) return;
    }
    // Styles that are not automatic arrive here with their check unchanged; the owner sets it with
    // BM_SETCHECK if it wants to.
    NotifyOwner(hwnd, doubleClick ? BN_DBLCLICKED : BN_CLICKED);
}

void SetHilite(Button* b, bool on) {
    if (b->hilite == on) return;
    b->hilite = on;
    Invalidate(b);
}

// Both the mouse position and the rectangle are relative to the window, so no mapping is needed.
bool PointInside(const Button* b, MPARAM mp1) {
    RECTL rcl;
    WinQueryWindowRect(b->hwnd, &rcl);
    POINTL ptl = {MouseX(mp1), MouseY(mp1)};
    return WinPtInRect(NULLHANDLE, &rcl, &ptl);
}

// Until the pointer is stored at the end, ButtonWndProc finds no Button and leaves other messages
// to the default procedure. Missing create data or text gives an empty label.
MRESULT Button_Create(HWND hwnd, MPARAM mp2) {
    auto* b = new (std::nothrow) Button;
    if (!b) return MRFROMLONG(TRUE);  // creation fails
    b->hwnd = hwnd;
    const auto* cs = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
    if (cs && cs->pszText) b->text = cs->pszText;
    WinSetWindowPtr(hwnd, 0, b);
    return MRFROMLONG(FALSE);
}

MRESULT Button_Destroy(Button* b) {
    // The capture is given up only if this window still holds it, so another window's capture is
    // not broken.
    if (b->mouseDown && WinQueryCapture(HWND_DESKTOP) == b->hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    // Cleared before the delete, so that later messages to the window find no Button instead of a
    // freed one.
    WinSetWindowPtr(b->hwnd, 0, nullptr);
    delete b;
    return 0;
}

MRESULT Button_Paint(Button* b) {
    RECTL update;
    HPS hps = WinBeginPaint(b->hwnd, NULLHANDLE, &update);
    if (!hps) return 0;
    RECTL rcl;
    WinQueryWindowRect(b->hwnd, &rcl);
    const KindInfo& info = Info(b);
    // The look is put together afresh from the flags, the focus and the window style at each
    // paint, so whoever changes one of these has to invalidate the window.
    unsigned state = look::kNormal;
    if (b->hilite) state |= look::kPressed;
    if (HasFocus(b->hwnd)) state |= look::kFocused;
    if (Disabled(b)) state |= look::kDisabled;
    if (b->check) state |= look::kChecked;
    if (info.kind == Kind::Push && (Style(b) & BS_DEFAULT)) state |= look::kDefault;
    const char* text = b->text.c_str();
    switch (info.kind) {
        case Kind::Push:
        case Kind::User:
            look::DrawPushButton(
                hps, rcl, text, state,
                PresColor(b->hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_BUTTONMIDDLE, false));
            break;
        case Kind::Check:
        case Kind::Radio: {
            LONG back = PresColor(b->hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX,
                                  SYSCLR_DIALOGBACKGROUND, true);
            if (info.kind == Kind::Check) {
                look::DrawCheckBox(hps, rcl, text, state, back);
            } else {
                look::DrawRadioButton(hps, rcl, text, state, back);
            }
            break;
        }
    }
    WinEndPaint(hps);
    // Sent after the standard drawing is finished and the paint has ended, so the owner draws over
    // it. It is the last use of b, as the owner may destroy the button.
    if (info.kind == Kind::User) NotifyOwner(b->hwnd, BN_PAINT);
    return 0;
}

// Starts tracking a press; the click itself waits for Button_ButtonUp. A disabled button swallows
// the message without taking the focus.
MRESULT Button_ButtonDown(Button* b, bool doubleClick) {
    HWND hwnd = b->hwnd;
    if (Disabled(b)) return MRFROMLONG(TRUE);
    // Moving the focus runs the code of the window that loses it, which may destroy this one. That
    // is why it comes before any state is set and is followed by the test.
    if (!(Style(b) & BS_NOPOINTERFOCUS) && !HasFocus(hwnd)) {
        WinSetFocus(HWND_DESKTOP, hwnd);
        if (!Alive(b, hwnd)) return MRFROMLONG(TRUE);
    }
    b->mouseDown = true;
    b->doubleClick = doubleClick;
    WinSetCapture(HWND_DESKTOP, hwnd);
    SetHilite(b, true);
    return MRFROMLONG(TRUE);
}

MRESULT Button_MouseMove(Button* b, MPARAM mp1) {
    // Dragging off the button lifts it and dragging back presses it again; mouseDown stays set all
    // the while, so the release decides.
    if (b->mouseDown) SetHilite(b, PointInside(b, mp1));
    return WinDefWindowProc(b->hwnd, WM_MOUSEMOVE, mp1, 0);
}

MRESULT Button_ButtonUp(Button* b, MPARAM mp1) {
    // A release whose press did not begin on this button is swallowed without a click.
    if (!b->mouseDown) return MRFROMLONG(TRUE);
    // The tracking state and the capture are settled before Click, because the owner may open a
    // dialog or destroy the button in it. Nothing reads b after that.
    b->mouseDown = false;
    if (WinQueryCapture(HWND_DESKTOP) == b->hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    SetHilite(b, false);
    // Released outside the button: no click.
    if (PointInside(b, mp1)) Click(b, true, b->doubleClick);
    return MRFROMLONG(TRUE);
}

bool IsSpace(USHORT fs, MPARAM mp2) {
    if (fs & (KC_CTRL | KC_ALT)) return false;
    // When the message carries a virtual key, that alone decides; the character is looked at only
    // without one.
    if (fs & KC_VIRTUALKEY) return CHARMSG_VKEY(mp2) == VK_SPACE;
    return (fs & KC_CHAR) && CHARMSG_CHR(mp2) == ' ';
}

// The space bar presses the focused button on its way down and clicks it on its way up.
MRESULT Button_Char(Button* b, MPARAM mp1, MPARAM mp2) {
    USHORT fs = CHARMSG_FS(mp1);
    // Keys the button has no use for go to the owner, which also gets the space bar while the
    // button is disabled.
    if (Disabled(b) || !IsSpace(fs, mp2)) return PassCharToOwner(b->hwnd, mp1, mp2);
    if (!(fs & KC_KEYUP)) {
        // While the mouse holds the button down, the space bar is ignored, so one press cannot
        // lead to two clicks. Auto-repeat merely sets the same flags again.
        if (!b->mouseDown) {
            b->spaceDown = true;
            SetHilite(b, true);
        }
    } else if (b->spaceDown) {
        // Cleared before Click for the same reason as in Button_ButtonUp: b may be gone when it
        // returns.
        b->spaceDown = false;
        SetHilite(b, false);
        Click(b, false, false);
    }
    return MRFROMLONG(TRUE);
}

MRESULT Button_SetFocus(Button* b, MPARAM mp2) {
    // A zero here means the focus is leaving. A pending space press is dropped, so its key-up no
    // longer clicks, but a mouse press keeps its pressed look because the capture still tracks it.
    if (!SHORT1FROMMP(mp2)) {
        b->spaceDown = false;
        if (!b->mouseDown) SetHilite(b, false);
    }
    Invalidate(b);
    return 0;
}

// Counts radio buttons only, from 0 at the start of the group. A group of a check box, an
// unchecked radio button and a checked one gives 1; with none checked the answer is -1.
MRESULT Button_QueryCheckIndex(Button* b) {
    LONG index = 0, found = -1;
    ForEachInGroup(b->hwnd, [&](HWND w) {
        if (!(DialogCode(w) & DLGC_RADIOBUTTON)) return true;
        if (LONGFROMMR(WinSendMsg(w, BM_QUERYCHECK, 0, 0))) {
            found = index;
            return false;
        }
        ++index;
        return true;
    });
    return MRFROMSHORT(found);
}

MRESULT Button_Message(Button* b, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const KindInfo& info = Info(b);
    switch (msg) {
        // A click by program counts as one without the mouse, and does nothing on a disabled
        // button.
        case BM_CLICK:
            if (!Disabled(b)) Click(b, false, false);
            return MRFROMLONG(TRUE);
        case BM_QUERYCHECK:
            return MRFROMSHORT(b->check);
        case BM_SETCHECK: {
            USHORT was = b->check;
            // The value is brought into range: 2 becomes 0 on a two-state button and stays 2 on a
            // three-state one. Testing states first also avoids a division by zero. The owner is
            // not notified, so it can call this from its own BN_CLICKED handling.
            if (info.states) SetCheck(b, static_cast<USHORT>(SHORT1FROMMP(mp1) % info.states));
            return MRFROMSHORT(was);
        }
        case BM_QUERYHILITE:
            return MRFROMLONG(b->hilite);
        case BM_SETHILITE: {
            bool was = b->hilite;
            SetHilite(b, SHORT1FROMMP(mp1));
            return MRFROMLONG(was);
        }
        case BM_SETDEFAULT:
            if (info.kind != Kind::Push) return MRFROMLONG(FALSE);
            // The default mark lives in the window style, not in Button, so painting and
            // WM_QUERYDLGCODE read the same bit.
            WinSetWindowBits(b->hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? BS_DEFAULT : 0, BS_DEFAULT);
            Invalidate(b);
            return MRFROMLONG(TRUE);
        case BM_QUERYCHECKINDEX:
            return info.kind == Kind::Radio ? Button_QueryCheckIndex(b) : MRFROMSHORT(-1);
        case WM_QUERYDLGCODE:
            // The fixed code comes from the table; the default flag is added at each query because
            // BM_SETDEFAULT can change it.
            return MRFROMLONG(info.dlgCode |
                              ((info.kind == Kind::Push && (Style(b) & BS_DEFAULT)) ? DLGC_DEFAULT : 0));
        case WM_MATCHMNEMONIC:
            return MRFROMLONG(MatchesMnemonic(b->text, SHORT1FROMMP(mp1)));
        case WM_SETWINDOWPARAMS:
            if (!SetTextParam(static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1)), &b->text)) return MRFROMLONG(FALSE);
            Invalidate(b);
            return MRFROMLONG(TRUE);
        case WM_QUERYWINDOWPARAMS:
            QueryTextParams(static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1)), b->text);
            return MRFROMLONG(TRUE);
        case WM_ENABLE:
        case WM_SIZE:
        case WM_PRESPARAMCHANGED:
            // Disabling drops a pending space press. The highlight is cleared directly, since the
            // Invalidate below repaints anyway.
            if (msg == WM_ENABLE && !SHORT1FROMMP(mp1)) {
                b->spaceDown = false;
                b->hilite = false;
            }
            Invalidate(b);
            return 0;
        default:
            return WinDefWindowProc(b->hwnd, msg, mp1, mp2);
    }
}

}  // namespace

MRESULT EXPENTRY ButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Button* b = Get(hwnd);
    // There is no Button before WM_CREATE has succeeded or after WM_DESTROY, so the handlers below
    // can rely on b not being null.
    if (!b) {
        if (msg == WM_CREATE) return Button_Create(hwnd, mp2);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    switch (msg) {
        case WM_DESTROY:
            return Button_Destroy(b);
        case WM_PAINT:
            return Button_Paint(b);
        case WM_BUTTON1DOWN:
            return Button_ButtonDown(b, false);
        // The second press of a double click is tracked like any other, so its release clicks
        // again: check boxes and radio buttons report BN_DBLCLICKED, push buttons send their
        // command a second time.
        case WM_BUTTON1DBLCLK:
            return Button_ButtonDown(b, true);
        case WM_BUTTON1UP:
            return Button_ButtonUp(b, mp1);
        case WM_MOUSEMOVE:
            return Button_MouseMove(b, mp1);
        case WM_CHAR:
            return Button_Char(b, mp1, mp2);
        case WM_SETFOCUS:
            return Button_SetFocus(b, mp2);
        default:
            return Button_Message(b, msg, mp1, mp2);
    }
}

}  // namespace pm::controls
