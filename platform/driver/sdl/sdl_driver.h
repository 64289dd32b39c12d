// The SDL2 host: one undecorated SDL window per top-level window, drawn
// through its window surface, with keyboard, mouse, clipboard and sound.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <deque>
#include <map>
#include <vector>

#include "driver/driver.h"
#include "driver/sdl/sdl_x11.h"

namespace pm::driver {

// Keeps X errors that follow a window's destruction from ending the program.
void GuardXErrors();
// Whether a window manager runs on the X display named (NULL: DISPLAY).
bool X11WindowManagerRunning(const char* displayName);
// Xft.dpi from the X resources of the display (NULL: DISPLAY); 0 when unset.
double X11ResourceDpi(const char* displayName);
// Host pixels per PM pixel: PM_SCALE (1, 1.5, 2, ...) when set, else
// GDK_SCALE, else Xft.dpi / 96 (xftDpi 0: unset); 1 without any, and
// always between 1 and 4 in steps of a quarter.
double ChooseScale(const char* pmScale, const char* gdkScale, double xftDpi);
// The CLIPBOARD selection's owner (0: none), and its text as UTF-8: 1 read,
// 0 no text, 2 the owner is ownOwner (the program itself), -1 no display.
unsigned long X11ClipboardOwner();
int X11ReadClipboardText(unsigned long ownOwner, std::string* utf8);

struct SdlWindow {
    SDL_Window* window = nullptr;
    // Where the platform last placed it or the host last reported it, so that
    // the host's echoes of our own requests are not reported back.
    int x = 0, y = 0, cx = 0, cy = 0;
    bool minimized = false;
    bool popup = false;
    HostWindow transientFor = 0;
    // Drawing goes here when the window surface is not XRGB8888.
    SDL_Surface* shadow = nullptr;
    // Counts the surfaces handed out: SDL renews a window's surface on its
    // own (a late resize echo, say), often at the freed one's address.
    unsigned surfaceGeneration = 0;
};

class SdlDriver : public Driver {
public:
    ~SdlDriver() override;

    const char* Name() const override { return "sdl"; }
    bool Init(std::string* whyNot) override;
    void Shutdown() override;
    void ScreenSize(int* cx, int* cy) override;
    double Scale() override { return scale_; }

    HostWindow CreateWindow(int x, int y, int cx, int cy) override;
    HostWindow CreatePopup(int x, int y, int cx, int cy) override;
    void SetTransientFor(HostWindow window, HostWindow owner) override;
    void DestroyWindow(HostWindow window) override;
    void PlaceWindow(HostWindow window, int x, int y, int cx, int cy) override;
    void ShowWindow(HostWindow window, bool show) override;
    void MinimizeWindow(HostWindow window) override;
    bool ShowsMinimized() override { return hostMovesWindows_; }
    void RestoreWindow(HostWindow window) override;
    void RaiseWindow(HostWindow window) override;
    void FocusWindow(HostWindow window) override;
    void SetTitle(HostWindow window, const char* utf8) override;
    void SetIcon(HostWindow window, const std::uint32_t* argb, int cx, int cy) override;
    void SetHitTest(HitTestFn fn) override;

    bool GetSurface(HostWindow window, Surface* surface) override;
    void Present(HostWindow window, const int* rects, int count) override;

    int WaitEvents(Event* out, int max, int timeoutMs) override;
    void Wake() override;

    bool GetClipboardText(std::string* utf8) override;
    bool SetClipboardText(const std::string& utf8) override;
    void ClearClipboard() override;

    void Alarm(unsigned waType, int frequencyHz, int durationMs) override;
    void SetPointer(int sptr) override;
    // The first frame is composed before the window is mapped and presented
    // right after: it never shows blank (an unmapped X window keeps no pixels).
    bool MapsWithFirstFrame() override { return true; }
    std::uint32_t NowMs() override;

    // Bytes of sound queued and not yet played (0 without a sound device).
    std::uint32_t QueuedSoundBytes() const { return audio_ ? SDL_GetQueuedAudioSize(audio_) : 0; }

private:
    SdlWindow* Find(HostWindow window);
    HostWindow Create(int x, int y, int cx, int cy, Uint32 flags);
    // Turn one SDL event (and the text input that belongs to a key) into
    // driver events, appended to ready_.
    void Translate(const SDL_Event& ev);
    void TranslateKey(const SDL_KeyboardEvent& key);
    void TranslateWindowEvent(const SDL_WindowEvent& we);
    void Emit(const Event& e) { ready_.push_back(e); }
    bool OpenAudio();
    void PlayTone(int frequencyHz, int durationMs);
    static SDL_HitTestResult HitTestThunk(SDL_Window* window, const SDL_Point* area, void* data);

    bool IsX11() const;
    void RememberClipboardOwner();

    // Reads what the display sent; a poll reads at most once a millisecond.
    bool NextEvent(SDL_Event* ev, int timeoutMs);

    std::atomic<bool> up_{false};
    Uint64 lastRead_ = 0;  // performance counter at the last read of the display
    std::atomic<bool> wakePosted_{false};
    Uint32 wakeEvent_ = 0;
    std::map<HostWindow, SdlWindow> windows_;
    std::deque<Event> ready_;
    std::map<SDL_Scancode, unsigned> pressedVk_;
    // Host pixels per PM pixel, and the conversions at the boundary.
    int ToHost(int pm) const {
        return scale_ == 1 ? pm : static_cast<int>(pm * scale_ + (pm < 0 ? -0.5 : 0.5));
    }
    int ToPm(int host) const { return scale_ == 1 ? host : static_cast<int>(std::floor(host / scale_)); }
    double scale_ = 1;
    HostWindow keyboardOwner_ = 0;  // the last window given the keyboard (never a popup)
    // When a window last gained the keyboard; SDL reports the modifiers held
    // at that moment as presses with the same time.
    Uint32 focusGainedAt_ = 0;
    // The X window that owns the clipboard for the program's own text, and
    // whether that text is the empty clipboard of WinEmptyClipbrd.
    unsigned long ownClipboardOwner_ = 0;
    bool clipboardCleared_ = false;
    bool focusGained_ = false;
    HitTestFn hitTest_ = nullptr;
    bool hostMovesWindows_ = true;  // a window manager acts on hit-test areas

    bool audioTried_ = false;
    SDL_AudioDeviceID audio_ = 0;
    int audioRate_ = 0;

    void ApplyPointer();
    int pointer_ = 0;        // the SPTR_ shape shown
    int wantedPointer_ = 0;  // the one asked for last
    bool framePresented_ = false;
    std::map<int, SDL_Cursor*> cursors_;
};

// Key tables of the SDL host, apart for testing.
unsigned SdlScanToPc(SDL_Scancode scancode);
// PM's VK_ code of an SDL key (0: a character key); mod decides Backtab and
// the keypad without Num Lock.
unsigned SdlKeyToVk(SDL_Keycode sym, Uint16 mod);

}  // namespace pm::driver
