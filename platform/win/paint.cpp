// Invalid regions and presentation spaces for windows.
//
// Every window paints only what is visible of it: its rectangle cut to its
// ancestors', less its visible children and the siblings above it (and
// above each ancestor). So the order in which windows paint does not
// matter, and a paint never overwrites a child or a higher sibling.
// Invalidating a window invalidates its children too when fIncludeChildren
// is given or the window lacks WS_CLIPCHILDREN, as in PM; uncovering part of
// a parent invalidates it with everything under it. All painting happens
// at the next idle moment of the queue (CS_SYNCPAINT is not treated apart),
// or at once through WinUpdateWindow. What is painted reaches the host
// window through compose.cpp.
#include <algorithm>
#include <utility>
#include <vector>

#include "gpi/gpi_internal.h"
#include "win/wm.h"

namespace pm::win {

namespace {

cairo_rectangle_int_t SurfaceRect(const Window* top, LONG x, LONG y, LONG cx, LONG cy) {
    return cairo_rectangle_int_t{x, top->cy - (y + cy), cx, cy};
}

bool Intersect(RECTL* r, const RECTL& with) {
    r->xLeft = std::max(r->xLeft, with.xLeft);
    r->yBottom = std::max(r->yBottom, with.yBottom);
    r->xRight = std::min(r->xRight, with.xRight);
    r->yTop = std::min(r->yTop, with.yTop);
    return r->xLeft < r->xRight && r->yBottom < r->yTop;
}

void OriginInTop(const Window* w, const Window* top, LONG* x, LONG* y) {
    *x = 0;
    *y = 0;
    for (; w && w != top; w = w->parent) {
        *x += w->x;
        *y += w->y;
    }
}

bool HasPixels(Window* w) {
    return TopOf(w) != nullptr;
}

void AddUpdate(Window* w, const RECTL& r) {
    cairo_rectangle_int_t rect{r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom};
    if (!w->update) w->update.reset(cairo_region_create());
    cairo_region_union_rectangle(w->update.get(), &rect);
    ++w->invalidations;
}

void SubtractUpdate(Window* w, const RECTL* rcl) {
    if (!w->update) return;
    if (rcl) {
        cairo_rectangle_int_t rect{rcl->xLeft, rcl->yBottom, rcl->xRight - rcl->xLeft,
                                   rcl->yTop - rcl->yBottom};
        cairo_region_subtract_rectangle(w->update.get(), &rect);
        if (!cairo_region_is_empty(w->update.get())) return;
    }
    w->update.reset();
}

bool Overlap(const cairo_rectangle_int_t& a, const cairo_rectangle_int_t& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// What of w shows on its top-level window's surface, in surface coordinates.
// Only the windows that overlap its rectangle are taken out: in a dialog
// most siblings lie elsewhere.
gpi::RegionOwner VisibleRegion(Window* w, Window* top) {
    LONG ox, oy;
    OriginInTop(w, top, &ox, &oy);
    cairo_rectangle_int_t own = SurfaceRect(top, ox, oy, w->cx, w->cy);
    gpi::RegionOwner owner(cairo_region_create_rectangle(&own));
    cairo_region_t* region = owner.get();
    auto takeOut = [&](const cairo_rectangle_int_t& r) {
        if (Overlap(r, own)) cairo_region_subtract_rectangle(region, &r);
    };
    for (Window* a = w; a != top && a->parent; a = a->parent) {
        Window* p = a->parent;
        LONG px, py;
        OriginInTop(p, top, &px, &py);
        cairo_rectangle_int_t pr = SurfaceRect(top, px, py, p->cx, p->cy);
        cairo_region_intersect_rectangle(region, &pr);
        // Siblings above cover it; a transparent window is covered by every
        // opaque sibling, since those paint over the area it leaves alone.
        bool allSiblings = a == w && IsTransparent(w);
        for (Window* s : p->children) {
            if (s == a && !allSiblings) break;
            if (s == a || !(s->style & WS_VISIBLE) || IsTransparent(s)) continue;
            takeOut(SurfaceRect(top, px + s->x, py + s->y, s->cx, s->cy));
        }
    }
    for (Window* c : w->children) {
        if (!(c->style & WS_VISIBLE) || IsTransparent(c)) continue;
        takeOut(SurfaceRect(top, ox + c->x, oy + c->y, c->cx, c->cy));
    }
    return owner;
}

gpi::RegionOwner UpdateInSurface(Window* w, Window* top) {
    gpi::RegionOwner out(cairo_region_create());
    if (!w->update) return out;
    LONG ox, oy;
    OriginInTop(w, top, &ox, &oy);
    int n = cairo_region_num_rectangles(w->update.get());
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(w->update.get(), i, &r);
        cairo_rectangle_int_t sr = SurfaceRect(top, ox + r.x, oy + r.y, r.width, r.height);
        cairo_region_union_rectangle(out.get(), &sr);
    }
    return out;
}

// A PS on w's pixels clipped to clip (surface coordinates).
HPS MakePS(Window* w, Window* top, gpi::RegionOwner clip) {
    EnsureBacking(top);
    gpi::PsTarget target;
    target.surface = top->top->backing.get();
    target.surfaceHeight = top->cy;
    OriginInTop(w, top, &target.originX, &target.originY);
    target.clip = clip.get();
    target.hwnd = w->hwnd;
    HPS hps = gpi::CreatePS(target);
    if (!hps) return NULLHANDLE;
    S().paints[hps] = PaintRecord{top->hwnd, std::move(clip)};
    return hps;
}

bool FindPaintIn(Window* w, Queue* q, Window* filter, QMSG* out) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (w->update && w->queue == q && (!filter || IsAncestor(filter, w))) {
        *out = QMSG{};
        out->hwnd = w->hwnd;
        out->msg = WM_PAINT;
        out->time = Now();
        out->ptl = S().pointerPos;
        return true;
    }
    for (Window* c : w->children) {
        if (FindPaintIn(c, q, filter, out)) return true;
    }
    return false;
}

void UpdateTree(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || !IsShown(w)) return;
    if (w->update) {
        unsigned before = w->invalidations;
        WinSendMsg(hwnd, WM_PAINT, MPVOID, MPVOID);
        if (StillUnpainted(hwnd, before)) WinValidateRect(hwnd, nullptr, FALSE);
        w = Find(hwnd);
        if (!w) return;
    }
    std::vector<HWND> children;
    for (Window* c : w->children) children.push_back(c->hwnd);
    for (HWND c : children) UpdateTree(c);
}

}  // namespace

void InvalidateWindow(Window* w, const RECTL* rcl, bool includeChildren) {
    State& s = S();
    if (w == s.desktop.get()) {
        for (Window* top : w->children) {
            RECTL r;
            if (rcl) {
                r = RECTL{rcl->xLeft - top->x, rcl->yBottom - top->y, rcl->xRight - top->x,
                          rcl->yTop - top->y};
                InvalidateWindow(top, &r, true);
            } else {
                InvalidateWindow(top, nullptr, true);
            }
        }
        return;
    }
    if (!HasPixels(w)) return;
    RECTL r{0, 0, w->cx, w->cy};
    if (rcl && !Intersect(&r, *rcl)) return;
    if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) return;
    AddUpdate(w, r);
    if (!includeChildren && (w->style & WS_CLIPCHILDREN)) return;
    for (Window* c : w->children) {
        if (!(c->style & WS_VISIBLE)) continue;
        RECTL rc{r.xLeft - c->x, r.yBottom - c->y, r.xRight - c->x, r.yTop - c->y};
        InvalidateWindow(c, &rc, includeChildren);
    }
}

void InvalidateUncovered(Window* parent, const RECTL& rclInParent) {
    if (parent == S().desktop.get()) return;
    InvalidateWindow(parent, &rclInParent, true);
}

bool FindPaint(Queue* q, HWND filter, QMSG* out) {
    State& s = S();
    Window* f = filter ? Find(filter) : nullptr;
    if (filter && !f) return false;
    for (Window* top : s.desktop->children) {
        if (FindPaintIn(top, q, f, out)) return true;
    }
    return false;
}

bool StillUnpainted(HWND hwnd, unsigned invalidationsBefore) {
    Window* w = Find(hwnd);
    return w && w->update && w->invalidations == invalidationsBefore;
}

void FreePaintsOf(Window* top) {
    // The PSs stay valid (they hold a reference to the pixels); only their
    // damage no longer reaches a host window.
    for (auto& [hps, rec] : S().paints) {
        if (rec.top == top->hwnd) rec.top = NULLHANDLE;
    }
}

}  // namespace pm::win

using namespace pm::win;

BOOL APIENTRY WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
    Window* w = Check(hwnd ? hwnd : HWND_DESKTOP);
    if (!w) return FALSE;
    InvalidateWindow(w, prcl, fIncludeChildren != FALSE);
    return TRUE;
}

BOOL APIENTRY WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
    Window* w = Check(hwnd);
    if (!w) return FALSE;
    SubtractUpdate(w, prcl);
    if (fIncludeChildren) {
        for (Window* c : w->children) {
            if (prcl) {
                RECTL rc{prcl->xLeft - c->x, prcl->yBottom - c->y, prcl->xRight - c->x, prcl->yTop - c->y};
                WinValidateRect(c->hwnd, &rc, TRUE);
            } else {
                WinValidateRect(c->hwnd, nullptr, TRUE);
            }
        }
    }
    return TRUE;
}

BOOL APIENTRY WinQueryUpdateRect(HWND hwnd, PRECTL prcl) {
    Window* w = Check(hwnd);
    if (!w) return FALSE;
    RECTL r{0, 0, 0, 0};
    if (w->update) {
        cairo_rectangle_int_t e;
        cairo_region_get_extents(w->update.get(), &e);
        r = RECTL{e.x, e.y, e.x + e.width, e.y + e.height};
    }
    if (prcl) *prcl = r;
    return w->update ? TRUE : FALSE;
}

BOOL APIENTRY WinUpdateWindow(HWND hwnd) {
    if (!Check(hwnd)) return FALSE;
    UpdateTree(hwnd);
    return TRUE;
}

HPS APIENTRY WinBeginPaint(HWND hwnd, HPS, PRECTL prclPaint) {
    Window* w = Check(hwnd);
    if (!w) return NULLHANDLE;
    Window* top = TopOf(w);
    if (!top || !top->top) {
        // Windows without pixels (the desktop, object windows) measure only.
        SubtractUpdate(w, nullptr);
        if (prclPaint) *prclPaint = RECTL{0, 0, 0, 0};
        return pm::gpi::CreateMeasuringPS(hwnd);
    }
    pm::gpi::RegionOwner clip = VisibleRegion(w, top);
    cairo_region_intersect(clip.get(), UpdateInSurface(w, top).get());
    SubtractUpdate(w, nullptr);
    if (prclPaint) {
        *prclPaint = RECTL{0, 0, 0, 0};
        if (!cairo_region_is_empty(clip.get())) {
            cairo_rectangle_int_t e;
            cairo_region_get_extents(clip.get(), &e);
            LONG ox, oy;
            OriginInTop(w, top, &ox, &oy);
            LONG bottom = top->cy - (e.y + e.height) - oy;
            *prclPaint = RECTL{e.x - ox, bottom, e.x - ox + e.width, bottom + e.height};
        }
    }
    return MakePS(w, top, std::move(clip));
}

BOOL APIENTRY WinEndPaint(HPS hps) {
    return WinReleasePS(hps);
}

HPS APIENTRY WinGetPS(HWND hwnd) {
    Window* w = Check(hwnd);
    if (!w) return NULLHANDLE;
    Window* top = TopOf(w);
    if (!top || !top->top) return pm::gpi::CreateMeasuringPS(hwnd);
    return MakePS(w, top, IsShown(w) ? VisibleRegion(w, top) : pm::gpi::RegionOwner(cairo_region_create()));
}

HPS APIENTRY WinGetScreenPS(HWND) {
    return pm::gpi::CreateScreenPS();
}

BOOL APIENTRY WinReleasePS(HPS hps) {
    State& s = S();
    auto it = s.paints.find(hps);
    if (it != s.paints.end()) {
        PaintRecord rec = std::move(it->second);
        s.paints.erase(it);
        if (Window* top = Find(rec.top); top && top->top) DamageTop(top, rec.area.get());
    }
    if (!pm::gpi::DestroyPS(hps)) {
        SetLastError(PMERR_INVALID_HPS);
        return FALSE;
    }
    return TRUE;
}
