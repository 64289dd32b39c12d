// The message queue: posting (from any thread), taking messages in PM's
// order (posted, input, paint, timer, and when idle), hooks and timers.
#include <algorithm>
#include <atomic>

#include "win/wm.h"

namespace pm::win {

namespace {

// One Pump call handles at most this many host events, so the array on its stack stays small.
constexpr int kEventBatch = 64;

// A range of 0 to 0 lets everything through. With first 10 and last 5 the range is turned inside
// out: 3 and 12 pass, 7 does not.
bool InRange(ULONG msg, ULONG first, ULONG last) {
    if (first == 0 && last == 0) return true;
    if (first <= last) return msg >= first && msg <= last;
    return msg >= first || msg <= last;  // first > last: all but the gap between
}

// A post, under the state's lock. The window's queue or, for no window, the caller's.
bool PostLocked(Queue* q, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, bool force) {
    // Only a forced post may grow the queue beyond its capacity; PostFromHost forces, the two
    // public post calls do not.
    if (!force && q->posted.size() >= q->capacity) return false;
    // The host's quit waits in the queue once, however many loops pass it on.
    if (IsHostQuit(msg, mp2) && std::any_of(q->posted.begin(), q->posted.end(),
                                            [](const QMSG& p) { return IsHostQuit(p.msg, p.mp2); }))
        return true;
    QMSG m{};
    m.hwnd = hwnd;
    m.msg = msg;
    m.mp1 = mp1;
    m.mp2 = mp2;
    m.time = Now();
    // The pointer position belongs to the thread that reads the events, so it is stamped only when
    // that thread posts to itself. A message from another thread keeps the zero position set
    // above.
    if (q->thread == std::this_thread::get_id()) m.ptl = S().pointerPos;
    q->posted.push_back(m);
    return true;
}

// The caller must hold the state's mutex through lock. On success it is released here; on failure
// it stays held until the caller's lock goes out of scope.
bool Post(Queue* q, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, std::unique_lock<std::mutex>& lock) {
    if (!q) {
        SetLastError(PMERR_NO_MSG_QUEUE);
        return false;
    }
    if (!PostLocked(q, hwnd, msg, mp1, mp2, false)) {
        SetLastError(PMERR_QUEUE_FULL);
        return false;
    }
    bool otherThread = q->thread != std::this_thread::get_id();
    // Unlock before waking, so that the woken thread does not run straight into a mutex still held
    // here. A thread posting to itself is running and needs no wake.
    lock.unlock();
    if (otherThread) driver::Current().Wake();
    return true;
}

// The newest hook runs first, and the first one to return true ends the chain. Input and filter
// hooks are both called through the same three-argument type; arg is the remove flag for one and
// the filter code for the other.
bool CallHooks(const std::vector<PFN>& hooks, HAB hab, QMSG* m, ULONG arg) {
    // A hook may set or release hooks: run over a copy.
    std::vector<PFN> copy(hooks.rbegin(), hooks.rend());
    for (PFN h : copy) {
        if (reinterpret_cast<PFNINPUTHOOK>(reinterpret_cast<void*>(h))(hab, m, arg)) return true;
    }
    return false;
}

// Goes through the matching messages from the oldest on until one gets past the hooks or none is
// left. False means that nothing matched, not that the queue is empty.
bool TakePosted(Queue* q, QMSG* out, HWND filter, ULONG first, ULONG last, bool remove) {
    State& s = S();
    for (;;) {
        QMSG m;
        {
            // The lock covers only the search and the copy. Hooks run after it is released,
            // because a hook that posts a message takes the same non-recursive mutex and would
            // otherwise deadlock.
            std::lock_guard<std::mutex> lock(s.mutex);
            auto it = std::find_if(q->posted.begin(), q->posted.end(),
                                   [&](const QMSG& p) { return MatchesFilter(p, filter, first, last); });
            if (it == q->posted.end()) return false;
            m = *it;
            if (remove) q->posted.erase(it);
        }
        // The hooks get the copy, so what they change reaches the caller but not the entry that a
        // peek leaves in the queue.
        if (RunInputHooks(q, &m, remove ? PM_REMOVE : PM_NOREMOVE)) {
            if (!remove) {
                // Discarded on a peek: gone for the later get as well.
                std::lock_guard<std::mutex> lock(s.mutex);
                // The hook ran unlocked and the queue may have changed, so the old iterator cannot
                // be used. The message is looked up again by its contents.
                auto it = std::find_if(q->posted.begin(), q->posted.end(), [&](const QMSG& p) {
                    return p.hwnd == m.hwnd && p.msg == m.msg && p.mp1 == m.mp1 && p.mp2 == m.mp2 &&
                           p.time == m.time;
                });
                if (it != q->posted.end()) q->posted.erase(it);
            }
            continue;
        }
        *out = m;
        return true;
    }
}

bool TakeTimer(Queue* q, QMSG* out, HWND filter, ULONG first, ULONG last, bool remove) {
    if (q->timers.empty()) return false;
    std::uint32_t now = Now();
    for (std::size_t i = 0; i < q->timers.size(); ++i) {
        Timer& t = q->timers[i];
        // A timer whose window is gone is dropped here. Timers without a window have a zero handle
        // and are kept.
        if (t.hwnd && !Find(t.hwnd)) {
            q->timers.erase(q->timers.begin() + static_cast<long>(i));
            // Step back so that the timer moved into this place is not skipped. At i = 0 the
            // unsigned index wraps and the loop's increment brings it back to 0.
            --i;
            continue;
        }
        // The signed difference survives the wrap of the 32-bit clock: with due 0xFFFFFFFB and now
        // 5 the result is 10, so the timer has expired.
        if (static_cast<std::int32_t>(now - t.due) < 0) continue;
        QMSG m{};
        m.hwnd = t.hwnd;
        m.msg = WM_TIMER;
        m.mp1 = MPFROMLONG(t.id);
        m.time = now;
        m.ptl = S().pointerPos;
        if (!MatchesFilter(m, filter, first, last)) continue;
        // The next tick counts from now, so ticks missed by a busy program are not made up.
        // Interval 50, due at 1000, taken at 1180: one message, next due at 1230. The minimum of 1
        // keeps a zero interval from being due again at once. This comes before the hooks, since a
        // hook that starts or stops a timer can invalidate t.
        if (remove) t.due = now + std::max<ULONG>(t.interval, 1);
        if (RunInputHooks(q, &m, remove ? PM_REMOVE : PM_NOREMOVE)) continue;
        *out = m;
        return true;
    }
    return false;
}

// A message queued by PostWhenIdle, for a window still there.
bool TakeWhenIdle(Queue* q, QMSG* out, HWND filter, ULONG first, ULONG last, bool remove) {
    for (auto it = q->whenIdle.begin(); it != q->whenIdle.end();) {
        if (!Find(it->hwnd)) {
            it = q->whenIdle.erase(it);
            continue;
        }
        if (!MatchesFilter(*it, filter, first, last)) {
            ++it;
            continue;
        }
        *out = *it;
        // PostWhenIdle leaves the time at zero; the message is stamped when it is taken.
        out->time = Now();
        if (remove) q->whenIdle.erase(it);
        return true;
    }
    return false;
}

// Milliseconds until the earliest timer, or -1 with no timers to wait for. With timers due in 40
// and 10 ms ago, the smallest difference is -10, which is raised to 0.
int NextTimeout(Queue* q) {
    if (q->timers.empty()) return -1;
    std::uint32_t now = Now();
    std::int32_t best = INT32_MAX;
    for (const Timer& t : q->timers) best = std::min(best, static_cast<std::int32_t>(t.due - now));
    return std::max<std::int32_t>(best, 0);
}

// Handling host events is what turns them into work for the queue, so callers must look through
// the queue again afterwards.
void Pump(Queue* q, int timeoutMs) {
    driver::Event events[kEventBatch];
    int n = driver::Current().WaitEvents(events, kEventBatch, timeoutMs);
    for (int i = 0; i < n; ++i) HandleHostEvent(q, events[i]);
}

// The message loop's one step: a message, or false when there is none and
// the caller does not wait.
bool Take(Queue* q, QMSG* out, HWND filter, ULONG first, ULONG last, bool remove, bool wait) {
    // Each round starts again from the posted messages, so anything that arrived during the wait
    // is served in the usual order.
    for (;;) {
        // Does nothing while a window procedure is on the stack, as in a dialog's own loop.
        FreeGraveyard();
        if (TakePosted(q, out, filter, first, last, remove)) return true;
        // A timeout of 0 collects the host events already there without sleeping. Posted messages
        // come first once more, as handling those events may have queued some.
        Pump(q, 0);
        if (TakePosted(q, out, filter, first, last, remove)) return true;
        if (TakeInput(q, out, filter, first, last, remove)) return true;
        if (FindPaint(q, filter, out) && InRange(WM_PAINT, first, last)) return true;
        if (TakeTimer(q, out, filter, first, last, remove)) return true;
        // A peek ends here, so it neither composes nor returns messages from PostWhenIdle.
        if (!wait) return false;
        // Bring the screen up to date before the thread may go to sleep.
        ComposeAll();
        // Composing finds out when a host lost the pixels drawn in it.
        if (FindPaint(q, filter, out) && InRange(WM_PAINT, first, last)) return true;
        if (TakeWhenIdle(q, out, filter, first, last, remove)) return true;
        // Sleep until a host event, a wake from another thread's post or the next timer.
        Pump(q, NextTimeout(q));
    }
}

// Zero for hab means the caller's own anchor block; a thread that has none fails even then.
// Whenever the result is null, the last error is set.
Queue* CallerQueue(HAB hab) {
    ThreadState& t = T();
    if (!t.hab || (hab && hab != t.hab)) {
        SetLastError(PMERR_INVALID_HAB);
        return nullptr;
    }
    if (!t.queue) SetLastError(PMERR_NO_MSG_QUEUE);
    return t.queue;
}

void Remember(Queue* q, const QMSG& m) {
    q->last = m;
}

// The host's quit (SIGTERM, the session ending) ends the program, not just
// the modal loop that takes it: a loop inside a window procedure (a dialog,
// a message box, a menu) ends, and the quit goes on to the loop around it,
// up to the program's own loop, which runs its usual exit.
void PassHostQuitOn(Queue* q, const QMSG& m) {
    // procDepth above 0 means that this loop runs inside a window procedure. The quit is queued
    // again for the outer loop, by the forced way so that a full queue cannot drop it. At depth 0
    // it is used up.
    if (IsHostQuit(m.msg, m.mp2) && S().procDepth > 0) PostFromHost(q, m.hwnd, WM_QUIT, m.mp1, m.mp2);
}

}  // namespace

// A window filter also covers the window's descendants. Messages without a window, a posted
// WM_QUIT among them, do not match a window filter.
bool MatchesFilter(const QMSG& m, HWND filter, ULONG first, ULONG last) {
    if (!InRange(m.msg, first, last)) return false;
    if (!filter) return true;
    Window* f = Find(filter);
    Window* w = Find(m.hwnd);
    return f && w && IsAncestor(f, w);
}

// The queue's own hooks come before the system-wide ones, and a message they swallow is not shown
// to the latter.
bool RunInputHooks(Queue* q, QMSG* m, ULONG fs) {
    State& s = S();
    if (!q->inputHooks.empty() && CallHooks(q->inputHooks, q->hab, m, fs)) return true;
    if (!s.systemInputHooks.empty() && CallHooks(s.systemInputHooks, q->hab, m, fs)) return true;
    return false;
}

void PostFromHost(Queue* q, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Host requests are never lost to a full queue.
    std::lock_guard<std::mutex> lock(S().mutex);
    PostLocked(q, hwnd, msg, mp1, mp2, true);
}

// A plain count of get and peek calls that had a queue and a buffer, whatever they returned.
// Relaxed order is enough because no other data depends on it.
std::atomic<unsigned long> queueReads{0};

unsigned long QueueReads() {
    return queueReads.load(std::memory_order_relaxed);
}

}  // namespace pm::win

using namespace pm::win;

// There is no capacity limit and no wake here, and the last error is not set on failure. A window
// without a queue uses the caller's.
BOOL pm::win::PostWhenIdle(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = Find(hwnd);
    Queue* q = w ? (w->queue ? w->queue : T().queue) : nullptr;
    if (!q) return FALSE;
    QMSG m{};
    m.hwnd = hwnd;
    m.msg = msg;
    m.mp1 = mp1;
    m.mp2 = mp2;
    q->whenIdle.push_back(m);
    return TRUE;
}

BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    State& s = S();
    // Held from the handle lookup to the post, so that no other thread can release the handle or
    // remove the queue in between.
    std::unique_lock<std::mutex> lock(s.mutex);
    Queue* q;
    if (!hwnd) {
        q = T().queue;
    } else {
        Window* w = Find(hwnd);
        if (!w) {
            lock.unlock();
            SetLastError(PMERR_INVALID_HWND);
            return FALSE;
        }
        q = w->queue ? w->queue : T().queue;
    }
    return Post(q, hwnd, msg, mp1, mp2, lock) ? TRUE : FALSE;
}

BOOL APIENTRY WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
    State& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    Queue* q = nullptr;
    // Searched by hand under the lock rather than with QueueOf, so a zero handle does not stand
    // for the caller's queue: it is an error here.
    for (auto& p : s.queues) {
        if (p && p->hmq == hmq) q = p.get();
    }
    if (!q) {
        lock.unlock();
        SetLastError(PMERR_INVALID_HMQ);
        return FALSE;
    }
    return Post(q, NULLHANDLE, msg, mp1, mp2, lock) ? TRUE : FALSE;
}

BOOL APIENTRY WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast) {
    Queue* q = CallerQueue(hab);
    if (!q || !pqmsg) {
        if (q) SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    queueReads.fetch_add(1, std::memory_order_relaxed);
    Take(q, pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, true, true);
    Remember(q, *pqmsg);
    PassHostQuitOn(q, *pqmsg);
    // FALSE means WM_QUIT as well as a failed call; on failure the message buffer is left
    // untouched.
    return pqmsg->msg != WM_QUIT;
}

BOOL APIENTRY WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast,
                         ULONG fl) {
    Queue* q = CallerQueue(hab);
    if (!q || !pqmsg) {
        if (q) SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    queueReads.fetch_add(1, std::memory_order_relaxed);
    if (!Take(q, pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, (fl & PM_REMOVE) != 0, false))
        return FALSE;
    // A message only looked at stays in the queue. It must not become the last message, and a host
    // quit must not be queued a second time.
    if (fl & PM_REMOVE) {
        Remember(q, *pqmsg);
        PassHostQuitOn(q, *pqmsg);
    }
    return TRUE;
}

MRESULT APIENTRY WinDispatchMsg(HAB, PQMSG pqmsg) {
    if (!pqmsg) return nullptr;
    Window* w = Find(pqmsg->hwnd);
    if (!w) return nullptr;
    if (pqmsg->msg == WM_PAINT) {
        // The count of invalidations before the call lets StillUnpainted tell an area left over
        // from one invalidated during painting.
        unsigned before = w->invalidations;
        MRESULT r = WinSendMsg(pqmsg->hwnd, WM_PAINT, pqmsg->mp1, pqmsg->mp2);
        // A window that did not validate would get WM_PAINT for ever.
        if (StillUnpainted(pqmsg->hwnd, before)) WinValidateRect(pqmsg->hwnd, nullptr, FALSE);
        return r;
    }
    ActivateOnPress(*pqmsg);
    // Activation can run window procedures that destroy the window, so the handle is looked up
    // again instead of using w.
    if (IsHostActivation(*pqmsg) || !Find(pqmsg->hwnd)) return nullptr;
    return WinSendMsg(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}

BOOL APIENTRY WinSetHook(HAB, HMQ hmq, LONG iHook, PFN pfnHook, HMODULE) {
    if (!pfnHook || (iHook != HK_INPUT && iHook != HK_MSGFILTER)) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    State& s = S();
    std::vector<PFN>* list;
    // A zero handle means system-wide and is tested first, since QueueOf would take it for the
    // caller's queue.
    if (hmq == NULLHANDLE) {
        list = iHook == HK_INPUT ? &s.systemInputHooks : &s.systemFilterHooks;
    } else {
        Queue* q = QueueOf(hmq);
        if (!q) {
            SetLastError(PMERR_INVALID_HMQ);
            return FALSE;
        }
        list = iHook == HK_INPUT ? &q->inputHooks : &q->filterHooks;
    }
    list->push_back(pfnHook);
    return TRUE;
}

BOOL APIENTRY WinReleaseHook(HAB, HMQ hmq, LONG iHook, PFN pfnHook, HMODULE) {
    State& s = S();
    std::vector<PFN>* list = nullptr;
    if (iHook == HK_INPUT || iHook == HK_MSGFILTER) {
        if (hmq == NULLHANDLE) {
            list = iHook == HK_INPUT ? &s.systemInputHooks : &s.systemFilterHooks;
        } else if (Queue* q = QueueOf(hmq)) {
            list = iHook == HK_INPUT ? &q->inputHooks : &q->filterHooks;
        }
    }
    if (list) {
        // The search runs backwards, so a hook set twice loses its latest entry. The base of the
        // next reverse iterator is the forward iterator to the same element.
        auto it = std::find(list->rbegin(), list->rend(), pfnHook);
        if (it != list->rend()) {
            list->erase(std::next(it).base());
            return TRUE;
        }
    }
    SetLastError(PMERR_HOOK_NOT_FOUND);
    return FALSE;
}

BOOL APIENTRY WinCallMsgFilter(HAB hab, PQMSG pqmsg, ULONG msgf) {
    if (!pqmsg) return FALSE;
    State& s = S();
    Queue* q = T().queue;
    if (q && !q->filterHooks.empty() && CallHooks(q->filterHooks, hab, pqmsg, msgf)) return TRUE;
    if (!s.systemFilterHooks.empty() && CallHooks(s.systemFilterHooks, hab, pqmsg, msgf)) return TRUE;
    return FALSE;
}

BOOL APIENTRY WinQueryMsgPos(HAB hab, PPOINTL pptl) {
    Queue* q = CallerQueue(hab);
    if (!q || !pptl) return FALSE;
    *pptl = q->last.ptl;
    return TRUE;
}

ULONG APIENTRY WinQueryMsgTime(HAB hab) {
    Queue* q = CallerQueue(hab);
    return q ? q->last.time : 0;
}

ULONG APIENTRY WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
    Queue* q = CallerQueue(hab);
    if (!q) return 0;
    if (hwnd) {
        Window* w = Check(hwnd);
        if (!w) return 0;
        // The timer goes to the queue of the window's thread, whose loop delivers it. WinStopTimer
        // makes the same choice to find it again.
        if (w->queue) q = w->queue;
    }
    State& s = S();
    // Without a window the caller's id is ignored and a new one handed out. Counting starts after
    // 0x8000, so the first is 0x8001.
    if (!hwnd) idTimer = ++s.nextTimerId;
    std::uint32_t due = Now() + std::max<ULONG>(dtTimeout, 1);
    // Starting a running timer again changes its interval and due time instead of adding a second
    // one.
    for (Timer& t : q->timers) {
        if (t.hwnd == hwnd && t.id == idTimer) {
            t.interval = dtTimeout;
            t.due = due;
            return idTimer;
        }
    }
    q->timers.push_back(Timer{hwnd, idTimer, dtTimeout, due});
    return idTimer;
}

BOOL APIENTRY WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer) {
    Queue* q = CallerQueue(hab);
    if (!q) return FALSE;
    // Find sets no error for a zero handle, which is valid here for timers without a window.
    if (Window* w = Find(hwnd); w && w->queue) q = w->queue;
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == idTimer; });
    if (it == q->timers.end()) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    q->timers.erase(it);
    return TRUE;
}
