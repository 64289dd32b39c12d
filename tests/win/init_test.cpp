// Starting and ending the window system, and the per-thread last error.
#include <thread>

#include "driver/driver.h"
#include "wm_fixture.h"

using namespace wmtest;

namespace {

// Checks what WinInitialize and WinTerminate set up and tear down, calling the API directly
// instead of through the WmTest fixture. The stub driver refuses to start, so the first test sees
// initialization fail, then succeed once headless::Use() has put a working host in its place. The
// installed driver outlives a single call, so a test picks its host before it initializes.
class NoDisplay : public pm::driver::Driver {
public:
    const char* Name() const override { return "no display"; }
    bool Init(std::string* whyNot) override {
        *whyNot = "no display";
        return false;
    }
};

TEST(InitTest, NoHostMeansNoAnchorBlock) {
    pm::driver::Install(new NoDisplay);
    testing::internal::CaptureStderr();
    EXPECT_EQ(WinInitialize(0), NULLHANDLE);
    std::string said = testing::internal::GetCapturedStderr();
    // The driver's whyNot text must come last on the line written to stderr, after a colon.
    EXPECT_NE(said.find(": no display\n"), std::string::npos) << said;
    EXPECT_EQ(WinGetLastError(NULLHANDLE), ERRORID(PMERR_NOT_IN_A_PM_SESSION));
    headless::Use();
    HAB hab = WinInitialize(0);
    ASSERT_NE(hab, NULLHANDLE);
    EXPECT_EQ(WinInitialize(0), hab);  // one anchor block per thread
    EXPECT_TRUE(WinTerminate(hab));
    EXPECT_FALSE(WinTerminate(hab));
}

TEST(InitTest, TerminateEndsEverythingAndAFreshStartWorks) {
    headless::Use();
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_TRUE(WinRegisterClass(hab, "Mine", WinDefWindowProc, 0, 0));
    HWND w = WinCreateWindow(HWND_DESKTOP, "Mine", "", WS_VISIBLE, 0, 0, 10, 10, 0, HWND_TOP, 0, 0, 0);
    ASSERT_NE(w, NULLHANDLE);
    // Left in the queue on purpose: the peek after the restart would find it if the old queue
    // survived WinTerminate.
    WinPostMsg(w, WM_USER, 0, 0);
    EXPECT_TRUE(WinTerminate(hab));
    EXPECT_FALSE(WinIsWindow(NULLHANDLE, w));
    hab = WinInitialize(0);
    ASSERT_NE(hab, NULLHANDLE);
    hmq = WinCreateMsgQueue(hab, 0);
    CLASSINFO ci;
    EXPECT_FALSE(WinQueryClassInfo(hab, "Mine", &ci));   // classes of the last run are gone
    EXPECT_TRUE(WinQueryClassInfo(hab, WC_FRAME, &ci));  // the built-in ones are back
    QMSG q;
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE));
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), NULLHANDLE);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

TEST(InitTest, TheLastErrorBelongsToItsThread) {
    headless::Use();
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinDestroyWindow(HWND(0x12345678));
    ERRORID other = 1;
    // The main thread already holds its own error here, so a shared slot would be overwritten by
    // this one; join() finishes the write to other before it is read.
    std::thread([&] {
        WinPostQueueMsg(HMQ(0x7777), WM_USER, 0, 0);
        other = WinGetLastError(NULLHANDLE);
    }).join();
    EXPECT_EQ(other, ERRORID(PMERR_INVALID_HMQ));
    EXPECT_EQ(WinGetLastError(hab), ERRORID(PMERR_INVALID_HWND));
    EXPECT_EQ(WinGetLastError(hab), ERRORID(PMERR_OK));  // reading it clears it
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

}  // namespace
