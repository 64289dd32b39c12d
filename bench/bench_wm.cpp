// The window manager's hot paths: a sent message, a posted message through
// the queue, and composing a dialog-sized window with painted children.
#include <benchmark/benchmark.h>

#include "os2.h"
#include "pmheadless.h"
#include "win/wm.h"

namespace {

// Answers WM_USER with its own mp1 and does nothing else, so the loops that use it measure
// delivery rather than work in the window. Every other message, creation included, takes the
// default path.
MRESULT EXPENTRY Quick(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_USER) return mp1;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Paints only the update rectangle, in the colour held at offset 0 of the window's own data. One
// class can so serve the dialog and its differently coloured children.
MRESULT EXPENTRY Filler(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        RECTL rcl;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
        WinFillRect(hps, &rcl, static_cast<LONG>(WinQueryWindowULong(hwnd, 0)));
        WinEndPaint(hps);
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Sets up in order of dependence: the headless screen, the anchor block, the queue made on that
// anchor, then the classes. The destructor takes down the queue before the anchor. Each benchmark
// declares it ahead of its loop, which keeps the setup out of the timing.
struct Desktop {
    HAB hab;
    HMQ hmq;
    Desktop() {
        headless::Use(1024, 768);
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "Quick", Quick, 0, 8);
        WinRegisterClass(hab, "Filler", Filler, 0, 8);
    }
    ~Desktop() {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
};

void BM_SendMsg(benchmark::State& state) {
    Desktop d;
    HWND w = WinCreateWindow(HWND_DESKTOP, "Quick", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 0, 0, 0);
    ULONG i = 0;
    // The argument changes on each pass, and DoNotOptimize keeps the returned value in use.
    for (auto _ : state) benchmark::DoNotOptimize(WinSendMsg(w, WM_USER, MPFROMLONG(++i), 0));
}
BENCHMARK(BM_SendMsg);

void BM_PostGetDispatch(benchmark::State& state) {
    Desktop d;
    HWND w = WinCreateWindow(HWND_DESKTOP, "Quick", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 0, 0, 0);
    QMSG q;
    // The post has to come first, since WinGetMsg waits when the queue is empty. Null window and
    // zero bounds leave its filter open.
    for (auto _ : state) {
        WinPostMsg(w, WM_USER, MPFROMLONG(1), 0);
        WinGetMsg(d.hab, &q, NULLHANDLE, 0, 0);
        benchmark::DoNotOptimize(WinDispatchMsg(d.hab, &q));
    }
}
BENCHMARK(BM_PostGetDispatch);

void BM_ComposeDialog(benchmark::State& state) {
    Desktop d;
    HWND top =
        WinCreateWindow(HWND_DESKTOP, "Filler", "", WS_VISIBLE, 100, 100, 648, 420, 0, HWND_TOP, 0, 0, 0);
    WinSetWindowULong(top, 0, 0xCCCCCC);
    for (int i = 0; i < 16; ++i) {
        // Lays out a grid of four by four. Child 5 lands at x = 10 + 1 * 158 = 168 and y = 10 + 1
        // * 100 = 110. The last column ends at 632 and the last row at 400, both inside the 648 by
        // 420 parent.
        HWND c = WinCreateWindow(top, "Filler", "", WS_VISIBLE, 10 + (i % 4) * 158, 10 + (i / 4) * 100, 148,
                                 90, 0, HWND_BOTTOM, static_cast<ULONG>(i + 1), 0, 0);
        WinSetWindowULong(c, 0, 0x101010u * static_cast<ULONG>(i));
    }
    QMSG q;
    for (auto _ : state) {
        // Painting validates the window, so each pass must invalidate it again, children included.
        // WinPeekMsg drains the queue and returns when it is empty, where WinGetMsg would wait;
        // composing follows once the paints are done.
        WinInvalidateRect(top, nullptr, TRUE);
        while (WinPeekMsg(d.hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(d.hab, &q);
        pm::win::ComposeAll();
    }
}
BENCHMARK(BM_ComposeDialog);

}  // namespace

BENCHMARK_MAIN();
