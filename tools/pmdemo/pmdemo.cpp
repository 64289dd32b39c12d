// Two frame windows with painted clients on the platform's window manager:
// a quick look at frames, painting, text and the message loop on a real host.
#include <cstdio>
#include <cstring>

#include "os2.h"

namespace {

// main sets this before the first window exists, since DemoClient passes it to WinOffsetRect while
// painting and a window procedure receives no anchor block as an argument.
HAB hab;
// OpenFrame adds one once a frame and its client both exist, and the WM_CLOSE case takes one off;
// reaching zero is what ends the message loop in main.
int framesOpen = 0;

// A client window stores just the address of its Look, so the object has to outlive the window;
// main meets this with static objects.
struct Look {
    LONG back;
    const char* text;
};

MRESULT EXPENTRY DemoClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Null for messages that arrive while WinCreateStdWindow is still running, because OpenFrame
    // stores the pointer after that call returns; hence the fallbacks in WM_PAINT.
    const Look* look = static_cast<const Look*>(WinQueryWindowPtr(hwnd, 0));
    switch (msg) {
        case WM_PAINT: {
            RECTL rcl, all;
            HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
            WinQueryWindowRect(hwnd, &all);
            WinFillRect(hps, &rcl, look ? look->back : SYSCLR_WINDOW);
            RECTL band = all;
            band.yTop = band.yBottom + 40;
            WinFillRect(hps, &band, 0x000080);
            WinDrawText(hps, -1, "The band sits at the bottom: PM's origin is the lower left.", &band,
                        0xFFFFFF, 0x000080, DT_CENTER | DT_VCENTER);
            // y grows upwards, so the top edge is yTop - 20 and the bottom yTop - 70. A swatch is
            // 50 wide and moves on by 60, giving x ranges 20-70, 80-130, 140-190 and 200-250.
            RECTL swatch = {20, all.yTop - 70, 70, all.yTop - 20};
            const LONG colours[] = {0xC00000, 0x00A000, 0x0000C0, 0xE0C000};
            for (LONG c : colours) {
                WinFillRect(hps, &swatch, c);
                WinOffsetRect(hab, &swatch, 60, 0);
            }
            RECTL text = all;
            text.yBottom += 40;
            text.yTop -= 80;
            WinDrawText(hps, -1, look ? look->text : "", &text, SYSCLR_WINDOWTEXT, 0, DT_CENTER | DT_VCENTER);
            WinEndPaint(hps);
            return nullptr;
        }
        case WM_SIZE:
            // The swatches and the text are placed from the client's edges, so a new size makes
            // the old picture wrong beyond the newly uncovered strip.
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return nullptr;
        case WM_BUTTON1DOWN:
            WinSetFocus(HWND_DESKTOP, hwnd);
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        case WM_CLOSE:
            WinDestroyWindow(WinQueryWindow(hwnd, QW_PARENT));
            if (--framesOpen == 0) WinPostMsg(NULLHANDLE, WM_QUIT, 0, 0);  // the client is gone: to the queue
            return nullptr;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

HWND OpenFrame(const char* title, const Look* look, LONG x, LONG y, LONG cx, LONG cy) {
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "DemoClient", title, 0, NULLHANDLE, 0, &client);
    if (!frame || !client) return NULLHANDLE;
    WinSetWindowPtr(client, 0, const_cast<Look*>(look));
    WinSetWindowPos(frame, HWND_TOP, x, y, cx, cy,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    ++framesOpen;
    return frame;
}

}  // namespace

int main() {
    hab = WinInitialize(0);
    if (!hab) {
        std::fprintf(stderr, "pmdemo: no display for the window system (error %#x)\n",
                     static_cast<unsigned>(WinGetLastError(NULLHANDLE)));
        return 1;
    }
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    // The last argument reserves 8 bytes of window data, room for the Look pointer that OpenFrame
    // stores at offset 0.
    WinRegisterClass(hab, "DemoClient", DemoClient, CS_SIZEREDRAW, 8);
    static const Look first = {0xF0F0E0, "First window: a pale client with four swatches"};
    static const Look second = {SYSCLR_DIALOGBACKGROUND, "Second window: the dialog colour"};
    if (!OpenFrame("QUILPOST demo - first", &first, 60, 300, 480, 320) ||
        !OpenFrame("QUILPOST demo - second", &second, 420, 120, 420, 280)) {
        std::fprintf(stderr, "pmdemo: the frame windows could not be made\n");
        return 1;
    }
    QMSG q;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
