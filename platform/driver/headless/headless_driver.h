// The headless host: an in-memory desktop with scripted input. The driver
// half serves the window system; the test half (pmheadless.h) injects input
// and reads the desktop back.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "driver/driver.h"

namespace pm::driver {

struct HeadlessWindow {
    int x = 0, y = 0, cx = 0, cy = 0;
    bool visible = false;
    bool minimized = false;
    std::string title;
    int iconCx = 0, iconCy = 0;
    std::vector<std::uint32_t> back;   // what GetSurface hands out
    std::vector<std::uint32_t> front;  // what was presented: what the screen shows
    int presents = 0;
    bool renewSurface = false;  // the next GetSurface hands out new pixels
    unsigned surfaceGeneration = 0;
};

struct HeadlessTone {
    int frequencyHz;
    int durationMs;
};

class HeadlessDriver : public Driver {
public:
    HeadlessDriver(int screenCx, int screenCy);

    const char* Name() const override { return "headless"; }
    void Shutdown() override;
    void ScreenSize(int* cx, int* cy) override;

    HostWindow CreateWindow(int x, int y, int cx, int cy) override;
    void DestroyWindow(HostWindow window) override;
    void PlaceWindow(HostWindow window, int x, int y, int cx, int cy) override;
    void ShowWindow(HostWindow window, bool show) override;
    void MinimizeWindow(HostWindow window) override;
    bool ShowsMinimized() override { return showsMinimized_; }
    // Host pixels per PM pixel, as PM_SCALE gives the SDL host; set before
    // any window is made.
    double Scale() override { return scale_; }
    void SetScale(double scale) { scale_ = scale > 0 ? scale : 1; }
    void SetShowsMinimized(bool on) { showsMinimized_ = on; }
    void RestoreWindow(HostWindow window) override;
    void RaiseWindow(HostWindow window) override;
    void FocusWindow(HostWindow window) override;
    void SetTitle(HostWindow window, const char* utf8) override;
    void SetIcon(HostWindow window, const std::uint32_t* argb, int cx, int cy) override;

    bool GetSurface(HostWindow window, Surface* surface) override;
    void Present(HostWindow window, const int* rects, int count) override;

    int WaitEvents(Event* out, int max, int timeoutMs) override;
    void Wake() override;

    bool GetClipboardText(std::string* utf8) override;
    bool SetClipboardText(const std::string& utf8) override;

    void Alarm(unsigned waType, int frequencyHz, int durationMs) override;
    void SetPointer(int sptr) override;
    bool MapsWithFirstFrame() override;
    void SetWindowNamer(WindowNameFn fn) override;
    std::uint32_t NowMs() override;

    // The test side. Everything here may be called from any thread.
    void Reset(int screenCx, int screenCy);
    void AddStep(std::function<void()> step);
    int PendingSteps();
    void SetStuckTimeout(int ms);
    // PM_HEADLESS_EXIT_AFTER_FIRST_PRESENT: once a shown window has been
    // presented, the first wait with nothing pending and nothing scripted
    // ends the process with exit code 0 (start-up timings of a whole program).
    void SetExitAfterFirstPresent(bool on);
    // As the SDL host does: a window shown maps with its first frame.
    void SetMapWithFirstFrame(bool on);
    // As SDL may: the next GetSurface for the window frees its pixels and
    // hands out new ones, of the same size and black.
    void RenewSurfaceAtNextGet(HostWindow window);
    // Queue an event as the host delivers it; stamps its time.
    void Inject(Event event);
    // Let the clock run on, so that the next press starts a gesture of its own.
    void AdvanceClock(std::uint32_t ms);

    void ClearClipboard() override;
    std::vector<unsigned> Alarms();
    std::vector<HeadlessTone> Tones();
    void ClearAlarms();
    int Pointer();

    // Host-window queries, in host coordinates (top left of the screen, y down).
    HostWindow HostAt(int xScreen, int yScreen);
    bool WindowState(HostWindow window, HeadlessWindow* copy);  // without pixels
    // The presented pixels of a window, cut to (x, y, cx, cy) of it and to
    // the window; *gotCx, *gotCy the size of what was cut.
    bool WindowPixels(HostWindow window, int x, int y, int cx, int cy, std::vector<std::uint32_t>* pixels,
                      int* gotCx = nullptr, int* gotCy = nullptr);
    // Every visible window in z-order on the desktop background.
    void ComposeDesktop(std::vector<std::uint32_t>* pixels, int* cx, int* cy);
    HostWindow FocusHost();
    std::vector<HostWindow> VisibleWindowsTopFirst();

    // Pressed buttons and held modifier keys, as the test half injected them.
    HostWindow captureHost = 0;
    int buttonsDown = 0;
    unsigned heldMods = 0;
    bool pointerKnown = false;
    int pointerX = 0, pointerY = 0;  // host screen coordinates

private:
    int TakePending(Event* out, int max);
    [[noreturn]] void ReportStuck(int stepsLeft, bool polling);
    HeadlessWindow* Find(HostWindow window);

    std::mutex mutex_;
    std::condition_variable wakeup_;
    std::deque<Event> pending_;
    std::deque<std::function<void()>> steps_;
    bool wake_ = false;
    int stuckMs_ = 5000;
    bool exitAfterFirstPresent_ = false;
    bool mapWithFirstFrame_ = false;
    bool showsMinimized_ = true;
    bool framePresented_ = false;  // a shown window has presented pixels
    // How long the program has waited (real time) since the last input or step.
    bool idle_ = false;
    std::chrono::steady_clock::duration idleWaited_{};
    // Since when it has only polled, without a break and without input.
    bool polling_ = false;
    std::chrono::steady_clock::time_point pollingSince_, lastPoll_;
    std::atomic<std::uint32_t> clock_{0};

    // A window's size in host pixels, as the platform draws it.
    int Px(int pm) const { return std::max(1, static_cast<int>(std::ceil(pm * scale_ - 1e-6))); }

    int screenCx_, screenCy_;
    double scale_ = 1;
    std::map<HostWindow, HeadlessWindow> windows_;
    std::atomic<WindowNameFn> namer_{nullptr};
    std::vector<HostWindow> zOrder_;  // bottom first
    HostWindow nextId_ = 1;
    HostWindow focus_ = 0;

    std::string clipboard_;
    bool hasClipboard_ = false;
    std::vector<unsigned> alarms_;
    std::vector<HeadlessTone> tones_;
    int pointer_;
};

// The headless driver in use; aborts with a message when the current driver
// is another (a test that forgot headless::Use).
HeadlessDriver& ActiveHeadless();

// Desktop background of screenshots: a teal desktop.
constexpr std::uint32_t kDesktopColour = 0x008080;

}  // namespace pm::driver
