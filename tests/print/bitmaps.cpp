/*
 * Turns three sources into the same one-byte-a-dot page, so that they can be compared dot by dot:
 * PCL raster commands, PostScript run through Ghostscript, and PNG images. The PCL path splits the
 * job into commands, keeps cursor, compression mode and raster state between them, and unpacks
 * each row into the page. The comparison half works on finished pages: turning one, counting ink
 * that has no counterpart nearby, searching for the shift that leaves least uncovered, and boxing
 * the ink. Readers report failure by returning false, and the page is then not to be relied on.
 */
#include "bitmaps.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "support/files.h"

namespace ptest {

size_t Bitmap::InkCount() const {
    // Counts bytes equal to 1, the value Set writes, whereas Ink accepts any nonzero byte; code
    // that fills ink directly must keep to 0 and 1.
    return static_cast<size_t>(std::count(ink.begin(), ink.end(), 1));
}

namespace {

constexpr char kEsc = 0x1B;

// One raster row's bytes from the data of an ESC * b # W, by compression mode.
bool UnpackRow(const std::string& data, int mode, std::string* row, std::string* why) {
    row->clear();
    if (mode == 0) {
        *row = data;
        return true;
    }
    // Both packed modes stop quietly at the end of the data, so a cut-off row yields the bytes
    // unpacked so far. An unread mode is refused only once a row carries data.
    for (size_t i = 0; i < data.size();) {
        auto c = static_cast<unsigned char>(data[i++]);
        if (mode == 1) {  // count - 1, byte
            if (i >= data.size()) break;
            // A count byte of 3 followed by 0xFF gives four bytes of 0xFF.
            row->append(c + 1u, data[i++]);
        } else if (mode == 2) {  // TIFF PackBits
            // Below 128, c + 1 literal bytes follow, so 2 copies three. Above 128, the next byte
            // is repeated 257 - c times, so 0xFE (254) gives three. 128 itself adds nothing.
            if (c < 128) {
                size_t n = std::min<size_t>(c + 1u, data.size() - i);
                row->append(data, i, n);
                i += n;
            } else if (c > 128 && i < data.size()) {
                row->append(257u - c, data[i++]);
            }
        } else {
            *why = "compression mode " + std::to_string(mode) + " is not read here";
            return false;
        }
    }
    return true;
}

// The parameterised escape sequence at pcl[*at] (ESC, then a parameter and a
// group character, then value-letter pairs, the last letter upper case), handed
// to on(parameter, group, value, letter, data) one command at a time; *at moves past it.
template <typename On>
bool ReadSequence(const std::string& pcl, size_t* at, On on) {
    size_t i = *at + 1;
    // A character outside 0x21 to 0x2F after ESC means there is no parameter list. A sequence cut
    // off here takes the same way out, and moving *at on lets the caller's loop end.
    if (i + 1 >= pcl.size() || pcl[i] < 0x21 || pcl[i] > 0x2F) {
        *at = i + 1;  // a two-character escape such as ESC E
        return true;
    }
    char parameter = pcl[i], group = pcl[i + 1];
    i += 2;
    // Commands can share one prefix: ESC *b2m5W calls on twice, with (2, M) and then (5, W), both
    // under parameter * and group b.
    while (i < pcl.size()) {
        size_t start = i;
        while (i < pcl.size() && (std::isdigit(static_cast<unsigned char>(pcl[i])) || pcl[i] == '+' ||
                                  pcl[i] == '-' || pcl[i] == '.'))
            i++;
        // Digits without a letter at the end of the job are dropped, not handed on.
        if (i >= pcl.size()) break;
        double value = std::atof(pcl.substr(start, i - start).c_str());
        char letter = pcl[i++];
        std::string data;
        char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        // The bytes after W are raster data and must be skipped here, as they may hold 0x1B, which
        // the caller would take for the next escape. The count is capped at what is left of the
        // job.
        if (upper == 'W') {
            size_t n = std::min(static_cast<size_t>(value), pcl.size() - i);
            data = pcl.substr(i, n);
            i += n;
        }
        if (!on(parameter, group, value, upper, data)) return false;
        // The test is on the letter as it was read: upper case (0x40 to 0x5E) ends the sequence,
        // lower case goes on to another value.
        if (letter >= 0x40 && letter <= 0x5E) break;
    }
    *at = i;
    return true;
}

}  // namespace

bool ReadPclRaster(const std::string& pcl, int width, int height, int left, int top, PclRaster* out,
                   std::string* why) {
    Bitmap& page = out->page;
    page = Bitmap{width, height, 300, std::vector<std::uint8_t>(static_cast<size_t>(width) * height, 0)};
    double cursorX = 0, cursorY = 0;  // decipoints
    // The mode stays in force from row to row until another M command.
    int mode = 0, x0 = 0, y = 0;
    bool inRaster = false;
    auto on = [&](char p, char g, double v, char letter, const std::string& data) {
        if (p == '*' && g == 't' && letter == 'R') page.dpi = static_cast<int>(v);
        if (p == '&' && g == 'l' && letter == 'A') out->pageSizeCode = static_cast<int>(v);
        if (p == '&' && g == 'a' && letter == 'H') cursorX = v;
        if (p == '&' && g == 'a' && letter == 'V') cursorY = v;
        if (p == '*' && g == 'r' && letter == 'A') {
            inRaster = true;
            // The cursor becomes dots when the raster starts, with the resolution set by then.
            // There are 720 decipoints to the inch, so 144 at 300 dpi gives dot 60, plus left.
            x0 = left + static_cast<int>(cursorX * page.dpi / 720);
            y = top + static_cast<int>(cursorY * page.dpi / 720);
        }
        if (p == '*' && g == 'r' && (letter == 'B' || letter == 'C')) inRaster = false;
        if (p == '*' && g == 'b' && letter == 'M') mode = static_cast<int>(v);
        // Skips blank rows without sending them.
        if (p == '*' && g == 'b' && letter == 'Y') y += static_cast<int>(v);
        if (p == '*' && g == 'b' && letter == 'W' && inRaster) {
            std::string row;
            if (!UnpackRow(data, mode, &row, why)) return false;
            // The highest bit is the leftmost dot: byte 1 with value 0x80 inks dot x0 + 8. Set
            // ignores dots outside the page, so rows may run over its edge.
            for (size_t b = 0; b < row.size(); b++)
                for (int bit = 0; bit < 8; bit++)
                    if (static_cast<unsigned char>(row[b]) & (0x80 >> bit))
                        page.Set(x0 + static_cast<int>(b) * 8 + bit, y);
            // A row without data still takes up one line.
            y++;
        }
        return true;
    };
    for (size_t at = 0; at < pcl.size();) {
        if (pcl[at] != kEsc) {
            at++;
            continue;
        }
        // ReadSequence moves at past the whole command, data included.
        if (!ReadSequence(pcl, &at, on)) return false;
    }
    return true;
}

bool RenderOneBit(const std::string& psPath, int dpi, Bitmap* page, std::string* why) {
    std::string pbm = psPath + ".pbm";
    // 2>&1 sends Ghostscript's messages to standard output, and -dLastPage=1 stops after the first
    // page.
    std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -dLastPage=1 -sDEVICE=pbmraw -r" +
                          std::to_string(dpi) + " -sOutputFile='" + pbm + "' '" + psPath + "' 2>&1";
    if (std::system(command.c_str()) != 0) {
        *why = "Ghostscript failed: " + command;
        return false;
    }
    std::string bytes = pmtest::ReadFile(pbm);
    // P4, comments, width, height, one white space, then the rows, one bit a dot.
    size_t at = 2;
    int numbers[2] = {0, 0};
    for (int& n : numbers) {
        while (at < bytes.size() &&
               (std::isspace(static_cast<unsigned char>(bytes[at])) || bytes[at] == '#')) {
            // A comment runs to the end of its line and may stand before either number.
            if (bytes[at] == '#') at = bytes.find('\n', at);
            at++;
        }
        while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])))
            n = n * 10 + (bytes[at++] - '0');
    }
    // Exactly one white space ends the header. Skipping more could eat raster bytes that happen to
    // have the value of a space or newline.
    at++;
    // Rows are padded to whole bytes, so 10 dots take a stride of 2.
    int w = numbers[0], h = numbers[1], stride = (w + 7) / 8;
    // The magic number, the size and the length are checked together before any raster byte is
    // read.
    if (bytes.compare(0, 2, "P4") != 0 || w <= 0 || h <= 0 ||
        bytes.size() < at + static_cast<size_t>(stride) * h) {
        *why = "Ghostscript wrote no page";
        return false;
    }
    *page = Bitmap{w, h, dpi, std::vector<std::uint8_t>(static_cast<size_t>(w) * h, 0)};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (static_cast<unsigned char>(bytes[at + static_cast<size_t>(y) * stride + x / 8]) &
                (0x80 >> (x % 8)))
                page->Set(x, y);
    return true;
}

bool InkOfPng(const std::string& path, Bitmap* page) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        // Cairo returns an error surface rather than null, and it is still destroyed.
        cairo_surface_destroy(s);
        return false;
    }
    // Cairo asks for a flush before the pixels are read directly.
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    *page = Bitmap{w, h, 0, std::vector<std::uint8_t>(static_cast<size_t>(w) * h, 0)};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Rows are stride bytes apart, which may be more than four times the width. Red, green
            // and blue lie in bits 16 to 23, 8 to 15 and 0 to 7 of the native word.
            std::uint32_t px =
                reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
            if (((px >> 16) & 0xFF) < 128 && ((px >> 8) & 0xFF) < 128 && (px & 0xFF) < 128) page->Set(x, y);
        }
    // The pixel data belongs to the surface, so this has to follow the loop.
    cairo_surface_destroy(s);
    return true;
}

Bitmap TurnedClockwise(const Bitmap& page, int quarters) {
    // An odd number of quarters swaps width and height; the number of dots stays the same.
    bool odd = quarters % 2 == 1;
    Bitmap out{odd ? page.height : page.width, odd ? page.width : page.height, page.dpi,
               std::vector<std::uint8_t>(page.ink.size(), 0)};
    for (int y = 0; y < page.height; y++)
        for (int x = 0; x < page.width; x++) {
            if (!page.Ink(x, y)) continue;
            switch (quarters % 4) {
                case 0:
                    out.Set(x, y);
                    break;
                case 1:
                    // On a page 3 wide and 2 high, the top left dot (0, 0) goes to (1, 0), the top
                    // right of the page 2 wide and 3 high.
                    out.Set(page.height - 1 - y, x);
                    break;
                case 2:
                    out.Set(page.width - 1 - x, page.height - 1 - y);
                    break;
                default:
                    out.Set(y, page.width - 1 - x);
                    break;
            }
        }
    return out;
}

size_t InkMissingFrom(const Bitmap& a, const Bitmap& b, int dx, int dy) {
    size_t missing = 0;
    for (int y = 0; y < a.height; y++)
        for (int x = 0; x < a.width; x++) {
            if (!a.ink[static_cast<size_t>(y) * a.width + x]) continue;
            bool near = false;
            // The dot (x, y) of a is looked up in b around (x + dx, y + dy), so with dx = 2 ink at
            // 10 in a matches ink at 12 in b. The pages may differ in size, as Ink gives false
            // outside b. Ink that only b has goes uncounted; swap the arguments to find it.
            for (int ny = -1; ny <= 1 && !near; ny++)
                for (int nx = -1; nx <= 1 && !near; nx++) near = b.Ink(x + dx + nx, y + dy + ny);
            if (!near) missing++;
        }
    return missing;
}

Shift BestShift(const Bitmap& a, const Bitmap& b, int reach) {
    // Starting from no shift and replacing it only for a strictly smaller count keeps (0, 0) on a
    // tie. A reach of 3 costs 49 more comparisons of the whole page.
    Shift best{0, 0, InkMissingFrom(a, b)};
    for (int dy = -reach; dy <= reach; dy++)
        for (int dx = -reach; dx <= reach; dx++) {
            size_t missing = InkMissingFrom(a, b, dx, dy);
            if (missing < best.missing) best = Shift{dx, dy, missing};
        }
    return best;
}

InkBox InkBounds(const Bitmap& page) {
    // The edges are inclusive, so the width is right - left + 1. A page without ink keeps these
    // starting values, with right less than left.
    InkBox box{page.width, page.height, -1, -1};
    for (int y = 0; y < page.height; y++)
        for (int x = 0; x < page.width; x++)
            if (page.Ink(x, y)) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

}  // namespace ptest
