// The SDL2 host: SDL events as driver events.
#include "driver/sdl/sdl_driver.h"
#include "os2.h"

namespace pm::driver {

namespace {

unsigned Mods(Uint16 mod) {
    unsigned mods = 0;
    if (mod & KMOD_SHIFT) mods |= kModShift;
    if (mod & KMOD_CTRL) mods |= kModCtrl;
    if (mod & (KMOD_LALT | KMOD_RALT)) mods |= kModAlt;
    return mods;
}

// The character a key stands for when Ctrl or Alt turns it into a shortcut.
char KeyCharacter(SDL_Keycode sym, Uint16 mod) {
    if (sym < 0x20 || sym > 0x7E) return 0;
    char ch = static_cast<char>(sym);
    if ((mod & KMOD_SHIFT) && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return ch;
}

bool IsModifierKey(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LGUI:
        case SDLK_RGUI:
            return true;
        default:
            return false;
    }
}

}  // namespace

// The queue polls the host before every message it hands out; on X each
// poll is a read from the display's socket, which would cost more than the
// messages themselves in a burst (a repaint dispatches a paint for each of
// dozens of windows). Between reads a poll takes only what SDL already
// holds, such as a wake-up posted from another thread; a wait always reads.
bool SdlDriver::NextEvent(SDL_Event* ev, int timeoutMs) {
    Uint64 now = SDL_GetPerformanceCounter();
    if (timeoutMs == 0 && now - lastRead_ < SDL_GetPerformanceFrequency() / 1000)
        return SDL_PeepEvents(ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
    int got = timeoutMs < 0    ? SDL_WaitEvent(ev)
              : timeoutMs == 0 ? SDL_PollEvent(ev)
                               : SDL_WaitEventTimeout(ev, timeoutMs);
    lastRead_ = SDL_GetPerformanceCounter();
    return got != 0;
}

int SdlDriver::WaitEvents(Event* out, int max, int timeoutMs) {
    if (!out || max <= 0 || !up_) return 0;
    if (ready_.empty()) {
        SDL_Event ev;
        if (NextEvent(&ev, timeoutMs)) {
            Translate(ev);
            while (static_cast<int>(ready_.size()) < max && SDL_PollEvent(&ev)) Translate(ev);
        }
    }
    int n = 0;
    while (n < max && !ready_.empty()) {
        out[n++] = ready_.front();
        ready_.pop_front();
    }
    return n;
}

void SdlDriver::Wake() {
    if (!up_ || wakePosted_.exchange(true)) return;
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = wakeEvent_;
    if (SDL_PushEvent(&ev) != 1) wakePosted_ = false;
}

void SdlDriver::Translate(const SDL_Event& ev) {
    Event e;
    e.timeMs = ev.common.timestamp;
    if (ev.type == wakeEvent_) {
        wakePosted_ = false;
        e.type = EventType::Wake;
        Emit(e);
        return;
    }
    switch (ev.type) {
        case SDL_QUIT:
            e.type = EventType::Quit;
            Emit(e);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            TranslateKey(ev.key);
            break;
        case SDL_TEXTINPUT: {
            // Alt+letter and Super+letter also come as text: they are mnemonics
            // and shortcuts, never typing.
            if (SDL_GetModState() & (KMOD_LALT | KMOD_GUI)) break;
            e.type = EventType::Text;
            e.window = ev.text.windowID;
            e.mods = Mods(SDL_GetModState()) & ~kModAlt;
            for (const char* p = ev.text.text; *p;) {
                std::size_t taken = SetEventText(&e, p);
                if (!taken) break;
                Emit(e);
                p += taken;
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            e.type = EventType::MouseMove;
            e.window = ev.motion.windowID;
            e.x = ToPm(ev.motion.x);
            e.y = ToPm(ev.motion.y);
            e.mods = Mods(SDL_GetModState());
            Emit(e);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID) break;
            switch (ev.button.button) {
                case SDL_BUTTON_LEFT:
                    e.button = 1;
                    break;
                case SDL_BUTTON_RIGHT:
                    e.button = 2;
                    break;
                case SDL_BUTTON_MIDDLE:
                    e.button = 3;
                    break;
                default:
                    return;
            }
            e.type = EventType::MouseButton;
            e.window = ev.button.windowID;
            e.x = ToPm(ev.button.x);
            e.y = ToPm(ev.button.y);
            e.down = ev.type == SDL_MOUSEBUTTONDOWN;
            // SDL counts on (3, 4, ...); PM pairs presses: every second one
            // completes a double click.
            e.clicks = (ev.button.clicks % 2 == 0) ? 2 : 1;
            e.mods = Mods(SDL_GetModState());
            Emit(e);
            break;
        case SDL_WINDOWEVENT:
            TranslateWindowEvent(ev.window);
            break;
        default:
            break;
    }
}

void SdlDriver::TranslateKey(const SDL_KeyboardEvent& key) {
    struct EndFocusGain {
        bool* flag;
        ~EndFocusGain() { *flag = false; }
    };
    EndFocusGain end{&focusGained_};
    Event e;
    e.type = EventType::Key;
    e.timeMs = key.timestamp;
    e.window = key.windowID;
    e.down = key.state == SDL_PRESSED;
    e.repeat = key.repeat != 0;
    e.vk = SdlKeyToVk(key.keysym.sym, key.keysym.mod);
    e.scan = SdlScanToPc(key.keysym.scancode);
    Uint16 mod = key.keysym.mod;
    if (!e.down) {
        // The release names the key as its press did (Shift+Tab is released
        // as Backtab even when Shift went up first).
        auto it = pressedVk_.find(key.keysym.scancode);
        if (it != pressedVk_.end()) {
            e.vk = it->second;
            pressedVk_.erase(it);
        }
        e.mods = Mods(mod);
        Emit(e);
        return;
    }
    pressedVk_[key.keysym.scancode] = e.vk;
    // A modifier that was already held when the window gained the keyboard
    // (the Alt of an Alt+F4 that closed another window) was pressed for
    // something else: it comes as held from before, so that its release
    // does not count as a lone Alt.
    if (focusGained_ && key.timestamp - focusGainedAt_ <= 1 &&
        (key.keysym.mod & (KMOD_ALT | KMOD_CTRL | KMOD_SHIFT | KMOD_GUI)) && IsModifierKey(key.keysym.sym))
        e.repeat = true;
    // The text input SDL makes of this press follows it directly: one key
    // event with its text, so that the window system makes one WM_CHAR.
    char typed[sizeof e.text] = {};
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
        next.type == SDL_TEXTINPUT &&
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1) {
        SDL_strlcpy(typed, next.text.text, sizeof typed);
    }
    char base = KeyCharacter(key.keysym.sym, mod);
    bool alt = (mod & KMOD_LALT) != 0;
    if (mod & KMOD_RALT) {
        // Right Alt is AltGr where it types another character ('@' for AltGr+Q
        // on a German keyboard): that is typing, not a mnemonic.
        bool altGr = typed[0] && !(base && typed[0] == base && typed[1] == 0);
        alt = alt || !altGr;
    }
    e.mods = Mods(mod) & ~kModAlt;
    if (alt) e.mods |= kModAlt;
    if (e.vk) {
        SetEventText(&e, VkText(e.vk));
    } else if (mod & KMOD_GUI) {
        // Super+key belongs to the desktop, not to the program's text.
    } else if ((e.mods & (kModCtrl | kModAlt)) && base) {
        const char shortcut[2] = {base, 0};
        SetEventText(&e, shortcut);
    } else {
        SetEventText(&e, typed);
    }
    Emit(e);
}

void SdlDriver::TranslateWindowEvent(const SDL_WindowEvent& we) {
    Event e;
    e.timeMs = we.timestamp;
    e.window = we.windowID;
    SdlWindow* w = Find(we.windowID);
    switch (we.event) {
        case SDL_WINDOWEVENT_CLOSE:
            e.type = EventType::Close;
            break;
        case SDL_WINDOWEVENT_MOVED: {
            int x = ToPm(we.data1), y = ToPm(we.data2);
            if (w && w->x == x && w->y == y) return;
            if (w) {
                w->x = x;
                w->y = y;
            }
            e.type = EventType::Moved;
            e.x = x;
            e.y = y;
            break;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int cx = ToPm(we.data1), cy = ToPm(we.data2);
            if (w && w->cx == cx && w->cy == cy) return;
            if (w) {
                w->cx = cx;
                w->cy = cy;
            }
            e.type = EventType::Resized;
            e.cx = cx;
            e.cy = cy;
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            if (w && w->minimized) return;
            if (w) w->minimized = true;
            e.type = EventType::Minimized;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (w && !w->minimized) return;
            if (w) w->minimized = false;
            e.type = EventType::Restored;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            e.type = EventType::Exposed;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // A popup has the keyboard only for a moment (see ShowWindow):
            // nothing to tell the platform.
            if (w && w->popup) return;
            keyboardOwner_ = we.windowID;
            focusGained_ = true;
            focusGainedAt_ = we.timestamp;
            e.type = EventType::FocusGained;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (w && w->popup) return;
            e.type = EventType::FocusLost;
            break;
        default:
            return;
    }
    Emit(e);
}

}  // namespace pm::driver
