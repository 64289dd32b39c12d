// Window classes: private ones by name, built-in ones by WC_ value or "#n".
#include <algorithm>
#include <cstring>

#include "win/wm.h"

using namespace pm::win;

BOOL APIENTRY WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData) {
    std::string key = ClassKey(pszClassName);
    // An empty key marks a name that cannot be used. It is turned away before the map is touched,
    // so a failed call leaves the registered classes as they were.
    if (key.empty()) {
        SetLastError(PMERR_INVALID_STRING_PARM);
        return FALSE;
    }
    if (!pfnWndProc) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    // Registering again replaces the class for windows created from now on.
    ClassRec& c = S().classes[key];
    c.name = key;
    c.proc = pfnWndProc;
    c.style = flStyle;
    c.cbWindowData = cbWindowData;
    return TRUE;
}

BOOL APIENTRY WinQueryClassInfo(HAB, PCSZ pszClassName, PCLASSINFO pClassInfo) {
    auto it = S().classes.find(ClassKey(pszClassName));
    if (it == S().classes.end()) {
        SetLastError(PMERR_CLASS_NOT_FOUND);
        return FALSE;
    }
    // Without a buffer the call only tells whether the class exists.
    if (pClassInfo) {
        pClassInfo->flClassStyle = it->second.style;
        pClassInfo->pfnWindowProc = it->second.proc;
        pClassInfo->cbWindowData = it->second.cbWindowData;
    }
    return TRUE;
}

LONG APIENTRY WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch) {
    Window* w = Check(hwnd);
    if (!w) return 0;
    // With cchMax 0 the length below would come out as -1 and turn into a huge size for memcpy.
    if (!pch || cchMax <= 0) return 0;
    // One place is kept for the NUL: a name of 8 characters with cchMax 5 copies 4 and ends at
    // pch[4].
    LONG n = std::min<LONG>(static_cast<LONG>(w->className.size()), cchMax - 1);
    std::memcpy(pch, w->className.data(), static_cast<std::size_t>(n));
    pch[n] = '\0';
    return n;
}
