// The headless desktop: a scripted, deterministic host for tests and for
// runs without a display (PM_DRIVER=headless). It is a platform extension,
// not part of PM; programs never include it, tests do.
//
// The desktop is in memory. Input is injected as the host would deliver it
// (keys, typed text, mouse presses at screen positions) and goes through the
// queue, the hooks and the controls like real input. Whenever the program
// would wait for input and no injected event is pending, the next scripted
// step runs; a step may look at the windows, check them and inject input.
// A program that waits with neither pending input nor a step left is stuck:
// the headless driver then reports it and aborts the process, so no test hangs.
#pragma once

#include "os2.h"

#include <functional>
#include <string>
#include <vector>

namespace headless {

// Make the headless driver the current one (before WinInitialize), with a
// screen of the given size. Clears the script, the clipboard and the alarm record.
void Use(int screenCx = 1024, int screenCy = 768);

// Scripted steps, run one per wait in the order given.
void Step(std::function<void()> step);
int PendingSteps();
// How long a wait with nothing scripted may last before the run is declared
// stuck (for tests that post from another thread). Default 5000 ms.
void SetStuckTimeout(int ms);

// Keyboard. vk is a VK_ code, or 0 with ch for a character key; mods is
// KC_SHIFT | KC_CTRL | KC_ALT. Key presses the key down and releases it.
void Key(unsigned vk, unsigned mods = 0);
void KeyDown(unsigned vk, unsigned mods = 0);
void KeyUp(unsigned vk, unsigned mods = 0);
void Char(char ch, unsigned mods = 0);  // a character key (ASCII), e.g. Char('f', KC_ALT)
void Type(const char* utf8);            // each character as a key with its text

// Mouse, at a point of a window in that window's coordinates (PM: origin
// lower left), or at a screen point. Click presses and releases button 1.
void MouseMove(HWND hwnd, LONG x, LONG y);
void ButtonDown(HWND hwnd, LONG x, LONG y, int button = 1);
void ButtonUp(HWND hwnd, LONG x, LONG y, int button = 1);
void Click(HWND hwnd, LONG x, LONG y, int button = 1);
void DoubleClick(HWND hwnd, LONG x, LONG y, int button = 1);
// A click at the centre of a window.
void ClickCentre(HWND hwnd, int button = 1);

// Host-side events on a top-level window: the window manager's close, a
// quit request of the session.
void HostClose(HWND hwndTop);
void HostQuit();

// The clipboard of the headless host, in UTF-8.
void SetClipboardText(const std::string& utf8);
void ClearClipboard();
bool ClipboardText(std::string* utf8);

// Alarms sounded (WA_ values in order) and tones (frequency, duration).
std::vector<ULONG> Alarms();
void ClearAlarms();

// Pixels. A top-level window's composed pixels, or the whole desktop with
// every visible top-level window in z-order. Colours are 0xRRGGBB.
bool SaveScreenshot(HWND hwnd, const char* pngPath);  // HWND_DESKTOP: the desktop
ULONG PixelAt(LONG xScreen, LONG yScreen);            // PM screen coordinates

// The pointer last shown (SPTR_ value), host title and icon size of a window.
int PointerShape();
std::string HostTitle(HWND hwndTop);
bool HostIconSize(HWND hwndTop, int* cx, int* cy);
bool HostMinimized(HWND hwndTop);

// Process exit: DosExit ends the process by default. A test that runs a
// whole program in-process installs a handler; DosExit then calls it, and
// the handler must not return (it may throw, e.g. ExitCalled).
struct ExitCalled {
    ULONG code;
};
void SetExitHandler(void (*handler)(ULONG code));
[[noreturn]] void ThrowExit(ULONG code);  // a handler that throws ExitCalled

}  // namespace headless
