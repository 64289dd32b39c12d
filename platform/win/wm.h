// The window manager's own records: windows, classes, queues and the state
// of the desktop. Shared by the files of platform/win only.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "gpi/cairo_owner.h"
#include "win/wm_internal.h"

namespace pm::win {

struct Queue;

struct ClassRec {
    std::string name;  // "#3" for built-in classes
    PFNWP proc = nullptr;
    ULONG style = 0;
    ULONG cbWindowData = 0;
};

struct PresParam {
    ULONG id;
    std::vector<BYTE> data;
};

// Where a top-level window's backing lives (compose.cpp).
enum class BackingPlace {
    Own,         // the platform's own surface: composing copies the damage to the host
    InHost,      // the host's pixels themselves: composing only presents
    OwnForGood,  // as Own, since the host renewed the pixels drawn in without a resize
};

// What a top-level window adds: its host window and its pixels.
struct TopLevel {
    driver::HostWindow host = 0;
    gpi::SurfaceOwner backing;  // RGB24, the window's size
    BackingPlace backingPlace = BackingPlace::Own;
    // While InHost: the host's pixels drawn in, and their generation.
    void* hostPixels = nullptr;
    unsigned hostGeneration = 0;
    gpi::RegionOwner damage;  // surface coordinates (y down) not yet presented
    bool hostShown = false;
    // Shown, but the host window is mapped only when its first frame is
    // composed, so it never appears blank.
    bool hostShowPending = false;
    bool hostMinimized = false;
    // The platform's own icon while minimized on a host that shows none.
    HWND icon = NULLHANDLE;
};

struct Window {
    HWND hwnd = NULLHANDLE;
    std::string className;
    ULONG classStyle = 0;
    PFNWP proc = nullptr;
    ULONG style = 0;
    USHORT id = 0;
    Window* parent = nullptr;
    HWND owner = NULLHANDLE;
    std::vector<Window*> children;      // z-order: the first is the top
    LONG x = 0, y = 0, cx = 0, cy = 0;  // relative to the parent
    std::vector<BYTE> words;
    std::string text;
    std::vector<PresParam> presParams;
    Queue* queue = nullptr;
    gpi::RegionOwner update;  // window coordinates; null when valid
    unsigned invalidations = 0;
    std::unique_ptr<TopLevel> top;
    std::array<std::uintptr_t, static_cast<int>(Prop::Count)> props{};
    bool destroying = false;
    bool dead = false;
    bool restoreValid = false;
    LONG restoreX = 0, restoreY = 0, restoreCx = 0, restoreCy = 0;
    bool maximizedBeforeMinimize = false;
    HWND lastFocus = NULLHANDLE;  // top-level windows: the focus to give back on activation

    ~Window();
};

struct Timer {
    HWND hwnd;
    ULONG id;
    ULONG interval;
    std::uint32_t due;
};

struct Queue {
    HMQ hmq = NULLHANDLE;
    HAB hab = NULLHANDLE;
    ULONG tid = 0;
    std::thread::id thread;
    std::size_t capacity = 1024;
    std::deque<QMSG> posted;        // guarded by State::mutex
    std::deque<driver::Event> raw;  // host input not yet made into messages
    std::deque<QMSG> input;         // input messages made but not yet taken
    std::vector<Timer> timers;
    std::deque<QMSG> whenIdle;    // handed out only when the queue would wait
    std::vector<PFN> inputHooks;  // the last set first
    std::vector<PFN> filterHooks;
    QMSG last{};  // the last message taken (WinQueryMsgPos/Time)
};

struct Slot {
    Window* window = nullptr;
    std::uint16_t generation = 0;
};

struct PaintRecord {
    HWND top = NULLHANDLE;
    gpi::RegionOwner area;  // surface coordinates of the top-level window
};

struct State {
    std::mutex mutex;  // slots and the posted lists, for posts from other threads
    std::vector<Slot> slots;
    std::deque<std::uint32_t> freeSlots;
    std::map<std::string, ClassRec> classes;
    std::unique_ptr<Window> desktop;
    std::unique_ptr<Window> object;
    std::vector<std::unique_ptr<Queue>> queues;
    std::vector<std::unique_ptr<Window>> graveyard;
    int procDepth = 0;
    int habs = 0;
    bool up = false;
    HWND focus = NULLHANDLE;
    HWND active = NULLHANDLE;
    HWND capture = NULLHANDLE;
    HWND sysModal = NULLHANDLE;
    // The host window that the host last said has the keyboard; 0 when the
    // keyboard is with another program or with nobody.
    std::uintptr_t hostFocus = 0;
    std::vector<PFN> systemInputHooks;
    std::vector<PFN> systemFilterHooks;
    std::unordered_map<HPS, PaintRecord> paints;
    std::map<HENUM, std::vector<HWND>> enums;
    HENUM nextEnum = 1;
    HPOINTER pointer = NULLHANDLE;
    POINTL pointerPos{0, 0};
    int shownPointer = -1;
    ULONG nextTimerId = 0x8000;
    int screenCx = 1024, screenCy = 768;
};

State& S();

struct ThreadState {
    HAB hab = NULLHANDLE;
    Queue* queue = nullptr;
    ERRORID error = 0;
};
ThreadState& T();

// Handles.
Window* Find(HWND hwnd);   // no error recorded
Window* Check(HWND hwnd);  // records PMERR_INVALID_HWND when hwnd is no window
HWND AllocateHandle(Window* w);
void ReleaseHandle(Window* w);
bool IsTopLevel(const Window* w);
inline bool IsTransparent(const Window* w) {
    return w->props[static_cast<int>(Prop::Transparent)] != 0;
}
Window* TopOf(Window* w);
// The host gave one of the program's windows the keyboard: the activation
// comes as an input message WM_ACTIVATE with this second parameter, made
// when dispatched (never sent to the window).
constexpr LONG kHostActivation = 0x484F5354;
bool IsHostActivation(const QMSG& m);
void ActivateOnPress(const QMSG& m);
bool IsAncestor(const Window* ancestor, const Window* w);  // w itself counts
bool IsShown(const Window* w);                             // WS_VISIBLE here and on every ancestor
MRESULT CallProc(Window* w, ULONG msg, MPARAM mp1, MPARAM mp2);
void FreeGraveyard();
Queue* QueueOf(HMQ hmq);
std::string ClassKey(PCSZ name);

// Window tree (window.cpp).
void Unlink(Window* w);
void LinkBehind(Window* w, Window* parent, HWND behind);
void DestroyAll();

// Position (pos.cpp).
BOOL SetWindowPos(Window* w, SWP swp, bool fromHost);
void ScreenOrigin(const Window* w, LONG* x, LONG* y);
void HostPlace(Window* w);

// Focus (focus.cpp).
BOOL FocusChange(HWND hwndNew, ULONG fl, bool fromHost);
void ForgetWindow(Window* w);
void MoveFocusAway(Window* w);
// A host window that had the keyboard is being hidden: the keyboard goes to
// the active window's host window, as the host itself may hand it to nobody.
void HandHostFocusBack(Window* hidden);

// Painting (paint.cpp, compose.cpp).
void InvalidateWindow(Window* w, const RECTL* rcl, bool includeChildren);
void InvalidateUncovered(Window* parent, const RECTL& rclInParent);
bool FindPaint(Queue* q, HWND filter, QMSG* out);
bool StillUnpainted(HWND hwnd, unsigned invalidationsBefore);
void ComposeAll();
// A top-level window's host window, made if it has none yet (window.cpp).
void CreateHostWindow(Window* top);
// The host window of a top-level window shown or hidden. A window shown
// (not minimized) is mapped by ComposeAll with its first frame.
void ShowHost(Window* top);
void HideHost(Window* top);
// A window about to be mapped and painted whole lets go of what it drew
// while hidden, so its first frame can be drawn in the host's pixels.
void ForgetHiddenPixels(Window* top);
// The window's backing, made (or drawn in the host's pixels) at its size and
// the host's scale before anything paints.
void EnsureBacking(Window* top);
void DamageTop(Window* top, const cairo_region_t* surfaceArea);
void ResizeBacking(Window* top);
void FreeTopLevel(Window* w);
void FreePaintsOf(Window* top);

// Input (input.cpp).
bool TakeInput(Queue* q, QMSG* out, HWND filter, ULONG first, ULONG last, bool remove);
void HandleHostEvent(Queue* q, const driver::Event& e);
driver::HitArea HitTest(driver::HostWindow host, int x, int y);
// Before a top-level window is first shown: see window.cpp.
void TieToOpener(Window* w);

// Queue (queue.cpp).
bool MatchesFilter(const QMSG& m, HWND filter, ULONG first, ULONG last);
bool RunInputHooks(Queue* q, QMSG* m, ULONG fs);
void PostFromHost(Queue* q, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The host's quit is WM_QUIT with this second parameter.
constexpr LONG kHostQuit = 0x51554954;
inline bool IsHostQuit(ULONG msg, MPARAM mp2) {
    return msg == WM_QUIT && LONGFROMMP(mp2) == kHostQuit;
}
std::uint32_t Now();
ULONG CurrentTid();  // the kernel thread id, as DosGetInfoBlocks reports it

// Presentation parameters and colours.
void ApplyPresParams(Window* w, const void* pPresParams);
ULONG IndexToRgb(LONG index);
void ResetSysColors();

// Pointers.
HPOINTER SysPointerHandle(LONG sptr);

}  // namespace pm::win
