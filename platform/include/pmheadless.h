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
// The same happens to a program that only polls (WinPeekMsg) without end:
// after four stuck timeouts (20 s by default) of polling without a break,
// without a wait and without input. Polls never run a step.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "os2.h"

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
// Events carry the PC scan code of the key where one is known and the text
// the host would give (see the driver's Event: VK_SPACE " ", VK_NEWLINE "\r",
// VK_TAB "\t", VK_BACKSPACE "\b", VK_ESC "\x1b"). A modifier held with
// KeyDown(VK_SHIFT / VK_CTRL / VK_ALT) is added to later keys and clicks
// until its KeyUp.
void Key(unsigned vk, unsigned mods = 0);
void KeyDown(unsigned vk, unsigned mods = 0);
void KeyUp(unsigned vk, unsigned mods = 0);
// A character key: e.g. Char('f', KC_ALT). Its text is the character also
// with Ctrl or Alt (Ctrl+C: "c" with KC_CTRL); mods are exactly those given.
// ' ', '\r' or '\n', '\t', '\b' and '\x1b' are the keys VK_SPACE,
// VK_NEWLINE, VK_TAB, VK_BACKSPACE and VK_ESC. A byte above 0x7F is a
// character of the process code page.
void Char(char ch, unsigned mods = 0);
// Each UTF-8 character as a key press and release with that character as its
// text; Shift is added for upper-case letters and the shifted characters of
// a US keyboard, '\n' is VK_NEWLINE.
void Type(const char* utf8);
// Text that arrives without key events, as characters missing from the
// keymap do: one text event a character.
void TypeText(const char* utf8);
// An input method's commit: the text in as few text events as hold it, each
// with whole characters, as a host's text input delivers it.
void CommitText(const char* utf8);

// Mouse, at a point of a window in that window's coordinates (PM: origin
// lower left), or at a screen point (HWND_DESKTOP). The point goes to the
// topmost visible top-level window there, as on a screen; while a button is
// held, to the window where the press began. A press where the pointer is
// not yet first moves it there. A point on no window is reported on stderr
// and dropped. Click presses and releases button 1; two Click calls never
// make a double click, DoubleClick always does (its second press has
// clicks 2).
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

// Alarms sounded (WA_ values in order) and tones played (in order);
// ClearAlarms clears both records.
std::vector<ULONG> Alarms();
struct ToneRecord {
    int frequencyHz;
    int durationMs;
};
std::vector<ToneRecord> Tones();
void ClearAlarms();

// Pixels, as presented (what a screen would show; drawing that was never
// presented is not seen). SaveScreenshot writes a top-level window's pixels,
// the part of its top-level window that a child covers, or for HWND_DESKTOP
// the whole desktop with every visible, not minimized top-level window in
// z-order on a teal background (0x008080); false when the window has no host
// window or the file cannot be written. PixelAt reads the same desktop at a
// point of PM screen coordinates (origin lower left); colours are 0xRRGGBB,
// 0xFFFFFFFF outside the screen.
bool SaveScreenshot(HWND hwnd, const char* pngPath);
ULONG PixelAt(LONG xScreen, LONG yScreen);

// The pointer last shown (SPTR_ value), host title and icon size of a window.
int PointerShape();
std::string HostTitle(HWND hwndTop);
bool HostIconSize(HWND hwndTop, int* cx, int* cy);
bool HostMinimized(HWND hwndTop);
// As the SDL host does (until the next Use): a window shown is mapped only
// when its first frame is composed. HostShown: the host window is mapped.
void MapWithFirstFrame(bool on);
bool HostShown(HWND hwndTop);
// Host pixels per PM pixel (1 until the next Use), as PM_SCALE gives a real
// host; set before the first window. Screenshots of a window then have the
// host's pixels; the desktop and PixelAt stay in PM pixels.
void SetScale(double scale);
// Whether the host shows minimized windows (as a window manager does; the
// default) or leaves that to the platform (a bare X server). Use resets it.
void SetHostShowsMinimized(bool on);

// Process exit: DosExit ends the process by default. A test that runs a
// whole program in-process installs a handler; DosExit then calls it, and
// the handler must not return (it may throw, e.g. ExitCalled).
struct ExitCalled {
    ULONG code;
};
void SetExitHandler(void (*handler)(ULONG code));
[[noreturn]] void ThrowExit(ULONG code);  // a handler that throws ExitCalled

}  // namespace headless
