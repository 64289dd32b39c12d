// The desktop's state, window handles, anchor blocks and the last error.
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "spl/cups_preload.h"
#include "win/wm.h"

namespace pm::win {

namespace {
constexpr int kCupsPreloadDelayMs = 500;
// The first handle index given to a window; 1 and 2 are the desktop and the
// object window, 3 to 5 are HWND_TOP, HWND_BOTTOM and HWND_THREADCAPTURE.
constexpr std::uint32_t kFirstIndex = 8;
}  // namespace

// Built on first use, which C++ makes thread-safe. Its mutex guards the handle slots, the list of
// queues and each queue's posted messages.
State& S() {
    static State state;
    return state;
}

// Anchor block, queue and last error are kept per thread, so they need no lock.
ThreadState& T() {
    thread_local ThreadState state;
    return state;
}

Window::~Window() = default;

// A handle holds the slot index in its low 16 bits and the generation in the high ones: 0x00010008
// is slot 8, generation 1. Once the slot is released its generation is 2, and the old handle finds
// nothing. This must not lock the state's mutex, because WinPostMsg calls it with the mutex held.
Window* Find(HWND hwnd) {
    State& s = S();
    if (hwnd == HWND_DESKTOP) return s.desktop.get();
    if (hwnd == HWND_OBJECT) return s.object.get();
    std::uint32_t index = hwnd & 0xFFFF;
    std::uint16_t generation = static_cast<std::uint16_t>(hwnd >> 16);
    if (index < kFirstIndex || index >= s.slots.size()) return nullptr;
    const Slot& slot = s.slots[index];
    if (!slot.window || slot.generation != generation || slot.window->dead) return nullptr;
    return slot.window;
}

// Like Find, but for calls that must report a bad handle through the last error.
Window* Check(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) SetLastError(PMERR_INVALID_HWND);
    return w;
}

// Also stores the handle in the window. Returns NULLHANDLE, leaving the window unchanged, when the
// table is full and no slot is free.
HWND AllocateHandle(Window* w) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::uint32_t index;
    // Reuse a slot only once many are free, so that a stale handle stays
    // invalid for a long time.
    if (s.freeSlots.size() > 256 || s.slots.size() >= 0xFFFF) {
        if (s.freeSlots.empty()) return NULLHANDLE;
        // The slot that has been free longest goes first, which puts off the reuse of a recent
        // handle.
        index = s.freeSlots.front();
        s.freeSlots.pop_front();
    } else {
        // The first call fills the table up to the reserved indexes, so the first window gets
        // index 8.
        if (s.slots.size() < kFirstIndex) s.slots.resize(kFirstIndex);
        index = static_cast<std::uint32_t>(s.slots.size());
        s.slots.push_back(Slot{nullptr, 1});
    }
    Slot& slot = s.slots[index];
    slot.window = w;
    w->hwnd = (static_cast<std::uint32_t>(slot.generation) << 16) | index;
    return w->hwnd;
}

// Handles outside the table, such as those of the desktop and object windows, and slots held by
// another window are left alone; the window is only marked dead.
void ReleaseHandle(Window* w) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::uint32_t index = w->hwnd & 0xFFFF;
    if (index < kFirstIndex || index >= s.slots.size() || s.slots[index].window != w) {
        w->dead = true;
        return;
    }
    Slot& slot = s.slots[index];
    w->dead = true;
    slot.window = nullptr;
    // The generation goes from 0xFFFF to 1 and skips 0, so the high half of a window's handle is
    // not zero and it cannot equal a small reserved handle.
    slot.generation = static_cast<std::uint16_t>(slot.generation == 0xFFFF ? 1 : slot.generation + 1);
    s.freeSlots.push_back(index);
}

bool IsTopLevel(const Window* w) {
    return w && w->parent && w->parent == S().desktop.get();
}

// Climbs until the parent is the desktop. The desktop itself, and windows under the object window,
// have no such ancestor and give null.
Window* TopOf(Window* w) {
    while (w && w->parent && !IsTopLevel(w)) w = w->parent;
    return IsTopLevel(w) ? w : nullptr;
}

// A window counts as its own ancestor, which lets a message filter match the window itself.
bool IsAncestor(const Window* ancestor, const Window* w) {
    for (; w; w = w->parent) {
        if (w == ancestor) return true;
    }
    return false;
}

// Each window on the way up must be visible and the way must end at the desktop. A chain that ends
// elsewhere gives false, even with all its windows visible.
bool IsShown(const Window* w) {
    for (; w && w != S().desktop.get(); w = w->parent) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (w == S().object.get()) return false;
    }
    return w != nullptr;
}

// The depth counted here tells FreeGraveyard when it may free windows and PassHostQuitOn whether a
// loop is nested. A window procedure called around this function would be missed by both.
MRESULT CallProc(Window* w, ULONG msg, MPARAM mp1, MPARAM mp2) {
    PFNWP proc = w->proc ? w->proc : WinDefWindowProc;
    // The procedure may destroy the window, so w is not used after the call.
    HWND hwnd = w->hwnd;
    State& s = S();
    ++s.procDepth;
    MRESULT r = proc(hwnd, msg, mp1, mp2);
    --s.procDepth;
    return r;
}

// Destroyed windows stay in memory until no window procedure runs, so that
// nothing on the stack points at freed memory.
void FreeGraveyard() {
    State& s = S();
    if (s.procDepth == 0 && !s.graveyard.empty()) s.graveyard.clear();
}

// Both HMQ_CURRENT and zero mean the caller's queue, and the result is null if it has none.
Queue* QueueOf(HMQ hmq) {
    if (hmq == HMQ_CURRENT || hmq == NULLHANDLE) return T().queue;
    for (auto& q : S().queues) {
        if (q->hmq == hmq) return q.get();
    }
    return nullptr;
}

// A class name may be a number packed into a pointer: 0xFFFF0001 becomes "#1". That is tested
// before the pointer is read as text, since it points at no string. A null name gives an empty
// key.
std::string ClassKey(PCSZ name) {
    auto value = reinterpret_cast<std::uintptr_t>(name);
    if ((value >> 16) == 0xFFFF) return "#" + std::to_string(value & 0xFFFF);
    if (!name) return std::string();
    return name;
}

HWND TopLevelOf(HWND hwnd) {
    Window* top = TopOf(Find(hwnd));
    return top ? top->hwnd : NULLHANDLE;
}

driver::HostWindow HostWindowOf(HWND hwndTop) {
    Window* w = Find(hwndTop);
    return w && w->top ? w->top->host : 0;
}

HWND WindowOfHost(driver::HostWindow host) {
    // Zero means no host window. Without this test it would match a top-level window whose host is
    // still zero.
    if (!host || !S().desktop) return NULLHANDLE;
    for (Window* w : S().desktop->children) {
        if (w->top && w->top->host == host) return w->hwnd;
    }
    return NULLHANDLE;
}

// An invalid window or property is ignored here, and GetProp gives 0 for it, the same as for a
// stored zero.
void SetProp(HWND hwnd, Prop prop, std::uintptr_t value) {
    int i = static_cast<int>(prop);
    if (Window* w = Find(hwnd); w && i >= 0 && i < static_cast<int>(Prop::Count)) w->props[i] = value;
}

std::uintptr_t GetProp(HWND hwnd, Prop prop) {
    int i = static_cast<int>(prop);
    Window* w = Find(hwnd);
    return w && i >= 0 && i < static_cast<int>(Prop::Count) ? w->props[i] : 0;
}

HAB CurrentHab() {
    return T().hab;
}
HMQ CurrentHmq() {
    return T().queue ? T().queue->hmq : NULLHANDLE;
}
void SetLastError(ERRORID error) {
    T().error = error;
}

bool IsOfClass(HWND hwnd, PCSZ wcClass) {
    Window* w = Find(hwnd);
    return w && w->className == ClassKey(wcClass);
}

std::uint32_t Now() {
    return driver::Current().NowMs();
}

ULONG CurrentTid() {
    return static_cast<ULONG>(syscall(SYS_gettid));
}

namespace {

// These two windows take no slot: Find knows their handles directly. They have no parent, so walks
// up the window tree end at them.
std::unique_ptr<Window> MakeSpecial(HWND hwnd, int cx, int cy) {
    auto w = std::make_unique<Window>();
    w->hwnd = hwnd;
    w->className = "#1";
    w->proc = WinDefWindowProc;
    w->style = WS_VISIBLE | WS_CLIPCHILDREN;
    w->cx = cx;
    w->cy = cy;
    return w;
}

// Empties the state in place, both before a start and after the last thread's end. It leaves the
// anchor block counter alone, which WinInitialize sets itself.
void ResetState() {
    State& s = S();
    s.slots.clear();
    s.freeSlots.clear();
    s.classes.clear();
    s.desktop.reset();
    s.object.reset();
    s.queues.clear();
    s.graveyard.clear();
    s.focus = s.active = s.capture = s.sysModal = NULLHANDLE;
    s.systemInputHooks.clear();
    s.systemFilterHooks.clear();
    s.paints.clear();
    s.enums.clear();
    s.pointer = NULLHANDLE;
    s.shownPointer = -1;
    s.pointerPos = POINTL{0, 0};
    s.nextTimerId = 0x8000;
    s.up = false;
}

// What a driver calls a host window in its reports: the text of its window.
std::string NameOfHost(driver::HostWindow host) {
    HWND hwnd = WindowOfHost(host);
    if (!hwnd) return std::string();
    char buffer[256] = {};
    return WinQueryWindowText(hwnd, sizeof buffer, buffer) > 0 ? std::string(buffer) : std::string();
}

}  // namespace

}  // namespace pm::win

using namespace pm::win;

HAB APIENTRY WinInitialize(ULONG) {
    ThreadState& t = T();
    // A repeated call on the same thread returns the same anchor block and leaves the last error
    // as it was.
    if (t.hab) return t.hab;
    State& s = S();
    // The first thread brings up the whole desktop; later ones only take the next anchor block
    // number. The flag is set after the driver has started, so a failed start can be tried again.
    if (!s.up) {
        ResetState();
        std::string whyNot;
        pm::driver::Driver& driver = pm::driver::Current();
        if (!driver.Init(&whyNot)) {
            // The caller only learns that there is no session; the user needs the why.
            std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, whyNot.c_str());
            SetLastError(PMERR_NOT_IN_A_PM_SESSION);
            return NULLHANDLE;
        }
        driver.ScreenSize(&s.screenCx, &s.screenCy);
        driver.SetHitTest(HitTest);
        driver.SetWindowNamer(NameOfHost);
        // The screen size must be known by now, as the desktop window takes its size from it.
        s.desktop = MakeSpecial(HWND_DESKTOP, s.screenCx, s.screenCy);
        s.object = MakeSpecial(HWND_OBJECT, 0, 0);
        s.object->style &= ~WS_VISIBLE;
        ResetSysColors();
        s.up = true;
        s.habs = 0;
        // The thread needs its anchor block before the built-in classes are registered with it.
        t.hab = static_cast<HAB>(++s.habs);
        pm::controls::RegisterBuiltinClasses(t.hab);
        // Loading libcups takes a first print some milliseconds; half a
        // second after the start nobody is waiting for anything yet. The
        // tests' scripted desktop forks for its death tests, which a thread
        // in the middle of loading a library would not survive.
        const char* driverName = std::getenv("PM_DRIVER");
        if (!driverName || std::strcmp(driverName, "headless") != 0)
            pm::spl::LoadCupsLater(kCupsPreloadDelayMs);
        t.error = 0;
        return t.hab;
    }
    t.hab = static_cast<HAB>(++s.habs);
    t.error = 0;
    return t.hab;
}

BOOL APIENTRY WinTerminate(HAB hab) {
    ThreadState& t = T();
    if (!hab || hab != t.hab) {
        SetLastError(PMERR_INVALID_HAB);
        return FALSE;
    }
    State& s = S();
    // The queue goes first, while the thread still has its anchor block, because its windows are
    // destroyed along with it.
    if (t.queue) WinDestroyMsgQueue(t.queue->hmq);
    t.hab = NULLHANDLE;
    t.queue = nullptr;
    // The desktop is taken down when no queue is left. Windows are destroyed before the state is
    // cleared, and the driver is shut down last.
    bool last = true;
    for (auto& q : s.queues) {
        if (q) last = false;
    }
    if (last && s.up) {
        DestroyAll();
        ResetState();
        pm::driver::Current().Shutdown();
    }
    return TRUE;
}

// Reading the error clears it, so a second call returns 0.
ERRORID APIENTRY WinGetLastError(HAB) {
    ERRORID e = T().error;
    T().error = 0;
    return e;
}

HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG cmsg) {
    ThreadState& t = T();
    if (!hab || hab != t.hab) {
        SetLastError(PMERR_INVALID_HAB);
        return NULLHANDLE;
    }
    // A thread has one queue: a second call returns the existing handle and ignores cmsg.
    if (t.queue) return t.queue->hmq;
    State& s = S();
    static HMQ nextHmq = 0x100;
    auto q = std::make_unique<Queue>();
    q->hmq = ++nextHmq;
    q->hab = hab;
    q->tid = CurrentTid();
    q->thread = std::this_thread::get_id();
    // Zero or a negative size gives room for 1024 messages.
    q->capacity = cmsg > 0 ? static_cast<std::size_t>(cmsg) : 1024;
    t.queue = q.get();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.queues.push_back(std::move(q));
    return t.queue->hmq;
}

BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq) {
    State& s = S();
    Queue* q = QueueOf(hmq);
    if (!q || hmq == HMQ_CURRENT) {
        SetLastError(PMERR_INVALID_HMQ);
        return FALSE;
    }
    // Only the owning thread may destroy its queue, as its windows and loop belong to that thread.
    if (q->thread != std::this_thread::get_id()) {
        SetLastError(PMERR_CALL_FROM_WRONG_THREAD);
        return FALSE;
    }
    // The queue's windows go with it.
    std::vector<HWND> owned;
    // Only windows directly under the desktop or object window are gathered, since their children
    // go with them. Handles are collected first, so the slots are not walked while windows are
    // being destroyed.
    for (const Slot& slot : s.slots) {
        if (slot.window && slot.window->queue == q && slot.window->parent &&
            (slot.window->parent == s.desktop.get() || slot.window->parent == s.object.get()))
            owned.push_back(slot.window->hwnd);
    }
    for (HWND h : owned) WinDestroyWindow(h);
    // Locked only after the windows are gone: posting a message or releasing a handle takes the
    // same mutex.
    std::lock_guard<std::mutex> lock(s.mutex);
    // Windows that still refer to the queue are detached before it is freed; from then on they
    // fall back to the caller's queue.
    for (const Slot& slot : s.slots) {
        if (slot.window && slot.window->queue == q) slot.window->queue = nullptr;
    }
    if (T().queue == q) T().queue = nullptr;
    for (auto& p : s.queues) {
        if (p.get() == q) p.reset();
    }
    std::erase_if(s.queues, [](const std::unique_ptr<Queue>& p) { return !p; });
    return TRUE;
}

BOOL APIENTRY WinQueryQueueInfo(HMQ hmq, PMQINFO pmqi, ULONG cbCopy) {
    Queue* q = QueueOf(hmq);
    if (!q) {
        SetLastError(PMERR_INVALID_HMQ);
        return FALSE;
    }
    if (!pmqi) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    MQINFO info{};
    info.cb = sizeof(MQINFO);
    info.pid = static_cast<PID>(getpid());
    info.tid = q->tid;
    info.cmsgs = static_cast<ULONG>(q->capacity);
    // A short buffer gets only the first cbCopy bytes and a longer one is not filled beyond the
    // structure. The cb field holds the full size either way.
    std::memcpy(pmqi, &info, std::min<std::size_t>(cbCopy, sizeof info));
    return TRUE;
}

HAB APIENTRY WinQueryAnchorBlock(HWND hwnd) {
    Window* w = Check(hwnd);
    if (!w) return NULLHANDLE;
    // A window without a queue, such as the desktop, reports the caller's anchor block.
    if (w->queue) return w->queue->hab;
    return T().hab;
}

BOOL APIENTRY WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid) {
    Window* w = Check(hwnd);
    if (!w) return FALSE;
    if (ppid) *ppid = static_cast<PID>(getpid());
    // Without a queue of its own the window counts as the caller's, even if the calling thread has
    // no queue either.
    if (ptid) *ptid = w->queue ? w->queue->tid : (T().queue ? T().queue->tid : CurrentTid());
    return TRUE;
}

HWND APIENTRY WinQueryDesktopWindow(HAB, HDC) {
    return HWND_DESKTOP;
}

HWND APIENTRY WinQueryObjectWindow(HWND) {
    return HWND_OBJECT;
}
