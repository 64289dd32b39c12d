// Window texts as a test reads them back, among them the message of a
// message box.
#pragma once

#include <cstdint>
#include <string>

#include "os2.h"

namespace pmtest {

inline std::string WindowText(HWND hwnd) {
    CHAR text[1024] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

// Is hwnd of the built-in class given (WC_STATIC, ...)?
inline bool IsBuiltinClass(HWND hwnd, PSZ builtin) {
    CHAR name[16] = "";
    WinQueryClassName(hwnd, sizeof name, name);
    return std::string(name) == "#" + std::to_string(reinterpret_cast<std::uintptr_t>(builtin) & 0xffff);
}

// The texts of the static controls among hwnd's descendants, depth first,
// one per line: what a message box says.
inline std::string StaticTexts(HWND hwnd) {
    std::string text;
    for (HWND child = WinQueryWindow(hwnd, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT)) {
        std::string own = IsBuiltinClass(child, WC_STATIC) ? WindowText(child) : "";
        std::string inner = StaticTexts(child);
        for (const std::string& s : {own, inner})
            if (!s.empty()) text += (text.empty() ? "" : "\n") + s;
    }
    return text;
}

}  // namespace pmtest
