// Accelerator tables inside the platform.
#pragma once

#include "os2.h"

namespace pm::res {

// The system's own keys (Alt+F4 close, Alt+F7 move, Alt+F9 minimize, ...).
// The frame tries it after the application's table, so a program's table
// wins over the system keys. It is never destroyed.
HACCEL SystemAccelTable();

}  // namespace pm::res
