// WC_TITLEBAR: the frame's title. It shows the frame's text centred, active or
// inactive (TBM_SETHILITE), moves the frame when dragged and maximizes or
// restores it on a double click.
#include <new>
#include <vector>

#include "controls/frame_internal.h"
#include "gpi/look.h"

namespace pm::controls {

namespace {

// Draws the frame's title and turns mouse actions on it into requests to the frame, which does the
// moving, maximizing and restoring itself. The one piece of state is the hilite flag in window
// word 0, set by TBM_SETHILITE and read by the paint and TBM_QUERYHILITE. The text is not kept
// here: the paint asks the window for it each time.
struct TitleData {
    bool hilite = false;
};

TitleData* Data(HWND hwnd) {
    return static_cast<TitleData*>(WinQueryWindowPtr(hwnd, 0));
}

MRESULT TitleBar_Paint(HWND hwnd) {
    RECTL rcl;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
    RECTL rc;
    WinQueryWindowRect(hwnd, &rc);
    LONG len = WinQueryWindowTextLength(hwnd);
    // One byte more than the length, for the terminating zero; an empty title still gives a valid
    // string.
    std::vector<char> text(static_cast<size_t>(len) + 1, '\0');
    WinQueryWindowText(hwnd, len + 1, text.data());
    unsigned state = Data(hwnd)->hilite ? static_cast<unsigned>(pm::look::kActive) : 0u;
    pm::look::DrawTitleBar(hps, rc, text.data(), state);
    WinEndPaint(hps);
    return 0;
}

MRESULT TitleBar_SetHilite(HWND hwnd, MPARAM mp1) {
    bool on = SHORT1FROMMP(mp1) != 0;
    TitleData* d = Data(hwnd);
    // Repaints only on a real change, so repeating the same state causes no flicker.
    if (d->hilite != on) {
        d->hilite = on;
        WinInvalidateRect(hwnd, nullptr, FALSE);
    }
    return MRFROMLONG(TRUE);
}

MRESULT TitleBar_ButtonDown(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    if (!ActivateForPress(hwnd)) return MRFROMLONG(TRUE);
    HWND frame = FrameOf(hwnd);
    // A maximized or minimized frame is not dragged; the press is still reported as used.
    if (WinQueryWindowULong(frame, QWL_STYLE) & (WS_MAXIMIZED | WS_MINIMIZED)) return MRFROMLONG(TRUE);
    // The frame tracks the pointer from here on (it takes the capture); it
    // gets the press in screen coordinates.
    POINTL pt = {static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
    // With the bar's lower left corner at (100, 400) on the screen, a press at (30, 5) becomes
    // (130, 405).
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &pt, 1);
    WinSendMsg(frame, WM_TRACKFRAME, MPFROMSHORT(TF_MOVE), MPFROM2SHORT(pt.x, pt.y));
    (void)mp2;
    return MRFROMLONG(TRUE);
}

MRESULT TitleBar_DoubleClick(HWND hwnd) {
    HWND frame = FrameOf(hwnd);
    HWND minmax = WinWindowFromID(frame, FID_MINMAX);
    // The double click does only what the maximize button could, so a frame without that button
    // ignores it.
    if (!minmax || !(WinQueryWindowULong(minmax, QWL_STYLE) & kMinMaxHasMax)) return MRFROMLONG(TRUE);
    bool maximized = WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED;
    WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(maximized ? SC_RESTORE : SC_MAXIMIZE),
               MPFROM2SHORT(CMDSRC_OTHER, TRUE));
    return MRFROMLONG(TRUE);
}

MRESULT TitleBar_SetWindowParams(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    // The default procedure must store the new text before the repaint, which reads it back from
    // the window.
    MRESULT r = WinDefWindowProc(hwnd, WM_SETWINDOWPARAMS, mp1, mp2);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return r;
}

MRESULT TitleBar_Create(HWND hwnd) {
    auto* d = new (std::nothrow) TitleData;
    if (!d) return MRFROMLONG(TRUE);
    WinSetWindowPtr(hwnd, 0, d);
    return 0;
}

MRESULT TitleBar_Destroy(HWND hwnd) {
    delete Data(hwnd);
    WinSetWindowPtr(hwnd, 0, nullptr);
    return 0;
}

}  // namespace

MRESULT EXPENTRY TitleBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) return TitleBar_Create(hwnd);
    // Covers messages before WM_CREATE has stored the data and after WM_DESTROY has cleared it;
    // the handlers below use the data without a null test.
    if (!Data(hwnd)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case WM_DESTROY:
            return TitleBar_Destroy(hwnd);
        case WM_PAINT:
            return TitleBar_Paint(hwnd);
        case TBM_SETHILITE:
            return TitleBar_SetHilite(hwnd, mp1);
        case TBM_QUERYHILITE:
            return MRFROMLONG(Data(hwnd)->hilite ? TRUE : FALSE);
        case WM_BUTTON1DOWN:
            return TitleBar_ButtonDown(hwnd, mp1, mp2);
        case WM_BUTTON1DBLCLK:
            return TitleBar_DoubleClick(hwnd);
        case WM_SETWINDOWPARAMS:
            return TitleBar_SetWindowParams(hwnd, mp1, mp2);
        case WM_SIZE:
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm::controls
