// The mouse pointer: system pointer shapes, the pointer shown and its position.
#include "win/wm.h"

namespace pm::win {

namespace {
constexpr HPOINTER kSysPointerBase = 0x7FFF0000;
constexpr LONG kLastSysPointer = SPTR_PROGRAM;
}  // namespace

HPOINTER SysPointerHandle(LONG sptr) {
    return kSysPointerBase | static_cast<HPOINTER>(sptr);
}

}  // namespace pm::win

using namespace pm::win;

HPOINTER APIENTRY WinQuerySysPointer(HWND, LONG iptr, BOOL) {
    if (iptr < SPTR_ARROW || iptr > kLastSysPointer) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return NULLHANDLE;
    }
    return SysPointerHandle(iptr);
}

BOOL APIENTRY WinSetPointer(HWND, HPOINTER hptrNew) {
    State& s = S();
    s.pointer = hptrNew;
    int shape = 0;
    if ((hptrNew & 0xFFFF0000) == kSysPointerBase) {
        shape = static_cast<int>(hptrNew & 0xFFFF);
    } else if (hptrNew) {
        shape = SPTR_ARROW;  // a pointer of the program's own: the host shows system shapes only
    }
    if (shape != s.shownPointer) {
        s.shownPointer = shape;
        pm::driver::Current().SetPointer(shape);
    }
    return TRUE;
}

HPOINTER APIENTRY WinQueryPointer(HWND) {
    State& s = S();
    return s.pointer ? s.pointer : SysPointerHandle(SPTR_ARROW);
}

BOOL APIENTRY WinQueryPointerPos(HWND, PPOINTL pptl) {
    if (!pptl) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    *pptl = S().pointerPos;
    return TRUE;
}
