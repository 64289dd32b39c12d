// What the base services share among their files.
#pragma once

#include "os2.h"

namespace pm::dos {

// True when a failure injected for the call named fires now; *rc is then
// the code the call returns without doing anything.
bool InjectedFailure(const char* call, APIRET* rc);

// Notes a call that changes a file, for tests that check the order of
// writes, flushes and renames (see dos_testing.h).
void RecordCall(const char* call, const char* name);

// errno to the base services' codes, for a call on a path (path may be null).
APIRET ErrorFromErrno(int err, const char* path);

}  // namespace pm::dos
