// The icon of a minimized frame where the host shows none (an X server
// without a window manager): the frame's icon with its title below, at the
// bottom left of the screen. A double click or Enter restores the frame.
#include <algorithm>
#include <string>

#include "gpi/look.h"
#include "shell/codepage.h"
#include "win/wm_internal.h"

namespace pm::controls {

namespace {

// Draws the icon and title of a minimized frame and turns a double click or Enter into a restore
// command for it. The frame's handle, put in window pointer 0 at WM_CREATE, is the one piece of
// state; title and icon are read through it at each use. Creation sizes and places the window from
// the title, and activation only repaints, because painting asks which window is active.
constexpr LONG kIconSide = 32, kPad = 4, kMaxWidth = 160;

// The handle travels as a pointer-sized value, hence the double cast. It is null when creation
// passed no data.
HWND FrameOfIcon(HWND hwnd) {
    return static_cast<HWND>(reinterpret_cast<std::uintptr_t>(WinQueryWindowPtr(hwnd, 0)));
}

// The buffer starts empty, so a failed query gives an empty title; a title over 255 characters is
// cut.
std::string Title(HWND frame) {
    CHAR text[256] = "";
    WinQueryWindowText(frame, sizeof text, text);
    return text;
}

void Restore(HWND hwnd) {
    // Posted: the restore destroys this window.
    if (HWND frame = FrameOfIcon(hwnd))
        WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

MRESULT Paint(HWND hwnd) {
    RECTL update;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    RECTL rcl;
    WinQueryWindowRect(hwnd, &rcl);
    WinFillRect(hps, &rcl, SYSCLR_DIALOGBACKGROUND);
    HWND frame = FrameOfIcon(hwnd);
    // The y axis points up, so the icon hangs from the top edge. In a window 160 wide and 58 high
    // it lands at (64, 22), leaving the label y 0 to 20.
    LONG iconX = (rcl.xRight - kIconSide) / 2, iconY = rcl.yTop - kPad - kIconSide;
    if (auto icon = static_cast<HPOINTER>(win::GetProp(frame, win::Prop::Icon))) {
        WinDrawPointer(hps, iconX, iconY, icon, DP_NORMAL);
    } else {
        RECTL box = {iconX, iconY, iconX + kIconSide, iconY + kIconSide};
        WinDrawBorder(hps, &box, 2, 2, SYSCLR_WINDOWFRAME, SYSCLR_WINDOW, DB_INTERIOR);
    }
    bool active = WinQueryActiveWindow(HWND_DESKTOP) == hwnd;
    RECTL label = {0, 0, rcl.xRight, iconY - kPad / 2};
    if (active) WinFillRect(hps, &label, SYSCLR_ACTIVETITLE);
    std::string title = Title(frame);
    WinDrawText(hps, -1, title.c_str(), &label, active ? SYSCLR_ACTIVETITLETEXT : SYSCLR_WINDOWTEXT, 0,
                DT_CENTER | DT_VCENTER);
    WinEndPaint(hps);
    return 0;
}

// As wide as the title in the icon's own font, within bounds.
void IconSize(HWND icon, LONG* cx, LONG* cy) {
    std::string title = Title(FrameOfIcon(icon));
    HPS hps = WinGetPS(icon);
    POINTL box[TXTBOX_COUNT] = {};
    GpiQueryTextBox(hps, static_cast<LONG>(title.size()), title.c_str(), TXTBOX_COUNT, box);
    FONTMETRICS fm = {};
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    WinReleasePS(hps);
    *cx = std::clamp<LONG>(box[TXTBOX_CONCAT].x + 2 * kPad, kIconSide + 2 * kPad, kMaxWidth);
    *cy = kPad + kIconSide + kPad / 2 + std::max<LONG>(fm.lMaxBaselineExt, 12) + kPad;
}

// At the bottom left of the screen, right of the icons already there.
void PlaceIcon(HWND hwnd) {
    LONG cx = 0, cy = 0;
    IconSize(hwnd, &cx, &cy);
    LONG x = kPad;
    HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
    for (HWND other; (other = WinGetNextWindow(e));) {
        if (other == hwnd || !win::IsOfClass(other, win::kMinimizedIconClass)) continue;
        SWP swp;
        if (WinQueryWindowPos(other, &swp) && swp.y < cy + kPad) x = std::max(x, swp.x + swp.cx + kPad);
    }
    WinEndEnumWindows(e);
    WinSetWindowPos(hwnd, HWND_TOP, x, kPad, cx, cy, SWP_MOVE | SWP_SIZE);
}
}  // namespace

MRESULT EXPENTRY MinimizedIconWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE:
            // Must precede PlaceIcon, which measures the title through this pointer.
            WinSetWindowPtr(hwnd, 0, mp1 ? *static_cast<PVOID*>(PVOIDFROMMP(mp1)) : nullptr);
            PlaceIcon(hwnd);
            // Named like its frame, for whoever lists the host's windows.
            if (driver::HostWindow host = win::HostWindowOf(hwnd)) {
                std::string title = Title(FrameOfIcon(hwnd));
                driver::Current().SetTitle(host, cp::ToUtf8(title.c_str(), title.size()).c_str());
            }
            return 0;
        case WM_PAINT:
            return Paint(hwnd);
        case WM_ACTIVATE:
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_BUTTON1DOWN:
            WinSetActiveWindow(HWND_DESKTOP, hwnd);
            return MRFROMLONG(TRUE);
        case WM_BUTTON1DBLCLK:
            Restore(hwnd);
            return MRFROMLONG(TRUE);
        case WM_CHAR: {
            USHORT fs = SHORT1FROMMP(mp1);
            USHORT vk = SHORT2FROMMP(mp2);
            // Acts on the press; releases and other keys get default handling.
            if (!(fs & KC_KEYUP) && (fs & KC_VIRTUALKEY) && (vk == VK_ENTER || vk == VK_NEWLINE)) {
                Restore(hwnd);
                return MRFROMLONG(TRUE);
            }
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        }
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm::controls
