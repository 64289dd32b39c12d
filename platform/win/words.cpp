// Window words: the class's bytes at non-negative offsets, and the
// window's id, style and procedure at the QWS_/QWL_/QWP_ indices.
#include <cstring>

#include "win/wm.h"

namespace {

using namespace pm::win;

// Reads and writes per-window data through numeric indices. Each exported call first resolves its
// handle with Check and gives 0, FALSE or null when that fails. Indices naming a field of Window
// are picked out next, since ReadWord and WriteWord refuse negative offsets; what remains goes to
// those two, which copy to or from the window's own byte array.
template <typename V>
bool ReadWord(Window* w, LONG index, V* out) {
    // The sign is tested before the cast, as a negative index would turn into a huge offset. With
    // 8 bytes of words, a USHORT fits at offset 6 but not at 7, where 7 + 2 exceeds 8.
    if (index < 0 || static_cast<std::size_t>(index) + sizeof(V) > w->words.size()) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return false;
    }
    std::memcpy(out, w->words.data() + index, sizeof(V));
    return true;
}

template <typename V>
bool WriteWord(Window* w, LONG index, V value) {
    if (index < 0 || static_cast<std::size_t>(index) + sizeof(V) > w->words.size()) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return false;
    }
    // Copied bytewise because the offset need not be aligned for V.
    std::memcpy(w->words.data() + index, &value, sizeof(V));
    return true;
}

HMQ QueueHandle(Window* w) {
    return w->queue ? w->queue->hmq : NULLHANDLE;
}

}  // namespace

USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, LONG index) {
    Window* w = Check(hwnd);
    if (!w) return 0;
    if (index == QWS_ID) return w->id;
    USHORT v = 0;
    // A stored 0 and a failed read look alike to the caller; only the failure records an error.
    return ReadWord(w, index, &v) ? v : 0;
}

BOOL APIENTRY WinSetWindowUShort(HWND hwnd, LONG index, USHORT us) {
    Window* w = Check(hwnd);
    if (!w) return FALSE;
    if (index == QWS_ID) {
        w->id = us;
        return TRUE;
    }
    return WriteWord(w, index, us) ? TRUE : FALSE;
}

ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index) {
    Window* w = Check(hwnd);
    if (!w) return 0;
    if (index == QWL_STYLE) return w->style;
    if (index == QWS_ID) return w->id;
    if (index == QWL_HMQ) return QueueHandle(w);
    ULONG v = 0;
    return ReadWord(w, index, &v) ? v : 0;
}

BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
    Window* w = Check(hwnd);
    if (!w) return FALSE;
    if (index == QWL_STYLE) {
        w->style = ul;
        return TRUE;
    }
    // The queue can be read through this index but not replaced.
    if (index == QWL_HMQ) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    return WriteWord(w, index, ul) ? TRUE : FALSE;
}

PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index) {
    Window* w = Check(hwnd);
    if (!w) return nullptr;
    if (index == QWP_PFNWP) return reinterpret_cast<PVOID>(w->proc);
    PVOID p = nullptr;
    return ReadWord(w, index, &p) ? p : nullptr;
}

BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
    Window* w = Check(hwnd);
    if (!w) return FALSE;
    if (index == QWP_PFNWP) {
        if (!p) {
            SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
            return FALSE;
        }
        w->proc = reinterpret_cast<PFNWP>(p);
        return TRUE;
    }
    return WriteWord(w, index, p) ? TRUE : FALSE;
}

BOOL APIENTRY WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask) {
    Window* w = Check(hwnd);
    if (!w) return FALSE;
    if (index == QWL_STYLE) {
        // Only bits in the mask change: style 0xF0 with data 0x0F and mask 0x3C gives 0xC0 | 0x0C
        // = 0xCC.
        w->style = (w->style & ~flMask) | (flData & flMask);
        return TRUE;
    }
    ULONG v = 0;
    if (!ReadWord(w, index, &v)) return FALSE;
    return WriteWord(w, index, (v & ~flMask) | (flData & flMask)) ? TRUE : FALSE;
}

PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
    Window* w = Check(hwnd);
    if (!w) return nullptr;
    if (!pfnwp) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return nullptr;
    }
    // The old procedure is handed back so that the new one can pass messages on to it.
    PFNWP old = w->proc;
    w->proc = pfnwp;
    return old;
}
