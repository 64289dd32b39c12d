// A headless desktop with frame windows whose client records what reaches it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "os2.h"
#include "pmheadless.h"
#include "support/recorder.h"
#include "support/session.h"

namespace frametest {

using pmtest::Describe;
using pmtest::Msg;

// Messages of these kinds are recorded by the client, in this log; the hook
// (when set) is called for each of them.
bool Recorded(ULONG msg);
std::vector<Msg>& ClientLog();
std::function<void(HWND, ULONG, MPARAM, MPARAM)>& OnClientMessage();

// A menu template in the binary resource format, built item by item.
class MenuTemplate {
public:
    MenuTemplate& Item(USHORT id, const char* text, USHORT attr = 0);
    MenuTemplate& Separator(USHORT id = 0);
    MenuTemplate& Sub(USHORT id, const char* text, const MenuTemplate& sub, USHORT attr = 0);
    std::vector<unsigned char> Bytes() const;

private:
    struct Entry {
        USHORT style, attr, id;
        std::string text;
        std::vector<unsigned char> sub;
    };
    std::vector<Entry> entries_;
};

// The menu of the tests: File (Open, Disabled, Cascade > (One, Two),
// separator, Close\tAlt+F4) and Help (Index).
std::vector<unsigned char> StandardMenu();
constexpr USHORT kFile = 100, kOpen = 101, kDisabled = 102, kCascade = 103, kOne = 104, kTwo = 105,
                 kSep = 106, kClose = 107, kHelp = 200, kIndex = 201;

class FrameTest : public pmtest::SessionTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A frame at (x, y, cx, cy) on the desktop with the creation flags given,
    // a recording client and, when menu is not empty, that menu. Shown and active.
    HWND MakeFrame(ULONG fcf, const char* title = "Frame", LONG x = 100, LONG y = 100, LONG cx = 400,
                   LONG cy = 300, const std::vector<unsigned char>& menu = {}, bool client = true);
    HWND Client(HWND frame) const { return WinWindowFromID(frame, FID_CLIENT); }
    HWND Control(HWND frame, ULONG id) const { return WinWindowFromID(frame, id); }

    // What the client received, and only the messages of one kind.
    static std::vector<Msg>& Log() { return ClientLog(); }
    static std::vector<Msg> Only(ULONG msg);
    static void ClearLog() { ClientLog().clear(); }

    // The screen rectangle of a window, and of a menu item.
    static RECTL ScreenRect(HWND hwnd);
    static RECTL ItemRect(HWND menu, USHORT id);
    static HWND SubMenu(HWND menu, USHORT id);
    // The pull-down owned by a window that is shown now (the system menu of a frame).
    static HWND ShownMenuOwnedBy(HWND owner);
    static POINTL Centre(const RECTL& rc) { return {(rc.xLeft + rc.xRight) / 2, (rc.yBottom + rc.yTop) / 2}; }
    // A click at the centre of a menu item, in the menu's coordinates.
    static void ClickItem(HWND menu, USHORT id);

    static std::string ShotPath(const char* name);

    std::vector<HWND> frames;
};

}  // namespace frametest
