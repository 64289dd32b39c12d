// Bitmaps and pointers from the resource image format, and drawing them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "gpi/gpi_private.h"
#include "res/resformat.h"

namespace pm::gpi {
namespace {

// Side in pixels of the square WinDrawPointer fills without DP_MINI; BestImage also assumes it
// when no width is asked for.
constexpr int kIconSize = 32;
constexpr int kMiniIconSize = 16;
// Bounds both sides of parsed and created bitmaps. At 4096 by 4096 there are 16777216 pixels, so
// the int pixel count in PointerArgb cannot overflow, and either side still fits the USHORT fields
// GpiQueryBitmapParameters fills.
constexpr int kMaxImageSide = 4096;

// One decoded image. The surface is what gets drawn; palette, indices and mask stay beside it so
// that WinDrawBitmap can recolour a monochrome image and PointerArgb can rebuild its pixels. A
// picture made by GpiCreateBitmap has a surface alone and leaves the three vectors empty.
struct Picture {
    Image image;
    std::vector<ULONG> palette;
    // One byte per pixel whatever the bit count, without row padding: pixel (x, y) is at y * cx +
    // x.
    std::vector<unsigned char> indices;  // top row first
    // Laid out like indices; a nonzero byte means the pixel is opaque.
    std::vector<unsigned char> mask;     // empty: opaque
};

// The same pointer at several sizes, in resource order; BestImage picks among them.
// PointerFromResource never stores one without images.
struct Pointer {
    std::vector<std::unique_ptr<Picture>> images;
};

// Owns the bitmaps by handle. The pictures sit behind unique_ptr, so a Picture* stays good while
// other bitmaps come and go, until its own entry is erased.
std::unordered_map<HBITMAP, std::unique_ptr<Picture>>& Bitmaps() {
    static std::unordered_map<HBITMAP, std::unique_ptr<Picture>> table;
    return table;
}

std::unordered_map<HPOINTER, std::unique_ptr<Pointer>>& Pointers() {
    static std::unordered_map<HPOINTER, std::unique_ptr<Pointer>> table;
    return table;
}

// Bitmaps and pointers share one counter in the low 28 bits, with the tag above it: the first
// bitmap may be 0x60000001 and the next pointer 0x70000002. The tag keeps the two kinds of handle
// apart.
LHANDLE NextHandle(ULONG tag) {
    static ULONG next = 0;
    next = (next + 1) & 0x0FFFFFFF;
    // After a wrap the count restarts at 1, so the low part of a handle is never zero.
    if (next == 0) next = 1;
    return tag | next;
}

// Little-endian, read bytewise so that p needs no alignment.
std::uint16_t Read16(const unsigned char* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

// Turns palette indices into a cairo surface. Both indices and a non-empty mask must hold cx * cy
// entries, since only the palette lookup is range-checked. Returns an empty owner when cairo
// cannot create the surface.
SurfaceOwner MakeSurface(int cx, int cy, const std::vector<ULONG>& palette,
                         const std::vector<unsigned char>& indices, const std::vector<unsigned char>& mask) {
    SurfaceOwner owner(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy));
    cairo_surface_t* s = owner.get();
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return nullptr;
    // Cairo asks for a flush before its pixels are touched directly and a mark_dirty afterwards;
    // without them it may work from stale contents.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < cy; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < cx; ++x) {
            std::size_t i = std::size_t(y) * cx + x;
            bool opaque = mask.empty() || mask[i] != 0;
            // An index outside the palette is drawn black rather than rejected.
            ULONG rgb = indices[i] < palette.size() ? palette[indices[i]] : 0;
            // ARGB32 is premultiplied, so a transparent pixel must be zero in its colour bytes
            // too. With alpha 0xFF the colour needs no scaling.
            row[x] = opaque ? (0xFF000000u | rgb) : 0;
        }
    }
    cairo_surface_mark_dirty(s);
    return owner;
}

// One image of the resource format at data; *used is its length in bytes.
std::unique_ptr<Picture> ParseImage(const unsigned char* data, std::size_t size, bool withMask,
                                    std::size_t* used) {
    // The 16-bit fields read next lie in the header, so its size is checked first.
    if (!data || size < sizeof(res::ImageHeader)) return nullptr;
    int cx = Read16(data), cy = Read16(data + 2), bits = Read16(data + 4), cPalette = Read16(data + 6);
    if (cx < 1 || cy < 1 || cx > kMaxImageSide || cy > kMaxImageSide) return nullptr;
    if (bits != 1 && bits != 4 && bits != 8) return nullptr;
    // At most 2, 16 or 256 colours for 1, 4 or 8 bits. Fewer are accepted, and MakeSurface copes
    // with indices beyond them.
    if (cPalette > (1 << bits)) return nullptr;
    std::size_t pixels = std::size_t(cx) * cy;
    // Three bytes per colour, one per index and, with a mask, one per mask entry. A 32 by 32 image
    // with 16 colours and a mask needs 48 + 2048 bytes after the header. The check against size
    // must come before any of this is read.
    std::size_t need = sizeof(res::ImageHeader) + 3 * std::size_t(cPalette) + pixels * (withMask ? 2 : 1);
    if (size < need) return nullptr;
    auto pic = std::make_unique<Picture>();
    const unsigned char* p = data + sizeof(res::ImageHeader);
    for (int i = 0; i < cPalette; ++i, p += 3)
        pic->palette.push_back((ULONG(p[0]) << 16) | (ULONG(p[1]) << 8) | p[2]);
    // The palette loop has left p at the first index; the mask follows straight after the last
    // one.
    pic->indices.assign(p, p + pixels);
    if (withMask) pic->mask.assign(p + pixels, p + 2 * pixels);
    pic->image.cx = cx;
    pic->image.cy = cy;
    pic->image.bitCount = bits;
    pic->image.surface = MakeSurface(cx, cy, pic->palette, pic->indices, pic->mask);
    // *used is written on success alone, so a caller must test the result before advancing by it.
    if (!pic->image.surface) return nullptr;
    *used = need;
    return pic;
}

// The bitmap of a handle given to a Gpi call; nullptr with the error set.
Picture* CheckBitmap(HBITMAP hbm) {
    auto it = Bitmaps().find(hbm);
    if (it != Bitmaps().end()) return it->second.get();
    Fail(PMERR_INVALID_HBITMAP);
    return nullptr;
}

// Sets no error, unlike CheckBitmap; the callers choose their own.
Pointer* FindPointer(HPOINTER hptr) {
    auto it = Pointers().find(hptr);
    return it == Pointers().end() ? nullptr : it->second.get();
}

// Picks the image for a wanted size in three passes: an exact match, the narrowest image covering
// both sides, then the widest there is. With images of 16, 32 and 48, a wish for 20 gives 32 and a
// wish for 64 gives 48. Null comes back only for a null or empty pointer.
Picture* BestImage(Pointer* ptr, int cx, int cy) {
    if (!ptr || ptr->images.empty()) return nullptr;
    if (cx <= 0) cx = kIconSize;
    // A missing height means a square, which is why the width is settled first.
    if (cy <= 0) cy = cx;
    Picture* best = nullptr;
    for (auto& pic : ptr->images)
        if (pic->image.cx == cx && pic->image.cy == cy) return pic.get();
    // The smallest that is at least as large; else the largest.
    for (auto& pic : ptr->images)
        if (pic->image.cx >= cx && pic->image.cy >= cy && (!best || pic->image.cx < best->image.cx))
            best = pic.get();
    if (best) return best;
    for (auto& pic : ptr->images)
        if (!best || pic->image.cx > best->image.cx) best = pic.get();
    return best;
}

// Draws src (its rectangle sx, sy, sw, sh, y down) into the window rectangle
// dst, scaled; halftone keeps every other pixel in a checkerboard fixed to
// the surface, invert inverts the colours. Only the part on the surface is
// rendered, so a huge stretch costs no more than the surface.
void DrawSurface(Ps* ps, cairo_surface_t* src, double sx, double sy, double sw, double sh, const RECTL& dst,
                 bool halftone, bool invert) {
    double dw = double(dst.xRight) - dst.xLeft, dh = double(dst.yTop) - dst.yBottom;
    if (ps->measuring || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    // From here on coordinates are surface pixels with y down, so the upper edge of dst becomes
    // the start row.
    double ox = double(ps->originX) + dst.xLeft;
    double oy = SurfaceEdgeY(ps, dst.yTop);
    // The visible part of the destination. A 100-pixel-wide target starting at -30 is rendered
    // from 0 to 70, and the offset from ox to vx0 carries the missing 30 into both branches below.
    double vx0 = std::max(ox, 0.0), vy0 = std::max(oy, 0.0);
    double vx1 = std::min(ox + dw, double(ps->surfaceWidth));
    double vy1 = std::min(oy + dh, double(ps->surfaceHeight));
    if (vx1 <= vx0 || vy1 <= vy0) return;
    int vw = int(vx1 - vx0), vh = int(vy1 - vy0);
    SurfaceOwner tmpOwner(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, vw, vh));
    cairo_surface_t* tmp = tmpOwner.get();
    if (cairo_surface_status(tmp) != CAIRO_STATUS_SUCCESS) return;
    // Both sides must shrink to come here; a mix of shrinking and growing takes the nearest-pixel
    // branch.
    if (dw < sw && dh < sh) {
        // Shrinking: cairo's filter; the transform stays small here.
        cairo_t* cr = cairo_create(tmp);
        // User space is set up so that 0..sw by 0..sh covers the whole destination. ox - vx0 is
        // zero or negative and pushes the cut-off part out of tmp.
        cairo_translate(cr, ox - vx0, oy - vy0);
        cairo_scale(cr, dw / sw, dh / sh);
        cairo_set_source_surface(cr, src, -sx, -sy);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        // Padding repeats the border pixels, so the filter does not blend the edges of the image
        // with transparency.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, sw, sh);
        cairo_clip(cr);
        cairo_paint(cr);
        cairo_destroy(cr);
        // The halftone and invert pass below may read these pixels directly.
        cairo_surface_flush(tmp);
    } else {
        // Growing: each pixel from its nearest source pixel, which keeps
        // icons crisp and works for any factor (cairo's fixed point does not).
        cairo_surface_flush(src);
        cairo_surface_flush(tmp);
        const unsigned char* from = cairo_image_surface_get_data(src);
        int fromStride = cairo_image_surface_get_stride(src);
        int fromW = cairo_image_surface_get_width(src), fromH = cairo_image_surface_get_height(src);
        unsigned char* to = cairo_image_surface_get_data(tmp);
        int toStride = cairo_image_surface_get_stride(tmp);
        for (int y = 0; y < vh; ++y) {
            // Sampled at the pixel centre. Stretching 32 rows to 64, row 3 gives 3.5 * 32 / 64 =
            // 1.75 and so source row 1; rows 2 and 3 share it.
            double v = (vy0 + y + 0.5 - oy) * sh / dh;
            // The clamp keeps a result that rounds onto the far edge from reading outside the
            // source.
            int fy = std::clamp(int(sy + std::floor(v)), 0, fromH - 1);
            auto* row = reinterpret_cast<std::uint32_t*>(to + std::size_t(y) * toStride);
            auto* in = reinterpret_cast<const std::uint32_t*>(from + std::size_t(fy) * fromStride);
            for (int x = 0; x < vw; ++x) {
                double u = (vx0 + x + 0.5 - ox) * sw / dw;
                row[x] = in[std::clamp(int(sx + std::floor(u)), 0, fromW - 1)];
            }
        }
        cairo_surface_mark_dirty(tmp);
    }

    if (halftone || invert) {
        unsigned char* data = cairo_image_surface_get_data(tmp);
        int stride = cairo_image_surface_get_stride(tmp);
        // Taking the parity from surface coordinates rather than from tmp makes the checkerboards
        // of neighbouring or partly clipped draws line up.
        long baseX = long(vx0), baseY = long(vy0);
        for (int y = 0; y < vh; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
            for (int x = 0; x < vw; ++x) {
                if (halftone && ((baseX + x + baseY + y) & 1)) {
                    row[x] = 0;
                    continue;
                }
                if (invert) {
                    std::uint32_t a = row[x] >> 24;
                    std::uint32_t v = row[x];
                    // The channels are premultiplied and so no larger than alpha, which makes the
                    // inverse a - c instead of 255 - c. For alpha 128 and red 32 the result is 96;
                    // a transparent pixel stays zero.
                    std::uint32_t r = a - ((v >> 16) & 0xFF), g = a - ((v >> 8) & 0xFF), b = a - (v & 0xFF);
                    row[x] = (a << 24) | (r << 16) | (g << 8) | b;
                }
            }
        }
        cairo_surface_mark_dirty(tmp);
    }
    cairo_t* out = Context(ps);
    // The save and restore keep tmp from staying behind as the source of the presentation space's
    // context.
    cairo_save(out);
    // tmp is already at its final size and goes down one to one at the visible corner.
    cairo_set_source_surface(out, tmp, vx0, vy0);
    cairo_rectangle(out, vx0, vy0, vw, vh);
    cairo_fill(out);
    cairo_restore(out);
}

}  // namespace

// Parses one image and registers it under a new handle, which the caller gives up through
// GpiDeleteBitmap. The withMask argument has to match the data, as the format is not asked whether
// a mask follows.
HBITMAP BitmapFromImage(const unsigned char* image, std::size_t size, bool withMask) {
    std::size_t used = 0;
    auto pic = ParseImage(image, size, withMask, &used);
    if (!pic) {
        Fail(PMERR_INVALID_HBITMAP);
        return NULLHANDLE;
    }
    HBITMAP h = NextHandle(0x60000000);
    Bitmaps()[h] = std::move(pic);
    return h;
}

// Reads a 16-bit count and then that many masked images back to back. It is all or nothing: one
// bad image, or a count of zero, fails the whole resource.
HPOINTER PointerFromResource(const unsigned char* data, std::size_t size) {
    if (!data || size < 2) {
        Fail(PMERR_RESOURCE_NOT_FOUND);
        return NULLHANDLE;
    }
    int count = Read16(data);
    auto ptr = std::make_unique<Pointer>();
    std::size_t at = 2;
    for (int i = 0; i < count; ++i) {
        std::size_t used = 0;
        auto pic = ParseImage(data + at, size - at, true, &used);
        if (!pic) break;
        // The images carry no offsets; the next one is found by the length of this one.
        at += used;
        ptr->images.push_back(std::move(pic));
    }
    if (ptr->images.empty() || int(ptr->images.size()) != count) {
        Fail(PMERR_RESOURCE_NOT_FOUND);
        return NULLHANDLE;
    }
    HPOINTER h = NextHandle(0x70000000);
    Pointers()[h] = std::move(ptr);
    return h;
}

// The returned image belongs to the table and is gone after DestroyPointerImages.
const Image* PointerImage(HPOINTER hptr, int cx, int cy) {
    Pointer* ptr = FindPointer(hptr);
    if (!ptr) {
        Fail(PMERR_INVALID_HPTR);
        return nullptr;
    }
    Picture* pic = BestImage(ptr, cx, cy);
    return pic ? &pic->image : nullptr;
}

// Erasing the entry releases the pictures and, through their owners, the cairo surfaces.
bool DestroyPointerImages(HPOINTER hptr) {
    if (Pointers().erase(hptr) == 0) {
        Fail(PMERR_INVALID_HPTR);
        return false;
    }
    return true;
}

// Gives the best image at its own size, unscaled, so the caller must use *outCx and *outCy rather
// than the size it asked for. Rows run from the top, and transparent pixels are zero as in
// MakeSurface.
bool PointerArgb(HPOINTER hptr, int cx, int cy, std::vector<std::uint32_t>* argb, int* outCx, int* outCy) {
    Pointer* ptr = FindPointer(hptr);
    if (!ptr || !argb) {
        Fail(PMERR_INVALID_HPTR);
        return false;
    }
    Picture* pic = BestImage(ptr, cx, cy);
    if (!pic) return false;
    int w = pic->image.cx, h = pic->image.cy;
    argb->assign(std::size_t(w) * h, 0);
    for (int i = 0; i < w * h; ++i) {
        bool opaque = pic->mask.empty() || pic->mask[i] != 0;
        ULONG rgb = pic->indices[i] < pic->palette.size() ? pic->palette[pic->indices[i]] : 0;
        (*argb)[i] = opaque ? (0xFF000000u | rgb) : 0;
    }
    if (outCx) *outCx = w;
    if (outCy) *outCy = h;
    return true;
}

}  // namespace pm::gpi

using namespace pm::gpi;

extern "C" {

// Creates a 24-bit bitmap, filled from pbInitData with CBM_INIT and opaque black otherwise. hps
// may be null but is checked when given. The pixels go straight into the surface, with no palette
// or indices kept.
HBITMAP APIENTRY GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER2 pbmpNew, ULONG flOptions, PBYTE pbInitData,
                                 PBITMAPINFO2 pbmiInfoTable) {
    if (hps != NULLHANDLE && !IsValidPS(hps)) {
        Fail(PMERR_INVALID_HPS);
        return NULLHANDLE;
    }
    if (!pbmpNew || pbmpNew->cbFix < 16 || pbmpNew->cx < 1 || pbmpNew->cy < 1 ||
        pbmpNew->cx > kMaxImageSide || pbmpNew->cy > kMaxImageSide || pbmpNew->cPlanes != 1 ||
        pbmpNew->cBitCount != 24) {
        Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return NULLHANDLE;
    }
    const bool init = (flOptions & CBM_INIT) != 0;
    // The data must describe the very same size and depth, since it is copied without scaling or
    // conversion.
    if (init && (!pbInitData || !pbmiInfoTable || pbmiInfoTable->cx != pbmpNew->cx ||
                 pbmiInfoTable->cy != pbmpNew->cy || pbmiInfoTable->cBitCount != 24)) {
        Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return NULLHANDLE;
    }
    const int cx = int(pbmpNew->cx), cy = int(pbmpNew->cy);
    auto pic = std::make_unique<Picture>();
    pic->image.cx = cx;
    pic->image.cy = cy;
    pic->image.bitCount = 24;
    pic->image.surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy));
    cairo_surface_t* s = pic->image.surface.get();
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return NULLHANDLE;
    }
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // Stored rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and occupy 16.
    // pbInitData has to hold cy such rows.
    const std::size_t rowBytes = (std::size_t(cx) * 3 + 3) & ~std::size_t(3);
    for (int y = 0; y < cy; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        // The first stored row is the bottom one.
        const unsigned char* in = init ? pbInitData + std::size_t(cy - 1 - y) * rowBytes : nullptr;
        // The three bytes of a stored pixel are blue, green and red, in that order.
        for (int x = 0; x < cx; ++x)
            row[x] = in ? 0xFF000000u | (std::uint32_t(in[3 * x + 2]) << 16) |
                              (std::uint32_t(in[3 * x + 1]) << 8) | in[3 * x]
                        : 0xFF000000u;
    }
    cairo_surface_mark_dirty(s);
    HBITMAP h = NextHandle(0x60000000);
    Bitmaps()[h] = std::move(pic);
    return h;
}

BOOL APIENTRY GpiDeleteBitmap(HBITMAP hbm) {
    if (Bitmaps().erase(hbm) == 0) {
        Fail(PMERR_INVALID_HBITMAP);
        return FALSE;
    }
    return TRUE;
}

BOOL APIENTRY GpiQueryBitmapParameters(HBITMAP hbm, PBITMAPINFOHEADER pbmpData) {
    Picture* pic = CheckBitmap(hbm);
    if (!pic) return FALSE;
    if (!pbmpData) {
        Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    pbmpData->cbFix = sizeof(BITMAPINFOHEADER);
    pbmpData->cx = USHORT(pic->image.cx);
    pbmpData->cy = USHORT(pic->image.cy);
    pbmpData->cPlanes = 1;
    pbmpData->cBitCount = USHORT(pic->image.bitCount);
    return TRUE;
}

BOOL APIENTRY WinDrawBitmap(HPS hpsDst, HBITMAP hbm, const RECTL* pwrcSrc, const POINTL* pptlDst,
                            LONG clrFore, LONG clrBack, ULONG fl) {
    Ps* ps = LookupPS(hpsDst);
    if (!ps) return FALSE;
    Picture* pic = CheckBitmap(hbm);
    if (!pic) return FALSE;
    if (!pptlDst) {
        Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    const int cx = pic->image.cx, cy = pic->image.cy;
    // Source coordinates count from the bottom left, with the right and top edges excluded.
    RECTL src{0, 0, cx, cy};
    if (pwrcSrc) {
        src.xLeft = std::max<LONG>(0, pwrcSrc->xLeft);
        src.yBottom = std::max<LONG>(0, pwrcSrc->yBottom);
        src.xRight = std::min<LONG>(cx, pwrcSrc->xRight);
        src.yTop = std::min<LONG>(cy, pwrcSrc->yTop);
        // A source wholly outside the bitmap leaves nothing to draw and counts as success.
        if (src.xRight <= src.xLeft || src.yTop <= src.yBottom) return TRUE;
    }
    RECTL dst;
    if (fl & DBM_STRETCH) {
        // With DBM_STRETCH the destination is a rectangle, as in PM.
        dst = *reinterpret_cast<const RECTL*>(pptlDst);
    } else {
        // Without stretching, the size is that of the source after clipping, so the pixels map one
        // to one.
        dst = RECTL{pptlDst->x, pptlDst->y, pptlDst->x + (src.xRight - src.xLeft),
                    pptlDst->y + (src.yTop - src.yBottom)};
    }
    if (fl & DBM_IMAGEATTRS) {
        clrFore = ps->color;
        clrBack = ps->backColor;
    }
    cairo_surface_t* surface = pic->image.surface.get();
    SurfaceOwner mono;
    if (pic->image.bitCount == 1) {
        // A monochrome bitmap takes its colours from the call: 1 is the
        // foreground, 0 the background.
        std::vector<ULONG> colours = {ResolveBackColor(clrBack), ResolveColor(clrFore)};
        mono = MakeSurface(cx, cy, colours, pic->indices, pic->mask);
        if (mono) surface = mono.get();
    }
    // DrawSurface wants y down, so the source starts at cy - yTop: rows 8 to 24 of a bitmap 40
    // high begin 16 rows from its top.
    DrawSurface(ps, surface, src.xLeft, cy - src.yTop, src.xRight - src.xLeft, src.yTop - src.yBottom, dst,
                fl & DBM_HALFTONE, fl & DBM_INVERT);
    return TRUE;
}

// Draws the pointer with its lower left corner at x, y.
BOOL APIENTRY WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG fs) {
    Ps* ps = LookupPS(hps);
    if (!ps) return FALSE;
    Pointer* ptr = FindPointer(hptr);
    if (!ptr) {
        Fail(PMERR_INVALID_HPTR);
        return FALSE;
    }
    int size = (fs & DP_MINI) ? kMiniIconSize : kIconSize;
    Picture* pic = BestImage(ptr, size, size);
    if (!pic) return FALSE;
    // The target is 16 or 32 pixels square whatever image BestImage found; DrawSurface scales if
    // the sizes differ.
    RECTL dst{x, y, x + size, y + size};
    DrawSurface(ps, pic->image.surface.get(), 0, 0, pic->image.cx, pic->image.cy, dst, fs & DP_HALFTONED,
                fs & DP_INVERTED);
    return TRUE;
}

}  // extern "C"
