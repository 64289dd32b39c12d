// A headless desktop with one top-level owner window whose procedure records
// what its controls tell it (WM_COMMAND, WM_CONTROL, WM_CHAR).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "os2.h"
#include "pmheadless.h"
#include "support/recorder.h"
#include "support/session.h"

namespace ctltest {

using pmtest::Msg;

class ControlsTest : public pmtest::SessionTest {
public:
    // The log of the owner, and what the owner does on each message it records.
    static std::vector<Msg>& Log();
    static std::function<void(HWND, ULONG, MPARAM, MPARAM)>& OnMessage();

protected:
    void SetUp() override;
    void TearDown() override;

    // A control as a child of the owner window, owned by it. Position in the owner's coordinates.
    HWND Make(PSZ cls, const char* text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, USHORT id,
              PVOID ctlData = nullptr, PVOID presParams = nullptr);
    HWND MakeEntryField(USHORT id, ULONG style, USHORT limit, LONG y, const char* text = "");

    static std::string Text(HWND hwnd);
    static void Focus(HWND hwnd) { WinSetFocus(HWND_DESKTOP, hwnd); }
    static HWND Focused() { return WinQueryFocus(HWND_DESKTOP); }

    static void ClearLog() { Log().clear(); }
    static std::vector<USHORT> Codes(USHORT id);  // WM_CONTROL codes from control id, in order
    static std::vector<Msg> Only(ULONG msg);

    static std::string ShotPath(const char* name);
    // A picture of the owner window (or of what, HWND_DESKTOP for the whole desktop).
    void Shot(const char* name, HWND what = NULLHANDLE);

    HWND owner = NULLHANDLE;
};

}  // namespace ctltest
