// WinCreateStdWindow's client: a built-in class as client, and commands
// that the client leaves to default processing.
#include <gtest/gtest.h>

#include "os2.h"
#include "pmheadless.h"

namespace {

// Checks the client window that WinCreateStdWindow makes: a built-in class can serve as one, and a
// command sent to the frame reaches it exactly once. A window procedure counts commands in this
// global before passing them to default processing, so the counter must be reset before each
// message.
int commandsSeen = 0;

MRESULT EXPENTRY CountingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND || msg == WM_HELP) commandsSeen++;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class StdWindow : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Use(1024, 768);
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
    }
    void TearDown() override {
        // The queue belongs to the anchor block, so it goes first.
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};

TEST_F(StdWindow, ABuiltInClassCanBeTheClient) {
    ULONG flags = FCF_TITLEBAR;
    HWND client = NULLHANDLE;
    HWND frame =
        WinCreateStdWindow(HWND_DESKTOP, 0, &flags, WC_STATIC, "Static client", SS_TEXT, 0, 0, &client);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(client);
    // The client gets the fixed id FID_CLIENT, by which the frame finds it.
    EXPECT_EQ(WinQueryWindowUShort(client, QWS_ID), FID_CLIENT);
    WinDestroyWindow(frame);
}

TEST_F(StdWindow, ACommandTheClientLeavesToDefaultProcessingReachesItOnce) {
    WinRegisterClass(hab, "Counting", CountingProc, 0, 0);
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Counting", "Frame", 0, 0, 0, &client);
    ASSERT_TRUE(frame && client);
    for (ULONG msg : {WM_COMMAND, WM_HELP}) {
        commandsSeen = 0;
        // Sent to the frame, not the client. A count of 0 would mean the frame kept it, and 2 or
        // more that default processing sent it round again.
        WinSendMsg(frame, msg, MPFROMSHORT(4711), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        EXPECT_EQ(commandsSeen, 1);
    }
    WinDestroyWindow(frame);
}

}  // namespace
