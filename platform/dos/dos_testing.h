// Fault injection into the base services, for tests of their callers: make
// the next DosWrite fail with ERROR_DISK_FULL, or the third DosOpen fail
// with ERROR_ACCESS_DENIED. Not part of PM; programs never include it.
#pragma once

#include "os2.h"

namespace pm::dos {

// After afterNCalls successful calls of the Dos function named (e.g.
// "DosWrite", "DosOpen", "DosRead", "DosClose", "DosQueryFileInfo",
// "DosAllocMem"), the next call fails with rc and does nothing. One
// injection per function; a new one replaces the old; it fires once.
void InjectFailure(const char* call, APIRET rc, int afterNCalls = 0);
// Forget every injection that has not fired yet.
void ClearInjectedFailures();

}  // namespace pm::dos
