// A top-level window built while hidden paints everything when it is shown.
#include <gtest/gtest.h>

#include "os2.h"
#include "pmheadless.h"

namespace {

// Both windows in the test use this procedure. It fills just the update rectangle that
// WinBeginPaint reports, so red shows up only where the system asked for painting.
MRESULT EXPENTRY RedProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        RECTL update;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
        WinFillRect(hps, &update, 0xFF0000);
        WinEndPaint(hps);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(ShowPaint, AWindowSizedAndFilledWhileHiddenPaintsWhenShown) {
    headless::Use(800, 600);
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Red", RedProc, 0, 0);
    HWND top = WinCreateWindow(HWND_DESKTOP, "Red", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, NULL, NULL);
    HWND child = WinCreateWindow(top, "Red", "", WS_VISIBLE, 0, 0, 0, 0, top, HWND_TOP, 2, NULL, NULL);
    // The top window has no WS_VISIBLE yet, so these two calls size windows that nobody can see.
    // The child has the style but is hidden with its parent.
    WinSetWindowPos(top, HWND_TOP, 100, 100, 200, 150, SWP_MOVE | SWP_SIZE);
    WinSetWindowPos(child, HWND_TOP, 10, 10, 50, 50, SWP_MOVE | SWP_SIZE);
    WinSetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_SHOW);
    ULONG inside = 0, child_ = 0;
    // Both points are written as the top window's origin, 100, plus an offset. (150, 100) lies in
    // the top window outside the child, and (20, 20) lies in the child, which covers 10 to 60.
    // WM_QUIT is posted after the sampling and ends the loop below.
    headless::Step([&] {
        inside = headless::PixelAt(100 + 150, 100 + 100);
        child_ = headless::PixelAt(100 + 20, 100 + 20);
        WinPostMsg(top, WM_QUIT, 0, 0);
    });
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    EXPECT_EQ(inside, 0xFF0000u);
    EXPECT_EQ(child_, 0xFF0000u);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

}  // namespace
