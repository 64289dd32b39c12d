// Icons, pointers and bitmaps from the program's resources.
#include <cstring>
#include <vector>

#include "gpi/gpi_internal.h"
#include "os2.h"
#include "res/load.h"
#include "res/resformat.h"
#include "win/wm_internal.h"

namespace {
// A copy of an RT_BITMAP image resized to cx by cy (nearest pixel), in the
// same resource format, so that the drawing side has one way in.
std::vector<unsigned char> Stretched(const unsigned char* image, std::size_t size, int cx, int cy) {
    pm::res::ImageHeader h;
    if (size < sizeof h) return {};
    std::memcpy(&h, image, sizeof h);
    std::size_t palette = 3u * h.cPalette;
    std::size_t pixels = std::size_t(h.cx) * h.cy;
    // Checks the whole source before any pixel is read: 4 by 2 with 16 colours needs 8 + 48 + 8 =
    // 64 bytes. The empty result tells GpiLoadBitmap of the failure.
    if (h.cx == 0 || h.cy == 0 || size < sizeof h + palette + pixels) return {};
    const unsigned char* src = image + sizeof h + palette;
    pm::res::ImageHeader out = h;
    out.cx = static_cast<std::uint16_t>(cx);
    out.cy = static_cast<std::uint16_t>(cy);
    std::vector<unsigned char> result(sizeof out + palette + std::size_t(cx) * cy);
    std::memcpy(result.data(), &out, sizeof out);
    std::memcpy(result.data() + sizeof out, image + sizeof h, palette);
    unsigned char* dst = result.data() + sizeof out + palette;
    for (int y = 0; y < cy; ++y) {
        // Evaluated left to right: the division picks a whole source row, and only then is it
        // multiplied by the row width. From 2 rows to 4, y = 0, 1, 2, 3 reads rows 0, 0, 1, 1.
        const unsigned char* row = src + std::size_t(y) * h.cy / cy * h.cx;
        for (int x = 0; x < cx; ++x) *dst++ = row[std::size_t(x) * h.cx / cx];
    }
    return result;
}
}  // namespace

extern "C" {

HPOINTER APIENTRY WinLoadPointer(HWND, HMODULE hmod, ULONG idres) {
    ULONG size = 0;
    PVOID data = pm::res::LoadResource(hmod, RT_POINTER, idres, &size);
    if (!data) return NULLHANDLE;
    return pm::gpi::PointerFromResource(static_cast<const unsigned char*>(data), size);
}

BOOL APIENTRY WinDestroyPointer(HPOINTER hptr) {
    return pm::gpi::DestroyPointerImages(hptr) ? TRUE : FALSE;
}

HBITMAP APIENTRY GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG idBitmap, LONG lWidth, LONG lHeight) {
    // NULLHANDLE is accepted: the bitmap does not depend on a device here.
    if (hps != NULLHANDLE && !pm::gpi::IsValidPS(hps)) {
        pm::win::SetLastError(PMERR_INVALID_HPS);
        return NULLHANDLE;
    }
    // The image header stores each side in 16 bits, so a larger size would be cut in Stretched.
    if (lWidth < 0 || lHeight < 0 || lWidth > 0xffff || lHeight > 0xffff) {
        pm::win::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return NULLHANDLE;
    }
    ULONG size = 0;
    PVOID data = pm::res::LoadResource(hmod, RT_BITMAP, idBitmap, &size);
    if (!data) return NULLHANDLE;
    const unsigned char* image = static_cast<const unsigned char*>(data);
    pm::res::ImageHeader h{};
    // A resource too short for a header leaves h zeroed; if a size was asked for, Stretched then
    // refuses it.
    if (size >= sizeof h) std::memcpy(&h, image, sizeof h);
    // A 0 keeps that side of the resource, without scaling it in proportion: 64 by 0 on a 32 by 32
    // image gives 64 by 32.
    LONG cx = lWidth ? lWidth : h.cx;
    LONG cy = lHeight ? lHeight : h.cy;
    if (cx == h.cx && cy == h.cy) return pm::gpi::BitmapFromImage(image, size, false);
    std::vector<unsigned char> stretched = Stretched(image, size, cx, cy);
    if (stretched.empty()) {
        pm::win::SetLastError(PMERR_RESOURCE_NOT_FOUND);
        return NULLHANDLE;
    }
    // The stretched bytes last only until this function returns.
    return pm::gpi::BitmapFromImage(stretched.data(), stretched.size(), false);
}

}  // extern "C"
