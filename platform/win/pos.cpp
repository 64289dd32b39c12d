// Position, size, z-order, visibility, minimize/maximize and enabling.
#include <algorithm>

#include "win/wm.h"

namespace pm::win {

namespace {

// A call whose flags hold none of these, such as a pure show, hide or z-order change, never sends
// WM_ADJUSTWINDOWPOS.
constexpr ULONG kAdjusted = SWP_SIZE | SWP_MOVE | SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE;

// Reads the fields that Store later overwrites, so it has to run while the change is still being
// worked out. There is one slot per window: a second save loses the first.
void SaveRestore(Window* w) {
    w->restoreValid = true;
    w->restoreX = w->x;
    w->restoreY = w->y;
    w->restoreCx = w->cx;
    w->restoreCy = w->cy;
}

// The result is in the parent's coordinates, hence the zero origin. Without a parent the size
// comes out as 0 by 0.
void MaximizedRect(Window* w, LONG* x, LONG* y, LONG* cx, LONG* cy) {
    *x = 0;
    *y = 0;
    *cx = w->parent ? w->parent->cx : 0;
    *cy = w->parent ? w->parent->cy : 0;
}

void RaiseInSiblings(Window* w, HWND behind) {
    // A window asked to go behind itself keeps its place, since once unlinked it could not be
    // found among its siblings.
    if (!w->parent || behind == w->hwnd) return;
    Window* parent = w->parent;
    Unlink(w);
    LinkBehind(w, parent, behind);
}

}  // namespace

void HostPlace(Window* w) {
    if (!w->top) return;
    // The host counts y downwards from the top of the screen to the window's top edge. On a screen
    // 768 high, a window with y 100 and cy 200 goes to 768 - 300 = 468. A PM window may be empty,
    // but the host gets at least one pixel each way.
    driver::Current().PlaceWindow(w->top->host, w->x, S().screenCy - (w->y + w->cy), std::max<LONG>(w->cx, 1),
                                  std::max<LONG>(w->cy, 1));
}

void ScreenOrigin(const Window* w, LONG* x, LONG* y) {
    *x = 0;
    *y = 0;
    // The walk stops at the window without a parent, whose own x and y are not added, so that root
    // maps to 0,0.
    for (; w && w->parent; w = w->parent) {
        *x += w->x;
        *y += w->y;
    }
}

// A minimized, visible frame on a host that shows no minimized windows
// stands as the platform's own icon; its host window is hidden meanwhile.
void SyncOwnIcon(Window* w) {
    TopLevel* t = w->top.get();
    driver::Driver& d = driver::Current();
    bool wanted = (w->style & WS_MINIMIZED) && (w->style & WS_VISIBLE) && !d.ShowsMinimized() &&
                  w->className == ClassKey(WC_FRAME);
    if (wanted && !t->icon) {
        if (t->hostShown) {
            d.ShowWindow(t->host, false);
            t->hostShown = false;
        }
        HWND frame = w->hwnd;
        PVOID data = reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(frame));
        t->icon = WinCreateWindow(HWND_DESKTOP, kMinimizedIconClass, "", 0, 0, 0, 0, 0, frame, HWND_TOP, 0,
                                  &data, nullptr);
        if (!Find(frame) || !t->icon) return;
        HWND icon = t->icon;
        // The icon takes the activation only when no living window holds it.
        ULONG fl = SWP_SHOW | SWP_ZORDER | (Find(S().active) ? 0 : SWP_ACTIVATE);
        WinSetWindowPos(icon, HWND_TOP, 0, 0, 0, 0, fl);
    } else if (!wanted && t->icon) {
        HWND icon = t->icon;
        // The handle is cleared before the icon is destroyed, so code that runs during the
        // destruction and comes back here finds no icon to destroy again.
        t->icon = NULLHANDLE;
        WinDestroyWindow(icon);
    }
}

namespace {

// One call's change of a window: its place and size before and after, its
// new visibility and min/max state, and what changes with it.
struct PosChange {
    ULONG fl = 0;
    HWND insertBehind = NULLHANDLE;
    LONG ox = 0, oy = 0, ocx = 0, ocy = 0;  // before
    LONG nx = 0, ny = 0, ncx = 0, ncy = 0;  // after
    ULONG style = 0;                        // the WS_VISIBLE, WS_MINIMIZED and WS_MAXIMIZED bits after
    bool minimizing = false, restoringHost = false;
    bool moved = false, sized = false, wasVisible = false, visible = false, zorder = false, redraw = false;
    bool minMaxChanged = false;  // minimized, maximized or restored
};

// The window's own say (WM_ADJUSTWINDOWPOS) where the call moves, sizes or
// changes its state. False when the window did not live through it.
bool AdjustPos(Window* w, SWP* swp) {
    if ((swp->fl & SWP_NOADJUST) || !(swp->fl & kAdjusted)) return true;
    HWND hwnd = w->hwnd;
    swp->hwnd = hwnd;
    // The procedure may edit the SWP in place, flags included, and Placement then works from the
    // edited values.
    CallProc(w, WM_ADJUSTWINDOWPOS, MPFROMP(swp), MPVOID);
    return Find(hwnd) != nullptr;
}

// Minimizing, maximizing and restoring: the new state and where it puts the
// window (the place to restore to is kept on the way out).
void Minimize(Window* w, PosChange* c) {
    // A maximized window has already saved its normal place, and saving again would replace it
    // with the maximized rectangle. For example, a window at 10,10 sized 300 by 200 is maximized,
    // then minimized: the first restore maximizes it again, the second brings back 10,10 and 300
    // by 200.
    if (!(c->style & WS_MAXIMIZED)) SaveRestore(w);
    w->maximizedBeforeMinimize = (c->style & WS_MAXIMIZED) != 0;
    c->style = (c->style | WS_MINIMIZED) & ~WS_MAXIMIZED;
    // A minimized top-level window keeps its place: the host shows it as minimized.
    if (!IsTopLevel(w)) {
        c->ncx = WinQuerySysValue(HWND_DESKTOP, SV_CXICON);
        c->ncy = WinQuerySysValue(HWND_DESKTOP, SV_CYICON);
    } else {
        // This also drops any SWP_MOVE or SWP_SIZE values given in the same call.
        c->nx = c->ox, c->ny = c->oy, c->ncx = c->ocx, c->ncy = c->ocy;
    }
    c->minimizing = true;
}

void Maximize(Window* w, PosChange* c) {
    // A minimized window saved its place on the way in; its current size may be that of an icon
    // and must not replace it.
    if (!(c->style & WS_MINIMIZED)) SaveRestore(w);
    if ((c->style & WS_MINIMIZED) && IsTopLevel(w)) c->restoringHost = true;
    c->style = (c->style | WS_MAXIMIZED) & ~WS_MINIMIZED;
    MaximizedRect(w, &c->nx, &c->ny, &c->ncx, &c->ncy);
}

void Restore(Window* w, PosChange* c) {
    if ((c->style & WS_MINIMIZED) && IsTopLevel(w)) c->restoringHost = true;
    if ((c->style & WS_MINIMIZED) && w->maximizedBeforeMinimize) {
        c->style = (c->style | WS_MAXIMIZED) & ~WS_MINIMIZED;
        MaximizedRect(w, &c->nx, &c->ny, &c->ncx, &c->ncy);
    } else {
        c->style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
        // With nothing saved, the window keeps its current place, or the one this call asked for.
        if (w->restoreValid) {
            c->nx = w->restoreX;
            c->ny = w->restoreY;
            c->ncx = w->restoreCx;
            c->ncy = w->restoreCy;
        }
    }
    w->maximizedBeforeMinimize = false;
}

// At most one change is made, tried in the order minimize, maximize, restore. A state the window
// already has is passed over, so SWP_MINIMIZE with SWP_RESTORE on a minimized window restores it.
void ApplyMinMax(Window* w, PosChange* c) {
    if ((c->fl & SWP_MINIMIZE) && !(c->style & WS_MINIMIZED))
        Minimize(w, c);
    else if ((c->fl & SWP_MAXIMIZE) && !(c->style & WS_MAXIMIZED))
        Maximize(w, c);
    else if ((c->fl & SWP_RESTORE) && (c->style & (WS_MINIMIZED | WS_MAXIMIZED)))
        Restore(w, c);
}

// Where the call puts the window, and in what state.
PosChange Placement(Window* w, const SWP& swp) {
    PosChange c;
    c.fl = swp.fl;
    c.insertBehind = swp.hwndInsertBehind;
    c.ox = c.nx = w->x;
    c.oy = c.ny = w->y;
    c.ocx = c.ncx = w->cx;
    c.ocy = c.ncy = w->cy;
    if (c.fl & SWP_MOVE) {
        c.nx = swp.x;
        c.ny = swp.y;
    }
    if (c.fl & SWP_SIZE) {
        c.ncx = std::max<LONG>(swp.cx, 0);
        c.ncy = std::max<LONG>(swp.cy, 0);
    }
    c.style = w->style;
    ApplyMinMax(w, &c);
    c.minMaxChanged = ((c.style ^ w->style) & (WS_MINIMIZED | WS_MAXIMIZED)) != 0;
    if (c.fl & SWP_SHOW) c.style |= WS_VISIBLE;
    if (c.fl & SWP_HIDE) c.style &= ~WS_VISIBLE;
    c.moved = c.nx != c.ox || c.ny != c.oy;
    c.sized = c.ncx != c.ocx || c.ncy != c.ocy;
    c.wasVisible = (w->style & WS_VISIBLE) != 0;
    c.visible = (c.style & WS_VISIBLE) != 0;
    c.zorder = (c.fl & SWP_ZORDER) && w->parent;
    c.redraw = !(c.fl & SWP_NOREDRAW);
    return c;
}

// What the window leaves: the part of its parent it uncovers is painted
// again, and a window being hidden or minimized gives up the focus. False
// when the window did not live through it.
bool LeaveOldPlace(Window* w, const PosChange& c, bool fromHost) {
    HWND hwnd = w->hwnd;
    bool parentShown = w->parent && IsShown(w->parent);
    // A window with a host of its own covers no pixels of its parent, so only the others uncover
    // something. The old rectangle is already in the parent's coordinates: a child at 10,10 sized
    // 50 by 20 invalidates 10,10 to 60,30. What the child still covers is cut out when the parent
    // paints.
    if (!w->top && c.redraw && parentShown && c.wasVisible && (c.moved || c.sized || !c.visible || c.zorder))
        InvalidateUncovered(w->parent, RECTL{c.ox, c.oy, c.ox + c.ocx, c.oy + c.ocy});
    if (!c.visible && c.wasVisible) {
        // When the host itself reported the change, it is not told to hide the window again.
        if (w->top && w->top->hostShown && !fromHost) HideHost(w);
        MoveFocusAway(w);
        if (Find(hwnd)) HandHostFocusBack(w);
    }
    if (!Find(hwnd)) return false;
    if (c.minimizing && IsTopLevel(w) && S().active == hwnd) MoveFocusAway(w);
    return Find(hwnd) != nullptr;
}

void Store(Window* w, const PosChange& c) {
    w->x = c.nx;
    w->y = c.ny;
    w->cx = c.ncx;
    w->cy = c.ncy;
    constexpr ULONG kState = WS_VISIBLE | WS_MINIMIZED | WS_MAXIMIZED;
    // Only the three state bits come from the change. The others are read from the window now, so
    // that style changes made by messages since Placement are kept.
    w->style = (w->style & ~kState) | (c.style & kState);
    if (c.zorder) RaiseInSiblings(w, c.insertBehind);
}

// A top-level window's host follows what the platform did: its backing, its
// place, its state and its visibility; a change that came from the host only
// records the state. False when the window did not live through it.
bool SyncHost(Window* w, const PosChange& c, bool fromHost) {
    if (!w->top) return true;
    // Applies to changes from the host as well, since the backing no longer has the window's size.
    if (c.sized) ResizeBacking(w);
    if (fromHost) {
        if (c.minimizing) w->top->hostMinimized = true;
        if (c.restoringHost) w->top->hostMinimized = false;
        return true;
    }
    HWND hwnd = w->hwnd;
    driver::Driver& d = driver::Current();
    // HostPlace reads the window's own fields, so Store must have run before this.
    if (c.moved || c.sized) HostPlace(w);
    if (c.minimizing) {
        d.MinimizeWindow(w->top->host);
        w->top->hostMinimized = true;
    }
    if (c.restoringHost) {
        d.RestoreWindow(w->top->host);
        w->top->hostMinimized = false;
    }
    if (c.visible && !c.wasVisible) TieToOpener(w);
    SyncOwnIcon(w);
    if (!Find(hwnd)) return false;
    // The comparison is with the host's state rather than the old visibility. A window restored
    // from its own icon was visible all along, yet its host was hidden and has to be shown again.
    // While the icon stands, the host stays hidden.
    if (c.visible != w->top->hostShown && !w->top->icon) {
        if (c.visible) {
            ShowHost(w);
        } else {
            HideHost(w);
        }
    }
    // Only a move to the very top reaches the host; other z-order changes stay within the
    // platform's sibling list.
    if (c.zorder && c.insertBehind == HWND_TOP && c.visible) d.RaiseWindow(w->top->host);
    return true;
}

// What the change shows anew is painted.
void InvalidateNewPlace(Window* w, const PosChange& c) {
    if (w->top) {
        if (c.visible && (!c.wasVisible || c.restoringHost)) DamageTop(w, nullptr);
        // What was built while hidden has not been painted yet.
        if (c.visible && !c.wasVisible) {
            ForgetHiddenPixels(w);
            InvalidateWindow(w, nullptr, true);
        }
    }
    if (c.redraw && c.visible && IsShown(w) &&
        (c.sized || (!w->top && (c.moved || c.zorder || !c.wasVisible))))
        InvalidateWindow(w, nullptr, true);
    // SWP_NOREDRAW does not hold here: ResizeBacking has thrown the old pixels away, so the whole
    // window must be painted.
    if (w->top && c.sized && c.visible) InvalidateWindow(w, nullptr, true);
}

// WM_MINMAXFRAME, WM_SIZE, WM_MOVE and WM_SHOW. False when the window did not live through
// them.
bool NotifyPosChange(Window* w, const PosChange& c) {
    HWND hwnd = w->hwnd;
    if (c.minMaxChanged) {
        // However it came about (a frame button, a program, the host), the
        // frame hears of its new state and shows it.
        SWP now{c.fl, c.ncy, c.ncx, c.ny, c.nx, NULLHANDLE, hwnd, 0, 0};
        CallProc(w, WM_MINMAXFRAME, MPFROMP(&now), MPVOID);
        if (!Find(hwnd)) return false;
    }
    if (c.sized) {
        CallProc(w, WM_SIZE, MPFROM2SHORT(c.ocx, c.ocy), MPFROM2SHORT(c.ncx, c.ncy));
        if (!Find(hwnd)) return false;
    }
    if (c.moved && (w->classStyle & CS_MOVENOTIFY)) {
        CallProc(w, WM_MOVE, MPVOID, MPVOID);
        if (!Find(hwnd)) return false;
    }
    if (c.visible != c.wasVisible) {
        CallProc(w, WM_SHOW, MPFROMLONG(c.visible ? TRUE : FALSE), MPVOID);
        if (!Find(hwnd)) return false;
    }
    return true;
}

void ActivateAsAsked(Window* w, const PosChange& c) {
    if (c.fl & SWP_ACTIVATE) {
        // The activation goes to the top-level window even when a child was named, and is dropped
        // while that window is not shown.
        if (Window* top = TopOf(w); top && IsShown(top)) WinSetActiveWindow(HWND_DESKTOP, top->hwnd);
    } else if ((c.fl & SWP_DEACTIVATE) && S().active == w->hwnd) {
        FocusChange(NULLHANDLE, 0, false);
    }
}

}  // namespace

BOOL SetWindowPos(Window* w, SWP swp, bool fromHost) {
    State& s = S();
    if (w == s.desktop.get() || w == s.object.get()) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    if (!AdjustPos(w, &swp)) return FALSE;
    PosChange change = Placement(w, swp);
    if (!LeaveOldPlace(w, change, fromHost)) return FALSE;
    Store(w, change);
    if (!SyncHost(w, change, fromHost)) return FALSE;
    InvalidateNewPlace(w, change);
    // The change itself is complete by now, so a window that dies in its notifications still
    // counts as a success, unlike one lost in the earlier steps.
    if (!NotifyPosChange(w, change)) return TRUE;
    ActivateAsAsked(w, change);
    return TRUE;
}

}  // namespace pm::win

using namespace pm::win;

BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
    Window* w = Check(hwnd);
    if (!w) return FALSE;
    SWP swp{};
    swp.fl = fl;
    swp.x = x;
    swp.y = y;
    swp.cx = cx;
    swp.cy = cy;
    swp.hwndInsertBehind = hwndInsertBehind;
    swp.hwnd = hwnd;
    return SetWindowPos(w, swp, false);
}

BOOL APIENTRY WinSetMultWindowPos(HAB, PSWP pswp, ULONG cswp) {
    if (!pswp && cswp) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    BOOL ok = TRUE;
    // Entries are applied one by one, with no rollback: a failed one makes the result FALSE but
    // the rest are still carried out.
    for (ULONG i = 0; i < cswp; ++i) {
        const SWP& p = pswp[i];
        if (!WinSetWindowPos(p.hwnd, p.hwndInsertBehind, p.x, p.y, p.cx, p.cy, p.fl)) ok = FALSE;
    }
    return ok;
}

BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP pswp) {
    Window* w = Check(hwnd);
    if (!w || !pswp) return FALSE;
    SWP swp{};
    swp.x = w->x;
    swp.y = w->y;
    swp.cx = w->cx;
    swp.cy = w->cy;
    swp.hwnd = hwnd;
    // This is the window's own style bit; a hidden ancestor does not change it, whereas
    // WinIsWindowVisible asks IsShown.
    swp.fl = (w->style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE;
    if (w->style & WS_MINIMIZED) swp.fl |= SWP_MINIMIZE;
    if (w->style & WS_MAXIMIZED) swp.fl |= SWP_MAXIMIZE;
    swp.hwndInsertBehind = HWND_TOP;
    if (w->parent) {
        auto& sib = w->parent->children;
        auto it = std::find(sib.begin(), sib.end(), w);
        // Siblings are kept topmost first, so the entry before this one is the window directly
        // above. The topmost window reports HWND_TOP.
        if (it != sib.end() && it != sib.begin()) swp.hwndInsertBehind = (*(it - 1))->hwnd;
    }
    *pswp = swp;
    return TRUE;
}

BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
    Window* w = Check(hwnd);
    if (!w || !prclDest) return FALSE;
    *prclDest = RECTL{0, 0, w->cx, w->cy};
    return TRUE;
}

BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow) {
    Window* w = Check(hwnd);
    if (!w) return FALSE;
    SWP swp{};
    swp.fl = fShow ? SWP_SHOW : SWP_HIDE;
    swp.hwnd = hwnd;
    return SetWindowPos(w, swp, false);
}

BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable) {
    Window* w = Check(hwnd);
    if (!w) return FALSE;
    bool enabled = !(w->style & WS_DISABLED);
    // Asking for the state the window already has sends no WM_ENABLE and repaints nothing.
    if (enabled == (fEnable != FALSE)) return TRUE;
    if (fEnable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // A disabled window must not go on receiving the mouse through a capture held by a window
        // inside it.
        if (Window* c = Find(S().capture); c && IsAncestor(w, c)) S().capture = NULLHANDLE;
    }
    if (IsShown(w)) InvalidateWindow(w, nullptr, true);
    // Sent last, because the procedure may destroy the window and w is not used afterwards.
    CallProc(w, WM_ENABLE, MPFROMLONG(fEnable ? TRUE : FALSE), MPVOID);
    return TRUE;
}

BOOL APIENTRY WinIsWindowEnabled(HWND hwnd) {
    Window* w = Check(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL APIENTRY WinIsWindowVisible(HWND hwnd) {
    Window* w = Check(hwnd);
    return w && IsShown(w) ? TRUE : FALSE;
}

BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
    Window* from = Check(hwndFrom ? hwndFrom : HWND_DESKTOP);
    Window* to = Check(hwndTo ? hwndTo : HWND_DESKTOP);
    if (!from || !to) return FALSE;
    if (!prgptl && cwpt > 0) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    LONG fx, fy, tx, ty;
    ScreenOrigin(from, &fx, &fy);
    ScreenOrigin(to, &tx, &ty);
    for (LONG i = 0; i < cwpt; ++i) {
        // Points go through screen coordinates. With the source at 100,50 and the target at 30,20,
        // the point 5,5 becomes 75,35.
        prgptl[i].x += fx - tx;
        prgptl[i].y += fy - ty;
    }
    return TRUE;
}
