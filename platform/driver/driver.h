// The host driver: the narrow table of what a host must do for the window
// system. Everything above it is host-independent and never includes SDL.
//
// Coordinates at this boundary are the host's: pixels, origin at the top left
// of the screen, y downwards. The window system converts to and from PM
// coordinates (origin lower left, y upwards) when it calls the driver and
// when it takes events; nowhere else.
//
// Every method has a do-nothing default, so a driver implements only what its
// host can do, and the core never tests for a missing slot.
#pragma once

#include <cstdint>
#include <string>

namespace pm::driver {

using HostWindow = std::uintptr_t;  // 0: none

// Pixels of one host window, XRGB8888 (cairo's RGB24), top row first.
struct Surface {
    void* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

enum class EventType {
    None,
    Key,          // a key went down or up; text holds what it typed, if anything
    Text,         // text typed without a key event (characters not on the keymap)
    MouseMove,    // x, y in host window coordinates
    MouseButton,  // button 1-3, down, clicks (2 for the second press of a double click)
    Close,        // the host asked to close the window (window manager's close, Alt+F4 taken by it)
    Moved,        // the host moved the window: x, y is its new top-left on the screen
    Resized,      // the host resized the window: cx, cy
    Minimized,
    Restored,
    Exposed,      // the host lost the window's pixels: present them again
    FocusGained,  // the host gave the window the keyboard
    FocusLost,
    Quit,         // the host asks the program to end (SIGTERM, session end)
    Wake,         // Wake() was called
};

// Modifier bits, the same values as PM's KC_SHIFT, KC_CTRL and KC_ALT.
constexpr unsigned kModShift = 0x0008;
constexpr unsigned kModCtrl = 0x0010;
constexpr unsigned kModAlt = 0x0020;

struct Event {
    EventType type = EventType::None;
    HostWindow window = 0;
    int x = 0, y = 0;    // mouse position in the window, or new position (Moved)
    int cx = 0, cy = 0;  // new size (Resized)
    int button = 0;      // 1 left, 2 right, 3 middle
    bool down = false;   // key or button pressed (true) or released (false)
    int clicks = 1;      // 2: the press completes a double click
    // Keys: vk is PM's VK_ code or 0 for a character key; scan is the
    // hardware scan code (PC set 1) or 0; mods the kMod bits; text the UTF-8
    // text the key typed (empty for none).
    unsigned vk = 0;
    unsigned scan = 0;
    unsigned mods = 0;
    bool repeat = false;
    char text[16] = {};
    std::uint32_t timeMs = 0;
};

// What the host should do with a press at a point of an undecorated window,
// asked by the SDL driver so that the platform's own title bar and sizing
// border move and size the host window.
enum class HitArea { Normal, Drag, ResizeTop, ResizeBottom, ResizeLeft, ResizeRight,
                     ResizeTopLeft, ResizeTopRight, ResizeBottomLeft, ResizeBottomRight };
using HitTestFn = HitArea (*)(HostWindow window, int x, int y);

class Driver {
public:
    virtual ~Driver() = default;
    virtual const char* Name() const = 0;

    // Bring the host up; false with a reason when it cannot (no display).
    virtual bool Init(std::string* /*whyNot*/) { return true; }
    virtual void Shutdown() {}

    virtual void ScreenSize(int* cx, int* cy) { *cx = 1024; *cy = 768; }

    // Top-level windows. A new host window is hidden.
    virtual HostWindow CreateWindow(int /*x*/, int /*y*/, int /*cx*/, int /*cy*/) { return 0; }
    virtual void DestroyWindow(HostWindow) {}
    virtual void PlaceWindow(HostWindow, int /*x*/, int /*y*/, int /*cx*/, int /*cy*/) {}
    virtual void ShowWindow(HostWindow, bool /*show*/) {}
    virtual void MinimizeWindow(HostWindow) {}
    virtual void RestoreWindow(HostWindow) {}
    virtual void RaiseWindow(HostWindow) {}
    virtual void FocusWindow(HostWindow) {}
    virtual void SetTitle(HostWindow, const char* /*utf8*/) {}
    // argb: cx*cy pixels, premultiplied ARGB32, top row first.
    virtual void SetIcon(HostWindow, const std::uint32_t* /*argb*/, int /*cx*/, int /*cy*/) {}
    virtual void SetHitTest(HitTestFn) {}

    // The pixels to draw a window into; valid until the next Present,
    // PlaceWindow or DestroyWindow of that window.
    virtual bool GetSurface(HostWindow, Surface*) { return false; }
    // Show the given rectangles (x, y, cx, cy quadruples, host coordinates of
    // the window) of what was drawn into the surface.
    virtual void Present(HostWindow, const int* /*rects*/, int /*count*/) {}

    // Wait up to timeoutMs (negative: without limit) for events and return how
    // many were stored into out (at most max). 0 after the timeout.
    virtual int WaitEvents(Event* /*out*/, int /*max*/, int /*timeoutMs*/) { return 0; }
    // Wake a WaitEvents in progress; safe from any thread.
    virtual void Wake() {}

    virtual bool GetClipboardText(std::string* /*utf8*/) { return false; }
    virtual bool SetClipboardText(const std::string& /*utf8*/) { return false; }

    // A short tone; never blocks, silent where there is no sound device.
    virtual void Tone(int /*frequencyHz*/, int /*durationMs*/) {}
    // Show a system pointer (SPTR_ value).
    virtual void SetPointer(int /*sptr*/) {}
    virtual std::uint32_t NowMs();
};

// The driver chosen by PM_DRIVER ("sdl" by default, or "headless"), made on
// first use. Never null.
Driver& Current();
// Replace the driver (tests); takes ownership.
void Install(Driver* driver);

}  // namespace pm::driver
