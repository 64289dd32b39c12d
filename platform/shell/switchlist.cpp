// The window list: WinAddSwitchEntry keeps the entry and shows it the host's
// way, as the title and icon of the entry window's host window (what the
// task bar shows).

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "driver/driver.h"
#include "gpi/gpi_internal.h"
#include "os2.h"
#include "shell/codepage.h"
#include "win/wm_internal.h"

namespace pm::shell {

namespace {

// Adding copies the caller's entry into a map under a new handle, stores that handle as a property
// of the entry's top-level window, then pushes title and icon to the host. Removing erases the map
// entry and clears the property, but leaves the host's title and icon as they are. The lock guards
// the map and the handle counter, and is released before window properties or the driver are
// touched.
constexpr int kIconSize = 32;

std::mutex entriesLock;
std::map<HSWITCH, SWCNTRL>& Entries() {
    static std::map<HSWITCH, SWCNTRL> entries;
    return entries;
}
// Guarded by entriesLock; starts at 1 because 0 in the window property means no entry.
HSWITCH nextHandle = 1;

// The title goes first, so an entry whose icon is absent or unreadable still gets its title.
void Apply(HWND hwndTop, const SWCNTRL& entry) {
    driver::HostWindow host = win::HostWindowOf(hwndTop);
    if (!host) return;
    driver::Driver& d = driver::Current();
    std::size_t len = strnlen(entry.szSwtitle, sizeof entry.szSwtitle);
    d.SetTitle(host, cp::ToUtf8(entry.szSwtitle, len).c_str());
    if (entry.hwndIcon == NULLHANDLE) return;
    std::vector<std::uint32_t> argb;
    int cx = 0, cy = 0;
    if (!gpi::PointerArgb(static_cast<HPOINTER>(entry.hwndIcon), kIconSize, kIconSize, &argb, &cx, &cy) ||
        cx <= 0 || cy <= 0 || argb.size() < static_cast<std::size_t>(cx) * cy) {
        return;
    }
    // The host takes premultiplied pixels.
    for (std::uint32_t& px : argb) {
        std::uint32_t a = px >> 24;
        // Adding 127 rounds to nearest: colour 200 at alpha 127 gives 25527 / 255 = 100, where
        // plain division gives 99.
        auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        px = (a << 24) | (mul((px >> 16) & 0xFF) << 16) | (mul((px >> 8) & 0xFF) << 8) | mul(px & 0xFF);
    }
    d.SetIcon(host, argb.data(), cx, cy);
}

}  // namespace
}  // namespace pm::shell

using namespace pm;

HSWITCH APIENTRY WinAddSwitchEntry(PSWCNTRL pswctl) {
    if (!pswctl) {
        win::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return NULLHANDLE;
    }
    HWND top = NULLHANDLE;
    // An entry without a window is accepted and lives in the map only.
    if (pswctl->hwnd != NULLHANDLE) {
        top = win::TopLevelOf(pswctl->hwnd);
        if (top == NULLHANDLE) {
            win::SetLastError(PMERR_INVALID_HWND);
            return NULLHANDLE;
        }
    }
    SWCNTRL entry = *pswctl;
    entry.szSwtitle[sizeof entry.szSwtitle - 1] = '\0';
    HSWITCH hsw;
    {
        std::lock_guard<std::mutex> guard(shell::entriesLock);
        hsw = shell::nextHandle++;
        shell::Entries()[hsw] = entry;
    }
    if (top != NULLHANDLE) {
        win::SetProp(top, win::Prop::SwitchEntry, hsw);
        shell::Apply(top, entry);
    }
    return hsw;
}

ULONG APIENTRY WinRemoveSwitchEntry(HSWITCH hsw) {
    SWCNTRL entry;
    {
        std::lock_guard<std::mutex> guard(shell::entriesLock);
        auto it = shell::Entries().find(hsw);
        if (it == shell::Entries().end()) {
            win::SetLastError(PMERR_INVALID_HSWITCH);
            return PMERR_INVALID_HSWITCH;
        }
        entry = it->second;
        shell::Entries().erase(it);
    }
    if (entry.hwnd != NULLHANDLE) {
        HWND top = win::TopLevelOf(entry.hwnd);
        // A later entry for the same window overwrites the property: after adding 1 and then 2,
        // removing 1 must leave 2 in place.
        if (top != NULLHANDLE && win::GetProp(top, win::Prop::SwitchEntry) == hsw) {
            win::SetProp(top, win::Prop::SwitchEntry, 0);
        }
    }
    return 0;
}
