/*
 * Registers two window classes that share one recording procedure. A message is first compared
 * with the recorded kinds and logged, then offered to the test's handler, and goes to
 * WinDefWindowProc unless the handler claims it. The log, the kinds and the handler are shared by
 * the whole process, so they are reset around each test.
 */
#include "wm_fixture.h"

#include <algorithm>
#include <cstdio>

#include "support/session.h"

namespace wmtest {

const char kRecClass[] = "Rec";
const char kPlainClass[] = "RecPlain";

std::vector<Msg>& Log() {
    static std::vector<Msg> log;
    return log;
}

std::vector<ULONG>& Recorded() {
    static std::vector<ULONG> kinds;
    return kinds;
}

Handler& OnMessage() {
    static Handler handler;
    return handler;
}

namespace {
MRESULT EXPENTRY RecProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto& kinds = Recorded();
    // Logging comes before the handler, so messages that the handler sends itself appear after the
    // one that caused them.
    if (std::find(kinds.begin(), kinds.end(), msg) != kinds.end())
        Log().push_back(pmtest::Observed(hwnd, msg, mp1, mp2));
    if (OnMessage()) {
        bool handled = false;
        MRESULT r = OnMessage()(hwnd, msg, mp1, mp2, &handled);
        if (handled) return r;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
}  // namespace

void WmTest::SetUp() {
    ASSERT_NO_FATAL_FAILURE(SessionTest::SetUp());
    ASSERT_TRUE(WinRegisterClass(hab, kRecClass, RecProc, CS_MOVENOTIFY, 16));
    ASSERT_TRUE(WinRegisterClass(hab, kPlainClass, RecProc, 0, 16));
    Log().clear();
    Recorded().clear();
    OnMessage() = nullptr;
}

void WmTest::TearDown() {
    // Handlers capture the test's locals by reference, so the handler must go before the session
    // is torn down.
    OnMessage() = nullptr;
    Recorded().clear();
    SessionTest::TearDown();
}

HWND WmTest::Make(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG style, ULONG id, HWND owner,
                  HWND behind) {
    return WinCreateWindow(parent, kRecClass, "", style, x, y, cx, cy, owner, behind, id, nullptr, nullptr);
}

void WmTest::Drain() {
    QMSG q;
    while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
}

void WmTest::Record(std::vector<ULONG> kinds) {
    Recorded() = std::move(kinds);
    Log().clear();
}

}  // namespace wmtest
