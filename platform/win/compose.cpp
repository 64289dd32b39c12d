// Composition: each top-level window's backing, and how what was painted
// into it reaches the host window. A backing is the platform's own surface,
// copied into the host's pixels where damaged, or, once the host's surface
// has its size and layout, those pixels themselves, so composing only
// presents. A window shown on a host that maps it with its first frame
// draws that frame straight into the host's pixels. The host may renew its
// surface under a window at any time, even at the same address: the
// driver's generation count tells, and the window is then painted whole
// into a backing of its own again, for good.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "gpi/gpi_internal.h"
#include "win/wm.h"

namespace pm::win {

namespace {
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
    if (t->backingPlace != BackingPlace::InHost) return;
    gpi::RetireSurface(t->backing.get());
    t->backing.reset();
    t->hostPixels = nullptr;
    t->backingPlace = BackingPlace::Own;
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
    if (!t->host || !t->hostShowPending || t->backingPlace != BackingPlace::Own) return false;
    driver::Surface host;
    if (!driver::Current().GetSurface(t->host, &host)) return false;
    gpi::SurfaceOwner wrapped = WrapHostPixels(host, cx, cy);
    if (!wrapped) return false;
    // As black as a backing of its own, where no window paints.
    std::memset(host.pixels, 0, static_cast<std::size_t>(host.stride) * cy);
    t->backing = std::move(wrapped);
    t->backingPlace = BackingPlace::InHost;
    t->hostPixels = host.pixels;
    t->hostGeneration = host.generation;
    return true;
}

}  // namespace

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
    if (!t || !t->hostShowPending || t->backingPlace == BackingPlace::InHost || PaintOpenOn(top)) return;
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
    return t->backingPlace == BackingPlace::InHost && t->hostPixels == host.pixels &&
           t->hostGeneration == host.generation && cairo_image_surface_get_width(b) == host.width &&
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
    t->backingPlace = BackingPlace::InHost;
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
    bool inHost = t->backingPlace == BackingPlace::InHost;
    if (inHost && (!got || !DrawnInHost(t, host))) {
        // The host made itself a new surface and freed the one drawn in.
        LeaveHostPixels(t);
        t->backingPlace = BackingPlace::OwnForGood;
        InvalidateWindow(top, nullptr, true);
        return;
    }
    EnsureBacking(top);
    if (!got) {
        t->damage.reset();
        MapIfPending(top);
        return;
    }
    if (t->backingPlace == BackingPlace::Own && MoveIntoHost(top, host)) DamageTop(top, nullptr);
    inHost = t->backingPlace == BackingPlace::InHost;
    gpi::RegionOwner damage = HostDamage(t, host, d.Scale());
    int n = cairo_region_num_rectangles(damage.get());
    std::vector<int> rects;
    rects.reserve(static_cast<std::size_t>(n) * 4);
    cairo_surface_t* backing = t->backing.get();
    if (!inHost) cairo_surface_flush(backing);
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(damage.get(), i, &r);
        if (!inHost)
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
