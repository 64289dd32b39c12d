// WC_FRAME: moving and sizing, with the pointer on the title bar or the
// sizing border, or by keyboard after SC_MOVE / SC_SIZE.
#include <algorithm>

#include "controls/frame_parts.h"
#include "gpi/look.h"

namespace pm::controls::frame {

namespace {

// A sizing key step and the smallest client size are both 8, but they are independent: one scales
// TrackKey's offset, the other feeds MinTrackSize.
constexpr LONG kKeyStep = 8;    // pixels an arrow key moves or sizes the frame
constexpr LONG kMinClient = 8;  // of the client, in each direction, that sizing leaves

// The SHORT casts keep negative coordinates negative, which occur when a captured pointer is left
// of or below the frame. The result is in screen coordinates because the frame itself moves during
// tracking, so window coordinates would shift under the pointer.
POINTL PointerPos(HWND hwnd, MPARAM mp1) {
    POINTL pt = {static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &pt, 1);
    return pt;
}

// The smallest frame that sizing leaves: room for the frame controls and a
// little client.
SIZEL MinTrackSize(HWND hwnd) {
    // The width is the larger of two needs: insets plus a little client, or border plus title row,
    // where a title bar counts as two heights. With a border of 4, a title height of 20, a system
    // menu and a title bar but no min/max window, the row needs 2 * 4 + 20 + 40 = 68.
    Insets in = FrameInsets(hwnd);
    LONG h = pm::look::TitleBarHeight();
    LONG title = 0;
    if (Control(hwnd, FID_SYSMENU)) title += h;
    if (HWND minmax = Control(hwnd, FID_MINMAX)) title += MinMaxWidth(WinQueryWindowULong(minmax, QWL_STYLE));
    if (Control(hwnd, FID_TITLEBAR)) title += 2 * h;
    LONG b = BorderWidth(hwnd);
    return {std::max(in.left + in.right + kMinClient, 2 * b + title), in.top + in.bottom + kMinClient};
}

// The frame as tracking leaves it for a pointer (or key) offset from the start.
void TrackTo(HWND hwnd, FrameData* d, LONG dx, LONG dy) {
    // Works from the snapshot taken at the start, so dx and dy are total distances. Applying them
    // to the current position would add up earlier moves and lose distance at the size limit.
    SWP s = d->trackSwp;
    LONG x = s.x, y = s.y, cx = s.cx, cy = s.cy;
    ULONG e = d->trackEdges;
    SIZEL min = MinTrackSize(hwnd);
    // TF_MOVE is the four edge flags together, so it has to be tested as a whole before the single
    // edges.
    if (e == TF_MOVE) {
        x += dx;
        y += dy;
    } else {
        if (e & TF_LEFT) {
            // The left edge moves the origin and takes the same amount off the width, so the right
            // edge stays put. With cx 100, a minimum of 80 and dx 50, ndx is 20: x grows by 20 and
            // cx becomes 80. Negative dx, which widens the frame, isn't limited.
            LONG ndx = std::min(dx, std::max<LONG>(0, cx - min.cx));
            x += ndx;
            cx -= ndx;
        }
        // The lower limit is the starting width if that is already under the minimum, so such a
        // frame isn't forced wider by the first small move.
        if (e & TF_RIGHT) cx = std::max(std::min(cx, min.cx), cx + dx);
        if (e & TF_BOTTOM) {
            // Window coordinates grow upwards, so the bottom edge carries the origin and is
            // handled like the left one.
            LONG ndy = std::min(dy, std::max<LONG>(0, cy - min.cy));
            y += ndy;
            cy -= ndy;
        }
        if (e & TF_TOP) cy = std::max(std::min(cy, min.cy), cy + dy);
    }
    WinSetWindowPos(hwnd, NULLHANDLE, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
}

// Which edges a press at a point of the sizing border takes (0: none).
ULONG BorderEdges(HWND hwnd, MPARAM mp1) {
    // A maximized or minimized frame offers no edges, whatever its border style.
    ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    if (!(style & FS_SIZEBORDER) || (style & (WS_MAXIMIZED | WS_MINIMIZED))) return 0;
    RECTL rc;
    WinQueryWindowRect(hwnd, &rc);
    LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    LONG b = BorderWidth(hwnd);
    // The corners reach as far along the edges as a title bar is high, as PM's do.
    LONG corner = std::max<LONG>(b, pm::look::TitleBarHeight());
    ULONG e = 0;
    bool nearL = x < rc.xLeft + corner, nearR = x >= rc.xRight - corner;
    bool nearB = y < rc.yBottom + corner, nearT = y >= rc.yTop - corner;
    bool onL = x < rc.xLeft + b, onR = x >= rc.xRight - b, onB = y < rc.yBottom + b, onT = y >= rc.yTop - b;
    // The point must lie on the border strip itself; the wider corner reach counts only after
    // that. With b 4 and corner 20, the point (10, 2) gives TF_LEFT | TF_BOTTOM, (30, 2) gives
    // TF_BOTTOM, and (10, 10) gives 0.
    if (!(onL || onR || onB || onT)) return 0;
    if (onL || ((onB || onT) && nearL)) e |= TF_LEFT;
    if (onR || ((onB || onT) && nearR)) e |= TF_RIGHT;
    if (onB || ((onL || onR) && nearB)) e |= TF_BOTTOM;
    if (onT || ((onL || onR) && nearT)) e |= TF_TOP;
    return e;
}

}  // namespace

// Ends either kind of tracking and does nothing when none runs. The state is reset first, so a
// call that comes back here from the messages sent below returns at once.
void EndTrack(HWND hwnd, bool cancel) {
    FrameData* d = Data(hwnd);
    if (!d || d->track == Track::None) return;
    Track was = d->track;
    d->track = Track::None;
    if (cancel) {
        const SWP& s = d->trackSwp;
        WinSetWindowPos(hwnd, NULLHANDLE, s.x, s.y, s.cx, s.cy, SWP_MOVE | SWP_SIZE);
    }
    // Putting the frame back sends messages that can destroy it, so the instance data is fetched
    // again before further use.
    if (!(d = Data(hwnd))) return;
    // The capture is given up only if the frame still holds it; another window may have taken it
    // meanwhile.
    if (was == Track::Mouse && WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    if (was == Track::Keyboard && d->trackFocus && WinIsWindow(NULLHANDLE, d->trackFocus))
        WinSetFocus(HWND_DESKTOP, d->trackFocus);
}

// Starts pointer tracking and returns immediately; the later mouse messages do the moving. The low
// word of mp1 holds the edges, mp2 a screen point or 0 for the current pointer position. FALSE
// means tracking did not start.
MRESULT Frame_TrackFrame(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    FrameData* d = Data(hwnd);
    ULONG edges = SHORT1FROMMP(mp1) & TF_MOVE;
    if (!edges || d->track != Track::None) return MRFROMLONG(FALSE);
    if (WinQueryWindowULong(hwnd, QWL_STYLE) & (WS_MAXIMIZED | WS_MINIMIZED)) return MRFROMLONG(FALSE);
    d->trackEdges = edges;
    // This snapshot is both the base for TrackTo and the position EndTrack restores on cancel.
    WinQueryWindowPos(hwnd, &d->trackSwp);
    if (mp2) {
        d->trackStart = {static_cast<SHORT>(SHORT1FROMMP(mp2)), static_cast<SHORT>(SHORT2FROMMP(mp2))};
    } else {
        WinQueryPointerPos(HWND_DESKTOP, &d->trackStart);
    }
    d->track = Track::Mouse;
    // With the capture, moves and the release reach the frame even when the pointer is outside it.
    WinSetCapture(HWND_DESKTOP, hwnd);
    return MRFROMLONG(TRUE);
}

MRESULT Frame_ButtonDown(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (!ActivateForPress(hwnd)) return MRFROMLONG(TRUE);
    ULONG edges = BorderEdges(hwnd, mp1);
    if (!edges) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    POINTL pt = PointerPos(hwnd, mp1);
    Frame_TrackFrame(hwnd, MPFROMSHORT(edges), MPFROM2SHORT(pt.x, pt.y));
    return MRFROMLONG(TRUE);
}

// Outside tracking this only picks the pointer shape. The edge set must equal a table row exactly;
// 0, meaning not on the border, matches none and goes to the default handling.
MRESULT Frame_MouseMove(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    FrameData* d = Data(hwnd);
    if (d->track != Track::Mouse) {
        static const struct {
            ULONG edges;
            LONG sptr;
        } kPointers[] = {{TF_LEFT, SPTR_SIZEWE},
                         {TF_RIGHT, SPTR_SIZEWE},
                         {TF_TOP, SPTR_SIZENS},
                         {TF_BOTTOM, SPTR_SIZENS},
                         {TF_LEFT | TF_TOP, SPTR_SIZENWSE},
                         {TF_RIGHT | TF_BOTTOM, SPTR_SIZENWSE},
                         {TF_RIGHT | TF_TOP, SPTR_SIZENESW},
                         {TF_LEFT | TF_BOTTOM, SPTR_SIZENESW}};
        ULONG edges = BorderEdges(hwnd, mp1);
        for (const auto& p : kPointers) {
            if (p.edges == edges) {
                WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, p.sptr, FALSE));
                return MRFROMLONG(TRUE);
            }
        }
        return WinDefWindowProc(hwnd, WM_MOUSEMOVE, mp1, mp2);
    }
    POINTL pt = PointerPos(hwnd, mp1);
    TrackTo(hwnd, d, pt.x - d->trackStart.x, pt.y - d->trackStart.y);
    return MRFROMLONG(TRUE);
}

// Applies the release point before ending, so the last bit of movement counts. EndTrack fetches
// the instance data itself, as d may be stale after TrackTo.
MRESULT Frame_ButtonUp(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    FrameData* d = Data(hwnd);
    if (d->track != Track::Mouse) return WinDefWindowProc(hwnd, WM_BUTTON1UP, mp1, mp2);
    POINTL pt = PointerPos(hwnd, mp1);
    TrackTo(hwnd, d, pt.x - d->trackStart.x, pt.y - d->trackStart.y);
    EndTrack(hwnd, false);
    return MRFROMLONG(TRUE);
}

// Keyboard tracking takes the focus rather than the capture, so that keys arrive at Frame_Char.
void StartKeyboardTrack(HWND hwnd, ULONG edges) {
    FrameData* d = Data(hwnd);
    if (d->track != Track::None) return;
    if (WinQueryWindowULong(hwnd, QWL_STYLE) & (WS_MAXIMIZED | WS_MINIMIZED)) return;
    d->trackEdges = edges;
    WinQueryWindowPos(hwnd, &d->trackSwp);
    // Here trackStart is not a pointer position but the offset the arrow keys have added up so
    // far.
    d->trackStart = {0, 0};
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    // A focus outside the frame, or on the frame itself, isn't worth returning to, so the client
    // gets it afterwards.
    d->trackFocus = IsInside(hwnd, focus) && focus != hwnd ? focus : Control(hwnd, FID_CLIENT);
    d->track = Track::Keyboard;
    WinSetFocus(HWND_DESKTOP, hwnd);
}

// Keys while the frame is moved or sized by keyboard: the arrows move the
// frame (or its right and bottom edges), Enter keeps the result, Esc goes back.
bool TrackKey(HWND hwnd, FrameData* d, USHORT vk) {
    // Three presses of Right make the offset 24, and TrackTo applies 24 to the starting position.
    // When sizing, Right widens the frame and Down makes it taller, because a dy of -8 lowers the
    // bottom edge by 8.
    bool move = d->trackEdges == TF_MOVE;
    switch (vk) {
        case VK_LEFT:
            d->trackStart.x -= kKeyStep;
            break;
        case VK_RIGHT:
            d->trackStart.x += kKeyStep;
            break;
        case VK_UP:
            d->trackStart.y += kKeyStep;
            break;
        case VK_DOWN:
            d->trackStart.y -= kKeyStep;
            break;
        case VK_NEWLINE:
        case VK_ENTER:
            EndTrack(hwnd, false);
            return true;
        case VK_ESC:
            EndTrack(hwnd, true);
            return true;
        default:
            // Other keys leave the offset alone and tracking goes on.
            return false;
    }
    if (!move) d->trackEdges = TF_RIGHT | TF_BOTTOM;
    TrackTo(hwnd, d, d->trackStart.x, d->trackStart.y);
    return true;
}

}  // namespace pm::controls::frame
