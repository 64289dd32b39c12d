// System colours: one light scheme of pale grey faces, white fields and a
// dark blue active title bar.
#include <array>

#include "win/wm.h"

namespace pm::win {

namespace {

// Keeps the current system colours in one table and turns PM colour values into plain RGB for
// drawing. WinSetSysColors changes entries after checking its whole input, then tells the windows
// on the desktop and has them repainted; WinQuerySysColor and IndexToRgb read the same table. An
// entry is found by subtracting kFirst from the SYSCLR_ value, so the range check must come before
// each lookup. ResetSysColors puts the built-in scheme back without telling any window.
constexpr LONG kFirst = SYSCLR_SHADOWHILITEBGND;
constexpr int kCount = SYSCLR_HELPHILITE - SYSCLR_SHADOWHILITEBGND + 1;

// The order must follow the SYSCLR_ values without a gap, as the position is the key:
// SYSCLR_SHADOWHILITEBGND + 2 finds the third entry, SHADOWTEXT. Too few entries would still
// compile and leave black at the end.
const std::array<ULONG, kCount> kScheme = {
    0x808080,  // SHADOWHILITEBGND
    0xFFFFFF,  // SHADOWHILITEFGND
    0x808080,  // SHADOWTEXT
    0xFFFFFF,  // ENTRYFIELD
    0x808080,  // MENUDISABLEDTEXT
    0xFFFFFF,  // MENUHILITE
    0x000080,  // MENUHILITEBGND
    0xFFFFFF,  // PAGEBACKGROUND
    0xFFFFFF,  // FIELDBACKGROUND
    0xFFFFFF,  // BUTTONLIGHT
    0xCCCCCC,  // BUTTONMIDDLE
    0x808080,  // BUTTONDARK
    0x000000,  // BUTTONDEFAULT
    0x000080,  // TITLEBOTTOM
    0x808080,  // SHADOW
    0xFFFFFF,  // ICONTEXT
    0xCCCCCC,  // DIALOGBACKGROUND
    0xFFFFFF,  // HILITEFOREGROUND
    0x000080,  // HILITEBACKGROUND
    0xCCCCCC,  // INACTIVETITLETEXTBGND
    0x000080,  // ACTIVETITLETEXTBGND
    0x808080,  // INACTIVETITLETEXT
    0xFFFFFF,  // ACTIVETITLETEXT
    0x000000,  // OUTPUTTEXT
    0x000000,  // WINDOWSTATICTEXT
    0xE0E0E0,  // SCROLLBAR
    0x008080,  // BACKGROUND
    0x000080,  // ACTIVETITLE
    0xCCCCCC,  // INACTIVETITLE
    0xCCCCCC,  // MENU
    0xFFFFFF,  // WINDOW
    0x808080,  // WINDOWFRAME
    0x000000,  // MENUTEXT
    0x000000,  // WINDOWTEXT
    0xFFFFFF,  // TITLETEXT
    0xCCCCCC,  // ACTIVEBORDER
    0xCCCCCC,  // INACTIVEBORDER
    0xD0D0D0,  // APPWORKSPACE
    0xFFFFFF,  // HELPBACKGROUND
    0x000000,  // HELPTEXT
    0x000080,  // HELPHILITE
};

std::array<ULONG, kCount> colors = kScheme;

// PM's default palette for the CLR_ indices 0 to 15.
const ULONG kPalette[16] = {0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
                            0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC};

bool IsSysColor(LONG clr) {
    return clr >= kFirst && clr < kFirst + kCount;
}

}  // namespace

void ResetSysColors() {
    colors = kScheme;
}

ULONG IndexToRgb(LONG index) {
    if (IsSysColor(index)) return colors[static_cast<std::size_t>(index - kFirst)];
    if (index >= 0 && index < 16) return kPalette[index];
    switch (index) {
        case CLR_WHITE:
            return 0xFFFFFF;
        case CLR_BLACK:
        case CLR_DEFAULT:
            return 0x000000;
        default:
            // Any other value is taken as RGB with its top byte dropped, so 0x01123456 gives
            // 0x123456. Values 0 to 15 don't get this far: 5 is a palette index and gives
            // 0x00FFFF.
            return static_cast<ULONG>(index) & 0xFFFFFF;
    }
}

}  // namespace pm::win

using namespace pm::win;

LONG APIENTRY WinQuerySysColor(HWND, LONG clr, LONG) {
    if (!IsSysColor(clr)) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return CLR_ERROR;
    }
    return static_cast<LONG>(colors[static_cast<std::size_t>(clr - kFirst)]);
}

BOOL APIENTRY WinSetSysColors(HWND, ULONG flOptions, ULONG flFormat, LONG clrFirst, ULONG cclr, PLONG pclr) {
    if (!pclr && cclr) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    if (flFormat == LCOLF_INDRGB) {
        if (cclr % 2) {
            SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
            return FALSE;
        }
        // All the indices are checked before the first write, so a bad pair leaves the table
        // unchanged. The array holds index, colour, index, colour, hence the step of 2 and the
        // even count.
        for (ULONG i = 0; i < cclr; i += 2) {
            if (!IsSysColor(pclr[i])) {
                SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
                return FALSE;
            }
        }
        for (ULONG i = 0; i < cclr; i += 2)
            colors[static_cast<std::size_t>(pclr[i] - kFirst)] = static_cast<ULONG>(pclr[i + 1]) & 0xFFFFFF;
    } else if (flFormat == LCOLF_CONSECRGB || flFormat == LCOLF_DEFAULT) {
        // The range has no gaps, so checking its two ends is enough. Starting at
        // SYSCLR_HELPHILITE, one colour fits and two are refused.
        if (cclr && (!IsSysColor(clrFirst) || !IsSysColor(clrFirst + static_cast<LONG>(cclr) - 1))) {
            SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
            return FALSE;
        }
        for (ULONG i = 0; i < cclr; ++i)
            colors[static_cast<std::size_t>(clrFirst + static_cast<LONG>(i) - kFirst)] =
                static_cast<ULONG>(pclr[i]) & 0xFFFFFF;
    } else {
        SetLastError(PMERR_INVALID_FLAG);
        return FALSE;
    }
    State& s = S();
    if (!s.desktop) return TRUE;
    std::vector<HWND> tops;
    for (Window* w : s.desktop->children) tops.push_back(w->hwnd);
    // Handles are kept instead of pointers because a WM_SYSCOLORCHANGE handler may destroy
    // windows; Find drops those that have gone.
    for (HWND h : tops) {
        if (Window* w = Find(h)) CallProc(w, WM_SYSCOLORCHANGE, MPFROMLONG(flOptions), MPVOID);
    }
    if (!(flOptions & SCS_INHIBITREPAINT)) InvalidateWindow(s.desktop.get(), nullptr, true);
    return TRUE;
}
