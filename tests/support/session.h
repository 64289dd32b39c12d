// A PM session for tests on a fresh headless desktop, and the message loops
// that drive it: what the test folders share (each folder is its own
// executable, so this stays header-only).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "os2.h"
#include "pmheadless.h"
#include "support/recorder.h"

namespace pmtest {

// An anchor block and a message queue on a fresh 1024 x 768 headless
// desktop. Fails the test when either is refused: call it inside
// ASSERT_NO_FATAL_FAILURE so that SetUp stops there too.
// Opens a menu item of the active window by keyboard, as a person does:
// F10, then the mnemonics ("fv": File, Preview).
inline void MenuKeys(const char* mnemonics) {
    headless::Key(VK_F10);
    for (const char* c = mnemonics; *c; ++c) headless::Char(*c);
}

inline void OpenSession(HAB* hab, HMQ* hmq) {
    headless::Use(1024, 768);
    *hab = WinInitialize(0);
    ASSERT_NE(*hab, NULLHANDLE);
    *hmq = WinCreateMsgQueue(*hab, 0);
    ASSERT_NE(*hmq, NULLHANDLE);
}

inline void CloseSession(HAB hab, HMQ hmq) {
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

// Handles what is queued now without waiting; a WM_QUIT found is dropped.
inline void Pump(HAB hab) {
    QMSG q;
    while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) {
        if (q.msg == WM_QUIT) continue;
        WinDispatchMsg(hab, &q);
    }
}

// Runs the message loop with these steps, one per wait, until the WM_QUIT
// that a last step posts.
inline void RunSteps(HAB hab, HMQ hmq, std::vector<std::function<void()>> steps) {
    for (auto& s : steps) headless::Step(s);
    headless::Step([hmq] { WinPostQueueMsg(hmq, WM_QUIT, 0, 0); });
    QMSG q;
    while (WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
}

// WM_PAINT of a test window: what is to be painted, filled with one colour.
inline MRESULT PaintFilled(HWND hwnd, LONG color) {
    RECTL rc;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rc);
    WinFillRect(hps, &rc, color);
    WinEndPaint(hps);
    return 0;
}

// The fixture the window-system tests share: a session on a fresh desktop
// whose queue notes what it hands out (see recorder.h), and the loops that
// drive it. A fixture of its own calls SetUp first and TearDown last.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenSession(&hab, &hmq));
        QueueWatch::Watch(hab, hmq);
    }
    void TearDown() override { CloseSession(hab, hmq); }

    // Handles what is queued now without waiting.
    void Pump() { pmtest::Pump(hab); }
    // Runs the message loop with these steps, one per wait, then ends it.
    void Run(std::vector<std::function<void()>> steps) {
        RunSteps(hab, hmq, std::move(steps));
        EXPECT_EQ(headless::PendingSteps(), 0);
    }

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};

// Where a screenshot goes: BUILD/shots/PREFIX-NAME.png.
inline std::string ShotPath(const char* prefix, const char* name) {
    std::string dir = std::string(QUILPOST_BINARY_DIR) + "/shots";
    mkdir(dir.c_str(), 0755);
    return dir + "/" + prefix + "-" + name + ".png";
}

}  // namespace pmtest
