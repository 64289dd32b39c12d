// Host events: input becomes PM messages routed by the platform's own
// records (capture, focus, z-order); window-manager events change the
// windows' state.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "base/utf8.h"
#include "shell/codepage.h"
#include "win/wm.h"

namespace pm::win {

namespace {

constexpr ULONG kKeyMods = KC_SHIFT | KC_CTRL | KC_ALT;
// Size of the corner areas along the edges of a sizing border.
constexpr int kCornerLength = 16;

bool Contains(const Window* w, LONG x, LONG y) {
    return x >= 0 && y >= 0 && x < w->cx && y < w->cy;
}

// The deepest visible window at (x, y) of w's coordinates, or w itself.
Window* WindowAt(Window* w, LONG x, LONG y, bool children) {
    for (Window* c : w->children) {
        if (!(c->style & WS_VISIBLE) || c->dead) continue;
        if (IsTopLevel(c) && (c->style & WS_MINIMIZED)) continue;
        if (IsTransparent(c)) continue;
        LONG cxl = x - c->x, cyl = y - c->y;
        if (Contains(c, cxl, cyl)) return children ? WindowAt(c, cxl, cyl, true) : c;
    }
    return w;
}

bool InsideSysModal(Window* target) {
    Window* modal = Find(S().sysModal);
    return !modal || IsAncestor(modal, target);
}

bool DisabledOnTheWay(Window* w) {
    for (; w && w != S().desktop.get(); w = w->parent) {
        if (w->style & WS_DISABLED) return true;
    }
    return false;
}

void Warn() {
    WinAlarm(HWND_DESKTOP, WA_WARNING);
}

ULONG ButtonMessage(int button, bool down, int clicks) {
    if (button < 1 || button > 3) return 0;
    ULONG base = WM_BUTTON1DOWN + static_cast<ULONG>(button - 1) * 3;
    if (!down) return base + 1;
    return clicks >= 2 ? base + 2 : base;
}

bool IsPress(ULONG msg) {
    return msg == WM_BUTTON1DOWN || msg == WM_BUTTON2DOWN || msg == WM_BUTTON3DOWN ||
           msg == WM_BUTTON1DBLCLK || msg == WM_BUTTON2DBLCLK || msg == WM_BUTTON3DBLCLK;
}

void MakeMouse(Queue* q, const driver::Event& e) {
    State& s = S();
    Window* top = Find(WindowOfHost(e.window));
    if (!top) return;
    LONG sx = top->x + e.x;
    LONG sy = top->y + (top->cy - 1 - e.y);
    s.pointerPos = POINTL{sx, sy};
    ULONG msg =
        e.type == driver::EventType::MouseMove ? WM_MOUSEMOVE : ButtonMessage(e.button, e.down, e.clicks);
    if (!msg) return;
    // The capture gets every mouse message, even a window that is disabled
    // so that it never takes the activation (a menu's pull-down).
    Window* target = Find(s.capture);
    bool captured = target != nullptr;
    if (!target) {
        target = Contains(top, e.x, top->cy - 1 - e.y) ? WindowAt(top, e.x, top->cy - 1 - e.y, true)
                                                       : WindowAt(s.desktop.get(), sx, sy, true);
        if (!target || target == s.desktop.get()) return;
    }
    if (!InsideSysModal(target)) {
        if (IsPress(msg)) Warn();
        return;
    }
    if (!captured && DisabledOnTheWay(target)) {
        // A window disabled while a modal window of its own is up (a message
        // box's owner) answers a press with the warning beep.
        Window* topLevel = TopOf(target);
        if (IsPress(msg) && topLevel && (topLevel->style & WS_DISABLED)) Warn();
        return;
    }
    LONG ox, oy;
    ScreenOrigin(target, &ox, &oy);
    QMSG m{};
    m.hwnd = target->hwnd;
    m.msg = msg;
    m.mp1 = MPFROM2SHORT(static_cast<SHORT>(sx - ox), static_cast<SHORT>(sy - oy));
    m.mp2 = MPFROM2SHORT(HT_NORMAL, e.mods & kKeyMods);
    m.time = e.timeMs ? e.timeMs : Now();
    m.ptl = s.pointerPos;
    q->input.push_back(m);
}

Window* KeyTarget() {
    State& s = S();
    Window* w = Find(s.focus);
    return w ? w : Find(s.active);
}

void PushChar(Queue* q, Window* target, ULONG fs, unsigned scan, unsigned chr, unsigned vk,
              std::uint32_t time) {
    QMSG m{};
    m.hwnd = target->hwnd;
    m.msg = WM_CHAR;
    m.mp1 = MPFROMLONG((fs & 0xFFFF) | (1u << 16) | ((scan & 0xFF) << 24));
    m.mp2 = MPFROMLONG((chr & 0xFFFF) | ((vk & 0xFFFF) << 16));
    m.time = time ? time : Now();
    m.ptl = S().pointerPos;
    q->input.push_back(m);
}

// A character typed that the code page lacks is typed as its stand-in,
// character by character ("EUR" for the euro sign).
void TypeStandIn(Queue* q, Window* target, const std::string& bytes, const driver::Event& e) {
    for (char b : bytes)
        PushChar(q, target, KC_CHAR | (e.mods & KC_SHIFT), 0, static_cast<unsigned char>(b), 0, e.timeMs);
}

void MakeKey(Queue* q, const driver::Event& e) {
    Window* target = KeyTarget();
    if (!target) return;
    if (!InsideSysModal(target)) {
        if (e.down) Warn();
        return;
    }
    ULONG fs = e.mods & kKeyMods;
    if (e.vk) fs |= KC_VIRTUALKEY;
    if (e.scan) fs |= KC_SCANCODE;
    if (!e.down) fs |= KC_KEYUP;
    if (e.repeat) fs |= KC_PREVDOWN;
    std::string typed;
    bool hasChar = e.down && e.text[0] && pm::cp::TypedFromUtf8(e.text, &typed);
    if (hasChar && typed.size() == 1) {
        PushChar(q, target, fs | KC_CHAR, e.scan, static_cast<unsigned char>(typed[0]), e.vk, e.timeMs);
        return;
    }
    PushChar(q, target, fs, e.scan, 0, e.vk, e.timeMs);
    if (!e.down || !e.text[0] || (e.mods & (driver::kModCtrl | driver::kModAlt))) return;
    if (hasChar)
        TypeStandIn(q, target, typed, e);
    else
        Warn();  // a character the code page cannot hold, and no stand-in
}

void MakeText(Queue* q, const driver::Event& e) {
    Window* target = KeyTarget();
    if (!target) return;
    if (!InsideSysModal(target)) {
        Warn();
        return;
    }
    const char* p = e.text;
    const char* end = e.text + strnlen(e.text, sizeof e.text);
    while (p < end) {
        std::size_t n = pm::utf8::CharLength(p, static_cast<std::size_t>(end - p));
        char one[8] = {};
        std::memcpy(one, p, n);
        p += n;
        std::string typed;
        if (pm::cp::TypedFromUtf8(one, &typed))
            TypeStandIn(q, target, typed, e);
        else
            Warn();  // a character the code page cannot hold, and no stand-in
    }
}

// The host gave a window of ours the keyboard: its activation as input.
void MakeHostActivation(Queue* q, const driver::Event& e) {
    Window* top = Find(WindowOfHost(e.window));
    if (!top || S().active == top->hwnd || (top->style & WS_DISABLED)) return;
    QMSG m{};
    m.hwnd = top->hwnd;
    m.msg = WM_ACTIVATE;
    m.mp1 = MPFROMSHORT(TRUE);
    m.mp2 = MPFROMLONG(kHostActivation);
    m.time = e.timeMs ? e.timeMs : Now();
    m.ptl = S().pointerPos;
    q->input.push_back(m);
}

// A shown, enabled top-level window owned by w (the modal window that w
// waits for).
Window* EnabledOwnedWindow(Window* w) {
    for (Window* c : S().desktop->children) {
        if (c == w || c->dead || !c->top || !c->top->hostShown || (c->style & WS_DISABLED)) continue;
        Window* o = TopOf(Find(c->owner));
        for (int depth = 0; o && depth < 16; ++depth, o = TopOf(Find(o->owner)))
            if (o == w) return c;
    }
    return nullptr;
}

void Convert(Queue* q, const driver::Event& e) {
    switch (e.type) {
        case driver::EventType::MouseMove:
        case driver::EventType::MouseButton:
            MakeMouse(q, e);
            break;
        case driver::EventType::Key:
            MakeKey(q, e);
            break;
        case driver::EventType::Text:
            MakeText(q, e);
            break;
        case driver::EventType::FocusGained:
            MakeHostActivation(q, e);
            break;
        default:
            break;
    }
}

void SetFromHost(Window* w, ULONG fl, LONG x, LONG y, LONG cx, LONG cy) {
    SWP swp{};
    swp.fl = fl | SWP_NOADJUST;
    swp.x = x;
    swp.y = y;
    swp.cx = cx;
    swp.cy = cy;
    swp.hwnd = w->hwnd;
    SetWindowPos(w, swp, true);
}

}  // namespace

bool IsHostActivation(const QMSG& m) {
    return m.msg == WM_ACTIVATE && LONGFROMMP(m.mp2) == kHostActivation;
}

// A press activates its top-level window when it is dispatched, so that a
// modal loop's message filter that discards it also keeps the activation;
// so does the host's activation.
void ActivateOnPress(const QMSG& m) {
    State& s = S();
    if (IsHostActivation(m)) {
        Window* top = Find(m.hwnd);
        if (!top || s.active == top->hwnd || (top->style & WS_DISABLED) || !InsideSysModal(top)) return;
        // The host has since given the keyboard elsewhere (often to a window
        // the platform activated meanwhile): this activation is stale.
        if (!top->top || s.hostFocus != top->top->host) return;
        HWND target = Find(top->lastFocus) ? top->lastFocus : top->hwnd;
        FocusChange(target, 0, true);
        return;
    }
    if (!IsPress(m.msg)) return;
    Window* top = TopOf(Find(m.hwnd));
    // A press queued while its window was still up may arrive after it was
    // hidden (the second press of a double click on a dropped list).
    if (!top || (top->style & WS_DISABLED) || !(top->style & WS_VISIBLE) || !InsideSysModal(top)) return;
    if (s.active != top->hwnd) {
        WinSetActiveWindow(HWND_DESKTOP, top->hwnd);
        return;
    }
    // Already active, but the host's keyboard went elsewhere (to nobody, on
    // an X server without a window manager): a press brings it back.
    if (top->top && top->top->hostShown && s.hostFocus != top->top->host)
        driver::Current().FocusWindow(top->top->host);
}

namespace {
std::mutex ignoredMutex;
std::uint32_t ignoredFrom = 0, ignoredLength = 0;

bool Ignored(const driver::Event& e) {
    std::lock_guard<std::mutex> lock(ignoredMutex);
    return ignoredLength > 0 && e.timeMs - ignoredFrom <= ignoredLength;
}
}  // namespace

void IgnoreInputBetween(std::uint32_t fromMs, std::uint32_t toMs) {
    std::lock_guard<std::mutex> lock(ignoredMutex);
    ignoredFrom = fromMs;
    ignoredLength = toMs - fromMs;
}

void HandleHostEvent(Queue* q, const driver::Event& e) {
    State& s = S();
    using driver::EventType;
    switch (e.type) {
        case EventType::Key:
        case EventType::Text:
        case EventType::MouseButton:
            if (Ignored(e)) return;
            q->raw.push_back(e);
            return;
        case EventType::MouseMove:
            q->raw.push_back(e);
            return;
        case EventType::Quit:
            PostFromHost(q, NULLHANDLE, WM_QUIT, MPVOID, MPFROMLONG(kHostQuit));
            return;
        case EventType::Wake:
        case EventType::None:
            return;
        default:
            break;
    }
    Window* top = Find(WindowOfHost(e.window));
    if (!top) return;
    switch (e.type) {
        case EventType::Close:
            // The window manager's close is the frame's system command.
            PostFromHost(q, top->hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                         MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            break;
        case EventType::Moved:
            SetFromHost(top, SWP_MOVE, e.x, s.screenCy - (e.y + top->cy), 0, 0);
            break;
        case EventType::Resized: {
            LONG hostTop = s.screenCy - (top->y + top->cy);
            SetFromHost(top, SWP_MOVE | SWP_SIZE, top->x, s.screenCy - (hostTop + e.cy), e.cx, e.cy);
            break;
        }
        case EventType::Minimized:
            SetFromHost(top, SWP_MINIMIZE, 0, 0, 0, 0);
            break;
        case EventType::Restored:
            if (top->style & WS_MINIMIZED) SetFromHost(top, SWP_RESTORE, 0, 0, 0, 0);
            break;
        case EventType::Exposed:
            DamageTop(top, nullptr);
            break;
        case EventType::FocusLost:
            if (s.hostFocus == e.window) s.hostFocus = 0;
            break;
        case EventType::FocusGained:
            s.hostFocus = e.window;
            if (Window* modal = TopOf(Find(s.sysModal)); modal && modal != top) {
                driver::Current().FocusWindow(modal->top->host);
            } else if (top->style & WS_DISABLED) {
                // A window disabled for a modal window of its own hands the
                // keyboard on to it.
                if (Window* modal = EnabledOwnedWindow(top)) driver::Current().FocusWindow(modal->top->host);
            } else if (s.active != top->hwnd) {
                // The host's activation is input like a press: it waits its
                // turn in the queue, and the input hooks and message filters
                // of modal loops may hold it off.
                q->raw.push_back(e);
            }
            break;
        default:
            break;
    }
}

bool TakeInput(Queue* q, QMSG* out, HWND filter, ULONG first, ULONG last, bool remove) {
    for (;;) {
        auto it = std::find_if(q->input.begin(), q->input.end(),
                               [&](const QMSG& m) { return MatchesFilter(m, filter, first, last); });
        if (it == q->input.end()) {
            if (q->raw.empty()) return false;
            driver::Event e = q->raw.front();
            q->raw.pop_front();
            // Only the last of a run of pointer moves matters.
            if (e.type == driver::EventType::MouseMove && !q->raw.empty() &&
                q->raw.front().type == driver::EventType::MouseMove && q->raw.front().window == e.window)
                continue;
            Convert(q, e);
            continue;
        }
        QMSG m = *it;
        if (remove) {
            q->input.erase(it);
            if (RunInputHooks(q, &m, PM_REMOVE)) continue;
        } else {
            // A peek leaves the message in its place for the get that follows,
            // unless the hook discards it.
            const QMSG original = m;
            if (RunInputHooks(q, &m, PM_NOREMOVE)) {
                auto same = std::find_if(q->input.begin(), q->input.end(), [&](const QMSG& x) {
                    return x.hwnd == original.hwnd && x.msg == original.msg && x.mp1 == original.mp1 &&
                           x.mp2 == original.mp2 && x.time == original.time;
                });
                if (same != q->input.end()) q->input.erase(same);
                continue;
            }
            *out = m;
            return true;
        }
        if (m.msg == WM_CHAR && !(CHARMSG_FS(m.mp1) & KC_KEYUP) && Find(m.hwnd)) {
            // An accelerator rewrites the message (into WM_COMMAND and the like).
            WinSendMsg(m.hwnd, WM_TRANSLATEACCEL, MPFROMP(&m), MPVOID);
        }
        *out = m;
        return true;
    }
}

driver::HitArea HitTest(driver::HostWindow host, int x, int y) {
    using driver::HitArea;
    Window* top = Find(WindowOfHost(host));
    if (!top) return HitArea::Normal;
    LONG px = x, py = top->cy - 1 - y;
    bool maximized = (top->style & WS_MAXIMIZED) != 0;
    if ((top->style & FS_SIZEBORDER) && !maximized && IsOfClass(top->hwnd, WC_FRAME)) {
        LONG b = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
        bool left = px < b, right = px >= top->cx - b, bottom = py < b, topEdge = py >= top->cy - b;
        bool nearLeft = px < kCornerLength, nearRight = px >= top->cx - kCornerLength;
        bool nearBottom = py < kCornerLength, nearTop = py >= top->cy - kCornerLength;
        if ((left && nearTop) || (topEdge && nearLeft)) return HitArea::ResizeTopLeft;
        if ((right && nearTop) || (topEdge && nearRight)) return HitArea::ResizeTopRight;
        if ((left && nearBottom) || (bottom && nearLeft)) return HitArea::ResizeBottomLeft;
        if ((right && nearBottom) || (bottom && nearRight)) return HitArea::ResizeBottomRight;
        if (left) return HitArea::ResizeLeft;
        if (right) return HitArea::ResizeRight;
        if (topEdge) return HitArea::ResizeTop;
        if (bottom) return HitArea::ResizeBottom;
    }
    if (!Contains(top, px, py)) return HitArea::Normal;
    Window* w = WindowAt(top, px, py, true);
    if (w && IsOfClass(w->hwnd, WC_TITLEBAR) && !maximized && !GetProp(top->hwnd, Prop::Fixed))
        return HitArea::Drag;
    return HitArea::Normal;
}

}  // namespace pm::win

using namespace pm::win;

HWND APIENTRY WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren) {
    Window* w = Check(hwnd);
    if (!w || !pptl) return NULLHANDLE;
    if (w != S().desktop.get() && !Contains(w, pptl->x, pptl->y)) return NULLHANDLE;
    if (!IsShown(w) && w != S().desktop.get()) return NULLHANDLE;
    return WindowAt(w, pptl->x, pptl->y, fChildren != FALSE)->hwnd;
}

BOOL APIENTRY WinSetCapture(HWND, HWND hwnd) {
    if (hwnd && !Check(hwnd)) return FALSE;
    S().capture = hwnd;
    return TRUE;
}

HWND APIENTRY WinQueryCapture(HWND) {
    return Find(S().capture) ? S().capture : NULLHANDLE;
}
