// What the SDL host asks of X directly. Kept apart: Xlib's headers and
// the PM header do not mix.
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdio>
#include <cstdlib>

namespace pm::driver {

namespace {

XErrorHandler previousXErrorHandler = nullptr;
constexpr unsigned char kSendEventRequest = 25;  // X_SendEvent

// SDL wakes its event wait by sending an event to a window over a second
// connection; when that window has just been destroyed the server answers
// BadWindow, and Xlib's default handler would end the program. Nothing is
// lost by ignoring that one error.
int IgnoreWakeToGoneWindow(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == kSendEventRequest) return 0;
    return previousXErrorHandler ? previousXErrorHandler(display, error) : 0;
}

// The display went away (the X server ended): nothing can be shown or
// asked any more. Xlib would call exit(), whose clean-up talks to the lost
// display again and spins; end at once instead.
int DisplayLost(Display*) {
    std::fputs("quilpost: the connection to the display was lost\n", stderr);
    std::_Exit(1);
}

}  // namespace

// Called before SDL opens the display: SDL keeps the handler it finds and
// puts it back when it quits, so the guard also covers errors that arrive
// while SDL closes its connections.
void GuardXErrors() {
    if (!previousXErrorHandler) previousXErrorHandler = XSetErrorHandler(IgnoreWakeToGoneWindow);
    XSetIOErrorHandler(DisplayLost);
}

}  // namespace pm::driver

namespace pm::driver {

// Whether a window manager runs on the X display: only one can move and size
// an undecorated window for SDL's hit-testing; without one, the platform's
// frame moves and sizes itself.
bool X11WindowManagerRunning(const char* displayName) {
    Display* display = XOpenDisplay(displayName);
    if (!display) return false;
    bool running = false;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                               &type, &format, &count, &after, &data) == Success) {
            running = count > 0;
            if (data) XFree(data);
        }
    }
    XCloseDisplay(display);
    return running;
}

}  // namespace pm::driver

namespace pm::driver {

double X11ResourceDpi(const char* displayName) {
    Display* display = XOpenDisplay(displayName);
    if (!display) return 0;
    double dpi = 0;
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        XrmDatabase db = XrmGetStringDatabase(resources);
        char* type = nullptr;
        XrmValue value;
        if (db && XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
            dpi = std::strtod(value.addr, nullptr);
        if (db) XrmDestroyDatabase(db);
    }
    XCloseDisplay(display);
    return dpi > 0 ? dpi : 0;
}

}  // namespace pm::driver
