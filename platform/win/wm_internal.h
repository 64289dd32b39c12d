// What the rest of the platform may ask of the window manager beyond os2.h.
// Never seen by programs.
#pragma once

#include <cstdint>

#include "driver/driver.h"
#include "os2.h"

namespace pm::win {

// The top-level window (a child of the desktop) that contains hwnd, or
// hwnd itself when it is one; NULLHANDLE for the desktop, the object window
// and invalid handles.
HWND TopLevelOf(HWND hwnd);
// The host window of a top-level window (0 when it has none yet).
driver::HostWindow HostWindowOf(HWND hwndTop);
// The top-level window of a host window (NULLHANDLE when unknown).
HWND WindowOfHost(driver::HostWindow host);
// A window without an owner that still belongs to a window on the screen
// (a dialog opened for the active window): a window manager keeps it above
// that window and lists them together. Owned windows are so by themselves.
void KeepHostAbove(HWND hwndTop, HWND hwndBelow);

// Queues a message for hwnd that its queue hands out only when it would
// otherwise wait: after every posted message, input, paint and due timer,
// and after the screen was composed. For work that can wait until the
// program is on the screen, done before its user acts.
BOOL PostWhenIdle(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Platform properties of a window: small values that the platform's own
// services keep per window (a frame's accelerator table, its icon, a
// control's private data for the look). Gone with the window.
// Transparent: a window that draws only lines of its own (a group box): it
// covers nothing, neither for painting nor for the mouse, as PM's static
// controls answer WM_HITTEST with HT_TRANSPARENT.
// Fixed: a frame that its user cannot move (a message box without
// MB_MOVEABLE): its title bar is no drag area for a window manager.
enum class Prop : int {
    AccelTable,
    Icon,
    HelpInstance,
    SwitchEntry,
    MenuOwner,
    ControlState,
    Transparent,
    Fixed,
    Count
};
void SetProp(HWND hwnd, Prop prop, std::uintptr_t value);
std::uintptr_t GetProp(HWND hwnd, Prop prop);

// The anchor block and queue of the calling thread (NULLHANDLE when none).
HAB CurrentHab();
HMQ CurrentHmq();
// Record an error for WinGetLastError of the calling thread.
void SetLastError(ERRORID error);

// How often any thread has read its message queue (WinGetMsg, WinPeekMsg):
// work done between two equal counts belongs to the handling of one message.
unsigned long QueueReads();

// Keys, characters and mouse presses the host saw in this span of driver
// time (Driver::NowMs) are dropped: they were given while the program could
// not answer them, waiting for another program, and they would otherwise run
// all at once when it could, a press on Print starting the same wait again.
void IgnoreInputBetween(std::uint32_t fromMs, std::uint32_t toMs);

// Built-in class check: is hwnd of the WC_ class given (e.g. WC_TITLEBAR)?
bool IsOfClass(HWND hwnd, PCSZ wcClass);

// The class of the icon a minimized frame shows where the host shows none;
// its creation data is a pointer to the frame's handle.
inline constexpr char kMinimizedIconClass[] = "PM_MinimizedIcon";

// Called by the built-in control registry at WinInitialize.
using ClassRegistrar = void (*)(HAB hab);

}  // namespace pm::win

namespace pm::controls {
// Registers every built-in window class (WC_FRAME, WC_BUTTON, ...). Called
// once by WinInitialize. One table in controls/registry.cpp.
void RegisterBuiltinClasses(HAB hab);
}  // namespace pm::controls
