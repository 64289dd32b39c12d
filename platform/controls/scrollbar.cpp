// WC_SCROLLBAR: a vertical (SBS_VERT) or horizontal (SBS_HORZ) scroll bar.
// It keeps a position in a range and reports presses to its owner as
// WM_VSCROLL / WM_HSCROLL (mp1 = its id, mp2 = MPFROM2SHORT(pos, SB_ command));
// the owner moves it with SBM_SETPOS. Only dragging the thumb moves the thumb
// by itself, as PM's scroll bars do.
#include <algorithm>
#include <new>

#include "controls/frame_internal.h"
#include "gpi/look.h"
#include "win/wm_internal.h"

namespace pm::controls {

namespace {

// Runs a scroll bar as a message-driven state machine whose state hangs off window word 0 from
// WM_CREATE to WM_DESTROY. Measure derives the layout afresh from the window size and range, and
// both painting and hit testing use it, so what is drawn and what is clicked agree. A press
// records the part, takes the capture and, except on the thumb, starts a repeat timer; release
// undoes this and ends with SB_ENDSCROLL. Each notification runs the owner's code, which may move
// or destroy the bar, so state must be fetched again afterwards.
constexpr ULONG kRepeatTimer = 1;
// Longer than kRepeatMs, so a short click scrolls once and only a held button starts repeating.
constexpr ULONG kFirstRepeatMs = 400;
constexpr ULONG kRepeatMs = 60;
// Lower limit for the thumb length; a track no longer than this gets no thumb at all.
constexpr LONG kMinThumb = 8;

enum class Part { None, LineUp, LineDown, PageUp, PageDown, Thumb };

struct ScrollData {
    // Invariant: first <= last and pos lies between them. When first equals last there is nothing
    // to scroll, and the bar paints as disabled and ignores presses.
    SHORT pos = 0, first = 0, last = 0;
    USHORT visible = 0, total = 0;  // SBM_SETTHUMBSIZE; 0: a square thumb
    Part pressed = Part::None;
    // Follows the pointer while an arrow or page area is held: when false, the part is drawn
    // unpressed and repeats send nothing.
    bool pointerInPart = false;
    bool timer = false;
    LONG dragOffset = 0;  // pointer to thumb start, along the bar
    // Kept apart from pos, because dragging must not change the position the owner set; only
    // SBM_SETSCROLLBAR and SBM_SETPOS write pos.
    SHORT trackPos = 0;   // position while the thumb is dragged
};

ScrollData* Data(HWND hwnd) {
    return static_cast<ScrollData*>(WinQueryWindowPtr(hwnd, 0));
}
bool IsVert(HWND hwnd) {
    return WinQueryWindowULong(hwnd, QWL_STYLE) & SBS_VERT;
}

// The bar's geometry along its axis: "along" runs from the up/left arrow to the
// down/right arrow, so for a vertical bar it grows downwards.
struct Geometry {
    LONG length = 0, thickness = 0;
    LONG arrow = 0;  // length of each arrow button
    LONG trackStart = 0, trackEnd = 0;
    LONG thumbStart = 0, thumbLen = 0;
    bool thumb = false;
};

// Example: a vertical bar 20 wide and 200 high has 20-pixel arrows and a track from 20 to 180.
// With visible 25 of total 125 the thumb is 160 * 25 / 125 = 32 long. In a range of 0 to 100, pos
// 50 puts its start at 20 + 128 * 50 / 100 = 84.
Geometry Measure(HWND hwnd, const ScrollData* d, SHORT pos) {
    RECTL rc;
    WinQueryWindowRect(hwnd, &rc);
    Geometry g;
    bool vert = IsVert(hwnd);
    g.length = vert ? rc.yTop - rc.yBottom : rc.xRight - rc.xLeft;
    g.thickness = vert ? rc.xRight - rc.xLeft : rc.yTop - rc.yBottom;
    // On a short bar the arrows share the length: 30 long and 20 thick gives two arrows of 15 and
    // an empty track.
    g.arrow = std::min(g.thickness, g.length / 2);
    g.trackStart = g.arrow;
    g.trackEnd = g.length - g.arrow;
    LONG track = g.trackEnd - g.trackStart;
    // Requiring a non-empty range also keeps the division by last - first below from dividing by
    // zero.
    if (d->last > d->first && track > kMinThumb) {
        LONG len = g.thickness;
        if (d->total > 0 && d->visible > 0) len = static_cast<LONG>(int64_t{track} * d->visible / d->total);
        len = std::clamp<LONG>(len, kMinThumb, track);
        g.thumb = true;
        g.thumbLen = len;
        g.thumbStart =
            g.trackStart + static_cast<LONG>(int64_t{track - len} * (pos - d->first) / (d->last - d->first));
    }
    return g;
}

// A rectangle of the window for a stretch [from, to) along the bar.
RECTL AlongRect(HWND hwnd, const Geometry& g, LONG from, LONG to) {
    RECTL rc;
    if (IsVert(hwnd)) {
        // Window y grows upwards while "along" grows downwards, so the ends swap: in a bar 200
        // high, the stretch 0 to 20 becomes y 180 to 200.
        rc = {0, g.length - to, g.thickness, g.length - from};
    } else {
        rc = {from, 0, to, g.thickness};
    }
    return rc;
}

LONG AlongOf(HWND hwnd, const Geometry& g, MPARAM mp1) {
    // The casts to SHORT keep the sign: with the mouse captured, coordinates can be negative once
    // the pointer leaves the window.
    SHORT x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    // The extra 1 maps the top pixel row to 0: with length 200, y 199 gives 0 and y 0 gives 199.
    return IsVert(hwnd) ? g.length - 1 - y : x;
}

// Tests only the position along the bar, so a pointer that slips off sideways during a press still
// counts as being on the part.
Part HitPart(HWND hwnd, const ScrollData* d, MPARAM mp1) {
    Geometry g = Measure(hwnd, d, d->pos);
    LONG a = AlongOf(hwnd, g, mp1);
    if (a < 0 || a >= g.length) return Part::None;
    if (a < g.trackStart) return Part::LineUp;
    if (a >= g.trackEnd) return Part::LineDown;
    if (!g.thumb) return Part::None;
    if (a < g.thumbStart) return Part::PageUp;
    if (a >= g.thumbStart + g.thumbLen) return Part::PageDown;
    return Part::Thumb;
}

// Sends a scroll notification; false when the bar did not survive it.
bool Notify(HWND hwnd, USHORT cmd, SHORT pos) {
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    if (owner) {
        ULONG msg = IsVert(hwnd) ? WM_VSCROLL : WM_HSCROLL;
        WinSendMsg(owner, msg, MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)), MPFROM2SHORT(pos, cmd));
    }
    // The owner handles the message before WinSendMsg returns and may destroy the bar meanwhile.
    // After false, callers must not touch the window or an earlier ScrollData pointer.
    return WinIsWindow(NULLHANDLE, hwnd) && Data(hwnd);
}

// Serves horizontal bars too, since PM gives the left/right commands the same values as up/down.
// Callers deal with Thumb and None beforehand, so the 0 is not sent.
USHORT CommandOf(Part part) {
    switch (part) {
        case Part::LineUp:
            return SB_LINEUP;
        case Part::LineDown:
            return SB_LINEDOWN;
        case Part::PageUp:
            return SB_PAGEUP;
        case Part::PageDown:
            return SB_PAGEDOWN;
        default:
            return 0;
    }
}

SHORT PosFromAlong(HWND hwnd, const ScrollData* d, LONG thumbStart) {
    // The thumb length does not depend on the position, so any position in the range would do
    // here.
    Geometry g = Measure(hwnd, d, d->first);
    LONG room = g.trackEnd - g.trackStart - g.thumbLen;
    if (room <= 0) return d->first;
    LONG t = std::clamp<LONG>(thumbStart - g.trackStart, 0, room);
    // Inverse of the thumbStart formula in Measure; adding room / 2 rounds to the nearest
    // position. With room 128 and range 0 to 100, a thumb 64 pixels into the track gives (6400 +
    // 64) / 128 = 50.
    return static_cast<SHORT>(d->first + (int64_t{t} * (d->last - d->first) + room / 2) / room);
}

MRESULT ScrollBar_Paint(HWND hwnd) {
    RECTL rcl;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
    ScrollData* d = Data(hwnd);
    bool tracking = d->pressed == Part::Thumb;
    // During a drag the thumb is drawn at trackPos, so it follows the pointer even if the owner
    // leaves pos alone.
    Geometry g = Measure(hwnd, d, tracking ? d->trackPos : d->pos);
    bool vert = IsVert(hwnd);
    bool enabled = WinIsWindowEnabled(hwnd) && d->last > d->first;
    auto state = [&](Part p) {
        unsigned s = enabled ? 0u : static_cast<unsigned>(pm::look::kDisabled);
        if (d->pressed == p && d->pointerInPart) s |= pm::look::kPressed;
        return s;
    };
    pm::look::DrawGlyphButton(hps, AlongRect(hwnd, g, 0, g.arrow),
                              vert ? pm::look::Glyph::Up : pm::look::Glyph::Left, state(Part::LineUp));
    pm::look::DrawGlyphButton(hps, AlongRect(hwnd, g, g.trackEnd, g.length),
                              vert ? pm::look::Glyph::Down : pm::look::Glyph::Right, state(Part::LineDown));
    if (g.trackEnd > g.trackStart)
        pm::look::DrawScrollTrack(hps, AlongRect(hwnd, g, g.trackStart, g.trackEnd));
    if (g.thumb && enabled)
        pm::look::DrawScrollThumb(hps, AlongRect(hwnd, g, g.thumbStart, g.thumbStart + g.thumbLen),
                                  tracking ? static_cast<unsigned>(pm::look::kPressed) : 0u);
    WinEndPaint(hps);
    return 0;
}

void Redraw(HWND hwnd) {
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

void StopRepeat(HWND hwnd, ScrollData* d) {
    if (d->timer) WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer);
    d->timer = false;
}

MRESULT ScrollBar_ButtonDown(HWND hwnd, MPARAM mp1) {
    ScrollData* d = Data(hwnd);
    if (!WinIsWindowEnabled(hwnd) || d->last <= d->first) return MRFROMLONG(TRUE);
    Part part = HitPart(hwnd, d, mp1);
    if (part == Part::None) return MRFROMLONG(TRUE);
    d->pressed = part;
    d->pointerInPart = true;
    // With the capture held, moves and the button release reach the bar even when the pointer is
    // outside it.
    WinSetCapture(HWND_DESKTOP, hwnd);
    if (part == Part::Thumb) {
        Geometry g = Measure(hwnd, d, d->pos);
        // Remembering where the thumb was gripped keeps it from jumping: gripped at 90 with its
        // start at 84, the offset is 6, so moving to 100 asks for a start of 94.
        d->dragOffset = AlongOf(hwnd, g, mp1) - g.thumbStart;
        d->trackPos = d->pos;
        Redraw(hwnd);
        return MRFROMLONG(TRUE);
    }
    Redraw(hwnd);
    // Started before the notification, because the bar may be gone after it; ScrollBar_Destroy
    // then finds the timer flag set and stops the timer.
    d->timer = WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer, kFirstRepeatMs) != 0;
    Notify(hwnd, CommandOf(part), d->pos);
    return MRFROMLONG(TRUE);
}

MRESULT ScrollBar_MouseMove(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    ScrollData* d = Data(hwnd);
    if (d->pressed == Part::None) return WinDefWindowProc(hwnd, WM_MOUSEMOVE, mp1, mp2);
    if (d->pressed == Part::Thumb) {
        Geometry g = Measure(hwnd, d, d->pos);
        SHORT pos = PosFromAlong(hwnd, d, AlongOf(hwnd, g, mp1) - d->dragOffset);
        // Moves too small to reach another position cause neither a repaint nor a message.
        if (pos != d->trackPos) {
            d->trackPos = pos;
            Redraw(hwnd);
            Notify(hwnd, SB_SLIDERTRACK, pos);
        }
        return MRFROMLONG(TRUE);
    }
    bool in = HitPart(hwnd, d, mp1) == d->pressed;
    if (in != d->pointerInPart) {
        d->pointerInPart = in;
        Redraw(hwnd);
    }
    return MRFROMLONG(TRUE);
}

MRESULT ScrollBar_ButtonUp(HWND hwnd) {
    ScrollData* d = Data(hwnd);
    if (d->pressed == Part::None) return MRFROMLONG(TRUE);
    Part part = d->pressed;
    // Cleared before the owner is told, so messages that arrive during the notifications already
    // see the bar as released.
    d->pressed = Part::None;
    StopRepeat(hwnd, d);
    if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    Redraw(hwnd);
    if (part == Part::Thumb) {
        if (!Notify(hwnd, SB_SLIDERPOSITION, d->trackPos)) return MRFROMLONG(TRUE);
        // Fetched again because the owner has just run; if it answered with SBM_SETPOS,
        // SB_ENDSCROLL carries the new pos.
        d = Data(hwnd);
    }
    Notify(hwnd, SB_ENDSCROLL, d->pos);
    return MRFROMLONG(TRUE);
}

MRESULT ScrollBar_Timer(HWND hwnd, MPARAM mp1) {
    ScrollData* d = Data(hwnd);
    if (LONGFROMMP(mp1) != kRepeatTimer) return WinDefWindowProc(hwnd, WM_TIMER, mp1, 0);
    if (d->pressed == Part::None || d->pressed == Part::Thumb) {
        StopRepeat(hwnd, d);
        return 0;
    }
    // Starting a timer with the same id replaces its interval, so the first wait of 400 ms is
    // followed by ticks every 60 ms.
    WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer, kRepeatMs);
    // The timer keeps running while the pointer is off the part, so repeating resumes when it
    // returns.
    if (!d->pointerInPart) return 0;
    Notify(hwnd, CommandOf(d->pressed), d->pos);
    return 0;
}

MRESULT ScrollBar_Char(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    ScrollData* d = Data(hwnd);
    USHORT fs = CHARMSG_FS(mp1);
    // Releases, plain characters and Alt or Ctrl combinations are left to the default procedure.
    if ((fs & KC_KEYUP) || !(fs & KC_VIRTUALKEY) || (fs & (KC_ALT | KC_CTRL))) {
        return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
    }
    bool vert = IsVert(hwnd);
    USHORT cmd = 0;
    switch (CHARMSG_VKEY(mp2)) {
        case VK_UP:
            // An arrow key across the bar's axis leaves cmd at 0 and so goes to default
            // processing; the page keys work for both directions.
            cmd = vert ? SB_LINEUP : 0;
            break;
        case VK_DOWN:
            cmd = vert ? SB_LINEDOWN : 0;
            break;
        case VK_LEFT:
            cmd = vert ? 0 : SB_LINELEFT;
            break;
        case VK_RIGHT:
            cmd = vert ? 0 : SB_LINERIGHT;
            break;
        case VK_PAGEUP:
            cmd = SB_PAGEUP;
            break;
        case VK_PAGEDOWN:
            cmd = SB_PAGEDOWN;
            break;
        default:
            break;
    }
    if (!cmd || d->last <= d->first) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
    // A key press is a complete scroll of its own: the command, then SB_ENDSCROLL with the
    // position the owner has set by then.
    if (Notify(hwnd, cmd, d->pos)) Notify(hwnd, SB_ENDSCROLL, Data(hwnd)->pos);
    return MRFROMLONG(TRUE);
}

// Needs first <= last, since std::clamp is undefined for reversed bounds.
SHORT Clamp(const ScrollData* d, SHORT pos) {
    return std::clamp(pos, d->first, d->last);
}

MRESULT ScrollBar_SetScrollBar(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    ScrollData* d = Data(hwnd);
    SHORT first = static_cast<SHORT>(SHORT1FROMMP(mp2)), last = static_cast<SHORT>(SHORT2FROMMP(mp2));
    if (last < first) std::swap(first, last);
    d->first = first;
    d->last = last;
    // The new range must be stored first, as Clamp reads it: position 15 with a new range of 0 to
    // 10 becomes 10.
    d->pos = Clamp(d, static_cast<SHORT>(SHORT1FROMMP(mp1)));
    Redraw(hwnd);
    return MRFROMLONG(TRUE);
}

// Sends no notification, so an owner can call it from its WM_VSCROLL or WM_HSCROLL handler without
// starting a loop.
MRESULT ScrollBar_SetPos(HWND hwnd, MPARAM mp1) {
    ScrollData* d = Data(hwnd);
    SHORT pos = Clamp(d, static_cast<SHORT>(SHORT1FROMMP(mp1)));
    if (pos != d->pos) {
        d->pos = pos;
        Redraw(hwnd);
    }
    return MRFROMLONG(TRUE);
}

MRESULT ScrollBar_SetThumbSize(HWND hwnd, MPARAM mp1) {
    ScrollData* d = Data(hwnd);
    d->visible = SHORT1FROMMP(mp1);
    d->total = SHORT2FROMMP(mp1);
    Redraw(hwnd);
    return MRFROMLONG(TRUE);
}

MRESULT ScrollBar_Create(HWND hwnd) {
    auto* d = new (std::nothrow) ScrollData;
    // Returning TRUE from WM_CREATE makes the window creation fail.
    if (!d) return MRFROMLONG(TRUE);
    WinSetWindowPtr(hwnd, 0, d);
    return 0;
}

MRESULT ScrollBar_Destroy(HWND hwnd) {
    ScrollData* d = Data(hwnd);
    StopRepeat(hwnd, d);
    if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    delete d;
    // With the pointer cleared, Data returns null and ScrollBarWndProc passes any later message to
    // the default procedure.
    WinSetWindowPtr(hwnd, 0, nullptr);
    return 0;
}

}  // namespace

MRESULT EXPENTRY ScrollBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) return ScrollBar_Create(hwnd);
    if (!Data(hwnd)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case WM_DESTROY:
            return ScrollBar_Destroy(hwnd);
        case WM_PAINT:
            return ScrollBar_Paint(hwnd);
        case WM_BUTTON1DOWN:
        // A quick second press arrives as a double click and must scroll like the first.
        case WM_BUTTON1DBLCLK:
            return ScrollBar_ButtonDown(hwnd, mp1);
        case WM_MOUSEMOVE:
            return ScrollBar_MouseMove(hwnd, mp1, mp2);
        case WM_BUTTON1UP:
            return ScrollBar_ButtonUp(hwnd);
        case WM_TIMER:
            return ScrollBar_Timer(hwnd, mp1);
        case WM_CHAR:
            return ScrollBar_Char(hwnd, mp1, mp2);
        case WM_SIZE:
        // No layout is cached, so a repaint is enough to pick up a new size or enabled state.
        case WM_ENABLE:
            Redraw(hwnd);
            return 0;
        case WM_QUERYDLGCODE:
            return MRFROMLONG(DLGC_SCROLLBAR);
        case SBM_SETSCROLLBAR:
            return ScrollBar_SetScrollBar(hwnd, mp1, mp2);
        case SBM_SETPOS:
            return ScrollBar_SetPos(hwnd, mp1);
        case SBM_QUERYPOS:
            return MRFROMSHORT(Data(hwnd)->pos);
        case SBM_QUERYRANGE:
            return MRFROM2SHORT(Data(hwnd)->first, Data(hwnd)->last);
        case SBM_SETTHUMBSIZE:
            return ScrollBar_SetThumbSize(hwnd, mp1);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm::controls
