// Hooks for tests of the help manager's callers.
#pragma once

#include "os2.h"

namespace pm::help::testing {

// The next panel the help manager shows fails as if memory had run out: it
// reports HM_ERROR with HMERR_NO_MEMORY to the program window and answers
// HMERR_NO_MEMORY.
void FailNextAllocation();
// The next WinCreateHelpInstance refuses: it answers NULLHANDLE.
void RefuseNextInstance();
// Calls of WinDestroyHelpInstance with a handle that is no instance (a
// second destroy, say) since the last ResetCounts.
int InvalidDestroys();
void ResetCounts();
// Libraries are looked for only in the folders of HELP (true), so that a
// test can have none found although the build placed one beside it.
void SearchOnlyTheHelpPath(bool only);
// The help window of an instance (NULLHANDLE before it was first shown).
HWND ViewerOf(HWND instance);

}  // namespace pm::help::testing
