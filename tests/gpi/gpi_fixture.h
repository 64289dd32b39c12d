// A window's worth of pixels with a presentation space on it, and helpers
// that read the pixels back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gpi/gpi_internal.h"
#include "gpi/gpi_private.h"

namespace gpitest {

struct Canvas {
    cairo_surface_t* surface = nullptr;
    HPS hps = NULLHANDLE;
    int cx = 0, cy = 0;

    // A cx x cy RGB24 surface filled with fill; the window sits at (ox, oy)
    // in it (PM coordinates of the surface), clipped to clip when given.
    Canvas(int w, int h, std::uint32_t fill = 0xC0C0C0, int ox = 0, int oy = 0,
           cairo_region_t* clip = nullptr)
        : cx(w), cy(h) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, ((fill >> 16) & 0xFF) / 255.0, ((fill >> 8) & 0xFF) / 255.0,
                             (fill & 0xFF) / 255.0);
        cairo_paint(cr);
        cairo_destroy(cr);
        pm::gpi::PsTarget t;
        t.surface = surface;
        t.surfaceHeight = h;
        t.originX = ox;
        t.originY = oy;
        t.clip = clip;
        hps = pm::gpi::CreatePS(t);
    }
    ~Canvas() {
        if (hps) pm::gpi::DestroyPS(hps);
        cairo_surface_destroy(surface);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The pixel at surface column x and row y (y down), 0xRRGGBB.
    std::uint32_t Surface(int x, int y) {
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride)[x] & 0xFFFFFF;
    }
    // The pixel at PM coordinates of the surface (y up).
    std::uint32_t At(int x, int y) { return Surface(x, cy - 1 - y); }

    // Bounding box, in PM coordinates (exclusive right/top), of the pixels
    // that differ from background; false when there are none.
    bool Ink(std::uint32_t background, RECTL* box) {
        bool any = false;
        RECTL b{cx, cy, -1, -1};
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x)
                if (At(x, y) != background) {
                    any = true;
                    b.xLeft = std::min<LONG>(b.xLeft, x);
                    b.yBottom = std::min<LONG>(b.yBottom, y);
                    b.xRight = std::max<LONG>(b.xRight, x + 1);
                    b.yTop = std::max<LONG>(b.yTop, y + 1);
                }
        *box = b;
        return any;
    }

    void Save(const std::string& name) {
        std::string dir = std::string(QUILPOST_BINARY_DIR) + "/shots";
        std::string cmd = "mkdir -p '" + dir + "'";
        if (std::system(cmd.c_str()) != 0) return;
        cairo_surface_write_to_png(surface, (dir + "/" + name + ".png").c_str());
    }
};

}  // namespace gpitest
