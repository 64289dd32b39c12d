// Presentation spaces: handles, the PM-to-surface coordinate flip, colours.
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "gpi/gpi_private.h"

namespace pm::gpi {
namespace {

std::unordered_map<HPS, std::unique_ptr<Ps>>& Table() {
    static std::unordered_map<HPS, std::unique_ptr<Ps>> table;
    return table;
}

// Handles are never reused, so a stale one is recognised.
HPS NextHandle() {
    static ULONG next = 0x50000000;
    ++next;
    if ((next & 0x0FFFFFFF) == 0) next = 0x50000001;
    return next;
}

void ClipTo(cairo_t* cr, const cairo_region_t* clip) {
    int n = cairo_region_num_rectangles(clip);
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(clip, i, &r);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    if (n == 0) cairo_rectangle(cr, 0, 0, 0, 0);
    cairo_clip(cr);
}

// cairo's clip for the innermost level: the visible part, cut to the
// rectangle last pushed. Each narrowed level is a cairo_save of its own, so
// PopClip's cairo_restore takes it off again.
void ApplyClip(Ps* ps) {
    std::size_t level = ps->narrowed.size();
    if (level == 0) {
        if (ps->clip) ClipTo(ps->cairo, ps->clip.get());
        ps->clipApplied[0] = true;
        return;
    }
    const cairo_rectangle_int_t& box = ps->narrowed.back();
    cairo_save(ps->cairo);
    if (ps->clip) {
        RegionOwner part(cairo_region_copy(ps->clip.get()));
        cairo_region_intersect_rectangle(part.get(), &box);
        ClipTo(ps->cairo, part.get());
    } else {
        cairo_rectangle(ps->cairo, box.x, box.y, box.width, box.height);
        cairo_clip(ps->cairo);
    }
    ps->clipApplied[level] = true;
}

// Solid fills on a surface drawn one to one write its pixels directly: a
// repaint fills a few hundred small rectangles (bevels, borders, marks), and
// cairo's path, clip and compositor set-up for each costs far more than
// the pixels themselves.
void UsePixels(Ps* ps) {
    cairo_surface_t* surface = ps->surface.get();
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return;
    cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return;
    int stride = cairo_image_surface_get_stride(surface);
    if (stride % 4 != 0 || cairo_image_surface_get_width(surface) != ps->surfaceWidth ||
        cairo_image_surface_get_height(surface) != ps->surfaceHeight)
        return;
    ps->pixels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
    ps->pixelsPerRow = stride / 4;
}

bool Cut(cairo_rectangle_int_t* box, const cairo_rectangle_int_t& by) {
    int x0 = std::max(box->x, by.x), y0 = std::max(box->y, by.y);
    int x1 = std::min(box->x + box->width, by.x + by.width),
        y1 = std::min(box->y + box->height, by.y + by.height);
    *box = cairo_rectangle_int_t{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    return x1 > x0 && y1 > y0;
}

// Eight pixels a store: the compiler leaves a plain loop unvectorised here.
void FillRow(std::uint32_t* p, int n, std::uint32_t pixel) {
    using Eight = std::uint32_t __attribute__((vector_size(32)));
    const Eight eight = {pixel, pixel, pixel, pixel, pixel, pixel, pixel, pixel};
    for (; n >= 8; n -= 8, p += 8) std::memcpy(p, &eight, sizeof eight);
    for (; n > 0; --n) *p++ = pixel;
}

void FillBox(Ps* ps, const cairo_rectangle_int_t& box, std::uint32_t pixel) {
    for (int row = box.y; row < box.y + box.height; ++row)
        FillRow(ps->pixels + std::ptrdiff_t(row) * ps->pixelsPerRow + box.x, box.width, pixel);
}

// box is on the surface already; what of it the clip allows is filled.
void FillClipped(Ps* ps, cairo_rectangle_int_t box, ULONG rgb) {
    if (!ps->narrowed.empty() && !Cut(&box, ps->narrowed.back())) return;
    if (cairo_status(ps->cairo) != CAIRO_STATUS_SUCCESS) return;  // cairo would draw nothing either
    cairo_surface_t* surface = ps->surface.get();
    cairo_surface_flush(surface);
    // Opaque, as cairo writes an opaque colour on both formats.
    std::uint32_t pixel = 0xFF000000u | (rgb & 0xFFFFFF);
    cairo_region_t* clip = ps->clip.get();
    cairo_region_overlap_t overlap =
        clip ? cairo_region_contains_rectangle(clip, &box) : CAIRO_REGION_OVERLAP_IN;
    if (overlap == CAIRO_REGION_OVERLAP_OUT) return;
    if (overlap == CAIRO_REGION_OVERLAP_IN) {
        FillBox(ps, box, pixel);
    } else {
        for (int i = 0, n = cairo_region_num_rectangles(clip); i < n; ++i) {
            cairo_rectangle_int_t part;
            cairo_region_get_rectangle(clip, i, &part);
            if (Cut(&part, box)) FillBox(ps, part, pixel);
        }
    }
    cairo_surface_mark_dirty_rectangle(surface, box.x, box.y, box.width, box.height);
}

HPS Register(std::unique_ptr<Ps> ps) {
    HPS h = NextHandle();
    Table()[h] = std::move(ps);
    return h;
}

// PM's default palette for the CLR_ indices 0..15 (CLR_BACKGROUND first).
constexpr ULONG kPalette[16] = {
    0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
    0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC,
};

}  // namespace

HPS CreatePS(const PsTarget& target) {
    if (!target.surface || cairo_surface_status(target.surface) != CAIRO_STATUS_SUCCESS) {
        Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return NULLHANDLE;
    }
    auto ps = std::make_unique<Ps>();
    ps->surface.reset(cairo_surface_reference(target.surface));
    cairo_surface_t* surface = ps->surface.get();
    ps->cairo = cairo_create(surface);
    ps->surfaceHeight = target.surfaceHeight;
    double scaleX = 1, scaleY = 1;
    cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
    // A surface drawn at a scale (a high-density screen) is measured in PM pixels.
    if (ps->surfaceHeight <= 0 && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE)
        ps->surfaceHeight = int(cairo_image_surface_get_height(surface) / scaleY + 0.5);
    ps->surfaceWidth = cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE
                           ? int(cairo_image_surface_get_width(surface) / scaleX + 0.5)
                           : int(kFarAway);
    ps->originX = target.originX;
    ps->originY = target.originY;
    ps->hwnd = target.hwnd;
    // Before the clip: at a fractional scale its edges fall inside host
    // pixels, which must belong to one window or the other, not to both.
    cairo_set_antialias(ps->cairo, CAIRO_ANTIALIAS_NONE);
    if (target.clip) ps->clip.reset(cairo_region_reference(target.clip));
    if (scaleX == 1 && scaleY == 1) UsePixels(ps.get());
    // A PS of no window has the system font, as the screen's has.
    ps->font = target.hwnd ? FontOfWindow(target.hwnd) : SystemFontEntry();
    return Register(std::move(ps));
}

namespace {
HPS MeasuringPS(Font* font) {
    auto ps = std::make_unique<Ps>();
    ps->surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
    ps->cairo = cairo_create(ps->surface.get());
    ps->surfaceHeight = 1;
    ps->surfaceWidth = 1;
    ps->measuring = true;
    cairo_set_antialias(ps->cairo, CAIRO_ANTIALIAS_NONE);
    ps->font = font;
    return Register(std::move(ps));
}
}  // namespace

HPS CreateMeasuringPS(HWND hwnd) {
    return MeasuringPS(FontOfWindow(hwnd));
}

HPS CreateScreenPS() {
    return MeasuringPS(SystemFontEntry());
}

bool DestroyPS(HPS hps) {
    auto it = Table().find(hps);
    if (it == Table().end()) {
        Fail(PMERR_INVALID_HPS);
        return false;
    }
    cairo_surface_flush(it->second->surface.get());
    Table().erase(it);
    return true;
}

void RetireSurface(cairo_surface_t* surface) {
    for (auto& [hps, ps] : Table())
        if (ps->surface.get() == surface) ps->pixels = nullptr;
    cairo_surface_finish(surface);
}

bool IsValidPS(HPS hps) {
    return LookupPS(hps) != nullptr;
}

Ps* LookupPS(HPS hps) {
    auto it = Table().find(hps);
    if (it == Table().end()) {
        Fail(PMERR_INVALID_HPS);
        return nullptr;
    }
    return it->second.get();
}

cairo_t* Cairo(HPS hps) {
    Ps* ps = LookupPS(hps);
    return ps ? Context(ps) : nullptr;
}

void PushClip(Ps* ps, const RECTL& rcl) {
    // Cut to the surface first (cairo's fixed point ends near 2^23); the fills
    // that write pixels themselves keep the same rectangle, within the one
    // pushed before.
    auto cut = [](double v, int limit) { return int(std::clamp(v, 0.0, double(limit))); };
    double top = SurfaceEdgeY(ps, rcl.yTop);
    double bottom = SurfaceEdgeY(ps, rcl.yBottom);
    int x0 = cut(double(ps->originX) + rcl.xLeft, ps->surfaceWidth);
    int x1 = std::max(x0, cut(double(ps->originX) + rcl.xRight, ps->surfaceWidth));
    int y0 = cut(top, ps->surfaceHeight), y1 = std::max(y0, cut(bottom, ps->surfaceHeight));
    cairo_rectangle_int_t box{x0, y0, x1 - x0, y1 - y0};
    if (!ps->narrowed.empty()) Cut(&box, ps->narrowed.back());
    ps->narrowed.push_back(box);
    ps->clipApplied.push_back(false);
}

void PopClip(Ps* ps) {
    if (ps->narrowed.empty()) return;
    if (ps->clipApplied.back()) cairo_restore(ps->cairo);
    ps->narrowed.pop_back();
    ps->clipApplied.pop_back();
}

cairo_t* Context(Ps* ps) {
    if (!ps->clipApplied.back()) ApplyClip(ps);
    return ps->cairo;
}

void PushClip(HPS hps, const RECTL& rcl) {
    if (Ps* ps = LookupPS(hps)) PushClip(ps, rcl);
}

void PopClip(HPS hps) {
    if (Ps* ps = LookupPS(hps)) PopClip(ps);
}

// PM's point (x, y) is the lower-left corner of pixel (x, y): the surface
// y of the pixel's bottom edge.
void ToSurface(HPS hps, LONG x, LONG y, double* sx, double* sy) {
    Ps* ps = LookupPS(hps);
    if (!ps) {
        *sx = x;
        *sy = y;
        return;
    }
    *sx = double(ps->originX) + x;
    *sy = SurfaceEdgeY(ps, y);
}

void RectToSurface(HPS hps, const RECTL& rcl, double* x, double* y, double* w, double* h) {
    double sx, sy;
    ToSurface(hps, rcl.xLeft, rcl.yTop, &sx, &sy);
    *x = sx;
    *y = sy;
    *w = rcl.xRight > rcl.xLeft ? double(rcl.xRight) - rcl.xLeft : 0;
    *h = rcl.yTop > rcl.yBottom ? double(rcl.yTop) - rcl.yBottom : 0;
}

bool IsValidColor(LONG color) {
    if (color >= 0) return color <= 0xFFFFFF || (color & ~0xFFFFFF) == kRgbColor;
    if (color >= CLR_FALSE) return true;
    return color >= SYSCLR_SHADOWHILITEBGND && color <= SYSCLR_HELPHILITE;
}

ULONG ResolveColor(LONG color) {
    if (color >= 0) {
        if ((color & ~0xFFFFFF) == kRgbColor) return ULONG(color) & 0xFFFFFF;
        if (color < 16) return kPalette[color];
        return ULONG(color) & 0xFFFFFF;
    }
    switch (color) {
        case CLR_WHITE:
        case CLR_TRUE:
            return 0xFFFFFF;
        case CLR_BLACK:
        case CLR_DEFAULT:
        case CLR_FALSE:
            return 0x000000;
        default:
            break;
    }
    if (color >= SYSCLR_SHADOWHILITEBGND && color <= SYSCLR_HELPHILITE) return SysColor(color) & 0xFFFFFF;
    return 0x000000;
}

// The default back colour is the background, not the foreground's black.
ULONG ResolveBackColor(LONG color) {
    return color == CLR_DEFAULT ? kPalette[CLR_BACKGROUND] : ResolveColor(color);
}

void SetSource(cairo_t* cr, ULONG rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void FillRect(Ps* ps, const RECTL& rcl, ULONG rgb) {
    if (ps->measuring || rcl.xRight <= rcl.xLeft || rcl.yTop <= rcl.yBottom) return;
    // Cut to the surface: cairo's fixed-point coordinates end near 2^23.
    double x0 = std::max(0.0, double(ps->originX) + rcl.xLeft);
    double x1 = std::min(double(ps->surfaceWidth), double(ps->originX) + rcl.xRight);
    double y0 = std::max(0.0, SurfaceEdgeY(ps, rcl.yTop));
    double y1 = std::min(double(ps->surfaceHeight), SurfaceEdgeY(ps, rcl.yBottom));
    if (x1 <= x0 || y1 <= y0) return;
    if (ps->pixels) {
        FillClipped(ps, cairo_rectangle_int_t{int(x0), int(y0), int(x1 - x0), int(y1 - y0)}, rgb);
        return;
    }
    cairo_t* cr = Context(ps);
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetSource(cr, rgb);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_fill(cr);
    cairo_restore(cr);
}

void FillPixels(Ps* ps, LONG x0, LONG y0, LONG x1, LONG y1, ULONG rgb) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    static constexpr LONG kFar = 1 << 30;  // beyond any surface, and x + 1 cannot overflow
    auto clamp = [](LONG v) { return std::clamp(v, -kFar, kFar); };
    FillRect(ps, RECTL{clamp(x0), clamp(y0), clamp(x1) + 1, clamp(y1) + 1}, rgb);
}

}  // namespace pm::gpi

using namespace pm::gpi;

extern "C" {

BOOL APIENTRY GpiSetColor(HPS hps, LONG lColor) {
    Ps* ps = LookupPS(hps);
    if (!ps) return FALSE;
    if (!IsValidColor(lColor)) {
        Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    ps->color = lColor;
    return TRUE;
}

LONG APIENTRY GpiQueryColor(HPS hps) {
    Ps* ps = LookupPS(hps);
    return ps ? ps->color : CLR_ERROR;
}

BOOL APIENTRY GpiSetBackColor(HPS hps, LONG lColor) {
    Ps* ps = LookupPS(hps);
    if (!ps) return FALSE;
    if (!IsValidColor(lColor)) {
        Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    ps->backColor = lColor;
    return TRUE;
}

LONG APIENTRY GpiQueryBackColor(HPS hps) {
    Ps* ps = LookupPS(hps);
    return ps ? ps->backColor : CLR_ERROR;
}

BOOL APIENTRY WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
    Ps* ps = LookupPS(hps);
    if (!ps) return FALSE;
    if (!prcl) {
        Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    FillRect(ps, *prcl, ResolveColor(lColor));
    return TRUE;
}

}  // extern "C"
