// The window list's hold on host windows: an entry gives its top-level
// window's host window the entry's title and icon.
#pragma once

#include "os2.h"

namespace pm::shell {

// Give hwndTop's host window the title and icon of its window-list entry, if
// it has one. The window manager calls this when it creates the host window
// of a top-level window, since an entry is often added before that.
void ApplySwitchEntry(HWND hwndTop);

}  // namespace pm::shell
