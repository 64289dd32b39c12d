// WinLoadString: strings of the program's string table, 16 to a bundle.
#include <cstring>

#include "os2.h"
#include "res/resformat.h"
#include "win/wm_internal.h"

namespace {
// The string at position id % 16 of its bundle, or nullptr. *len excludes the NUL.
const unsigned char* FindString(ULONG id, std::size_t* len) {
    *len = 0;
    if (id > 0xffff) return nullptr;
    std::size_t size = 0;
    const unsigned char* bundle = pm::res::Find(RT_STRING, static_cast<std::uint16_t>(id / 16 + 1), &size);
    if (!bundle || size < 2) return nullptr;
    std::size_t pos = 2;  // past the code page
    for (ULONG i = 0; i < id % 16; ++i) {
        if (pos >= size) return nullptr;
        pos += 1 + bundle[pos];
    }
    if (pos >= size) return nullptr;
    std::size_t cb = bundle[pos];
    if (cb == 0 || pos + 1 + cb > size) return nullptr;
    const unsigned char* text = bundle + pos + 1;
    // Up to the first NUL: the stored length counts it, a damaged entry may not end in one.
    const void* nul = std::memchr(text, 0, cb);
    *len = nul ? static_cast<const unsigned char*>(nul) - text : cb;
    return text;
}
}  // namespace

extern "C" LONG APIENTRY WinLoadString(HAB, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer) {
    if (!pchBuffer || cchMax <= 0) {
        pm::win::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
    pchBuffer[0] = '\0';
    std::size_t len = 0;
    const unsigned char* text = hmod == NULLHANDLE ? FindString(id, &len) : nullptr;
    if (!text) {
        pm::win::SetLastError(PMERR_RESOURCE_NOT_FOUND);
        return 0;
    }
    if (len > static_cast<std::size_t>(cchMax - 1)) len = cchMax - 1;
    std::memcpy(pchBuffer, text, len);
    pchBuffer[len] = '\0';
    return static_cast<LONG>(len);
}
