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
// or at once through WinUpdateWindow.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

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

bool PaintOpenOn(const Window* top) {
    for (const auto& [hps, rec] : S().paints)
        if (rec.top == top->hwnd) return true;
    return false;
}

int DevicePixels(LONG pm, double scale) {
    return std::max(1, int(std::ceil(pm * scale - 1e-6)));
}

// The backing lets go of the host's pixels it was drawn in, which the host
// may free once its window is resized or destroyed: a PS still open on them
// draws nothing more.
void LeaveHostPixels(TopLevel* t) {
    if (!t->hostPixels) return;
    gpi::RetireSurface(t->backing.get());
    t->backing.reset();
    t->hostPixels = nullptr;
}

// The host's pixels as a backing, where they have its size and cairo's layout.
gpi::SurfaceOwner WrapHostPixels(const driver::Surface& host, int cx, int cy) {
    if (!host.pixels || host.width != cx || host.height != cy || host.stride % 4 != 0 ||
        host.stride < cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, cx))
        return {};
    gpi::SurfaceOwner wrapped(cairo_image_surface_create_for_data(static_cast<unsigned char*>(host.pixels),
                                                                  CAIRO_FORMAT_RGB24, cx, cy, host.stride));
    if (cairo_surface_status(wrapped.get()) != CAIRO_STATUS_SUCCESS) return {};
    return wrapped;
}

// A window shown on a host that maps it with its first frame draws that
// frame straight into the host's pixels when they already have its size:
// it then needs no backing of its own, nor the copy out of one.
bool DrawFirstFrameInHost(TopLevel* t, int cx, int cy) {
    if (!t->host || !t->hostShowPending || t->hostPixelsUnsteady) return false;
    driver::Surface host;
    if (!driver::Current().GetSurface(t->host, &host)) return false;
    gpi::SurfaceOwner wrapped = WrapHostPixels(host, cx, cy);
    if (!wrapped) return false;
    // As black as a backing of its own, where no window paints.
    std::memset(host.pixels, 0, static_cast<std::size_t>(host.stride) * cy);
    t->backing = std::move(wrapped);
    t->hostPixels = host.pixels;
    t->hostGeneration = host.generation;
    return true;
}

// A window is drawn at the host's scale: PM pixels stay what they are, and
// cairo draws lines and text at the screen's density.
void EnsureBacking(Window* top) {
    TopLevel* t = top->top.get();
    double scale = driver::Current().Scale();
    int cx = DevicePixels(std::max<LONG>(top->cx, 1), scale),
        cy = DevicePixels(std::max<LONG>(top->cy, 1), scale);
    if (t->backing && cairo_image_surface_get_width(t->backing.get()) == cx &&
        cairo_image_surface_get_height(t->backing.get()) == cy)
        return;
    LeaveHostPixels(t);
    if (!DrawFirstFrameInHost(t, cx, cy))
        t->backing.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, cx, cy));
    cairo_surface_set_device_scale(t->backing.get(), scale, scale);
    DamageTop(top, nullptr);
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

void DamageTop(Window* top, const cairo_region_t* surfaceArea) {
    if (!top || !top->top) return;
    TopLevel* t = top->top.get();
    if (!t->damage) t->damage.reset(cairo_region_create());
    if (surfaceArea) {
        cairo_region_union(t->damage.get(), surfaceArea);
    } else {
        cairo_rectangle_int_t all{0, 0, std::max<LONG>(top->cx, 1), std::max<LONG>(top->cy, 1)};
        cairo_region_union_rectangle(t->damage.get(), &all);
    }
}

void ResizeBacking(Window* top) {
    if (!top->top) return;
    LeaveHostPixels(top->top.get());
    top->top->backing.reset();
    top->top->damage.reset();
    DamageTop(top, nullptr);
}

void FreeTopLevel(Window* w) {
    TopLevel* t = w->top.get();
    if (!t) return;
    FreePaintsOf(w);
    LeaveHostPixels(t);
    if (t->host) driver::Current().DestroyWindow(t->host);
    w->top.reset();
}

void FreePaintsOf(Window* top) {
    // The PSs stay valid (they hold a reference to the pixels); only their
    // damage no longer reaches a host window.
    for (auto& [hps, rec] : S().paints) {
        if (rec.top == top->hwnd) rec.top = NULLHANDLE;
    }
}

namespace {
// Maps the host window; the platform's active window takes the host's keyboard with it.
void MapHost(Window* top) {
    driver::Driver& d = driver::Current();
    d.ShowWindow(top->top->host, true);
    if (S().active == top->hwnd) {
        d.RaiseWindow(top->top->host);
        d.FocusWindow(top->top->host);
    }
}
}  // namespace

void ShowHost(Window* top) {
    CreateHostWindow(top);
    TopLevel* t = top->top.get();
    t->hostShown = true;
    t->hostShowPending = !(top->style & WS_MINIMIZED) && driver::Current().MapsWithFirstFrame();
    if (!t->hostShowPending) MapHost(top);
}

void ForgetHiddenPixels(Window* top) {
    TopLevel* t = top->top.get();
    if (!t || !t->hostShowPending || t->hostPixels || PaintOpenOn(top)) return;
    t->backing.reset();
}

void HideHost(Window* top) {
    TopLevel* t = top->top.get();
    t->hostShown = false;
    t->hostShowPending = false;
    driver::Current().ShowWindow(t->host, false);
}

namespace {

bool DrawnInHost(const TopLevel* t, const driver::Surface& host) {
    cairo_surface_t* b = t->backing.get();
    return t->hostPixels && t->hostPixels == host.pixels && t->hostGeneration == host.generation &&
           cairo_image_surface_get_width(b) == host.width &&
           cairo_image_surface_get_height(b) == host.height &&
           cairo_image_surface_get_stride(b) == host.stride;
}

void CopyRows(unsigned char* dst, int dstStride, const unsigned char* src, int srcStride,
              const cairo_rectangle_int_t& r) {
    for (int row = r.y; row < r.y + r.height; ++row)
        std::memcpy(dst + static_cast<std::ptrdiff_t>(row) * dstStride + r.x * 4,
                    src + static_cast<std::ptrdiff_t>(row) * srcStride + r.x * 4,
                    static_cast<std::size_t>(r.width) * 4);
}

// When the host's surface has the backing's size, the backing moves into it
// with one whole copy; from then on frames are presented where they were
// drawn. Not while a PS is open on the old pixels, whose drawing would be lost.
bool MoveIntoHost(Window* top, const driver::Surface& host) {
    TopLevel* t = top->top.get();
    cairo_surface_t* own = t->backing.get();
    int cx = cairo_image_surface_get_width(own), cy = cairo_image_surface_get_height(own);
    if (PaintOpenOn(top)) return false;
    gpi::SurfaceOwner wrapped = WrapHostPixels(host, cx, cy);
    if (!wrapped) return false;
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(own, &sx, &sy);
    cairo_surface_set_device_scale(wrapped.get(), sx, sy);
    cairo_surface_flush(own);
    CopyRows(static_cast<unsigned char*>(host.pixels), host.stride, cairo_image_surface_get_data(own),
             cairo_image_surface_get_stride(own), cairo_rectangle_int_t{0, 0, cx, cy});
    cairo_surface_mark_dirty(wrapped.get());
    t->backing = std::move(wrapped);
    t->hostPixels = host.pixels;
    t->hostGeneration = host.generation;
    return true;
}

// The damage in host pixels, cut to what both the backing and the host have.
gpi::RegionOwner HostDamage(TopLevel* t, const driver::Surface& host, double scale) {
    gpi::RegionOwner damage = std::move(t->damage);
    if (scale != 1) {
        // The damage is in PM pixels; the pixels presented are the host's.
        gpi::RegionOwner device(cairo_region_create());
        for (int i = 0, count = cairo_region_num_rectangles(damage.get()); i < count; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(damage.get(), i, &r);
            int x0 = int(std::floor(r.x * scale)), y0 = int(std::floor(r.y * scale));
            cairo_rectangle_int_t dr{x0, y0, int(std::ceil((r.x + r.width) * scale)) - x0,
                                     int(std::ceil((r.y + r.height) * scale)) - y0};
            cairo_region_union_rectangle(device.get(), &dr);
        }
        damage = std::move(device);
    }
    cairo_rectangle_int_t bounds{0, 0, std::min(host.width, cairo_image_surface_get_width(t->backing.get())),
                                 std::min(host.height, cairo_image_surface_get_height(t->backing.get()))};
    cairo_region_intersect_rectangle(damage.get(), &bounds);
    return damage;
}

void MapIfPending(Window* top) {
    if (!top->top->hostShowPending) return;
    top->top->hostShowPending = false;
    MapHost(top);
}

// One top-level window's damage onto its host: copied from the platform's
// own backing, or, once the backing is drawn in the host's pixels, only
// presented.
void ComposeTop(Window* top, driver::Driver& d) {
    TopLevel* t = top->top.get();
    bool damaged = t->damage && !cairo_region_is_empty(t->damage.get());
    if (!damaged) {
        MapIfPending(top);
        return;
    }
    driver::Surface host;
    bool got = d.GetSurface(t->host, &host) && host.pixels;
    if (t->hostPixels && (!got || !DrawnInHost(t, host))) {
        // The host made itself a new surface and freed the one drawn in.
        LeaveHostPixels(t);
        t->hostPixelsUnsteady = true;
        InvalidateWindow(top, nullptr, true);
        return;
    }
    EnsureBacking(top);
    if (!got) {
        t->damage.reset();
        MapIfPending(top);
        return;
    }
    if (!t->hostPixels && !t->hostPixelsUnsteady && MoveIntoHost(top, host)) DamageTop(top, nullptr);
    gpi::RegionOwner damage = HostDamage(t, host, d.Scale());
    int n = cairo_region_num_rectangles(damage.get());
    std::vector<int> rects;
    rects.reserve(static_cast<std::size_t>(n) * 4);
    cairo_surface_t* backing = t->backing.get();
    if (!t->hostPixels) cairo_surface_flush(backing);
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(damage.get(), i, &r);
        if (!t->hostPixels)
            CopyRows(static_cast<unsigned char*>(host.pixels), host.stride,
                     cairo_image_surface_get_data(backing), cairo_image_surface_get_stride(backing), r);
        rects.insert(rects.end(), {r.x, r.y, r.width, r.height});
    }
    MapIfPending(top);
    if (n > 0) d.Present(t->host, rects.data(), n);
}

}  // namespace

void ComposeAll() {
    State& s = S();
    if (!s.desktop) return;
    driver::Driver& d = driver::Current();
    for (Window* top : s.desktop->children) {
        if (top->top && top->top->hostShown) ComposeTop(top, d);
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
        return pm::gpi::CreateMeasuringPS();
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
    if (!top || !top->top) return pm::gpi::CreateMeasuringPS();
    return MakePS(w, top, IsShown(w) ? VisibleRegion(w, top) : pm::gpi::RegionOwner(cairo_region_create()));
}

HPS APIENTRY WinGetScreenPS(HWND) {
    return pm::gpi::CreateMeasuringPS();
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
