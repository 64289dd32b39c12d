// What the Win and Gpi load calls (menus, accelerator tables, pointers,
// bitmaps) share in reaching a resource.
#pragma once

#include "os2.h"

namespace pm::res {

// A resource of hmod and its size, as DosGetResource hands it out; nullptr,
// with PMERR_RESOURCE_NOT_FOUND for WinGetLastError, when there is none.
PVOID LoadResource(HMODULE hmod, ULONG type, ULONG id, ULONG* size);

}  // namespace pm::res
