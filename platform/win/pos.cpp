// Position, size, z-order, visibility, minimize/maximize and enabling.
#include <algorithm>

#include "win/wm.h"

namespace pm::win {

namespace {

constexpr ULONG kAdjusted = SWP_SIZE | SWP_MOVE | SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE;

void SaveRestore(Window* w) {
    w->restoreValid = true;
    w->restoreX = w->x;
    w->restoreY = w->y;
    w->restoreCx = w->cx;
    w->restoreCy = w->cy;
}

void MaximizedRect(Window* w, LONG* x, LONG* y, LONG* cx, LONG* cy) {
    *x = 0;
    *y = 0;
    *cx = w->parent ? w->parent->cx : 0;
    *cy = w->parent ? w->parent->cy : 0;
}

void RaiseInSiblings(Window* w, HWND behind) {
    if (!w->parent || behind == w->hwnd) return;
    Window* parent = w->parent;
    Unlink(w);
    LinkBehind(w, parent, behind);
}

}  // namespace

void HostPlace(Window* w) {
    if (!w->top) return;
    driver::Current().PlaceWindow(w->top->host, w->x, S().screenCy - (w->y + w->cy), std::max<LONG>(w->cx, 1),
                                  std::max<LONG>(w->cy, 1));
}

void ScreenOrigin(const Window* w, LONG* x, LONG* y) {
    *x = 0;
    *y = 0;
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
        ULONG fl = SWP_SHOW | SWP_ZORDER | (Find(S().active) ? 0 : SWP_ACTIVATE);
        WinSetWindowPos(icon, HWND_TOP, 0, 0, 0, 0, fl);
    } else if (!wanted && t->icon) {
        HWND icon = t->icon;
        t->icon = NULLHANDLE;
        WinDestroyWindow(icon);
    }
}

BOOL SetWindowPos(Window* w, SWP swp, bool fromHost) {
    State& s = S();
    if (w == s.desktop.get() || w == s.object.get()) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    HWND hwnd = w->hwnd;
    if (!(swp.fl & SWP_NOADJUST) && (swp.fl & kAdjusted)) {
        swp.hwnd = hwnd;
        CallProc(w, WM_ADJUSTWINDOWPOS, MPFROMP(&swp), MPVOID);
        if (!Find(hwnd)) return FALSE;
    }
    ULONG fl = swp.fl;
    const LONG ox = w->x, oy = w->y, ocx = w->cx, ocy = w->cy;
    const ULONG oldStyle = w->style;
    LONG nx = ox, ny = oy, ncx = ocx, ncy = ocy;
    if (fl & SWP_MOVE) {
        nx = swp.x;
        ny = swp.y;
    }
    if (fl & SWP_SIZE) {
        ncx = std::max<LONG>(swp.cx, 0);
        ncy = std::max<LONG>(swp.cy, 0);
    }
    ULONG style = w->style;
    bool minimizing = false, restoringHost = false;
    if ((fl & SWP_MINIMIZE) && !(style & WS_MINIMIZED)) {
        if (!(style & WS_MAXIMIZED)) SaveRestore(w);
        w->maximizedBeforeMinimize = (style & WS_MAXIMIZED) != 0;
        style = (style | WS_MINIMIZED) & ~WS_MAXIMIZED;
        // A minimized top-level window keeps its place: the host shows it as minimized.
        if (!IsTopLevel(w)) {
            ncx = WinQuerySysValue(HWND_DESKTOP, SV_CXICON);
            ncy = WinQuerySysValue(HWND_DESKTOP, SV_CYICON);
        } else {
            nx = ox, ny = oy, ncx = ocx, ncy = ocy;
        }
        minimizing = true;
    } else if ((fl & SWP_MAXIMIZE) && !(style & WS_MAXIMIZED)) {
        if (!(style & WS_MINIMIZED)) SaveRestore(w);
        if ((style & WS_MINIMIZED) && IsTopLevel(w)) restoringHost = true;
        style = (style | WS_MAXIMIZED) & ~WS_MINIMIZED;
        MaximizedRect(w, &nx, &ny, &ncx, &ncy);
    } else if ((fl & SWP_RESTORE) && (style & (WS_MINIMIZED | WS_MAXIMIZED))) {
        if ((style & WS_MINIMIZED) && IsTopLevel(w)) restoringHost = true;
        if ((style & WS_MINIMIZED) && w->maximizedBeforeMinimize) {
            style = (style | WS_MAXIMIZED) & ~WS_MINIMIZED;
            MaximizedRect(w, &nx, &ny, &ncx, &ncy);
        } else {
            style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
            if (w->restoreValid) {
                nx = w->restoreX;
                ny = w->restoreY;
                ncx = w->restoreCx;
                ncy = w->restoreCy;
            }
        }
        w->maximizedBeforeMinimize = false;
    }
    if (fl & SWP_SHOW) style |= WS_VISIBLE;
    if (fl & SWP_HIDE) style &= ~WS_VISIBLE;

    bool moved = nx != ox || ny != oy;
    bool sized = ncx != ocx || ncy != ocy;
    bool wasVisible = (oldStyle & WS_VISIBLE) != 0;
    bool visible = (style & WS_VISIBLE) != 0;
    bool zorder = (fl & SWP_ZORDER) && w->parent;
    bool redraw = !(fl & SWP_NOREDRAW);
    bool parentShown = w->parent && IsShown(w->parent);

    if (!w->top && redraw && parentShown && wasVisible && (moved || sized || !visible || zorder))
        InvalidateUncovered(w->parent, RECTL{ox, oy, ox + ocx, oy + ocy});
    if (!visible && wasVisible) {
        if (w->top && w->top->hostShown && !fromHost) {
            driver::Current().ShowWindow(w->top->host, false);
            w->top->hostShown = false;
        }
        MoveFocusAway(w);
        if (Find(hwnd)) HandHostFocusBack(w);
    }
    if (!Find(hwnd)) return FALSE;
    if (minimizing && IsTopLevel(w) && S().active == hwnd) MoveFocusAway(w);
    if (!Find(hwnd)) return FALSE;

    w->x = nx;
    w->y = ny;
    w->cx = ncx;
    w->cy = ncy;
    w->style = (w->style & ~(WS_VISIBLE | WS_MINIMIZED | WS_MAXIMIZED)) |
               (style & (WS_VISIBLE | WS_MINIMIZED | WS_MAXIMIZED));
    if (zorder) RaiseInSiblings(w, swp.hwndInsertBehind);

    if (w->top) {
        if (sized) ResizeBacking(w);
        driver::Driver& d = driver::Current();
        if (!fromHost) {
            if (moved || sized) HostPlace(w);
            if (minimizing) {
                d.MinimizeWindow(w->top->host);
                w->top->hostMinimized = true;
            }
            if (restoringHost) {
                d.RestoreWindow(w->top->host);
                w->top->hostMinimized = false;
            }
            if (visible && !wasVisible) TieToOpener(w);
            SyncOwnIcon(w);
            if (!Find(hwnd)) return FALSE;
            if (visible != w->top->hostShown && !w->top->icon) {
                d.ShowWindow(w->top->host, visible);
                w->top->hostShown = visible;
                // Activated while hidden: the host's keyboard comes now.
                if (visible && s.active == hwnd) {
                    d.RaiseWindow(w->top->host);
                    d.FocusWindow(w->top->host);
                }
            }
            if (zorder && swp.hwndInsertBehind == HWND_TOP && visible) d.RaiseWindow(w->top->host);
        } else {
            if (minimizing) w->top->hostMinimized = true;
            if (restoringHost) w->top->hostMinimized = false;
        }
        if (visible && (!wasVisible || restoringHost)) DamageTop(w, nullptr);
        // What was built while hidden has not been painted yet.
        if (visible && !wasVisible) InvalidateWindow(w, nullptr, true);
    }
    if (redraw && visible && IsShown(w) && (sized || (!w->top && (moved || zorder || !wasVisible))))
        InvalidateWindow(w, nullptr, true);
    if (w->top && sized && visible) InvalidateWindow(w, nullptr, true);

    if (sized) {
        CallProc(w, WM_SIZE, MPFROM2SHORT(ocx, ocy), MPFROM2SHORT(ncx, ncy));
        if (!Find(hwnd)) return TRUE;
    }
    if (moved && (w->classStyle & CS_MOVENOTIFY)) {
        CallProc(w, WM_MOVE, MPVOID, MPVOID);
        if (!Find(hwnd)) return TRUE;
    }
    if (visible != wasVisible) {
        CallProc(w, WM_SHOW, MPFROMLONG(visible ? TRUE : FALSE), MPVOID);
        if (!Find(hwnd)) return TRUE;
    }
    if (fl & SWP_ACTIVATE) {
        if (Window* top = TopOf(w); top && IsShown(top)) WinSetActiveWindow(HWND_DESKTOP, top->hwnd);
    } else if ((fl & SWP_DEACTIVATE) && S().active == hwnd) {
        FocusChange(NULLHANDLE, 0, false);
    }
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
    swp.fl = (w->style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE;
    if (w->style & WS_MINIMIZED) swp.fl |= SWP_MINIMIZE;
    if (w->style & WS_MAXIMIZED) swp.fl |= SWP_MAXIMIZE;
    swp.hwndInsertBehind = HWND_TOP;
    if (w->parent) {
        auto& sib = w->parent->children;
        auto it = std::find(sib.begin(), sib.end(), w);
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
    if (enabled == (fEnable != FALSE)) return TRUE;
    if (fEnable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        if (Window* c = Find(S().capture); c && IsAncestor(w, c)) S().capture = NULLHANDLE;
    }
    if (IsShown(w)) InvalidateWindow(w, nullptr, true);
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
        prgptl[i].x += fx - tx;
        prgptl[i].y += fy - ty;
    }
    return TRUE;
}
