// The headless host, driver half: host windows, surfaces, the event queue
// with its scripted steps and the stuck detection.
#include "driver/headless/headless_driver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/drivers.h"
#include "os2.h"

namespace pm::driver {

namespace {

// Simulates a window host in memory so that programs can run and be tested without a display.
// Drawing goes into a window's back buffer, Present copies it to the front buffer, and the
// functions that read pixels look at the front buffer alone. Input comes from Inject, Wake or
// scripted steps, and WaitEvents hands it out; when neither input nor steps are left, it counts
// the waiting time and finally aborts with a report. The public methods take mutex_ themselves,
// except those that touch just the clock or the window namer, so code that already holds the lock
// must use the private helpers instead.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
// A poll streak may last this many stuck timeouts (20 s by default).
constexpr int kPollingStuckFactor = 4;

// Copy the overlap of an old pixel buffer into a new one, the rest white.
std::vector<std::uint32_t> Resized(const std::vector<std::uint32_t>& old, int oldCx, int oldCy, int cx,
                                   int cy) {
    // All sizes here are host pixels. Rows are copied one by one because the two buffers differ in
    // row length: going from 4x3 to 6x2 keeps 4 pixels in each of rows 0 and 1 and leaves columns
    // 4 and 5 white.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(cx) * cy, kWhite);
    int w = std::min(oldCx, cx), h = std::min(oldCy, cy);
    for (int row = 0; row < h; ++row) {
        std::copy_n(old.begin() + static_cast<std::ptrdiff_t>(row) * oldCx, w,
                    pixels.begin() + static_cast<std::ptrdiff_t>(row) * cx);
    }
    return pixels;
}

bool ParseScreen(const char* text, int* cx, int* cy) {
    int w = 0, h = 0;
    char tail = 0;
    // The trailing %c catches text after the size: "800x600" converts two fields and passes,
    // "800x600a" converts three and "800" one, and both are refused. On failure cx and cy stay
    // untouched, so the caller's defaults hold.
    if (!text || std::sscanf(text, "%dx%d%c", &w, &h, &tail) != 2) return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    *cx = w;
    *cy = h;
    return true;
}

}  // namespace

HeadlessDriver::HeadlessDriver(int screenCx, int screenCy)
    : screenCx_(screenCx), screenCy_(screenCy), pointer_(SPTR_ARROW) {}

// Puts the settings, script, queue and recorded alarms back to their starting values between uses.
// Windows and the clock are left as they are; dropping the windows is Shutdown's job.
void HeadlessDriver::Reset(int screenCx, int screenCy) {
    std::lock_guard lock(mutex_);
    screenCx_ = std::max(1, screenCx);
    screenCy_ = std::max(1, screenCy);
    pending_.clear();
    steps_.clear();
    wake_ = false;
    showsMinimized_ = true;
    stuckMs_ = 5000;
    clipboard_.clear();
    hasClipboard_ = false;
    alarms_.clear();
    tones_.clear();
    pointer_ = SPTR_ARROW;
    mapWithFirstFrame_ = false;
    scale_ = 1;
    captureHost = 0;
    buttonsDown = 0;
    heldMods = 0;
    pointerKnown = false;
    idle_ = polling_ = false;
}

void HeadlessDriver::Shutdown() {
    std::lock_guard lock(mutex_);
    windows_.clear();
    zOrder_.clear();
    focus_ = 0;
    captureHost = 0;
    buttonsDown = 0;
}

void HeadlessDriver::ScreenSize(int* cx, int* cy) {
    std::lock_guard lock(mutex_);
    *cx = screenCx_;
    *cy = screenCy_;
}

// The caller must hold mutex_, and may use the pointer only while it does, since DestroyWindow can
// erase the entry from another thread. An unknown or destroyed window gives nullptr, which the
// callers treat as nothing to do.
HeadlessWindow* HeadlessDriver::Find(HostWindow window) {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

// Sizes are raised to at least 1x1, so a window always has pixels. Both buffers start white and
// equal, and the new id goes to the end of zOrder_, which is the top of the stack.
HostWindow HeadlessDriver::CreateWindow(int x, int y, int cx, int cy) {
    std::lock_guard lock(mutex_);
    HostWindow id = nextId_++;
    HeadlessWindow& w = windows_[id];
    w.x = x;
    w.y = y;
    w.cx = std::max(1, cx);
    w.cy = std::max(1, cy);
    w.back.assign(static_cast<std::size_t>(Px(w.cx)) * Px(w.cy), kWhite);
    w.front = w.back;
    zOrder_.push_back(id);
    return id;
}

void HeadlessDriver::DestroyWindow(HostWindow window) {
    std::lock_guard lock(mutex_);
    if (windows_.erase(window) == 0) return;
    // windows_ and zOrder_ must hold the same ids: HostAt and ComposeDesktop look up each zOrder_
    // entry with operator[], which would create an empty window for a stale id.
    zOrder_.erase(std::remove(zOrder_.begin(), zOrder_.end(), window), zOrder_.end());
    if (focus_ == window) focus_ = 0;
    if (captureHost == window) captureHost = 0;
}

void HeadlessDriver::PlaceWindow(HostWindow window, int x, int y, int cx, int cy) {
    std::lock_guard lock(mutex_);
    HeadlessWindow* w = Find(window);
    if (!w) return;
    cx = std::max(1, cx);
    cy = std::max(1, cy);
    // A pure move keeps the buffers, and with them the pointer GetSurface gave out. A new size
    // replaces both, so the generation goes up to tell callers that their old pointer is dead. The
    // resizing needs the old w->cx and w->cy, which is why they are overwritten only afterwards.
    if (cx != w->cx || cy != w->cy) {
        w->back = Resized(w->back, Px(w->cx), Px(w->cy), Px(cx), Px(cy));
        ++w->surfaceGeneration;
        w->front = Resized(w->front, Px(w->cx), Px(w->cy), Px(cx), Px(cy));
    }
    w->x = x;
    w->y = y;
    w->cx = cx;
    w->cy = cy;
}

void HeadlessDriver::ShowWindow(HostWindow window, bool show) {
    std::lock_guard lock(mutex_);
    if (HeadlessWindow* w = Find(window)) {
        w->visible = show;
        // A window may be presented while still hidden; its first frame then counts from the
        // moment it is shown. Present covers the opposite order.
        if (show && w->presents > 0) framePresented_ = true;
    }
}

void HeadlessDriver::MinimizeWindow(HostWindow window) {
    std::lock_guard lock(mutex_);
    if (HeadlessWindow* w = Find(window)) w->minimized = true;
}

void HeadlessDriver::RestoreWindow(HostWindow window) {
    std::lock_guard lock(mutex_);
    if (HeadlessWindow* w = Find(window)) w->minimized = false;
}

void HeadlessDriver::RaiseWindow(HostWindow window) {
    std::lock_guard lock(mutex_);
    auto it = std::find(zOrder_.begin(), zOrder_.end(), window);
    if (it == zOrder_.end()) return;
    zOrder_.erase(it);
    zOrder_.push_back(window);
}

void HeadlessDriver::FocusWindow(HostWindow window) {
    std::lock_guard lock(mutex_);
    // An unknown window leaves the focus where it was. No FocusGained or FocusLost event is queued
    // for the change.
    if (Find(window)) focus_ = window;
}

void HeadlessDriver::SetTitle(HostWindow window, const char* utf8) {
    std::lock_guard lock(mutex_);
    if (HeadlessWindow* w = Find(window)) w->title = utf8 ? utf8 : "";
}

// Only the icon's size is kept, for WindowState to report; the pixels are not stored. A null image
// or an empty size records 0x0, meaning no icon.
void HeadlessDriver::SetIcon(HostWindow window, const std::uint32_t* argb, int cx, int cy) {
    std::lock_guard lock(mutex_);
    HeadlessWindow* w = Find(window);
    if (!w) return;
    bool valid = argb && cx > 0 && cy > 0;
    w->iconCx = valid ? cx : 0;
    w->iconCy = valid ? cy : 0;
}

bool HeadlessDriver::GetSurface(HostWindow window, Surface* surface) {
    std::lock_guard lock(mutex_);
    HeadlessWindow* w = Find(window);
    if (!w || !surface) return false;
    // One-shot: the first GetSurface after RenewSurfaceAtNextGet wipes the drawing and raises the
    // generation while the address stays the same. A caller that compares only pointer and size
    // would miss that it has to draw everything again.
    if (w->renewSurface) {
        // As SDL's may, the new pixels lie where the freed ones did.
        std::fill(w->back.begin(), w->back.end(), 0);
        ++w->surfaceGeneration;
        w->renewSurface = false;
    }
    surface->pixels = w->back.data();
    surface->width = Px(w->cx);
    surface->height = Px(w->cy);
    surface->stride = Px(w->cx) * 4;
    surface->generation = w->surfaceGeneration;
    return true;
}

// Copies the given rectangles, in host pixels, from the back buffer to the front one. What was
// drawn but not presented therefore stays invisible to WindowPixels and ComposeDesktop.
void HeadlessDriver::Present(HostWindow window, const int* rects, int count) {
    std::lock_guard lock(mutex_);
    HeadlessWindow* w = Find(window);
    if (!w) return;
    ++w->presents;
    if (w->visible) framePresented_ = true;
    int pcx = Px(w->cx), pcy = Px(w->cy);
    const int whole[4] = {0, 0, pcx, pcy};
    if (!rects || count <= 0) {
        rects = whole;
        count = 1;
    }
    for (int i = 0; i < count; ++i) {
        const int* r = rects + 4 * i;
        int x0 = std::max(0, r[0]), y0 = std::max(0, r[1]);
        int x1 = std::min(pcx, r[0] + r[2]), y1 = std::min(pcy, r[1] + r[3]);
        for (int row = y0; row < y1; ++row) {
            std::size_t at = static_cast<std::size_t>(row) * pcx;
            // The max turns a rectangle left of the window into an empty copy rather than a
            // reversed range: x -10 with width 5 gives x0 = 0 and x1 = -5, so the range ends at 0.
            std::copy(w->back.begin() + at + x0, w->back.begin() + at + std::max(x0, x1),
                      w->front.begin() + at + x0);
        }
    }
}

// The caller must hold mutex_. Queued events go out first, then a single Wake event for however
// many Wake calls came in; if out is already full, wake_ stays set for the next call. Handing out
// anything ends both the idle and the polling streak, so stuck detection starts afresh.
int HeadlessDriver::TakePending(Event* out, int max) {
    int n = 0;
    while (n < max && !pending_.empty()) {
        out[n++] = pending_.front();
        pending_.pop_front();
    }
    if (n < max && wake_) {
        wake_ = false;
        Event e;
        e.type = EventType::Wake;
        e.timeMs = clock_.load();
        out[n++] = e;
    }
    if (n > 0) idle_ = polling_ = false;
    return n;
}

int HeadlessDriver::WaitEvents(Event* out, int max, int timeoutMs) {
    if (!out || max <= 0) return 0;
    std::unique_lock lock(mutex_);
    // The order of the checks matters: waiting input comes first, then a poll returns without
    // running a step, then one step runs per wait, and only with the script used up can the
    // program exit or be found stuck.
    if (int n = TakePending(out, max)) return n;
    using namespace std::chrono;
    if (timeoutMs == 0) {
        // Polls never run a step; a program that only polls, on and on,
        // without input (a WinPeekMsg loop that never ends) hangs as surely
        // as one that waits. Only a long, unbroken streak counts: real work
        // polls now and then.
        auto now = steady_clock::now();
        // A gap of more than a second between polls starts a new streak, as does input or a wait
        // that is not a poll.
        if (!polling_ || now - lastPoll_ > seconds(1)) {
            polling_ = true;
            pollingSince_ = now;
        }
        lastPoll_ = now;
        // The product is computed in 64 bits so that a large stuck timeout cannot overflow an int.
        // With the default of 5000 ms the limit is 20000 ms.
        if (now - pollingSince_ >= milliseconds(std::int64_t{stuckMs_} * kPollingStuckFactor)) {
            int left = static_cast<int>(steps_.size());
            lock.unlock();
            ReportStuck(left, true);
        }
        return 0;
    }
    polling_ = false;
    if (!steps_.empty()) {
        // The step is taken off the queue and run with the lock released, because it will call
        // methods such as Inject or AddStep that lock mutex_ themselves. If it queues nothing, the
        // wait returns 0 and the caller has to loop.
        std::function<void()> step = std::move(steps_.front());
        steps_.pop_front();
        idle_ = false;
        lock.unlock();
        step();
        lock.lock();
        return TakePending(out, max);
    }
    // Reached only when no event and no step is left, so a script is finished before the program
    // ends. _Exit runs no destructors and need not flush stdio, hence the explicit flushes.
    if (exitAfterFirstPresent_ && framePresented_) {
        lock.unlock();
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(0);
    }
    // Nothing pending and nothing scripted: only another thread can help
    // now. The stuck budget is the time spent waiting, summed over
    // consecutive empty waits, so a program that waits with a short timeout
    // again and again (a blinking cursor) is caught too.
    if (!idle_) {
        idle_ = true;
        idleWaited_ = steady_clock::duration::zero();
    }
    auto start = steady_clock::now();
    // With a budget of 5000 ms, ten waits of 500 ms in a row use it up. The remainder is held at
    // zero or above below, since SetStuckTimeout may have lowered the budget under what was
    // already waited.
    auto left = milliseconds(stuckMs_) - idleWaited_;
    auto deadline = start + std::max(left, steady_clock::duration::zero());
    if (timeoutMs > 0) deadline = std::min(deadline, start + milliseconds(timeoutMs));
    // Waiting releases the lock, which lets Wake and Inject in from other threads. The predicate
    // sorts out spurious wakeups.
    bool woken = wakeup_.wait_until(lock, deadline, [this] { return wake_ || !pending_.empty(); });
    if (woken) return TakePending(out, max);
    idleWaited_ += steady_clock::now() - start;
    if (idleWaited_ >= milliseconds(stuckMs_)) {
        lock.unlock();
        ReportStuck(0, false);
    }
    // The virtual clock moves by the whole timeout, whatever real time passed. A negative timeout
    // does not get here: its deadline is the end of the stuck budget, so ReportStuck has ended the
    // process by then.
    clock_ += static_cast<std::uint32_t>(timeoutMs);
    return 0;
}

// Call it with mutex_ released: VisibleWindowsTopFirst and WindowState lock it, and the namer is
// foreign code that may call the driver. It ends in abort and never returns, so WaitEvents need
// not take its lock again.
void HeadlessDriver::ReportStuck(int stepsLeft, bool polling) {
    if (polling) {
        std::fprintf(stderr,
                     "headless: the program polls for input without end and none comes (it never waits, "
                     "so the %d scripted steps left never run)\n",
                     stepsLeft);
    } else {
        std::fprintf(stderr, "headless: the program waits for input and nothing is scripted\n");
    }
    std::vector<HostWindow> shown = VisibleWindowsTopFirst();
    if (shown.empty()) std::fprintf(stderr, "headless: no window is visible\n");
    for (HostWindow host : shown) {
        HeadlessWindow state;
        WindowState(host, &state);
        std::string text = state.title;
        if (WindowNameFn namer = namer_.load()) {
            if (std::string name = namer(host); !name.empty()) text = name;
        }
        std::fprintf(stderr, "headless: visible window \"%s\"%s\n", text.c_str(),
                     state.minimized ? " (minimized)" : "");
    }
    std::fflush(stderr);
    std::abort();
}

void HeadlessDriver::SetWindowNamer(WindowNameFn fn) {
    namer_ = fn;
}

void HeadlessDriver::Wake() {
    {
        // The flag is set under the lock so that a waiter cannot miss it between testing its
        // predicate and going to sleep.
        std::lock_guard lock(mutex_);
        wake_ = true;
    }
    wakeup_.notify_all();
}

void HeadlessDriver::Inject(Event event) {
    {
        std::lock_guard lock(mutex_);
        // Each event moves the clock by 1 ms. Stamping and queueing under one lock keeps the time
        // stamps in queue order even when several threads inject.
        event.timeMs = ++clock_;
        pending_.push_back(event);
    }
    wakeup_.notify_all();
}

void HeadlessDriver::AdvanceClock(std::uint32_t ms) {
    clock_ += ms;
}

std::uint32_t HeadlessDriver::NowMs() {
    return clock_.load();
}

void HeadlessDriver::AddStep(std::function<void()> step) {
    std::lock_guard lock(mutex_);
    steps_.push_back(std::move(step));
}

int HeadlessDriver::PendingSteps() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(steps_.size());
}

void HeadlessDriver::SetStuckTimeout(int ms) {
    std::lock_guard lock(mutex_);
    // With 0, the first empty poll, or the first wait without input or steps, is already reported
    // as stuck.
    stuckMs_ = std::max(0, ms);
}

void HeadlessDriver::RenewSurfaceAtNextGet(HostWindow window) {
    std::lock_guard lock(mutex_);
    if (HeadlessWindow* w = Find(window)) w->renewSurface = true;
}

void HeadlessDriver::SetMapWithFirstFrame(bool on) {
    std::lock_guard lock(mutex_);
    mapWithFirstFrame_ = on;
}

bool HeadlessDriver::MapsWithFirstFrame() {
    std::lock_guard lock(mutex_);
    return mapWithFirstFrame_;
}

void HeadlessDriver::SetExitAfterFirstPresent(bool on) {
    std::lock_guard lock(mutex_);
    exitAfterFirstPresent_ = on;
}

bool HeadlessDriver::GetClipboardText(std::string* utf8) {
    std::lock_guard lock(mutex_);
    // Empty text and no text are different: after SetClipboardText("") this succeeds with an empty
    // string, after ClearClipboard it fails.
    if (!hasClipboard_) return false;
    if (utf8) *utf8 = clipboard_;
    return true;
}

bool HeadlessDriver::SetClipboardText(const std::string& utf8) {
    std::lock_guard lock(mutex_);
    clipboard_ = utf8;
    hasClipboard_ = true;
    return true;
}

// Overrides the base version, which would store an empty string and so leave the clipboard holding
// text.
void HeadlessDriver::ClearClipboard() {
    std::lock_guard lock(mutex_);
    clipboard_.clear();
    hasClipboard_ = false;
}

void HeadlessDriver::Alarm(unsigned waType, int frequencyHz, int durationMs) {
    std::lock_guard lock(mutex_);
    // alarms_ and tones_ run in parallel: entry i of both belongs to the same call, so they must
    // be filled and cleared together.
    alarms_.push_back(waType);
    tones_.push_back({frequencyHz, durationMs});
}

std::vector<unsigned> HeadlessDriver::Alarms() {
    std::lock_guard lock(mutex_);
    return alarms_;
}

std::vector<HeadlessTone> HeadlessDriver::Tones() {
    std::lock_guard lock(mutex_);
    return tones_;
}

void HeadlessDriver::ClearAlarms() {
    std::lock_guard lock(mutex_);
    alarms_.clear();
    tones_.clear();
}

void HeadlessDriver::SetPointer(int sptr) {
    std::lock_guard lock(mutex_);
    pointer_ = sptr;
}

int HeadlessDriver::Pointer() {
    std::lock_guard lock(mutex_);
    return pointer_;
}

// Searches from the top of the stack down, so the uppermost window wins. The right and bottom
// edges lie outside: a window at x 100 that is 50 wide covers 100 to 149. The answer is 0 where
// there is only desktop.
HostWindow HeadlessDriver::HostAt(int xScreen, int yScreen) {
    std::lock_guard lock(mutex_);
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
        const HeadlessWindow& w = windows_[*it];
        if (!w.visible || w.minimized) continue;
        if (xScreen >= w.x && xScreen < w.x + w.cx && yScreen >= w.y && yScreen < w.y + w.cy) return *it;
    }
    return 0;
}

bool HeadlessDriver::WindowState(HostWindow window, HeadlessWindow* copy) {
    std::lock_guard lock(mutex_);
    HeadlessWindow* w = Find(window);
    if (!w) return false;
    // The fields are copied singly to leave out the two pixel buffers, which may be large. A null
    // copy just asks whether the window exists.
    if (copy) {
        *copy = HeadlessWindow{};
        copy->x = w->x;
        copy->y = w->y;
        copy->cx = w->cx;
        copy->cy = w->cy;
        copy->visible = w->visible;
        copy->minimized = w->minimized;
        copy->title = w->title;
        copy->iconCx = w->iconCx;
        copy->iconCy = w->iconCy;
        copy->presents = w->presents;
    }
    return true;
}

// Takes the rectangle in PM pixels, clips it to the window and returns presented pixels in host
// resolution, so gotCx and gotCy can exceed what was asked for on a scaled screen. It fails when
// nothing of the rectangle is left, and then the outputs are untouched. pixels must not be null;
// gotCx and gotCy may be.
bool HeadlessDriver::WindowPixels(HostWindow window, int x, int y, int cx, int cy,
                                  std::vector<std::uint32_t>* pixels, int* gotCx, int* gotCy) {
    std::lock_guard lock(mutex_);
    HeadlessWindow* w = Find(window);
    if (!w) return false;
    // The rectangle in host pixels.
    int pcx = Px(w->cx), pcy = Px(w->cy);
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(w->cx, x + cx), y1 = std::min(w->cy, y + cy);
    if (x1 <= x0 || y1 <= y0) return false;
    if (scale_ != 1) {
        // The left and top edges round down so that a host pixel partly covered at the start is
        // included: at scale 1.5, x 1 becomes host column 1.
        x0 = std::min(pcx, static_cast<int>(std::floor(x0 * scale_)));
        y0 = std::min(pcy, static_cast<int>(std::floor(y0 * scale_)));
        x1 = std::min(pcx, Px(x1));
        y1 = std::min(pcy, Px(y1));
    }
    if (gotCx) *gotCx = x1 - x0;
    if (gotCy) *gotCy = y1 - y0;
    pixels->clear();
    pixels->reserve(static_cast<std::size_t>(x1 - x0) * (y1 - y0));
    for (int row = y0; row < y1; ++row) {
        auto from = w->front.begin() + static_cast<std::ptrdiff_t>(row) * pcx;
        pixels->insert(pixels->end(), from + x0, from + x1);
    }
    return true;
}

void HeadlessDriver::ComposeDesktop(std::vector<std::uint32_t>* pixels, int* cx, int* cy) {
    std::lock_guard lock(mutex_);
    *cx = screenCx_;
    *cy = screenCy_;
    pixels->assign(static_cast<std::size_t>(screenCx_) * screenCy_, kDesktopColour);
    // Paints from the bottom of the stack to the top, so upper windows overwrite lower ones.
    for (HostWindow id : zOrder_) {
        const HeadlessWindow& w = windows_[id];
        if (!w.visible || w.minimized) continue;
        int x0 = std::max(0, w.x), x1 = std::min(screenCx_, w.x + w.cx);
        int y0 = std::max(0, w.y), y1 = std::min(screenCy_, w.y + w.cy);
        // A window beside the screen would give std::copy a reversed range. One above or below
        // needs no such test, as its row loop does not run.
        if (x1 <= x0) continue;
        int pcx = Px(w.cx), pcy = Px(w.cy);
        for (int row = y0; row < y1; ++row) {
            if (scale_ == 1) {
                auto from = w.front.begin() + static_cast<std::ptrdiff_t>(row - w.y) * w.cx + (x0 - w.x);
                std::copy(from, from + (x1 - x0),
                          pixels->begin() + static_cast<std::ptrdiff_t>(row) * screenCx_ + x0);
                continue;
            }
            // A scaled window shows on the PM-sized desktop one host pixel per PM pixel.
            int hostRow = std::min(pcy - 1, static_cast<int>((row - w.y) * scale_));
            for (int col = x0; col < x1; ++col) {
                int hostCol = std::min(pcx - 1, static_cast<int>((col - w.x) * scale_));
                (*pixels)[static_cast<std::size_t>(row) * screenCx_ + col] =
                    w.front[static_cast<std::size_t>(hostRow) * pcx + hostCol];
            }
        }
    }
}

HostWindow HeadlessDriver::FocusHost() {
    std::lock_guard lock(mutex_);
    return focus_;
}

// Minimized windows are included if they are visible, unlike in HostAt; ReportStuck marks them in
// its list.
std::vector<HostWindow> HeadlessDriver::VisibleWindowsTopFirst() {
    std::lock_guard lock(mutex_);
    std::vector<HostWindow> shown;
    for (auto it = zOrder_.rbegin(); it != zOrder_.rend(); ++it) {
        if (windows_[*it].visible) shown.push_back(*it);
    }
    return shown;
}

HeadlessDriver& ActiveHeadless() {
    // Current makes the driver on first use, so calling this too early settles the choice by
    // PM_DRIVER and aborts if that is not the headless one.
    auto* driver = dynamic_cast<HeadlessDriver*>(&Current());
    if (!driver) {
        std::fprintf(stderr,
                     "headless: the current driver is \"%s\"; call headless::Use() or set "
                     "PM_DRIVER=headless\n",
                     Current().Name());
        std::abort();
    }
    return *driver;
}

// The caller owns the returned driver; Current puts it into its unique_ptr. A malformed screen
// size is reported and the default kept.
Driver* MakeHeadlessDriver() {
    int cx = 1024, cy = 768;
    const char* screen = std::getenv("PM_HEADLESS_SCREEN");
    if (screen && !ParseScreen(screen, &cx, &cy)) {
        std::fprintf(stderr, "headless: PM_HEADLESS_SCREEN=\"%s\" is not WIDTHxHEIGHT; using 1024x768\n",
                     screen);
    }
    auto* driver = new HeadlessDriver(cx, cy);
    const char* exitFlag = std::getenv("PM_HEADLESS_EXIT_AFTER_FIRST_PRESENT");
    // Unset, empty and "0" all mean off; any other value turns the early exit on.
    driver->SetExitAfterFirstPresent(exitFlag && *exitFlag && std::strcmp(exitFlag, "0") != 0);
    return driver;
}

}  // namespace pm::driver
