// WinMessageBox: a top-level frame with a title bar and system menu, an icon,
// the text and a row of push buttons, run modally on the caller's thread.
//
// Keys: Enter presses the button with the focus (the default emphasis
// follows the focus), Esc the box's Cancel button, or OK on a box whose only
// button is OK (or Enter on an Enter box); on Yes/No and Abort/Retry/Ignore
// boxes Esc does nothing, so that no answer is given by accident. Tab, the
// arrow keys and Backtab move between the buttons; a button's mnemonic
// letter (with or without Alt) presses it; F1 or the Help button sends
// WM_HELP to the owner. The frame's Close counts as Esc.
//
// While the box is up its owner's frame is disabled, as PM does, and it is
// enabled and activated again afterwards. A WM_QUIT taken by the box's loop
// ends the box as Esc would (MBID_CANCEL where Esc does nothing) and is
// posted again for the loop outside.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "controls/frame_internal.h"
#include "gpi/gpi_internal.h"
#include "gpi/look.h"
#include "os2.h"
#include "shell/codepage.h"
#include "win/wm_internal.h"

namespace pm::dialogs {

namespace {

constexpr char kClientClass[] = "PM_MessageBoxClient";
constexpr LONG kMargin = 14;  // around the content of the client
constexpr LONG kIconSize = 32;
constexpr LONG kIconGap = 14;  // between the icon and the text
constexpr LONG kButtonGap = 8;
constexpr LONG kButtonPadX = 14;
constexpr LONG kMinButtonCx = 72;
constexpr LONG kTextButtonGap = 16;

struct ButtonDef {
    USHORT id;
    const char* text;
};

// The button sets of MB_OK (0) to MB_ENTERCANCEL (8).
const std::vector<ButtonDef> kButtonSets[] = {
    {{MBID_OK, "OK"}},
    {{MBID_OK, "OK"}, {MBID_CANCEL, "Cancel"}},
    {{MBID_RETRY, "~Retry"}, {MBID_CANCEL, "Cancel"}},
    {{MBID_ABORT, "~Abort"}, {MBID_RETRY, "~Retry"}, {MBID_IGNORE, "~Ignore"}},
    {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}},
    {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}, {MBID_CANCEL, "Cancel"}},
    {{MBID_CANCEL, "Cancel"}},
    {{MBID_ENTER, "Enter"}},
    {{MBID_ENTER, "Enter"}, {MBID_CANCEL, "Cancel"}},
};
constexpr ULONG kButtonSetCount = sizeof kButtonSets / sizeof kButtonSets[0];

struct Box {
    ULONG style = 0;
    ULONG idWindow = 0;
    HWND owner = NULLHANDLE;  // the owner given (help goes there)
    look::BoxIcon icon = look::BoxIcon::None;
    std::vector<std::string> lines;
    std::vector<ButtonDef> buttons;  // in their order, Help last
    std::vector<HWND> buttonWindows;
    USHORT escId = 0;  // what Esc answers; 0: nothing
    LONG lineHeight = 0, ascent = 0;
    LONG textCx = 0, textCy = 0;
    LONG buttonCx = 0, buttonCy = 0;
    LONG clientCx = 0, clientCy = 0;
    HWND frame = NULLHANDLE;
    HWND client = NULLHANDLE;
    bool done = false;
    ULONG result = MBID_ERROR;
};

Box* BoxOf(HWND client) {
    return static_cast<Box*>(WinQueryWindowPtr(client, 0));
}

// ---- Layout ----

LONG Width(HPS hps, const std::string& s) {
    return s.empty() ? 0 : gpi::TextWidth(hps, s.data(), static_cast<LONG>(s.size()));
}

std::string WithoutMnemonic(const char* text) {
    std::string s;
    for (const char* p = text; *p; ++p) {
        if (*p != '~') s.push_back(*p);
    }
    return s;
}

void Measure(Box* box, const std::string& text, const std::string& caption) {
    int screenCx = 1024, screenCy = 768;
    driver::Current().ScreenSize(&screenCx, &screenCy);
    HPS hps = gpi::CreateMeasuringPS();
    LONG ascent = 12, descent = 3;
    gpi::FontExtents(hps, &ascent, &descent);
    box->ascent = ascent;
    box->lineHeight = std::max<LONG>(ascent + descent, 1);
    // About sixty average characters a line, never wider than the screen allows.
    LONG avg = std::max<LONG>(1, Width(hps, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ") / 52);
    LONG maxText = std::min<LONG>(avg * 60, screenCx * 3 / 4);
    box->lines = gpi::WrapLines(hps, text, maxText);
    box->textCx = 0;
    for (const std::string& l : box->lines) box->textCx = std::max(box->textCx, Width(hps, l));
    box->textCy = static_cast<LONG>(box->lines.size()) * box->lineHeight;

    box->buttonCx = kMinButtonCx;
    for (const ButtonDef& b : box->buttons) {
        box->buttonCx = std::max(box->buttonCx, Width(hps, WithoutMnemonic(b.text)) + 2 * kButtonPadX);
    }
    box->buttonCy = ascent + descent + 12;
    LONG rowCx = static_cast<LONG>(box->buttons.size()) * (box->buttonCx + kButtonGap) - kButtonGap;
    LONG contentCx = box->textCx + (box->icon != look::BoxIcon::None ? kIconSize + kIconGap : 0);
    LONG captionCx = Width(hps, caption) + look::TitleBarHeight() * 2 + 24;
    box->clientCx = std::max({contentCx, rowCx, captionCx}) + 2 * kMargin;
    LONG contentCy = std::max(box->textCy, box->icon != look::BoxIcon::None ? kIconSize : 0);
    box->clientCy = kMargin + contentCy + kTextButtonGap + box->buttonCy + kMargin;
    gpi::DestroyPS(hps);
}

// Where the box goes: centred over its owner when the owner is on the
// screen, else on the screen; always wholly on the screen.
void Place(Box* box, HWND ownerTop, LONG cx, LONG cy, LONG* x, LONG* y) {
    int screenCx = 1024, screenCy = 768;
    driver::Current().ScreenSize(&screenCx, &screenCy);
    SWP swp = {};
    if (ownerTop && WinIsWindowVisible(ownerTop) && WinQueryWindowPos(ownerTop, &swp) &&
        !(swp.fl & SWP_MINIMIZE) && swp.cx > 0 && swp.cy > 0) {
        *x = swp.x + (swp.cx - cx) / 2;
        *y = swp.y + (swp.cy - cy) / 2;
    } else {
        *x = (screenCx - cx) / 2;
        *y = (screenCy - cy) / 2;
    }
    *x = std::clamp<LONG>(*x, 0, std::max<LONG>(0, screenCx - cx));
    *y = std::clamp<LONG>(*y, 0, std::max<LONG>(0, screenCy - cy));
    (void)box;
}

// ---- The client ----

void MsgBox_Paint(HWND hwnd, Box* box) {
    RECTL update;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    RECTL rc;
    WinQueryWindowRect(hwnd, &rc);
    WinFillRect(hps, &rc, SYSCLR_DIALOGBACKGROUND);
    if (box->icon != look::BoxIcon::None) {
        LONG top = rc.yTop - kMargin;
        RECTL ri = {kMargin, top - kIconSize, kMargin + kIconSize, top};
        look::DrawBoxIcon(hps, ri, box->icon);
    }
    WinEndPaint(hps);
}

void Finish(Box* box, USHORT id) {
    if (box->done) return;
    box->done = true;
    box->result = id;
}

void SendHelp(Box* box) {
    if (box->owner && box->owner != HWND_DESKTOP && WinIsWindow(NULLHANDLE, box->owner)) {
        WinSendMsg(box->owner, WM_HELP, MPFROMSHORT(static_cast<USHORT>(box->idWindow)),
                   MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    }
}

// A button pressed, by mouse or key.
void Press(Box* box, USHORT id) {
    if (id == MBID_HELP) {
        SendHelp(box);
        return;
    }
    Finish(box, id);
}

MRESULT EXPENTRY MsgBoxClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Box* box = BoxOf(hwnd);
    if (!box) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case WM_PAINT:
            MsgBox_Paint(hwnd, box);
            return 0;
        case WM_COMMAND:
            Press(box, SHORT1FROMMP(mp1));
            return 0;
        case WM_HELP:
            SendHelp(box);
            return 0;
        case WM_CLOSE:
            if (box->escId) Finish(box, box->escId);
            return 0;
        case WM_ERASEBACKGROUND:
            return MRFROMLONG(TRUE);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// A message box that is not moveable keeps its place: the frame refuses to
// be dragged by its title bar.
PFNWP framePrevProc = nullptr;
MRESULT EXPENTRY FixedFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_TRACKFRAME && (SHORT1FROMMP(mp1) & TF_MOVE) == TF_MOVE) return MRFROMLONG(FALSE);
    return framePrevProc ? framePrevProc(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// ---- Keys ----

bool InBox(const Box* box, HWND hwnd) {
    for (HWND w = hwnd; w && w != HWND_DESKTOP; w = WinQueryWindow(w, QW_PARENT)) {
        if (w == box->frame) return true;
    }
    return false;
}

int FocusedButton(const Box* box) {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    for (std::size_t i = 0; i < box->buttonWindows.size(); ++i) {
        if (box->buttonWindows[i] == focus) return static_cast<int>(i);
    }
    return -1;
}

// The default emphasis follows the focus among the push buttons.
void FocusButton(Box* box, int index) {
    int n = static_cast<int>(box->buttonWindows.size());
    if (n == 0) return;
    index = ((index % n) + n) % n;
    for (int i = 0; i < n; ++i) {
        WinSendMsg(box->buttonWindows[i], BM_SETDEFAULT, MPFROMSHORT(i == index), MPVOID);
    }
    WinSetFocus(HWND_DESKTOP, box->buttonWindows[index]);
}

bool MnemonicIs(const char* text, unsigned ch) {
    const char* tilde = std::strchr(text, '~');
    if (!tilde || !tilde[1] || ch > 0xFF) return false;
    return std::tolower(static_cast<unsigned char>(tilde[1])) == std::tolower(static_cast<int>(ch));
}

// Handles a key meant for the box; true when it was used (or swallowed).
bool MsgBox_Key(Box* box, const QMSG& qmsg) {
    USHORT fs = CHARMSG_FS(qmsg.mp1);
    USHORT ch = CHARMSG_CHR(qmsg.mp2);
    USHORT vk = CHARMSG_VKEY(qmsg.mp2);
    bool virtualKey = fs & KC_VIRTUALKEY;
    if (fs & KC_KEYUP) {
        // The releases of the keys the box acts on on their press.
        return virtualKey && (vk == VK_ENTER || vk == VK_NEWLINE || vk == VK_ESC || vk == VK_SPACE);
    }
    int focused = FocusedButton(box);
    if (virtualKey) {
        switch (vk) {
            case VK_ENTER:
            case VK_NEWLINE:
            case VK_SPACE: {
                int i = focused;
                if (i < 0 && vk != VK_SPACE) {
                    for (std::size_t k = 0; k < box->buttonWindows.size(); ++k) {
                        if (WinQueryWindowULong(box->buttonWindows[k], QWL_STYLE) & BS_DEFAULT)
                            i = static_cast<int>(k);
                    }
                }
                if (i >= 0) Press(box, box->buttons[i].id);
                return true;
            }
            case VK_ESC:
                if (box->escId) Finish(box, box->escId);
                return true;
            case VK_TAB:
            case VK_RIGHT:
            case VK_DOWN:
                FocusButton(box, focused + 1);
                return true;
            case VK_BACKTAB:
            case VK_LEFT:
            case VK_UP:
                FocusButton(box, focused < 0 ? -1 : focused - 1);
                return true;
            case VK_F1:
                // The help manager shows the box's own panel; without one,
                // only a box with a Help button asks its owner.
                if (!pm::controls::RouteHelpKey(box->frame, static_cast<USHORT>(box->idWindow), HLPM_WINDOW,
                                                nullptr) &&
                    (box->style & MB_HELP))
                    SendHelp(box);
                return true;
            default:
                break;
        }
    }
    if ((fs & KC_CHAR) && !(fs & KC_CTRL) && ch) {
        for (std::size_t i = 0; i < box->buttons.size(); ++i) {
            if (MnemonicIs(box->buttons[i].text, ch)) {
                FocusButton(box, static_cast<int>(i));
                Press(box, box->buttons[i].id);
                return true;
            }
        }
    }
    return false;
}

// ---- Building and running ----

bool BuildButtons(Box* box, HAB hab) {
    (void)hab;
    ULONG set = box->style & 0x000F;
    box->buttons = kButtonSets[set];
    if (box->style & MB_HELP) box->buttons.push_back({MBID_HELP, "Help"});
    switch (set) {
        case MB_OK:
            box->escId = MBID_OK;
            break;
        case MB_ENTER:
            box->escId = MBID_ENTER;
            break;
        case MB_OKCANCEL:
        case MB_RETRYCANCEL:
        case MB_YESNOCANCEL:
        case MB_CANCEL:
        case MB_ENTERCANCEL:
            box->escId = MBID_CANCEL;
            break;
        default:
            box->escId = 0;
            break;
    }
    return true;
}

// The text is a word-breaking static, so that it reads like any other
// control's text; it stands level with the middle of a taller icon.
void CreateText(Box* box, const std::string& text) {
    LONG x = kMargin + (box->icon != look::BoxIcon::None ? kIconSize + kIconGap : 0);
    LONG top = box->clientCy - kMargin;
    if (box->icon != look::BoxIcon::None && box->textCy < kIconSize) top -= (kIconSize - box->textCy) / 2;
    // A pixel of slack keeps the static's own wrapping the same as measured.
    WinCreateWindow(box->client, WC_STATIC, text.c_str(),
                    WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK, x, top - box->textCy,
                    box->textCx + 1, box->textCy, box->client, HWND_BOTTOM, 0xFFFF, nullptr, nullptr);
}

void CreateButtons(Box* box) {
    ULONG defIndex = (box->style & 0x0F00) >> 8;  // MB_DEFBUTTON1-3
    std::size_t realButtons = box->buttons.size() - ((box->style & MB_HELP) ? 1 : 0);
    if (defIndex >= realButtons) defIndex = 0;
    LONG rowCx = static_cast<LONG>(box->buttons.size()) * (box->buttonCx + kButtonGap) - kButtonGap;
    LONG x = (box->clientCx - rowCx) / 2;
    for (std::size_t i = 0; i < box->buttons.size(); ++i) {
        const ButtonDef& b = box->buttons[i];
        ULONG style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        if (i == 0) style |= WS_GROUP;
        if (i == defIndex) style |= BS_DEFAULT;
        if (b.id == MBID_HELP)
            style |= BS_HELP | BS_NOPOINTERFOCUS;  // a click on Help leaves the focus where it was
        HWND w = WinCreateWindow(box->client, WC_BUTTON, b.text, style, x, kMargin, box->buttonCx,
                                 box->buttonCy, box->client, HWND_TOP, b.id, nullptr, nullptr);
        box->buttonWindows.push_back(w);
        x += box->buttonCx + kButtonGap;
    }
    box->buttonWindows.erase(std::remove(box->buttonWindows.begin(), box->buttonWindows.end(), NULLHANDLE),
                             box->buttonWindows.end());
}

HWND CreateBoxWindow(Box* box, HAB hab, PCSZ caption) {
    WinRegisterClass(hab, kClientClass, MsgBoxClientProc, CS_SAVEBITS, 8);
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    ULONG frameStyle = FS_DLGBORDER | FS_NOBYTEALIGN;
    if (box->style & MB_SYSTEMMODAL) frameStyle |= FS_SYSMODAL;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, frameStyle, &flags, kClientClass, caption, 0, NULLHANDLE, 0,
                                    &client);
    if (!frame || !client) {
        if (frame) WinDestroyWindow(frame);
        return NULLHANDLE;
    }
    box->frame = frame;
    box->client = client;
    WinSetWindowPtr(client, 0, box);
    WinSetWindowUShort(frame, QWS_ID, static_cast<USHORT>(box->idWindow));
    if (box->owner && box->owner != HWND_DESKTOP) WinSetOwner(frame, box->owner);
    if (!(box->style & MB_MOVEABLE)) {
        win::SetProp(frame, win::Prop::Fixed, 1);
        PFNWP prev = WinSubclassWindow(frame, FixedFrameProc);
        if (prev && prev != FixedFrameProc) framePrevProc = prev;
    }
    return frame;
}

// The box's modal loop; returns with box->done set, or false after a WM_QUIT
// (qmsg then holds it).
bool RunBox(Box* box, HAB hab, QMSG* qmsg) {
    while (!box->done) {
        if (!WinGetMsg(hab, qmsg, NULLHANDLE, 0, 0)) return false;
        if (WinCallMsgFilter(hab, qmsg, MSGF_MESSAGEBOX)) continue;
        if (qmsg->msg == WM_CHAR && InBox(box, qmsg->hwnd) && MsgBox_Key(box, *qmsg)) continue;
        WinDispatchMsg(hab, qmsg);
        if (!WinIsWindow(hab, box->frame)) {
            Finish(box, MBID_ERROR);  // destroyed from outside
            box->frame = box->client = NULLHANDLE;
        }
    }
    return true;
}

bool ValidWindowArg(HWND hwnd) {
    return hwnd == NULLHANDLE || hwnd == HWND_DESKTOP || WinIsWindow(NULLHANDLE, hwnd);
}

}  // namespace

}  // namespace pm::dialogs

using namespace pm;
using namespace pm::dialogs;

ULONG APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                             ULONG flStyle) {
    HAB hab = win::CurrentHab();
    HMQ hmq = win::CurrentHmq();
    if (!hab || !hmq) {
        win::SetLastError(PMERR_NO_MSG_QUEUE);
        return MBID_ERROR;
    }
    if (!ValidWindowArg(hwndParent) || !ValidWindowArg(hwndOwner)) {
        win::SetLastError(PMERR_INVALID_HWND);
        return MBID_ERROR;
    }
    if ((flStyle & 0x000F) >= kButtonSetCount) {
        win::SetLastError(PMERR_INVALID_FLAG);
        return MBID_ERROR;
    }

    Box box;
    box.style = flStyle;
    box.idWindow = idWindow;
    box.owner = hwndOwner;
    switch (flStyle & 0x00F0) {
        case MB_ICONQUESTION:
            box.icon = look::BoxIcon::Question;
            break;
        case MB_ICONEXCLAMATION:
            box.icon = look::BoxIcon::Warning;
            break;
        case MB_ICONASTERISK:
            box.icon = look::BoxIcon::Information;
            break;
        case MB_ICONHAND:
            box.icon = look::BoxIcon::Error;
            break;
        default:
            box.icon = look::BoxIcon::None;
            break;
    }
    // PM's title when none is given.
    std::string caption = pszCaption ? pszCaption : "Error";
    BuildButtons(&box, hab);
    Measure(&box, pszText ? pszText : "", caption);

    HWND frame = CreateBoxWindow(&box, hab, caption.c_str());
    if (!frame) {
        win::SetLastError(PMERR_NOT_IN_A_PM_SESSION);
        return MBID_ERROR;
    }
    CreateText(&box, pszText ? pszText : "");
    CreateButtons(&box);

    RECTL rcl = {0, 0, box.clientCx, box.clientCy};
    WinCalcFrameRect(frame, &rcl, FALSE);
    LONG cx = rcl.xRight - rcl.xLeft, cy = rcl.yTop - rcl.yBottom;
    if (cx < box.clientCx || cy < box.clientCy) {  // no frame geometry known: borders and a title of our own
        int border = look::FrameBorderWidth(false);
        cx = box.clientCx + 2 * border;
        cy = box.clientCy + 2 * border + look::TitleBarHeight();
    }

    HWND ownerTop = (hwndOwner && hwndOwner != HWND_DESKTOP) ? win::TopLevelOf(hwndOwner) : NULLHANDLE;
    LONG x, y;
    Place(&box, ownerTop, cx, cy, &x, &y);

    // Input stays away from the owner while the box is up.
    bool ownerDisabled = false;
    if (ownerTop && ownerTop != frame && !(flStyle & MB_NONMODAL) && WinIsWindowEnabled(ownerTop)) {
        WinEnableWindow(ownerTop, FALSE);
        ownerDisabled = true;
    }
    HWND prevSysModal = WinQuerySysModalWindow(HWND_DESKTOP);
    WinSetWindowPos(frame, HWND_TOP, x, y, cx, cy,
                    SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
    if (flStyle & MB_SYSTEMMODAL) WinSetSysModalWindow(HWND_DESKTOP, frame);
    if (!box.buttonWindows.empty()) {
        ULONG defIndex = (flStyle & 0x0F00) >> 8;
        std::size_t real = box.buttonWindows.size() - ((flStyle & MB_HELP) ? 1 : 0);
        FocusButton(&box, defIndex < real ? static_cast<int>(defIndex) : 0);
    }

    QMSG qmsg = {};
    bool quit = !RunBox(&box, hab, &qmsg);
    if (quit) box.result = box.escId ? box.escId : MBID_CANCEL;

    if (flStyle & MB_SYSTEMMODAL) {
        WinSetSysModalWindow(HWND_DESKTOP,
                             prevSysModal && WinIsWindow(hab, prevSysModal) ? prevSysModal : NULLHANDLE);
    }
    if (ownerDisabled && WinIsWindow(hab, ownerTop)) WinEnableWindow(ownerTop, TRUE);
    if (box.frame && WinIsWindow(hab, box.frame)) {
        WinSetWindowPtr(box.client, 0, nullptr);
        WinDestroyWindow(box.frame);
    }
    if (ownerTop && WinIsWindow(hab, ownerTop)) WinSetActiveWindow(HWND_DESKTOP, ownerTop);
    if (quit) {
        // The quit was meant for the loop outside: it gets it again.
        if (qmsg.hwnd && WinIsWindow(hab, qmsg.hwnd)) {
            WinPostMsg(qmsg.hwnd, WM_QUIT, qmsg.mp1, qmsg.mp2);
        } else {
            WinPostQueueMsg(hmq, WM_QUIT, qmsg.mp1, qmsg.mp2);
        }
    }
    return box.result;
}
