// What the SDL host asks of X directly. Kept apart: Xlib's headers and
// the PM header do not mix.
#include "driver/sdl/sdl_x11.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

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

namespace {

// Only one window manager can move and size an undecorated window for SDL's
// hit-testing; without one, the platform's frame moves and sizes itself.
bool WindowManagerRunning(xcb_connection_t* c, xcb_window_t root, xcb_intern_atom_cookie_t checkAtom) {
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, checkAtom, nullptr);
    xcb_atom_t check = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(atom);
    if (check == XCB_ATOM_NONE) return false;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, check, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
    bool running = reply && xcb_get_property_value_length(reply) > 0;
    std::free(reply);
    return running;
}

double ResourceDpi(xcb_connection_t* c, xcb_get_property_cookie_t resources) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, resources, nullptr);
    double dpi = 0;
    if (reply && reply->format == 8 && xcb_get_property_value_length(reply) > 0) {
        std::string text(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        XrmInitialize();
        XrmDatabase db = XrmGetStringDatabase(text.c_str());
        char* type = nullptr;
        XrmValue value;
        if (db && XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
            dpi = std::strtod(value.addr, nullptr);
        if (db) XrmDestroyDatabase(db);
    }
    std::free(reply);
    return dpi > 0 ? dpi : 0;
}

}  // namespace

// Over a bare XCB connection: Xlib's own set-up of a second display costs
// several times more, and the two questions need only two round trips.
X11Facts X11AskDisplay(const char* displayName) {
    X11Facts facts;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(displayName, &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return facts;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    // Xlib reads the resources of the first screen's root window.
    xcb_get_property_cookie_t resources = xcb_get_property(
        c, 0, screens.data->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 100000000 / 4);
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i) xcb_screen_next(&screens);
    static const char kCheck[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_cookie_t checkAtom = xcb_intern_atom(c, 1, sizeof kCheck - 1, kCheck);
    facts.dpi = ResourceDpi(c, resources);
    facts.windowManager = WindowManagerRunning(c, screens.data->root, checkAtom);
    xcb_disconnect(c);
    return facts;
}

bool X11WindowManagerRunning(const char* displayName) {
    return X11AskDisplay(displayName).windowManager;
}

double X11ResourceDpi(const char* displayName) {
    return X11AskDisplay(displayName).dpi;
}

}  // namespace pm::driver

// ---- The clipboard, read over a connection of its own ----
//
// SDL asks only for UTF8_STRING and takes no text that comes in pieces
// (INCR, which X uses for anything over a few hundred kilobytes), and it
// reports an empty text as none. Older programs offer only STRING
// (Latin-1) or TEXT. This reader asks for UTF8_STRING, then STRING, then
// TEXT, and takes a text of any size up to a bound, in pieces or whole.

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <time.h>

#include <climits>
#include <string>

namespace pm::driver {

namespace {

constexpr int kSelectionWaitMs = 3000;                      // per answer of the owner
constexpr std::size_t kClipboardBound = 64u * 1024 * 1024;  // more is never needed

long NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

// Waits for an event of the type on the window; false after the wait.
bool WaitFor(Display* d, Window w, int type, XEvent* out, Atom property) {
    long deadline = NowMs() + kSelectionWaitMs;
    for (;;) {
        while (XPending(d) > 0) {
            XNextEvent(d, out);
            if (out->type != type || out->xany.window != w) continue;
            if (type == PropertyNotify &&
                (out->xproperty.atom != property || out->xproperty.state != PropertyNewValue))
                continue;
            return true;
        }
        long left = deadline - NowMs();
        if (left <= 0) return false;
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left));
    }
}

std::string Latin1ToUtf8(const unsigned char* p, unsigned long n) {
    std::string out;
    out.reserve(n);
    for (unsigned long i = 0; i < n; ++i) {
        unsigned char c = p[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Reads and deletes the property; appends its bytes. Sets *incr when the
// owner announces a text in pieces.
bool TakeProperty(Display* d, Window w, Atom property, std::string* bytes, Atom* type, bool* incr) {
    Atom incrAtom = XInternAtom(d, "INCR", False);
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, property, 0, LONG_MAX / 4, True, AnyPropertyType, type, &format, &count,
                           &after, &data) != Success)
        return false;
    *incr = *type == incrAtom;
    // One byte past the bound is kept, so the clipboard can tell a cut text.
    if (!*incr && data && format == 8 && bytes->size() <= kClipboardBound)
        bytes->append(reinterpret_cast<char*>(data),
                      std::min<unsigned long>(count, kClipboardBound + 1 - bytes->size()));
    if (data) XFree(data);
    return true;
}

// The text of one target: 1 read, 0 not offered, -1 the owner did not answer.
int ReadTarget(Display* d, Window w, Atom selection, Atom target, std::string* utf8) {
    Atom property = XInternAtom(d, "QUILPOST_SELECTION", False);
    XConvertSelection(d, selection, target, property, w, CurrentTime);
    XEvent ev;
    if (!WaitFor(d, w, SelectionNotify, &ev, property)) return -1;
    if (ev.xselection.property == None) return 0;
    std::string bytes;
    Atom type = None;
    bool incr = false;
    if (!TakeProperty(d, w, property, &bytes, &type, &incr)) return 0;
    if (incr) {
        // Deleting the property asked for the first piece; an empty piece ends.
        for (;;) {
            if (!WaitFor(d, w, PropertyNotify, &ev, property)) return -1;
            std::size_t before = bytes.size();
            bool more = false;
            if (!TakeProperty(d, w, property, &bytes, &type, &more)) return -1;
            if (bytes.size() == before) break;
        }
    }
    if (type == XA_STRING) {
        *utf8 = Latin1ToUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    } else if (type == XInternAtom(d, "COMPOUND_TEXT", False)) {
        XTextProperty prop{reinterpret_cast<unsigned char*>(bytes.data()), type, 8, bytes.size()};
        char** list = nullptr;
        int n = 0;
        utf8->clear();
        if (Xutf8TextPropertyToTextList(d, &prop, &list, &n) >= Success && list) {
            for (int i = 0; i < n; ++i) *utf8 += list[i];
            XFreeStringList(list);
        }
    } else {
        *utf8 = bytes;
    }
    return 1;
}

}  // namespace

unsigned long X11ClipboardOwner() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    Window owner = XGetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False));
    XCloseDisplay(d);
    return owner;
}

int X11ReadClipboardText(unsigned long ownOwner, std::string* utf8) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return -1;
    Atom selection = XInternAtom(d, "CLIPBOARD", False);
    Window owner = XGetSelectionOwner(d, selection);
    int result = 0;
    if (owner != None && owner == ownOwner) {
        result = 2;  // the program's own text: SDL answers for it
    } else if (owner != None) {
        Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(d, w, PropertyChangeMask);
        const Atom targets[] = {XInternAtom(d, "UTF8_STRING", False), XA_STRING,
                                XInternAtom(d, "TEXT", False)};
        for (Atom target : targets) {
            result = ReadTarget(d, w, selection, target, utf8);
            if (result != 0) break;
        }
        if (result < 0) result = 0;
        XDestroyWindow(d, w);
    }
    XCloseDisplay(d);
    return result;
}

}  // namespace pm::driver
