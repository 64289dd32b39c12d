// One-bit pages for the printing tests: the raster of a PCL job as a printer
// lays it on the page, Ghostscript's rendering of PostScript, and how far two
// pages differ.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ptest {

struct Bitmap {
    int width = 0, height = 0;
    int dpi = 0;
    std::vector<std::uint8_t> ink;  // one byte a dot, row after row from the top
    bool Ink(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && ink[static_cast<size_t>(y) * width + x] != 0;
    }
    void Set(int x, int y) {
        if (x >= 0 && y >= 0 && x < width && y < height) ink[static_cast<size_t>(y) * width + x] = 1;
    }
    size_t InkCount() const;
};

// What a PCL job's raster graphics put on a page of width x height dots:
// the dots of every row at the resolution the job sets, from where its
// cursor stood when the raster started, plus (left, top) dots. Reads the
// uncompressed, run-length and TIFF rows CUPS's PCL driver writes; false
// with the reason in *why for anything else.
struct PclRaster {
    Bitmap page;
    int pageSizeCode = -1;  // ESC & l # A
};
bool ReadPclRaster(const std::string& pcl, int width, int height, int left, int top, PclRaster* out,
                   std::string* why);

// The first page of a PostScript file rendered by Ghostscript at dpi, one bit
// a dot, without smoothing, as a printer's driver renders it.
bool RenderOneBit(const std::string& psPath, int dpi, Bitmap* page, std::string* why);

// The dark dots of a PNG: ink where red, green and blue are all below half,
// so that a drawn outline in red is none.
bool InkOfPng(const std::string& path, Bitmap* page);
// The page turned clockwise by quarters (0 to 3).
Bitmap TurnedClockwise(const Bitmap& page, int quarters);

// The ink dots of a that have no ink of b within one dot, with b moved by
// (dx, dy) dots: 0 for the same page, the dots of a glyph that b lacks
// otherwise.
size_t InkMissingFrom(const Bitmap& a, const Bitmap& b, int dx = 0, int dy = 0);
// How far b must be moved, at most reach dots each way, to cover a's ink best.
struct Shift {
    int dx = 0, dy = 0;
    size_t missing = 0;
};
Shift BestShift(const Bitmap& a, const Bitmap& b, int reach);

// The rectangle around all ink, in dots.
struct InkBox {
    int left = 0, top = 0, right = -1, bottom = -1;
};
InkBox InkBounds(const Bitmap& page);

}  // namespace ptest
