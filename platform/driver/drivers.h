// The drivers this platform carries.
#pragma once

#include "driver/driver.h"

namespace pm::driver {
Driver* MakeHeadlessDriver();
Driver* MakeSdlDriver();
}  // namespace pm::driver
