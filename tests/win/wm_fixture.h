// A headless desktop and windows whose procedure records what reaches them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "os2.h"
#include "pmheadless.h"
#include "support/recorder.h"
#include "support/session.h"

namespace wmtest {

using pmtest::kAny;
using pmtest::Msg;

// The class "Rec": records every message of the kinds in Recorded() into
// Log(), then calls Handler() (when set), else WinDefWindowProc.
extern const char kRecClass[];
extern const char kPlainClass[];  // the same without CS_MOVENOTIFY
std::vector<Msg>& Log();
std::vector<ULONG>& Recorded();
using Handler = std::function<MRESULT(HWND, ULONG, MPARAM, MPARAM, bool* handled)>;
Handler& OnMessage();

class WmTest : public pmtest::SessionTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window of class Rec.
    HWND Make(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG style = WS_VISIBLE, ULONG id = 0,
              HWND owner = NULLHANDLE, HWND behind = HWND_BOTTOM);
    // Messages taken and dispatched until the queue has nothing left.
    void Drain();
    void Record(std::vector<ULONG> kinds);
    void ClearLog() { Log().clear(); }
};

}  // namespace wmtest
