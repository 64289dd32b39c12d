// Draws QUILPOST's pictures (the program icon and the product information
// bitmap: a white envelope with a quill across it) and writes them as the
// .pix text files that the resource compiler reads, plus enlarged PNG
// previews. Run by hand when the pictures change; its output is committed.
//   pictures RESOURCES_DIR PREVIEW_DIR
// The build draws the desktop's icons from the same art, in full colour:
//   pictures --icons ICONS_DIR
// writes ICONS_DIR/NxN/apps/quilpost.png and ICONS_DIR/scalable/apps/quilpost.svg.
#include <cairo-svg.h>
#include <cairo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Straight, not premultiplied, components from 0 to 1. PixelAt produces them from cairo's pixels.
struct Rgba {
    double r, g, b, a;
};

// A drawing reduced to a palette. The index vector holds cx * cy entries, row by row from the top,
// so pixel (x, y) is at y * cx + x.
struct Picture {
    int cx, cy, bits;
    std::vector<std::uint32_t> palette;
    std::vector<int> index;  // -1 transparent
};

// Takes 0xRRGGBB and sets it as the current source: 0xff0000 becomes red 1.0, green 0, blue 0.
void Colour(cairo_t* cr, std::uint32_t rgb, double alpha = 1.0) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0,
                          alpha);
}

// ---- Drawing ----

// The quill along the axis from its nib at (tx, ty) to its top at (ex, ey).
struct QuillLook {
    // Also replaces the gradient by plain black and draws the shaft inside the vane as a white
    // line.
    bool mono;    // black and white only (the two-colour icons)
    bool barbs;   // splits in the vane
    double halo;  // width of a white edge that keeps it apart from the lines under it
};

// Paints from back to front: halo, vane, outline, splits, shaft and nib. Each step covers part of
// the one before, so the order matters. The width is the vane's largest reach to the upper side,
// and the line is the stroke width that the details are scaled from.
void DrawQuill(cairo_t* cr, double tx, double ty, double ex, double ey, double width, double line,
               const QuillLook& look) {
    // Moving to the nib first and rotating afterwards makes the nib the origin, so all later
    // positions are fractions of this length.
    double len = std::hypot(ex - tx, ey - ty);
    cairo_save(cr);
    cairo_translate(cr, tx, ty);
    cairo_rotate(cr, std::atan2(ey - ty, ex - tx));
    // In these coordinates the quill lies along +x, its upper side at -y.
    const double v0 = 0.30 * len;  // where the vane starts
    const int kSteps = 40;
    // The outline starts at the foot of the vane, runs along the upper edge to the top and comes
    // back along the lower edge, which makes one closed shape.
    cairo_new_path(cr);
    cairo_move_to(cr, v0, 0);
    for (int i = 0; i <= kSteps; ++i) {
        double t = double(i) / kSteps;
        double x = v0 + t * (len - v0);
        // The sine is zero at both ends, so the vane closes in a point there. The exponent 0.8
        // moves the widest place towards the nib, to about t = 0.42 instead of 0.5, and the last
        // factor thins the top a little. At t = 1 the sine of M_PI is a tiny positive number, so
        // pow never gets a negative base.
        double w = width * std::pow(std::sin(M_PI * std::pow(t, 0.8)), 0.75) * (1.0 - 0.15 * t);
        cairo_line_to(cr, x, -w);
    }
    for (int i = kSteps; i >= 0; --i) {
        double t = double(i) / kSteps;
        double x = v0 + t * (len - v0);
        // The lower side is narrower and widest a little further up, near t = 0.46, so the two
        // sides are not mirror images.
        double w = 0.62 * width * std::pow(std::sin(M_PI * std::pow(t, 0.9)), 0.8);
        cairo_line_to(cr, x, w);
    }
    cairo_close_path(cr);
    // The first term keeps the shaft visible in small pictures. At 16 pixels the width is 2.72,
    // whose share is 0.6, so 1.2 is used; at 256 pixels the share is about 9.
    double shaftWidth = std::max(line * 1.2, width * 0.22);
    if (look.halo > 0) {
        // Stroking consumes the current path, so a copy is kept and put back after the halo for
        // the fill and the outline.
        cairo_path_t* vane = cairo_copy_path(cr);
        Colour(cr, 0xffffff);
        // A stroke lies half on each side of the path. With a line of 1 and a halo of 1 it is 3
        // wide, which leaves 1 of white beyond the later outline.
        cairo_set_line_width(cr, line + 2 * look.halo);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, v0, 0);
        cairo_set_line_width(cr, shaftWidth + 2 * look.halo);
        cairo_stroke(cr);
        cairo_append_path(cr, vane);
        cairo_path_destroy(vane);
    }
    if (look.mono) {
        Colour(cr, 0x000000);
    } else {
        // The gradient is laid out in the rotated coordinates, so it runs across the quill
        // whatever its angle on the picture.
        cairo_pattern_t* grad = cairo_pattern_create_linear(0, -width, 0, width);
        cairo_pattern_add_color_stop_rgb(grad, 0, 0x3f / 255.0, 0x6c / 255.0, 0xd0 / 255.0);
        cairo_pattern_add_color_stop_rgb(grad, 1, 0x1c / 255.0, 0x34 / 255.0, 0x86 / 255.0);
        cairo_set_source(cr, grad);
        // The context holds its own reference to the pattern, so ours can be released before the
        // fill.
        cairo_pattern_destroy(grad);
    }
    // Keeps the path, which the outline below strokes.
    cairo_fill_preserve(cr);
    Colour(cr, look.mono ? 0x000000 : 0x0e1a44);
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    if (look.barbs) {
        // Splits in the vane, slanting towards the top as a feather's barbs do.
        Colour(cr, 0x8fb0f0);
        cairo_set_line_width(cr, line * 0.8);
        for (double t : {0.30, 0.50, 0.68}) {
            double x = v0 + t * (len - v0);
            // Repeats the formula of the upper edge, so the splits scale with the vane at that
            // place. A change to the edge has to be made here as well.
            double w = width * std::pow(std::sin(M_PI * std::pow(t, 0.8)), 0.75) * (1.0 - 0.15 * t);
            cairo_move_to(cr, x, -0.2 * width);
            cairo_line_to(cr, x + 0.5 * w, -0.85 * w);
            cairo_stroke(cr);
        }
    }
    // The shaft: bare quill below the vane, a pale line through it.
    if (look.mono) {
        // Below the vane the bare quill is black; in the vane a white line.
        Colour(cr, 0x000000);
        cairo_set_line_width(cr, shaftWidth);
        // The halo left round caps behind. Flat ends keep these short lines from growing by half
        // their width at each end.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_move_to(cr, 0.1 * len, 0);
        cairo_line_to(cr, v0 + 0.05 * len, 0);
        cairo_stroke(cr);
        Colour(cr, 0xffffff);
        cairo_set_line_width(cr, line);
        // The white line starts at 8% beyond the foot of the vane and the black one stops at 5%,
        // so the two don't touch.
        cairo_move_to(cr, v0 + 0.08 * len, 0);
        cairo_line_to(cr, 0.90 * len, 0);
        cairo_stroke(cr);
    } else if (!look.barbs || width < 8) {
        // Small: the bare quill as a dark line, which shows on white paper.
        Colour(cr, 0x4a3e28);
        // Reached for a quill without splits or narrower than 8. With an icon's width of 0.16 of
        // its size, 48 pixels gives 7.68 and comes here, while 64 gives 10.24 and takes the larger
        // form below.
        cairo_set_line_width(cr, shaftWidth);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 0.12 * len, 0);
        cairo_line_to(cr, v0 + 0.04 * len, 0);
        cairo_stroke(cr);
        Colour(cr, 0xdfe6f6);
        cairo_set_line_width(cr, line * 0.9);
        cairo_move_to(cr, v0 + 0.06 * len, 0);
        cairo_line_to(cr, 0.92 * len, 0);
        cairo_stroke(cr);
    } else {
        Colour(cr, 0xf4eedc);
        cairo_set_line_width(cr, shaftWidth);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 0.16 * len, 0);
        cairo_line_to(cr, 0.93 * len, 0);
        cairo_stroke(cr);
        Colour(cr, 0x6a5a3a);
        cairo_set_line_width(cr, line * 0.7);
        // Shades the lower edge of the bare quill. 0.11 of the width is half the shaft when the
        // shaft is 0.22 of it, and half a line more puts the stroke just outside.
        cairo_move_to(cr, 0.16 * len, width * 0.11 + line * 0.5);
        cairo_line_to(cr, v0 + 0.02 * len, width * 0.11 + line * 0.5);
        cairo_stroke(cr);
    }
    // The cut nib, dark with ink.
    double nw = shaftWidth;
    // The nib reaches to 0.17 of the length and is drawn last, so it hides the start of the shaft
    // in each of the three forms.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0.17 * len, -nw * 0.6);
    cairo_line_to(cr, 0.17 * len, nw * 0.6);
    cairo_close_path(cr);
    Colour(cr, 0x1a1a22);
    cairo_fill(cr);
    // Undoes the move and the rotation, and also the line settings and the source colour.
    cairo_restore(cr);
}

// An envelope seen from the back: outline, the flap's V, the folds below it.
void DrawEnvelope(cairo_t* cr, double x0, double y0, double x1, double y1, double line, bool shade) {
    // The flap's tip reaches lower than the point where the bottom folds meet. For a height of 100
    // these are 58 and 50, so the flap overlaps the lower panel.
    double mid = (x0 + x1) / 2, h = y1 - y0;
    double flapY = y0 + 0.58 * h, foldY = y0 + 0.50 * h;
    Colour(cr, 0xffffff);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_fill(cr);
    if (shade) {
        // The lower panel is painted first and the flap over it, so the flap wins where they
        // overlap.
        Colour(cr, 0xe6e9ee);
        cairo_move_to(cr, x0, y1);
        cairo_line_to(cr, mid, foldY);
        cairo_line_to(cr, x1, y1);
        cairo_close_path(cr);
        cairo_fill(cr);
        Colour(cr, 0xf3f4f7);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, mid, flapY);
        cairo_line_to(cr, x1, y0);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    // The folds below the flap only where there is room for them.
    if (shade) {
        Colour(cr, 0xb4bccb);
        cairo_move_to(cr, x0, y1);
        // The fold lines stop at 0.62 of the height, a little below the flap's tip at 0.58, and to
        // either side of the middle.
        cairo_line_to(cr, mid - 0.06 * (x1 - x0), foldY + 0.12 * h);
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, mid + 0.06 * (x1 - x0), foldY + 0.12 * h);
        cairo_stroke(cr);
    }
    Colour(cr, shade ? 0x5a6478 : 0x000000);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, mid, flapY);
    cairo_line_to(cr, x1, y0);
    cairo_stroke(cr);
    // The frame comes last and covers the ends of the flap and fold lines at the corners.
    Colour(cr, 0x283040);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    cairo_stroke(cr);
}

// Draws the icon s pixels square on a surface of that size; mono gives the
// two-colour look of the small resource icons.
void DrawIconOn(cairo_surface_t* surface, int s, bool mono) {
    cairo_t* cr = cairo_create(surface);
    // Outlines on pixel centres, so that the envelope's edges stay sharp.
    double x0 = 0.5, x1 = s - 0.5;
    // For 32 pixels these are 9.5 and 28.5. A line one pixel wide centred there fills a single
    // row, where a whole number would spread it over two grey ones.
    double y0 = std::floor(s * 0.30) + 0.5, y1 = std::floor(s * 0.90) + 0.5;
    // Two colours: pixels either in or out, the lines as steps one pixel wide.
    if (mono) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    DrawEnvelope(cr, x0, y0, x1, y1, 1.0, !mono);
    // The two-colour icons have few pixels, so the quill starts nearer the middle and is slightly
    // wider. The line width stays at one pixel for every size, while positions scale with s.
    double nibX = mono ? 0.34 : 0.15, nibY = mono ? 0.86 : 0.82;
    DrawQuill(cr, s * nibX, s * nibY, s * 0.985, s * 0.015, s * (mono ? 0.17 : 0.16), 1.0,
              QuillLook{mono, !mono, 1.0});
    cairo_destroy(cr);
}

// The caller owns the surface and must destroy it.
cairo_surface_t* DrawIcon(int s, bool mono) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s, s);
    DrawIconOn(surface, s, mono);
    return surface;
}

// The gradient covers the whole surface first, so no pixel is left transparent and Quantize can be
// told to ignore transparency. As with DrawIcon, the caller destroys the result.
cairo_surface_t* DrawBitmap(int cx, int cy) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cx, cy);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, cy);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0xe8 / 255.0, 0xee / 255.0, 0xf8 / 255.0);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0xbc / 255.0, 0xc8 / 255.0, 0xde / 255.0);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // The envelope, a little turned, with a soft shadow under it.
    cairo_save(cr);
    // Puts the origin at the envelope's centre, so that it turns about its middle and the shapes
    // below can be given as plus and minus half sizes.
    cairo_translate(cr, cx * 0.42, cy * 0.52);
    cairo_rotate(cr, -0.06);
    double w = cx * 0.62, h = cy * 0.70;
    // Six faint rectangles, largest first, add up to a soft edge. Where all of them overlap the
    // shadow covers about 19%, since 0.965 to the sixth power is 0.81, and it thins out by steps
    // towards the rim. The centre is shifted by 2 and 3, so it shows at the right and the bottom.
    for (int i = 6; i >= 1; --i) {
        Colour(cr, 0x283048, 0.035);
        cairo_rectangle(cr, -w / 2 + 2 - i * 0.5, -h / 2 + 3 - i * 0.5, w + i, h + i);
        cairo_fill(cr);
    }
    DrawEnvelope(cr, -w / 2, -h / 2, w / 2, h / 2, 1.2, true);
    // A wax seal where the flap closes.
    double sy = -h / 2 + 0.58 * h;
    // The seal's height uses the same 0.58 as the flap in DrawEnvelope and must change with it.
    // The inner circle of the gradient is off centre by 2, which gives the wax a highlight at the
    // upper left.
    cairo_pattern_t* wax = cairo_pattern_create_radial(-2, sy - 2, 1, 0, sy, 7.5);
    cairo_pattern_add_color_stop_rgb(wax, 0, 0xe0 / 255.0, 0x40 / 255.0, 0x3a / 255.0);
    cairo_pattern_add_color_stop_rgb(wax, 1, 0x8a / 255.0, 0x12 / 255.0, 0x14 / 255.0);
    cairo_arc(cr, 0, sy, 7.5, 0, 2 * M_PI);
    cairo_set_source(cr, wax);
    cairo_fill(cr);
    cairo_pattern_destroy(wax);
    Colour(cr, 0x5a0a0c);
    cairo_set_line_width(cr, 1.0);
    cairo_arc(cr, 0, sy, 4.2, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_restore(cr);
    // Drawn after the restore, in the picture's own coordinates, so the quill is not turned with
    // the envelope.
    DrawQuill(cr, cx * 0.30, cy * 0.90, cx * 0.97, cy * 0.06, cy * 0.15, 1.1, QuillLook{false, true, 0});
    cairo_destroy(cr);
    return surface;
}

// ---- Colours ----

Rgba PixelAt(cairo_surface_t* s, int x, int y) {
    // Cairo may hold back drawing, so it has to be flushed before the pixels are read directly.
    cairo_surface_flush(s);
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    std::uint32_t p;
    // A pixel is one 32-bit number in the machine's byte order with alpha on top, so it is read
    // whole and taken apart by shifts.
    std::memcpy(&p, row + 4 * x, 4);
    double a = ((p >> 24) & 0xff) / 255.0;
    // Nothing can be recovered from a fully transparent pixel, and the division below would be by
    // zero.
    if (a == 0) return {0, 0, 0, 0};
    // Cairo stores colours already multiplied by alpha. Dividing undoes that: red 0x40 with alpha
    // 0x80 gives 0.5.
    return {((p >> 16) & 0xff) / 255.0 / a, ((p >> 8) & 0xff) / 255.0 / a, (p & 0xff) / 255.0 / a, a};
}

std::uint32_t Pack(const Rgba& c) {
    // Rounds to the nearest step, so 0.5 becomes 128, and clamps because the division by alpha can
    // end slightly above 1.
    auto q = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v * 255), 0L, 255L)); };
    return (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
}

// A squared distance with green weighted most and blue least, roughly as the eye sees them: a
// difference of 10 counts 400 in green and 200 in blue. The largest result, 585225, fits an int
// easily.
int Dist(std::uint32_t a, std::uint32_t b) {
    int dr = int((a >> 16) & 0xff) - int((b >> 16) & 0xff);
    int dg = int((a >> 8) & 0xff) - int((b >> 8) & 0xff);
    int db = int(a & 0xff) - int(b & 0xff);
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// Median cut: the colours split at the median of their widest channel until
// there are as many boxes as palette entries; each box gives its mean.
std::vector<std::uint32_t> MedianCut(std::vector<std::uint32_t> colours, std::size_t count) {
    // Repeated colours are kept, so a colour that covers many pixels pulls the medians and means
    // towards itself.
    std::vector<std::vector<std::uint32_t>> boxes{std::move(colours)};
    auto channel = [](std::uint32_t c, int ch) { return int((c >> (16 - 8 * ch)) & 0xff); };
    while (boxes.size() < count) {
        int best = -1, bestRange = 0, bestCh = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (int ch = 0; ch < 3; ++ch) {
                int lo = 255, hi = 0;
                for (std::uint32_t c : boxes[i]) {
                    lo = std::min(lo, channel(c, ch));
                    hi = std::max(hi, channel(c, ch));
                }
                // A box of one colour, even a repeated one, has range 0 and is never chosen. Ties
                // go to the first box and channel found, which keeps the result the same from run
                // to run.
                if (boxes[i].size() > 1 && hi - lo > bestRange) {
                    best = static_cast<int>(i);
                    bestRange = hi - lo;
                    bestCh = ch;
                }
            }
        }
        // Nothing is left to split, so the picture has fewer colours than the palette could hold.
        if (best < 0) break;
        std::vector<std::uint32_t>& box = boxes[best];
        // Equal channel values fall back to the whole colour, so the order and the split don't
        // depend on how the sort treats ties.
        std::sort(box.begin(), box.end(), [&](std::uint32_t a, std::uint32_t b) {
            return channel(a, bestCh) != channel(b, bestCh) ? channel(a, bestCh) < channel(b, bestCh) : a < b;
        });
        // Splits by count, not by value: of five colours two stay and three move. A chosen box has
        // at least two, so neither half is empty.
        std::vector<std::uint32_t> upper(box.begin() + box.size() / 2, box.end());
        box.resize(box.size() / 2);
        // Adding a box can move the others in memory, so the reference to the split box must not
        // be used after this.
        boxes.push_back(std::move(upper));
    }
    std::vector<std::uint32_t> palette;
    for (const auto& box : boxes) {
        double sum[3] = {0, 0, 0};
        for (std::uint32_t c : box) {
            for (int ch = 0; ch < 3; ++ch) sum[ch] += channel(c, ch);
        }
        std::uint32_t mean = 0;
        for (int ch = 0; ch < 3; ++ch)
            mean = (mean << 8) | static_cast<std::uint32_t>(std::lround(sum[ch] / box.size()));
        palette.push_back(mean);
    }
    // The same colour can end up in both halves of a split and two means can coincide. Sorting
    // brings equals together for unique, so the palette may be shorter than requested.
    std::sort(palette.begin(), palette.end());
    palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
    return palette;
}

// Works in two passes, because the palette has to be known before a pixel can be given its index.
// The surface must be an image surface, as the pixels are read directly.
Picture Quantize(cairo_surface_t* s, int bits, bool transparency) {
    Picture p;
    p.cx = cairo_image_surface_get_width(s);
    p.cy = cairo_image_surface_get_height(s);
    p.bits = bits;
    std::vector<std::uint32_t> opaque;
    std::vector<Rgba> px;
    for (int y = 0; y < p.cy; ++y) {
        for (int x = 0; x < p.cx; ++x) {
            Rgba c = PixelAt(s, x, y);
            px.push_back(c);
            // Pixels that will become transparent are left out, so they don't use up palette
            // entries.
            if (c.a >= 0.5 || !transparency) opaque.push_back(Pack(c));
        }
    }
    // The palette is fixed here and its order matters: the brightness test below stores 0 for dark
    // and 1 for light.
    if (bits == 1) {
        p.palette = {0x000000, 0xffffff};
    } else {
        // Four bits give 16 entries and eight give 256.
        p.palette = MedianCut(opaque, std::size_t(1) << bits);
    }
    for (const Rgba& c : px) {
        // Transparency is all or nothing: edge pixels less than half covered vanish and the others
        // become solid.
        if (transparency && c.a < 0.5) {
            p.index.push_back(-1);
            continue;
        }
        std::uint32_t rgb = Pack(c);
        if (bits == 1) {
            double lum = 0.30 * c.r + 0.59 * c.g + 0.11 * c.b;
            p.index.push_back(lum > 0.5 ? 1 : 0);
            continue;
        }
        int best = 0;
        for (std::size_t i = 1; i < p.palette.size(); ++i) {
            // Strictly less, so the earlier entry wins a tie.
            if (Dist(rgb, p.palette[i]) < Dist(rgb, p.palette[best])) best = static_cast<int>(i);
        }
        p.index.push_back(best);
    }
    return p;
}

// ---- Output ----

std::string PixText(const Picture& p) {
    // Builds the text form: a line with width, height and bits, the palette in hexadecimal, then
    // one line per row of pixels. A 32 by 32 icon with 16 colours starts with "image 32 32 4".
    std::string s =
        "image " + std::to_string(p.cx) + " " + std::to_string(p.cy) + " " + std::to_string(p.bits) + "\n";
    s += "palette " + std::to_string(p.palette.size()) + "\n";
    char buf[16];
    for (std::size_t i = 0; i < p.palette.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%06x", p.palette[i]);
        s += buf;
        // Eight colours to a line. The second test ends the last line when the palette isn't a
        // multiple of eight, and avoids an extra empty line when it is.
        s += (i % 8 == 7 || i + 1 == p.palette.size()) ? "\n" : " ";
    }
    s += "pixels\n";
    for (int y = 0; y < p.cy; ++y) {
        for (int x = 0; x < p.cx; ++x) {
            int v = p.index[y * p.cx + x];
            // With 8 bits a pixel takes two characters, so index 10 is "0a" and a transparent one
            // is two dots. Otherwise one digit is enough, as the index is at most 15.
            if (p.bits == 8) {
                if (v < 0) {
                    s += "..";
                } else {
                    std::snprintf(buf, sizeof buf, "%02x", v);
                    s += buf;
                }
            } else {
                s += v < 0 ? '.' : "0123456789abcdef"[v];
            }
        }
        s += "\n";
    }
    return s;
}

void WritePreview(const Picture& p, int scale, const std::string& path) {
    // Drawn from the reduced picture, not from the original surface, so the preview shows the
    // colours and hard edges that the resource will have.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.cx * scale, p.cy * scale);
    cairo_t* cr = cairo_create(s);
    for (int y = 0; y < p.cy; ++y) {
        for (int x = 0; x < p.cx; ++x) {
            int v = p.index[y * p.cx + x];
            // Transparent pixels on a checkerboard, as image editors show them.
            if (v < 0) {
                Colour(cr, ((x + y) & 1) ? 0xd8d0e8 : 0xc0b8d0);
            } else {
                Colour(cr, p.palette[v]);
            }
            // The edges fall on whole pixels, so neighbouring squares meet without blended seams.
            cairo_rectangle(cr, x * scale, y * scale, scale, scale);
            cairo_fill(cr);
        }
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
}

bool Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    return static_cast<bool>(out << text);
}

bool MakeDirs(const std::string& path) {
    // Creates one level per turn: "a/b/c" makes "a", "a/b" and "a/b/c". The search starts at 1 to
    // skip the slash of an absolute path, and a level that already exists is no failure. When no
    // slash is left, substr returns the whole path.
    for (std::size_t at = path.find('/', 1);; at = path.find('/', at + 1)) {
        std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) return true;
    }
}

// The desktop's icon theme sizes, and one drawing that scales.
int WriteDesktopIcons(const std::string& dir) {
    // Each size is drawn anew instead of scaled, so the outlines land on whole pixels in all of
    // them.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        std::string folder = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        cairo_surface_t* s = DrawIcon(size, false);
        // The picture is written only once its folder exists. The result is kept so that the
        // surface is released on both outcomes.
        bool ok = MakeDirs(folder) &&
                  cairo_surface_write_to_png(s, (folder + "/quilpost.png").c_str()) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(s);
        if (!ok) {
            std::fprintf(stderr, "pictures: cannot write %s/quilpost.png: %s\n", folder.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    const int kSvgSize = 256;
    std::string folder = dir + "/scalable/apps";
    std::string path = folder + "/quilpost.svg";
    if (!MakeDirs(folder)) {
        std::fprintf(stderr, "pictures: cannot make %s: %s\n", folder.c_str(), std::strerror(errno));
        return 1;
    }
    cairo_surface_t* svg = cairo_svg_surface_create(path.c_str(), kSvgSize, kSvgSize);
    cairo_svg_surface_set_document_unit(svg, CAIRO_SVG_UNIT_PX);
    // The routine that draws the bitmaps draws here too, but onto a vector surface that records
    // shapes instead of pixels.
    DrawIconOn(svg, kSvgSize, false);
    // Finishing writes the rest of the file, so write errors only show up now. The status has to
    // be read before the surface is destroyed.
    cairo_surface_finish(svg);
    cairo_status_t status = cairo_surface_status(svg);
    cairo_surface_destroy(svg);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "pictures: cannot write %s: %s\n", path.c_str(), cairo_status_to_string(status));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Tested first because both forms have the same number of arguments.
    if (argc == 3 && std::strcmp(argv[1], "--icons") == 0) return WriteDesktopIcons(argv[2]);
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: pictures RESOURCES_DIR PREVIEW_DIR\n       pictures --icons ICONS_DIR\n");
        return 2;
    }
    std::string res = argv[1], preview = argv[2];
    std::string icon =
        "# The program's icon: a white envelope with a quill across it.\n"
        "# Written by tools/pictures; edit that, not this file.\n";
    // The two larger sizes get 16 colours and the two smaller ones are black and white. The test
    // for less than 32 below picks the matching drawing style, so a new entry has to agree with
    // it.
    const struct { int size, bits; } kIcons[] = {{32, 4}, {40, 4}, {16, 1}, {20, 1}};
    for (const auto& k : kIcons) {
        cairo_surface_t* s = DrawIcon(k.size, k.size < 32);
        Picture p = Quantize(s, k.bits, true);
        cairo_surface_destroy(s);
        // The four images go one after the other into a single text, which becomes one icon
        // resource file.
        icon += PixText(p);
        WritePreview(p, 8, preview + "/icon-" + std::to_string(k.size) + ".png");
        WritePreview(p, 1, preview + "/icon-" + std::to_string(k.size) + "-1x.png");
    }
    cairo_surface_t* s = DrawBitmap(150, 75);
    // 256 colours keep the gradients smooth. Transparency is off because the background fills the
    // picture.
    Picture about = Quantize(s, 8, false);
    cairo_surface_destroy(s);
    WritePreview(about, 4, preview + "/about.png");
    WritePreview(about, 1, preview + "/about-1x.png");
    std::string bitmap =
        "# The product information picture: an envelope sealed with wax, and a quill.\n"
        "# Written by tools/pictures; edit that, not this file.\n" +
        PixText(about);
    // The second file is not attempted when the first one fails.
    if (!Write(res + "/quilpost.pix", icon) || !Write(res + "/about.pix", bitmap)) {
        std::fprintf(stderr, "pictures: cannot write to %s\n", res.c_str());
        return 1;
    }
    return 0;
}
