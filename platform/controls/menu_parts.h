// What the files of the menu window share: its items and instance data, its
// layout, and what menu mode offers the window procedure. Seen only by
// menu.cpp and menu_mode.cpp.
#pragma once

#include <string>
#include <vector>

#include "controls/frame_internal.h"

namespace pm::controls::menu {

inline constexpr LONG kPopupFrame = 2;  // the raised frame of a pull-down

struct Item {
    USHORT style = 0;
    USHORT attr = 0;
    USHORT id = 0;
    std::string text;
    HWND sub = NULLHANDLE;
    ULONG hItem = 0;
    RECTL rc = {};
};

struct MenuData {
    std::vector<Item> items;
    int hot = -1;
    bool laidOut = false;
};

inline MenuData* Data(HWND hwnd) {
    if (!WinIsWindow(NULLHANDLE, hwnd)) return nullptr;
    return static_cast<MenuData*>(WinQueryWindowPtr(hwnd, 0));
}
inline bool IsBar(HWND hwnd) {
    return WinQueryWindowULong(hwnd, QWL_STYLE) & MS_ACTIONBAR;
}
// Can the item be highlighted (not a separator, not static)?
bool Selectable(const Item& it);

// Places the items (each item's rc), once after every change.
void Layout(HWND hwnd);
// The size a pull-down needs for its items.
void PopupSize(HWND hwnd, LONG* cx, LONG* cy);
// The item at a point of the menu window, -1 for none.
int ItemAt(HWND hwnd, POINTL pt);

// Menu mode (menu_mode.cpp).
// Runs menu mode on an action bar with item hot highlighted (-1: the first),
// its pull-down open when open is set.
void StartBarMode(HWND bar, int hot, bool open, bool byMouse);
MRESULT Menu_ButtonDown(HWND hwnd, MPARAM mp1);
// Highlights an item of a menu that takes part in the menu mode that runs,
// with its WM_MENUSELECT; false when the menu takes no part in it.
bool SelectInMode(HWND hwndMenu, int index);
// Ends the menu mode that runs when the menu is its root or one of its open
// pull-downs.
void EndModeOf(HWND hwndMenu);
// Ends the menu mode that runs when the menu is its root.
void EndModeOfRoot(HWND hwndMenu);

}  // namespace pm::controls::menu
