// The host driver: the narrow table of what a host must do for the window
// system. Everything above it is host-independent and never includes SDL.
//
// Coordinates at this boundary are the host's: pixels, origin at the top left
// of the screen, y downwards. The window manager converts to and from PM
// coordinates (origin lower left, y upwards) when it calls the driver and
// when it takes events; drawing turns PM rows into a surface's rows in one
// pair of helpers (gpi's SurfaceEdgeY and SurfaceRow). Host pixel row r (0 at the top) of a
// window or screen h pixels high is PM row h-1-r; a host window whose top
// left is (x, y) and which is cy high has its PM lower left at
// (x, screenCy - y - cy).
//
// Every method has a do-nothing default, so a driver implements only what its
// host can do, and the core never tests for a missing slot.
#pragma once

#include <cstddef>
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
    // Changes whenever the host hands out new pixels, which may lie at the
    // address of the ones it freed.
    unsigned generation = 0;
};

enum class EventType {
    None,
    Key,          // a key went down or up; see Event for vk, scan, mods and text
    Text,         // text typed without a key event (characters not on the keymap, input
                  // methods): one or more UTF-8 characters in text; never with Alt
    MouseMove,    // x, y in host window coordinates
    MouseButton,  // button 1-3, down, clicks (2 for the second press of a double click)
    Close,        // the host asked to close the window (window manager's close, Alt+F4 taken by it)
    // Moved, Resized, Minimized and Restored report what the host (the user
    // through a window manager) did on its own; the echoes of PlaceWindow,
    // MinimizeWindow and RestoreWindow are not reported.
    Moved,    // the host moved the window: x, y is its new top-left on the screen
    Resized,  // the host resized the window: cx, cy
    Minimized,
    Restored,
    Exposed,      // the host lost the window's pixels: present them again
    FocusGained,  // the host gave the window the keyboard
    FocusLost,
    Quit,  // the host asks the program to end (SIGTERM, session end)
    Wake,  // Wake() was called (one event for any number of calls since the last)
};

// Modifier bits, the same values as PM's KC_SHIFT, KC_CTRL and KC_ALT.
constexpr unsigned kModShift = 0x0008;
constexpr unsigned kModCtrl = 0x0010;
constexpr unsigned kModAlt = 0x0020;

struct Event {
    EventType type = EventType::None;
    // The host window the event is for. Keys and Text carry the window that
    // has the host's keyboard focus, or 0: route them by the platform's own
    // focus record. Mouse events carry the window under the pointer, or while
    // a button is held the window where the press began (its x, y may then
    // lie outside it). Quit and Wake carry 0.
    HostWindow window = 0;
    int x = 0, y = 0;    // mouse position in the window, or new position (Moved)
    int cx = 0, cy = 0;  // new size (Resized)
    int button = 0;      // 1 left, 2 right, 3 middle
    bool down = false;   // key or button pressed (true) or released (false)
    int clicks = 1;      // 2: the press completes a double click
    // Keys: vk is PM's VK_ code or 0 for a character key; scan is the
    // hardware scan code (PC set 1, without the E0 prefix) or 0; mods the
    // kMod bits held (mouse events carry them too).
    // text: UTF-8, whole characters. A text event holds what the host's
    // text input gave (a longer input method commit comes as several
    // events). A key event's text is set on presses only (never on
    // releases), one character:
    // - a character key: the character it stands for, also when Ctrl or Alt
    //   is held (Ctrl+C gives "c", Alt+F "f", Ctrl+Shift+C "C"), as PM
    //   delivers Ctrl+C as KC_CHAR | KC_CTRL with 'c'. Whoever inserts text
    //   must therefore look at mods: with kModCtrl or kModAlt the character
    //   is a shortcut or mnemonic, not typing. AltGr is not kModAlt: its
    //   characters ('@' on a German keyboard) come as plain text.
    // - VK_SPACE " ", VK_NEWLINE and VK_ENTER "\r", VK_TAB "\t",
    //   VK_BACKSPACE "\b", VK_ESC "\x1b"; every other VK_ key (VK_BACKTAB,
    //   arrows, F1...) no text.
    // The core makes one WM_CHAR of a key event; KC_CHAR when text is set.
    unsigned vk = 0;
    unsigned scan = 0;
    unsigned mods = 0;
    bool repeat = false;  // a press repeated by the host while the key is held
    char text[32] = {};   // as much as a host text event holds
    std::uint32_t timeMs = 0;
};

// What the drivers share in filling in key events: the text of a VK_ key as
// listed above ("" for keys without text), and text put into Event::text:
// the whole characters of utf8 that fit. Returns the bytes of utf8 taken.
const char* VkText(unsigned vk);
std::size_t SetEventText(Event* e, const char* utf8);

// What the host should do with a press at a point of an undecorated window,
// asked by the SDL driver so that the platform's own title bar and sizing
// border move and size the host window.
enum class HitArea {
    Normal,
    Drag,
    ResizeTop,
    ResizeBottom,
    ResizeLeft,
    ResizeRight,
    ResizeTopLeft,
    ResizeTopRight,
    ResizeBottomLeft,
    ResizeBottomRight
};
using HitTestFn = HitArea (*)(HostWindow window, int x, int y);
// The window system's name for a host window (its top-level window's text),
// for a driver's own reports; empty when it knows none.
using WindowNameFn = std::string (*)(HostWindow window);

class Driver {
public:
    virtual ~Driver() = default;
    virtual const char* Name() const = 0;

    // Bring the host up; false with a reason when it cannot (no display).
    virtual bool Init(std::string* /*whyNot*/) { return true; }
    virtual void Shutdown() {}

    virtual void ScreenSize(int* cx, int* cy) {
        *cx = 1024;
        *cy = 768;
    }
    // Host pixels per PM pixel (2 on a 192 dpi screen). Every coordinate and
    // size at this boundary is in PM pixels (the driver converts), except
    // the pixels of a Surface and the rectangles given to Present, which are
    // the host's: a window cx wide has a surface ceil(cx * Scale()) wide.
    virtual double Scale() { return 1; }

    // Top-level windows. A new host window is hidden.
    virtual HostWindow CreateWindow(int /*x*/, int /*y*/, int /*cx*/, int /*cy*/) { return 0; }
    // A popup (a pull-down, a drop-down's list): placed by the platform
    // alone, never activated, listed or decorated by a window manager, and
    // never given the host keyboard (keys come to the window that has it).
    virtual HostWindow CreatePopup(int x, int y, int cx, int cy) { return CreateWindow(x, y, cx, cy); }
    // Keep window above owner and list it with owner (a dialog and its main
    // window); owner 0: on its own.
    virtual void SetTransientFor(HostWindow /*window*/, HostWindow /*owner*/) {}
    virtual void DestroyWindow(HostWindow) {}
    virtual void PlaceWindow(HostWindow, int /*x*/, int /*y*/, int /*cx*/, int /*cy*/) {}
    virtual void ShowWindow(HostWindow, bool /*show*/) {}
    virtual void MinimizeWindow(HostWindow) {}
    // Whether the host shows a minimized window somehow (a window manager's
    // icon or task bar); false: the platform shows an icon of its own.
    virtual bool ShowsMinimized() { return true; }
    virtual void RestoreWindow(HostWindow) {}
    virtual void RaiseWindow(HostWindow) {}
    virtual void FocusWindow(HostWindow) {}
    virtual void SetTitle(HostWindow, const char* /*utf8*/) {}
    // argb: cx*cy pixels, premultiplied ARGB32, top row first.
    virtual void SetIcon(HostWindow, const std::uint32_t* /*argb*/, int /*cx*/, int /*cy*/) {}
    virtual void SetHitTest(HitTestFn) {}
    virtual void SetWindowNamer(WindowNameFn) {}

    // The pixels to draw a window into. They stay valid, and keep what was
    // drawn into them, across Presents, until the window is resized
    // (PlaceWindow with another size, or by the user) or destroyed; a host
    // may also make itself new ones, so a caller that keeps drawing into
    // them asks again before each frame and compares the pointer and size.
    virtual bool GetSurface(HostWindow, Surface*) { return false; }
    // Show the given rectangles (x, y, cx, cy quadruples, host coordinates of
    // the window) of what was drawn into the surface; count 0: all of it.
    virtual void Present(HostWindow, const int* /*rects*/, int /*count*/) {}

    // Wait up to timeoutMs (negative: without limit) for events and return how
    // many were stored into out (at most max). 0 after the timeout, and 0 may
    // also come early (the headless host ran a scripted step that queued
    // nothing): callers loop. timeoutMs 0 only polls: present damage before
    // a wait that is not a poll, since the headless host runs its scripted
    // steps (which look at the pixels) only on such waits.
    virtual int WaitEvents(Event* /*out*/, int /*max*/, int /*timeoutMs*/) { return 0; }
    // Wake a WaitEvents in progress; safe from any thread.
    virtual void Wake() {}

    virtual bool GetClipboardText(std::string* /*utf8*/) { return false; }
    virtual bool SetClipboardText(const std::string& /*utf8*/) { return false; }
    // Leave the clipboard without text (WinEmptyClipbrd).
    virtual void ClearClipboard() { SetClipboardText(std::string()); }

    // A system alarm (WA_WARNING, WA_NOTE, WA_ERROR), sounded as the tone
    // given, which the shell's system values chose for it: one call, one
    // sound. Never blocks; silent where there is no sound device. The
    // headless driver records the type and the tone for tests.
    virtual void Alarm(unsigned /*waType*/, int /*frequencyHz*/, int /*durationMs*/) {}
    // Show a system pointer (SPTR_ value).
    virtual void SetPointer(int /*sptr*/) {}
    // True: a window shown is mapped only once its first frame is ready,
    // so the host never shows it blank.
    virtual bool MapsWithFirstFrame() { return false; }
    // Milliseconds for event times and timers. The headless clock is
    // virtual: 1 ms per event, a jump before each separate mouse press (so
    // two Click calls never make a double click, while DoubleClick always
    // does), and the whole timeout on a timed wait that ends without input.
    virtual std::uint32_t NowMs();
};

// The driver chosen by PM_DRIVER ("sdl" by default, or "headless"), made on
// first use. Never null.
Driver& Current();
// Replace the driver (tests); takes ownership.
void Install(Driver* driver);

}  // namespace pm::driver
