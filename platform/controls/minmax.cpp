// WC_MINMAX: the frame's minimize and maximize buttons in one window. The
// maximize button turns into a restore button while the frame is maximized,
// the minimize button into one while it is minimized. A click sends
// WM_SYSCOMMAND to the frame.
#include <new>

#include "controls/frame_internal.h"
#include "gpi/look.h"

namespace pm::controls {

namespace {

// Shows one or two equally wide buttons and follows a press from button down, through capture and
// pointer moves, to the release that sends the command. Which buttons exist is not stored:
// painting, hit testing and release each derive it from the window's style and the frame's current
// state. Only the press is kept, in a block allocated at WM_CREATE and freed at WM_DESTROY;
// without that block, messages other than WM_CREATE get default handling.
struct MinMaxData {
    int pressed = -1;  // index of the button held down, -1 for none
    // Has meaning only while pressed is not -1; the button looks pressed when both agree.
    bool pointerIn = false;
};

MinMaxData* Data(HWND hwnd) {
    return static_cast<MinMaxData*>(WinQueryWindowPtr(hwnd, 0));
}

struct Button {
    pm::look::Glyph glyph;
    USHORT command;
};

// The buttons shown, left to right; returns how many.
int Buttons(HWND hwnd, Button out[2]) {
    ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    ULONG frameStyle = WinQueryWindowULong(FrameOf(hwnd), QWL_STYLE);
    // Indexes are packed: with both buttons on a maximized frame, 0 is minimize and 1 restore;
    // without a minimize button, restore is 0.
    int n = 0;
    if (style & kMinMaxHasMin) {
        if (frameStyle & WS_MINIMIZED)
            out[n++] = {pm::look::Glyph::Restore, SC_RESTORE};
        else
            out[n++] = {pm::look::Glyph::Minimize, SC_MINIMIZE};
    }
    if (style & kMinMaxHasMax) {
        if (frameStyle & WS_MAXIMIZED)
            out[n++] = {pm::look::Glyph::Restore, SC_RESTORE};
        else
            out[n++] = {pm::look::Glyph::Maximize, SC_MAXIMIZE};
    }
    return n;
}

RECTL ButtonRect(HWND hwnd, int index, int count) {
    RECTL rc;
    WinQueryWindowRect(hwnd, &rc);
    // A count of 0 gives an empty rectangle instead of a division by zero. Width 41 with two
    // buttons gives 0 to 20 and 20 to 40, the last column belonging to neither.
    LONG w = count ? (rc.xRight - rc.xLeft) / count : 0;
    return {rc.xLeft + index * w, rc.yBottom, rc.xLeft + (index + 1) * w, rc.yTop};
}

int HitButton(HWND hwnd, MPARAM mp1) {
    Button b[2];
    int n = Buttons(hwnd, b);
    // Under capture the pointer can be left of or below the window; the SHORT cast turns 65531
    // back into -5.
    POINTL pt = {static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
    for (int i = 0; i < n; ++i) {
        RECTL rc = ButtonRect(hwnd, i, n);
        if (WinPtInRect(NULLHANDLE, &rc, &pt)) return i;
    }
    return -1;
}

MRESULT MinMax_Paint(HWND hwnd) {
    RECTL rcl;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
    MinMaxData* d = Data(hwnd);
    Button b[2];
    int n = Buttons(hwnd, b);
    for (int i = 0; i < n; ++i) {
        unsigned state = (d->pressed == i && d->pointerIn) ? static_cast<unsigned>(pm::look::kPressed) : 0u;
        pm::look::DrawGlyphButton(hps, ButtonRect(hwnd, i, n), b[i].glyph, state);
    }
    WinEndPaint(hps);
    return 0;
}

MRESULT MinMax_ButtonDown(HWND hwnd, MPARAM mp1) {
    MinMaxData* d = Data(hwnd);
    d->pressed = HitButton(hwnd, mp1);
    // A press that hits no button takes no capture, and pressed stays -1, so later moves and the
    // release are not treated as part of a press.
    if (d->pressed < 0) return MRFROMLONG(TRUE);
    d->pointerIn = true;
    // Capture brings the release here even when the pointer has left the window, so the press
    // always gets its end.
    WinSetCapture(HWND_DESKTOP, hwnd);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return MRFROMLONG(TRUE);
}

MRESULT MinMax_MouseMove(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    MinMaxData* d = Data(hwnd);
    if (d->pressed < 0) return WinDefWindowProc(hwnd, WM_MOUSEMOVE, mp1, mp2);
    bool in = HitButton(hwnd, mp1) == d->pressed;
    // Repaints only when the pointer crosses the button's edge, not on each move.
    if (in != d->pointerIn) {
        d->pointerIn = in;
        WinInvalidateRect(hwnd, nullptr, FALSE);
    }
    return MRFROMLONG(TRUE);
}

MRESULT MinMax_ButtonUp(HWND hwnd, MPARAM mp1) {
    MinMaxData* d = Data(hwnd);
    if (d->pressed < 0) return MRFROMLONG(TRUE);
    int pressed = d->pressed;
    // Cleared before the command goes out, so messages arriving during the send find no press
    // under way.
    d->pressed = -1;
    if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    // Releasing elsewhere, even on the other button, cancels the click.
    if (HitButton(hwnd, mp1) != pressed) return MRFROMLONG(TRUE);
    Button b[2];
    Buttons(hwnd, b);
    // Sent, so the frame has acted by the time this returns; the window's data is not used
    // afterwards.
    WinSendMsg(FrameOf(hwnd), WM_SYSCOMMAND, MPFROMSHORT(b[pressed].command),
               MPFROM2SHORT(CMDSRC_MENU, TRUE));
    return MRFROMLONG(TRUE);
}

MRESULT MinMax_Create(HWND hwnd) {
    auto* d = new (std::nothrow) MinMaxData;
    // TRUE from WM_CREATE makes the window's creation fail.
    if (!d) return MRFROMLONG(TRUE);
    WinSetWindowPtr(hwnd, 0, d);
    return 0;
}

MRESULT MinMax_Destroy(HWND hwnd) {
    if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    delete Data(hwnd);
    // Later messages then find null and go to default handling.
    WinSetWindowPtr(hwnd, 0, nullptr);
    return 0;
}

}  // namespace

LONG MinMaxWidth(ULONG style) {
    // Each button is as wide as the title bar is high: at height 20, both need 40.
    int n = ((style & kMinMaxHasMin) ? 1 : 0) + ((style & kMinMaxHasMax) ? 1 : 0);
    return n * pm::look::TitleBarHeight();
}

MRESULT EXPENTRY MinMaxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) return MinMax_Create(hwnd);
    if (!Data(hwnd)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case WM_DESTROY:
            return MinMax_Destroy(hwnd);
        case WM_PAINT:
            return MinMax_Paint(hwnd);
        case WM_BUTTON1DOWN:
        // The second press of a quick pair arrives as a double click and must start a press too.
        case WM_BUTTON1DBLCLK:
            return MinMax_ButtonDown(hwnd, mp1);
        case WM_MOUSEMOVE:
            return MinMax_MouseMove(hwnd, mp1, mp2);
        case WM_BUTTON1UP:
            return MinMax_ButtonUp(hwnd, mp1);
        case WM_SIZE:
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm::controls
