// The SDL2 host: start-up, host windows and their surfaces, clipboard and
// pointer.
#include "driver/sdl/sdl_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver/drivers.h"
#include "os2.h"

namespace pm::driver {

// Puts host windows, their pixels, the clipboard and the pointer on SDL2. Init has to succeed
// first: it sets up_, without which no window is created and the clipboard and pointer calls do
// nothing. Window calls look their id up through Find and ignore an id it does not know. Positions
// and sizes arrive and are recorded in PM pixels and go through ToHost on the way to SDL, while
// surfaces are in host pixels. A frame goes from GetSurface to Present, which also sets
// framePresented_ and so lets SetPointer load cursors. Shutdown undoes all of it and may run
// twice.
SdlDriver::~SdlDriver() {
    Shutdown();
}

bool SdlDriver::Init(std::string* whyNot) {
    if (up_) return true;
    // With no display SDL falls back to its off-screen driver without a word;
    // say so instead. An explicit SDL_VIDEODRIVER (dummy, offscreen) is kept.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as not set, here and for the two displays below.
    // With both displays present X11 wins over Wayland.
    if (!chosen || !*chosen) {
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (x11 && *x11)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        else if (wayland && *wayland)
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
        else {
            if (whyNot) *whyNot = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
            return false;
        }
    }
    // Before any surface: otherwise a software GL renderer hides behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Closing the last window is the frame's close, which may still ask the
    // user; it must not also end the program behind the question.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (std::getenv("DISPLAY")) GuardXErrors();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (whyNot) *whyNot = std::string("cannot open the display: ") + SDL_GetError();
        return false;
    }
    // SDL_RegisterEvents answers the largest Uint32 when no event number is left. SDL is already
    // running by then and up_ is still false, so Shutdown would return early; the failure path has
    // to call SDL_Quit itself.
    wakeEvent_ = SDL_RegisterEvents(1);
    if (wakeEvent_ == static_cast<Uint32>(-1)) {
        if (whyNot) *whyNot = "cannot register the wake-up event";
        SDL_Quit();
        return false;
    }
    const char* video = SDL_GetCurrentVideoDriver();
    bool x11 = video && std::string(video) == "x11";
    X11Facts x = x11 ? X11AskDisplay(nullptr) : X11Facts{};
    // Off X the host is taken to move windows; on X it does so only when a window manager was
    // found. This decides whether hit tests are installed and whether ShowWindow has to look after
    // the keyboard.
    hostMovesWindows_ = !x11 || x.windowManager;
    // The scale is settled before up_ is set, and Create refuses to work until then, so no window
    // is made with an earlier scale.
    scale_ = ChooseScale(std::getenv("PM_SCALE"), std::getenv("GDK_SCALE"), x.dpi);
    SDL_StartTextInput();
    up_ = true;
    return true;
}

void SdlDriver::Shutdown() {
    if (!up_) return;
    // Cleared before the teardown, so a second call, such as the destructor's after an explicit
    // Shutdown, returns at once.
    up_ = false;
    for (auto& [id, w] : windows_) {
        // Only the shadow is freed by hand: the window's own surface belongs to SDL and goes with
        // the window.
        if (w.shadow) SDL_FreeSurface(w.shadow);
        SDL_DestroyWindow(w.window);
    }
    windows_.clear();
    ready_.clear();
    pressedVk_.clear();
    // The default cursor takes over first, so none of the cursors freed next is the one in use.
    SDL_SetCursor(SDL_GetDefaultCursor());
    for (auto& [sptr, cursor] : cursors_) SDL_FreeCursor(cursor);
    cursors_.clear();
    pointer_ = 0;
    wantedPointer_ = 0;
    framePresented_ = false;
    if (audio_) SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    audioTried_ = false;
    SDL_Quit();
}

void SdlDriver::ScreenSize(int* cx, int* cy) {
    // Only display 0 is measured, and its host pixels are turned into PM pixels. Before Init, or
    // when SDL gives no usable bounds, the base class answers.
    SDL_Rect r;
    if (up_ && SDL_GetDisplayBounds(0, &r) == 0 && r.w > 0 && r.h > 0) {
        *cx = ToPm(r.w);
        *cy = ToPm(r.h);
        return;
    }
    Driver::ScreenSize(cx, cy);
}

SdlWindow* SdlDriver::Find(HostWindow window) {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

// SDL calls this with the driver that was registered as data. The point comes in host pixels and
// is converted, since hitTest_ works in PM pixels. Without a callback the whole window is ordinary
// client area.
SDL_HitTestResult SdlDriver::HitTestThunk(SDL_Window* window, const SDL_Point* area, void* data) {
    auto* self = static_cast<SdlDriver*>(data);
    if (!self->hitTest_) return SDL_HITTEST_NORMAL;
    switch (self->hitTest_(SDL_GetWindowID(window), self->ToPm(area->x), self->ToPm(area->y))) {
        case HitArea::Drag:
            return SDL_HITTEST_DRAGGABLE;
        case HitArea::ResizeTop:
            return SDL_HITTEST_RESIZE_TOP;
        case HitArea::ResizeBottom:
            return SDL_HITTEST_RESIZE_BOTTOM;
        case HitArea::ResizeLeft:
            return SDL_HITTEST_RESIZE_LEFT;
        case HitArea::ResizeRight:
            return SDL_HITTEST_RESIZE_RIGHT;
        case HitArea::ResizeTopLeft:
            return SDL_HITTEST_RESIZE_TOPLEFT;
        case HitArea::ResizeTopRight:
            return SDL_HITTEST_RESIZE_TOPRIGHT;
        case HitArea::ResizeBottomLeft:
            return SDL_HITTEST_RESIZE_BOTTOMLEFT;
        case HitArea::ResizeBottomRight:
            return SDL_HITTEST_RESIZE_BOTTOMRIGHT;
        case HitArea::Normal:
            break;
    }
    return SDL_HITTEST_NORMAL;
}

HostWindow SdlDriver::Create(int x, int y, int cx, int cy, Uint32 flags) {
    if (!up_) return 0;
    // A width or height of zero or less becomes 1, here and in PlaceWindow.
    cx = std::max(1, cx);
    cy = std::max(1, cy);
    SDL_Window* window = SDL_CreateWindow("", ToHost(x), ToHost(y), ToHost(cx), ToHost(cy),
                                          SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN | flags);
    // 0 stands for failure; SDL numbers its windows from 1, so it cannot be mistaken for a window.
    if (!window) return 0;
    HostWindow id = SDL_GetWindowID(window);
    SdlWindow& w = windows_[id];
    w.window = window;
    w.x = x;
    w.y = y;
    w.cx = cx;
    w.cy = cy;
    w.popup = (flags & SDL_WINDOW_POPUP_MENU) != 0;
    // Covers windows made after SetHitTest was called; SetHitTest itself covers those that exist
    // already, so either order works. Popups are never dragged or resized by the host.
    if (hitTest_ && hostMovesWindows_ && !w.popup) SDL_SetWindowHitTest(window, HitTestThunk, this);
    return id;
}

HostWindow SdlDriver::CreateWindow(int x, int y, int cx, int cy) {
    return Create(x, y, cx, cy, SDL_WINDOW_RESIZABLE);
}

// On X, SDL makes a popup-menu window override-redirect with the popup-menu
// window type and no task-bar entry.
HostWindow SdlDriver::CreatePopup(int x, int y, int cx, int cy) {
    return Create(x, y, cx, cy, SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR);
}

void SdlDriver::SetTransientFor(HostWindow window, HostWindow owner) {
    SdlWindow* w = Find(window);
    // Popups take no owner, and a window cannot own itself. Asking again for the owner already
    // recorded costs nothing. The record changes only when SDL accepts the call, so a failed
    // request can be repeated.
    if (!w || w->popup || w->transientFor == owner || owner == window) return;
    SdlWindow* o = Find(owner);
    if (!o) return;
    // Only the transient-for hint: modality is the platform's own.
    if (SDL_SetWindowModalFor(w->window, o->window) == 0) w->transientFor = owner;
}

void SdlDriver::DestroyWindow(HostWindow window) {
    SdlWindow* w = Find(window);
    if (!w) return;
    for (auto& [id, other] : windows_) {
        if (other.transientFor == window) other.transientFor = 0;
    }
    // The shadow and the SDL window are released before the erase, because w points into the map
    // entry and is dead afterwards.
    if (w->shadow) SDL_FreeSurface(w->shadow);
    SDL_DestroyWindow(w->window);
    windows_.erase(window);
    if (keyboardOwner_ == window) keyboardOwner_ = 0;
    // Events still queued for it refer to a window that is gone.
    ready_.erase(
        std::remove_if(ready_.begin(), ready_.end(), [window](const Event& e) { return e.window == window; }),
        ready_.end());
}

void SdlDriver::PlaceWindow(HostWindow window, int x, int y, int cx, int cy) {
    SdlWindow* w = Find(window);
    if (!w) return;
    cx = std::max(1, cx);
    cy = std::max(1, cy);
    // Compared in PM pixels against the last request, so a call that changes nothing, or only the
    // position, does not touch the size or the shadow.
    if (x != w->x || y != w->y) SDL_SetWindowPosition(w->window, ToHost(x), ToHost(y));
    if (cx != w->cx || cy != w->cy) {
        SDL_SetWindowSize(w->window, ToHost(cx), ToHost(cy));
        // The shadow has the old size. The next GetSurface makes another one if the format still
        // needs it, and raises the generation.
        if (w->shadow) {
            SDL_FreeSurface(w->shadow);
            w->shadow = nullptr;
        }
    }
    w->x = x;
    w->y = y;
    w->cx = cx;
    w->cy = cy;
}

void SdlDriver::ShowWindow(HostWindow window, bool show) {
    SdlWindow* w = Find(window);
    if (!w) return;
    if (!show) {
        SDL_HideWindow(w->window);
        return;
    }
    SDL_ShowWindow(w->window);
    if (hostMovesWindows_) return;
    // Without a window manager SDL gives every window it shows the keyboard.
    // A popup must not take it: it goes back where it was.
    if (!w->popup) {
        // Remembered so that a popup shown later can hand the keyboard back. DestroyWindow resets
        // it to 0 with its window, and then Find below yields nothing and the focus is left alone.
        keyboardOwner_ = window;
    } else if (SdlWindow* owner = Find(keyboardOwner_)) {
        SDL_SetWindowInputFocus(owner->window);
    }
}

void SdlDriver::MinimizeWindow(HostWindow window) {
    if (SdlWindow* w = Find(window)) {
        w->minimized = true;
        SDL_MinimizeWindow(w->window);
    }
}

void SdlDriver::RestoreWindow(HostWindow window) {
    if (SdlWindow* w = Find(window)) {
        w->minimized = false;
        SDL_RestoreWindow(w->window);
    }
}

void SdlDriver::RaiseWindow(HostWindow window) {
    if (SdlWindow* w = Find(window)) SDL_RaiseWindow(w->window);
}

void SdlDriver::FocusWindow(HostWindow window) {
    // The keyboard stays with the window under a popup.
    if (SdlWindow* w = Find(window); w && !w->popup) {
        SDL_SetWindowInputFocus(w->window);
        keyboardOwner_ = window;
    }
}

void SdlDriver::SetTitle(HostWindow window, const char* utf8) {
    if (SdlWindow* w = Find(window)) SDL_SetWindowTitle(w->window, utf8 ? utf8 : "");
}

void SdlDriver::SetIcon(HostWindow window, const std::uint32_t* argb, int cx, int cy) {
    SdlWindow* w = Find(window);
    if (!w || !argb || cx <= 0 || cy <= 0) return;
    // Hosts take icons with straight alpha.
    std::vector<std::uint32_t> straight(argb, argb + static_cast<std::size_t>(cx) * cy);
    for (std::uint32_t& p : straight) {
        std::uint32_t a = p >> 24;
        if (a == 0 || a == 255) continue;
        // Undoes premultiplied alpha with rounding: at alpha 128 a stored 64 becomes (64 * 255 +
        // 64) / 128 = 128. A colour larger than its alpha would pass 255 and spill into the next
        // channel, hence the cap. Alpha 0 would divide by zero and 255 changes nothing; both were
        // skipped above.
        auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
        p = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
    }
    // The surface borrows the pixels of straight and does not copy them, so the vector must
    // outlive it.
    SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(straight.data(), cx, cy, 32, cx * 4, 0x00FF0000, 0x0000FF00,
                                                 0x000000FF, 0xFF000000);
    if (!icon) return;
    SDL_SetWindowIcon(w->window, icon);  // SDL keeps a copy
    SDL_FreeSurface(icon);
}

void SdlDriver::SetHitTest(HitTestFn fn) {
    hitTest_ = fn;
    // Without a host that moves windows the callback is only stored. A null fn takes the hit test
    // off the existing windows.
    if (!hostMovesWindows_) return;
    for (auto& [id, w] : windows_) {
        if (!w.popup) SDL_SetWindowHitTest(w.window, fn ? HitTestThunk : nullptr, this);
    }
}

bool SdlDriver::GetSurface(HostWindow window, Surface* surface) {
    SdlWindow* w = Find(window);
    if (!w || !surface) return false;
    SDL_Surface* s = SDL_GetWindowSurface(w->window);
    if (!s) return false;
    // A surface SDL made anew carries no mark of ours yet.
    if (!s->userdata) {
        s->userdata = this;
        ++w->surfaceGeneration;
    }
    if (s->format->format != SDL_PIXELFORMAT_RGB888 && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        // Another visual: draw into an XRGB8888 copy and convert on present.
        if (w->shadow && (w->shadow->w != s->w || w->shadow->h != s->h)) {
            SDL_FreeSurface(w->shadow);
            w->shadow = nullptr;
        }
        if (!w->shadow) {
            w->shadow = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_RGB888);
            ++w->surfaceGeneration;
        }
        if (!w->shadow) return false;
        s = w->shadow;
    }
    surface->generation = w->surfaceGeneration;
    surface->pixels = s->pixels;
    surface->width = s->w;
    surface->height = s->h;
    surface->stride = s->pitch;
    return true;
}

void SdlDriver::Present(HostWindow window, const int* rects, int count) {
    SdlWindow* w = Find(window);
    if (!w) return;
    if (w->shadow) {
        SDL_Surface* s = SDL_GetWindowSurface(w->window);
        if (!s) return;
        // The whole shadow is converted even when rectangles are given; they only limit what is
        // sent to the screen below.
        SDL_BlitSurface(w->shadow, nullptr, s, nullptr);
    }
    // No rectangles means the whole window. Otherwise each takes four ints, x, y, width and
    // height, so the second starts at rects[4]. They go to SDL unscaled and are therefore host
    // pixels of the surface.
    if (!rects || count <= 0) {
        SDL_UpdateWindowSurface(w->window);
    } else {
        std::vector<SDL_Rect> list(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            list[i] = {rects[4 * i], rects[4 * i + 1], rects[4 * i + 2], rects[4 * i + 3]};
        SDL_UpdateWindowSurfaceRects(w->window, list.data(), count);
    }
    framePresented_ = true;
}

bool SdlDriver::GetClipboardText(std::string* utf8) {
    if (!up_) return false;
    if (IsX11()) {
        std::string text;
        // 1 means text was read and 0 ends the search with no text. Any other answer falls through
        // to SDL's own copy, except a 2 after ClearClipboard, which reports an empty clipboard.
        int got = X11ReadClipboardText(ownClipboardOwner_, &text);
        if (got == 1) {
            if (utf8) *utf8 = std::move(text);
            return true;
        }
        if (got == 0) return false;
        if (got == 2 && clipboardCleared_) return false;
    }
    // The program's own text, or a host other than X.
    char* text = SDL_GetClipboardText();
    if (!text) return false;
    // SDL returns an empty string both for no text and for failure, so off X empty counts as
    // nothing there. On X the cases without text were sorted out above, and an empty string is a
    // valid result.
    bool present = text[0] || IsX11();
    if (present && utf8) *utf8 = text;
    SDL_free(text);
    return present;
}

bool SdlDriver::SetClipboardText(const std::string& utf8) {
    if (!up_ || SDL_SetClipboardText(utf8.c_str()) != 0) return false;
    clipboardCleared_ = false;
    RememberClipboardOwner();
    return true;
}

void SdlDriver::ClearClipboard() {
    if (!up_ || SDL_SetClipboardText("") != 0) return;
    // Set only once SDL has taken the call, and dropped again by the next successful
    // SetClipboardText.
    clipboardCleared_ = true;
    RememberClipboardOwner();
}

bool SdlDriver::IsX11() const {
    const char* video = SDL_GetCurrentVideoDriver();
    return video && std::string(video) == "x11";
}

void SdlDriver::RememberClipboardOwner() {
    if (!IsX11()) return;
    SDL_PumpEvents();  // SDL's connection sends the ownership before we look
    // Read again after each change, as GetClipboardText passes it on to recognise the program's
    // own selection.
    ownClipboardOwner_ = X11ClipboardOwner();
}

void SdlDriver::SetPointer(int sptr) {
    if (!up_) return;
    wantedPointer_ = sptr;
    // A pointer shows only over a window on the screen: until the first frame
    // is presented, loading its shape from the cursor theme waits. The shape
    // asked for before then (start-up's wait pointer) shows with the next
    // request, which the first move of the mouse into a window makes.
    if (framePresented_) ApplyPointer();
}

void SdlDriver::ApplyPointer() {
    int sptr = wantedPointer_;
    // pointer_ is what SDL shows now, wantedPointer_ the last request. pointer_ moves on only
    // after the cursor was set, so a shape that could not be created is tried again at the next
    // request.
    if (sptr == pointer_) return;
    SDL_SystemCursor shape = SDL_SYSTEM_CURSOR_ARROW;
    switch (sptr) {
        case SPTR_TEXT:
            shape = SDL_SYSTEM_CURSOR_IBEAM;
            break;
        case SPTR_WAIT:
            shape = SDL_SYSTEM_CURSOR_WAIT;
            break;
        case SPTR_SIZE:
        case SPTR_MOVE:
            shape = SDL_SYSTEM_CURSOR_SIZEALL;
            break;
        case SPTR_SIZENWSE:
            shape = SDL_SYSTEM_CURSOR_SIZENWSE;
            break;
        case SPTR_SIZENESW:
            shape = SDL_SYSTEM_CURSOR_SIZENESW;
            break;
        case SPTR_SIZEWE:
            shape = SDL_SYSTEM_CURSOR_SIZEWE;
            break;
        case SPTR_SIZENS:
            shape = SDL_SYSTEM_CURSOR_SIZENS;
            break;
        case SPTR_ILLEGAL:
            shape = SDL_SYSTEM_CURSOR_NO;
            break;
        default:
            break;
    }
    // Cursors are kept by shape, not by pointer number, so SPTR_SIZE and SPTR_MOVE share one. They
    // live until Shutdown.
    SDL_Cursor*& cursor = cursors_[shape];
    if (!cursor) cursor = SDL_CreateSystemCursor(shape);
    if (!cursor) return;
    SDL_SetCursor(cursor);
    pointer_ = sptr;
}

std::uint32_t SdlDriver::NowMs() {
    // Milliseconds since SDL started, in 32 bits: it wraps after about 49 days, so times should be
    // compared by unsigned difference.
    return SDL_GetTicks();
}

double ChooseScale(const char* pmScale, const char* gdkScale, double xftDpi) {
    double scale = 0;
    auto number = [](const char* text) {
        if (!text || !*text) return 0.0;
        char* end = nullptr;
        double value = std::strtod(text, &end);
        // The whole text must be a finite number; "2x" gives 0 and the next source is tried.
        return end && *end == '\0' && std::isfinite(value) ? value : 0.0;
    };
    // PM_SCALE comes before GDK_SCALE, and the dpi counts only when neither gives a positive
    // number. 96 dpi is scale 1, so 144 gives 1.5.
    if ((scale = number(pmScale)) <= 0 && (scale = number(gdkScale)) <= 0 && xftDpi > 0) scale = xftDpi / 96;
    if (!(scale > 0)) return 1;
    // Rounded to quarters and held between 1 and 4: 1.3 becomes 5 / 4 = 1.25, and 0.5 becomes 1.
    return std::clamp(std::round(scale * 4) / 4, 1.0, 4.0);
}

Driver* MakeSdlDriver() {
    // The caller receives a driver that is not started yet; Init has to succeed before it can make
    // windows.
    return new SdlDriver;
}

}  // namespace pm::driver
