// What the SDL host asks of X directly (sdl_x11.cpp), in types that need
// neither Xlib's headers nor the PM header.
#pragma once

namespace pm::driver {

// What the X display named (NULL: DISPLAY) tells over one connection:
// whether a window manager runs there, and Xft.dpi from its X resources
// (0 when unset).
struct X11Facts {
    bool windowManager = false;
    double dpi = 0;
};
X11Facts X11AskDisplay(const char* displayName);

}  // namespace pm::driver
