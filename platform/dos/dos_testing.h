// Fault injection into the base services, for tests of their callers: make
// the next DosWrite fail with ERROR_DISK_FULL, or the third DosOpen fail
// with ERROR_ACCESS_DENIED. Not part of PM; programs never include it.
#pragma once

#include <string>
#include <vector>

#include "os2.h"

namespace pm::dos {

// After afterNCalls successful calls of the Dos function named (e.g.
// "DosWrite", "DosOpen", "DosRead", "DosClose", "DosQueryFileInfo",
// "DosAllocMem", "DosResetBuffer", "DosSetFileSize", "DosMove",
// "DosDelete"), the next `times` calls fail with rc and do nothing. One
// injection per function; a new one replaces the old.
void InjectFailure(const char* call, APIRET rc, int afterNCalls = 0, int times = 1);
// Forget every injection that has not fired yet.
void ClearInjectedFailures();

// Records the calls that change files, in order, until stopped: "DosOpen
// NAME", "DosWrite NAME", "DosSetFileSize NAME SIZE", "DosResetBuffer NAME",
// "DosClose NAME", "DosMove OLD NEW", "DosDelete NAME", and "flush FOLDER"
// when DosMove has put the folder's new entry on the disk. A data flush
// that comes after the rename, or none, is what a power loss would show.
void StartRecordingCalls();
std::vector<std::string> StopRecordingCalls();

}  // namespace pm::dos
