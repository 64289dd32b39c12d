/*
 * Gives the control tests a visible owner window and keeps a log of what the controls report to
 * it. SetUp() registers the class and creates the owner, Make() places controls in it, and
 * OwnerProc() passes three kinds of message to one recorder. Log(), Codes(), Only() and
 * OnMessage() all work on that recorder, which outlives a single test, so SetUp() empties it once
 * the window is up.
 */
#include "controls_fixture.h"

namespace ctltest {

namespace {

const char* kOwnerClass = "ControlsTestOwner";

// A window procedure is a plain function with no fixture object at hand, so the recorder is a
// static reached through this function.
pmtest::Recorder& OwnerRecorder() {
    static pmtest::Recorder owner;
    return owner;
}

MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_COMMAND:
        case WM_CONTROL:
        case WM_CHAR:
            // Recorded messages end here with 0 and do not reach WinDefWindowProc, so a test sees
            // them without default handling on top.
            OwnerRecorder().Record(hwnd, msg, mp1, mp2);
            return 0;
        case WM_PAINT:
            return pmtest::PaintFilled(hwnd, SYSCLR_DIALOGBACKGROUND);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

std::vector<Msg>& ControlsTest::Log() {
    return OwnerRecorder().log;
}

std::function<void(HWND, ULONG, MPARAM, MPARAM)>& ControlsTest::OnMessage() {
    return OwnerRecorder().hook;
}

void ControlsTest::SetUp() {
    // A failed ASSERT in the base only leaves the base's own SetUp(); this wrapper stops here too,
    // before hab is used.
    ASSERT_NO_FATAL_FAILURE(SessionTest::SetUp());
    ASSERT_TRUE(WinRegisterClass(hab, kOwnerClass, OwnerProc, CS_SIZEREDRAW, 16));
    owner = WinCreateWindow(HWND_DESKTOP, kOwnerClass, "Controls", WS_CLIPCHILDREN, 0, 0, 0, 0, NULLHANDLE,
                            HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(owner, NULLHANDLE);
    LONG back = SYSCLR_DIALOGBACKGROUND;
    WinSetPresParam(owner, PP_BACKGROUNDCOLORINDEX, sizeof back, &back);
    WinSetWindowPos(owner, HWND_TOP, 100, 100, 480, 320,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    Pump();
    // Showing and activating the window may already have logged something, so the log is emptied
    // after Pump().
    Log().clear();
    OnMessage() = nullptr;
}

void ControlsTest::TearDown() {
    // A test's hook may hold handles or references that end with the test, so it is dropped before
    // the destruction can send more notifications.
    OnMessage() = nullptr;
    if (WinIsWindow(hab, owner)) WinDestroyWindow(owner);
    SessionTest::TearDown();
}

HWND ControlsTest::Make(PSZ cls, const char* text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, USHORT id,
                        PVOID ctlData, PVOID presParams) {
    // HWND_BOTTOM keeps the sibling order equal to the creation order, on which the radio groups
    // depend.
    HWND hwnd = WinCreateWindow(owner, cls, text, style | WS_VISIBLE, 0, 0, 0, 0, owner, HWND_BOTTOM, id,
                                ctlData, presParams);
    EXPECT_NE(hwnd, NULLHANDLE);
    // As the window toolkit places a template's controls: list boxes may adjust their size.
    ULONG fl = SWP_MOVE | SWP_SIZE | (cls == WC_LISTBOX ? 0 : SWP_NOADJUST);
    // EXPECT_NE does not end the method, hence the test of hwnd. The flag above compares cls as a
    // pointer, so callers must pass WC_LISTBOX itself.
    if (hwnd) WinSetWindowPos(hwnd, NULLHANDLE, x, y, cx, cy, fl);
    return hwnd;
}

HWND ControlsTest::MakeEntryField(USHORT id, ULONG style, USHORT limit, LONG y, const char* text) {
    ENTRYFDATA efd = {sizeof(ENTRYFDATA), limit, 0, 0};
    return Make(WC_ENTRYFIELD, text, style, 20, y, 260, 30, id, &efd);
}

std::string ControlsTest::Text(HWND hwnd) {
    char buf[1024] = {};
    WinQueryWindowText(hwnd, sizeof buf, buf);
    return buf;
}

std::vector<USHORT> ControlsTest::Codes(USHORT id) {
    std::vector<USHORT> out;
    for (const Msg& m : Log()) {
        // The id is the low half of mp1 and the code the high half: 0x00010015 is code 1 from id
        // 21.
        if (m.msg == WM_CONTROL && (m.mp1 & 0xFFFF) == id) out.push_back(static_cast<USHORT>(m.mp1 >> 16));
    }
    return out;
}

std::vector<Msg> ControlsTest::Only(ULONG msg) {
    return OwnerRecorder().Only(msg);
}

std::string ControlsTest::ShotPath(const char* name) {
    return pmtest::ShotPath("controls", name);
}

void ControlsTest::Shot(const char* name, HWND what) {
    // Pixels are presented when the queue waits: the picture is taken in a step.
    std::string path = ShotPath(name);
    HWND target = what ? what : owner;
    Run({[target, path] { EXPECT_TRUE(headless::SaveScreenshot(target, path.c_str())); }});
}

}  // namespace ctltest
