// Lines, boxes and borders, rasterised to whole pixels: a 1-pixel line has
// no antialiased seam and a dotted line has exact dots.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "gpi/gpi_private.h"

namespace pm::gpi {
namespace {

// On/off run lengths of the line types; empty: solid.
std::vector<int> Pattern(LONG lineType) {
    // Entries alternate, starting with a run that is drawn. Each list has an even length, so the
    // alternation still holds when Stipple wraps round.
    switch (lineType) {
        case LINETYPE_DOT:
            return {1, 2};
        case LINETYPE_SHORTDASH:
            return {4, 2};
        case 3:
            return {6, 2, 1, 2};  // dash-dot
        case 4:
            return {1, 1, 1, 3};  // double dot
        case 5:
            return {8, 3};  // long dash
        case 6:
            return {6, 2, 1, 1, 1, 2};  // dash-double-dot
        case LINETYPE_ALTERNATE:
            return {1, 1};
        default:
            return {};
    }
}

// Walks a pattern pixel by pixel; a box's four sides continue one pattern.
struct Stipple {
    // The position is kept as the index of the current run and the pixels left in it, at least 1
    // between calls. An empty list means solid and leaves both unused.
    std::vector<int> runs;
    std::size_t run = 0;
    int left = 0;
    explicit Stipple(LONG lineType) : runs(Pattern(lineType)) {
        if (!runs.empty()) left = runs[0];
    }
    // Advances the pattern without drawing. Only the remainder of a whole period is stepped
    // through, so a huge n is cheap: the dash-dot pattern has period 11, and skipping 25 pixels
    // takes 3 steps.
    void Skip(long long n) {
        if (runs.empty() || n <= 0) return;
        long long period = 0;
        for (int r : runs) period += r;
        for (long long i = n % period; i > 0; --i) Next();
    }
    // Tells whether the current pixel is drawn and moves on to the next one.
    bool Next() {
        if (runs.empty()) return true;
        // Even runs are drawn, odd ones are gaps.
        bool on = run % 2 == 0;
        if (--left == 0) {
            run = (run + 1) % runs.size();
            left = runs[run];
        }
        return on;
    }
};

// Adds the pixel to the current path; nothing shows until EndPixels fills it.
void AddPixel(Ps* ps, LONG x, LONG y) {
    cairo_rectangle(Context(ps), double(ps->originX) + x, double(SurfaceRow(ps, y)), 1, 1);
}

using Wide = long long;

// Bresenham's line in whole pixels, both ends included. From (0,0) to (4,2) it visits (0,0),
// (1,1), (2,1), (3,2) and (4,2). Equal ends give a single pixel.
void Walk(Ps* ps, Wide ax, Wide ay, Wide bx, Wide by, Stipple& stipple, bool skipFirst) {
    // dy is held negative, so one error term serves both axes.
    Wide dx = ax < bx ? bx - ax : ax - bx, dy = -(ay < by ? by - ay : ay - by);
    Wide sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    Wide err = dx + dy;
    Wide x = ax, y = ay;
    bool first = true;
    for (;;) {
        // A skipped first pixel does not reach Next, so a corner shared by two sides uses up one
        // pattern step, not two.
        if (!(first && skipFirst) && stipple.Next()) AddPixel(ps, LONG(x), LONG(y));
        first = false;
        if (x == bx && y == by) break;
        Wide e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Moves Walk makes between two points, as it advances along the longer axis each time. The pixels
// are one more than this.
Wide Steps(Wide ax, Wide ay, Wide bx, Wide by) {
    Wide dx = ax < bx ? bx - ax : ax - bx, dy = ay < by ? by - ay : ay - by;
    return dx > dy ? dx : dy;
}

// Both end points are drawn, as PM does; skipFirst leaves out the start
// point when a box's sides meet there. The line is cut to the surface
// first, so a line to a far-away point costs no more than a visible one;
// the pattern keeps its phase over the part cut off.
void Line(Ps* ps, POINTL a, POINTL b, Stipple& stipple, bool skipFirst) {
    // The surface in presentation space coordinates, widened by 2 pixels so that rounding the cut
    // ends does not lose visible pixels.
    double x0 = -double(ps->originX) - 2, x1 = double(ps->surfaceWidth) - ps->originX + 2;
    double y0 = -double(ps->originY) - 2, y1 = SurfaceEdgeY(ps, 0) + 2;
    double ax = a.x, ay = a.y, dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    double t0 = 0, t1 = 1;
    // Narrows the visible stretch t0..t1 of the line against one edge. A negative p means the line
    // enters there and raises t0, a positive p means it leaves and lowers t1; zero runs parallel
    // and depends on its side alone. False means that nothing is left.
    auto clip = [&](double p, double q) {
        if (p == 0) return q >= 0;
        double r = q / p;
        if (p < 0) {
            if (r > t1) return false;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return false;
            if (r < t1) t1 = r;
        }
        return true;
    };
    Wide total = Steps(a.x, a.y, b.x, b.y) + 1;
    // The left, right, lower and upper edges in turn. A line that misses the surface still
    // advances the pattern for the sides that follow.
    if (!(clip(-dx, ax - x0) && clip(dx, x1 - ax) && clip(-dy, ay - y0) && clip(dy, y1 - ay))) {
        stipple.Skip(total);
        return;
    }
    Wide sx = Wide(std::llround(ax + t0 * dx)), sy = Wide(std::llround(ay + t0 * dy));
    Wide ex = Wide(std::llround(ax + t1 * dx)), ey = Wide(std::llround(ay + t1 * dy));
    Wide before = Steps(a.x, a.y, sx, sy);
    stipple.Skip(before);
    // The start point is left out only if it survived the cut; otherwise the first pixel here is
    // not the shared corner.
    Walk(ps, sx, sy, ex, ey, stipple, skipFirst && before == 0);
    // Skips the part beyond the cut end. Of 1001 pixels with the first 103 walked, before is 0 and
    // the steps are 102, which leaves 898.
    stipple.Skip(total - before - Steps(sx, sy, ex, ey) - 1);
}

// Opens a batch of AddPixel calls and must be paired with EndPixels, which undoes the save. The
// new path drops whatever was left over, since cairo_save does not cover the path.
void BeginPixels(Ps* ps, ULONG rgb) {
    cairo_save(Context(ps));
    cairo_set_antialias(Context(ps), CAIRO_ANTIALIAS_NONE);
    cairo_new_path(Context(ps));
    SetSource(Context(ps), rgb);
}

void EndPixels(Ps* ps) {
    cairo_fill(Context(ps));
    cairo_restore(Context(ps));
}

// Corners are inclusive pixels, hence the + 1: x from 10 to 19 spans edges 10 to 20. hRound and
// vRound are full ellipse axes, halved to radii below.
void RoundedBox(Ps* ps, LONG x0, LONG y0, LONG x1, LONG y1, LONG hRound, LONG vRound, bool fill, ULONG rgb) {
    cairo_t* cr = Context(ps);
    double left = double(ps->originX) + x0, right = double(ps->originX) + x1 + 1;
    double top = double(SurfaceRow(ps, y1));
    double bottom = SurfaceEdgeY(ps, y0);
    if (!fill) {
        // The outline runs through pixel centres, so a stroke 1 wide covers just the border
        // pixels: 10.5 to 19.5 in that example.
        left += 0.5;
        right -= 0.5;
        top += 0.5;
        bottom -= 0.5;
    }
    // Limited to half the box, or opposite corners would overlap.
    double rx = std::min(hRound / 2.0, (right - left) / 2), ry = std::min(vRound / 2.0, (bottom - top) / 2);
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    SetSource(cr, rgb);
    cairo_new_path(cr);
    auto corner = [&](double cx, double cy, double a0) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // A quarter circle scaled into an ellipse. A zero scale would make cairo's matrix
        // singular, hence the tiny minimum.
        cairo_scale(cr, rx > 0 ? rx : 1e-3, ry > 0 ? ry : 1e-3);
        cairo_arc(cr, 0, 0, 1, a0, a0 + G_PI / 2);
        // Restoring before the stroke keeps the pen unscaled; the path survives a restore.
        cairo_restore(cr);
    };
    // Clockwise from the top right, as angles grow clockwise with y down. cairo_arc joins each
    // corner to the last with a straight line.
    corner(right - rx, top + ry, -G_PI / 2);
    corner(right - rx, bottom - ry, 0);
    corner(left + rx, bottom - ry, G_PI / 2);
    corner(left + rx, top + ry, G_PI);
    cairo_close_path(cr);
    if (fill) {
        cairo_fill(cr);
    } else {
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}  // namespace
}  // namespace pm::gpi

using namespace pm::gpi;

extern "C" {

BOOL APIENTRY GpiSetLineType(HPS hps, LONG lLineType) {
    Ps* ps = LookupPS(hps);
    if (!ps) return FALSE;
    if (lLineType < LINETYPE_DEFAULT || lLineType > LINETYPE_ALTERNATE) {
        Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    ps->lineType = lLineType;
    return TRUE;
}

BOOL APIENTRY GpiMove(HPS hps, const POINTL* pptl) {
    Ps* ps = LookupPS(hps);
    if (!ps) return FALSE;
    if (!pptl) {
        Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    ps->pos = *pptl;
    return TRUE;
}

LONG APIENTRY GpiLine(HPS hps, const POINTL* pptl) {
    Ps* ps = LookupPS(hps);
    if (!ps) return GPI_ERROR;
    if (!pptl) {
        Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return GPI_ERROR;
    }
    // Line type 8 draws nothing, but the position moves all the same, as it does while measuring.
    if (!ps->measuring && ps->lineType != 8) {
        Stipple stipple(ps->lineType);
        BeginPixels(ps, ResolveColor(ps->color));
        Line(ps, ps->pos, *pptl, stipple, false);
        EndPixels(ps);
    }
    ps->pos = *pptl;
    return GPI_OK;
}

// Draws the box between the current position and *pptl, both corners included, and leaves the
// position where it was. The interior goes first so that the outline stays on top.
LONG APIENTRY GpiBox(HPS hps, LONG lControl, const POINTL* pptl, LONG lHRound, LONG lVRound) {
    Ps* ps = LookupPS(hps);
    if (!ps) return GPI_ERROR;
    if (!pptl || lControl < DRO_FILL || lControl > DRO_OUTLINEFILL || lHRound < 0 || lVRound < 0) {
        Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return GPI_ERROR;
    }
    if (ps->measuring) return GPI_OK;
    LONG x0 = std::min(ps->pos.x, pptl->x), x1 = std::max(ps->pos.x, pptl->x);
    LONG y0 = std::min(ps->pos.y, pptl->y), y1 = std::max(ps->pos.y, pptl->y);
    ULONG rgb = ResolveColor(ps->color);
    // Rounding needs both radii and coordinates within kFarAway; otherwise the box gets square
    // corners. The rounded outline is solid, as RoundedBox takes no line type.
    bool round = lHRound > 0 && lVRound > 0 && std::abs(double(x0)) < kFarAway &&
                 std::abs(double(x1)) < kFarAway && std::abs(double(y0)) < kFarAway &&
                 std::abs(double(y1)) < kFarAway;
    if (lControl & DRO_FILL) {
        if (round)
            RoundedBox(ps, x0, y0, x1, y1, lHRound, lVRound, true, rgb);
        else
            FillPixels(ps, x0, y0, x1, y1, rgb);
    }
    if ((lControl & DRO_OUTLINE) && ps->lineType != 8) {
        if (round) {
            RoundedBox(ps, x0, y0, x1, y1, lHRound, lVRound, false, rgb);
        } else {
            Stipple stipple(ps->lineType);
            BeginPixels(ps, rgb);
            // Clockwise from the top-left corner; each corner is drawn once.
            Line(ps, {x0, y1}, {x1, y1}, stipple, false);
            // The sides shrink to fit flat boxes: one row needs just the top side, one column the
            // top and right.
            if (y1 != y0) {
                Line(ps, {x1, y1}, {x1, y0}, stipple, true);
                if (x1 != x0) {
                    Line(ps, {x1, y0}, {x0, y0}, stipple, true);
                    // Both ends are already drawn, so the last side stops one pixel short of each
                    // and exists only if a row lies between. A box of 4 by 3 pixels gets 4 + 2 + 3
                    // + 1 = 10 border pixels.
                    if (y1 - y0 > 1) Line(ps, {x0, y0 + 1}, {x0, y1 - 1}, stipple, false);
                }
            }
            EndPixels(ps);
        }
    }
    return GPI_OK;
}

BOOL APIENTRY WinDrawBorder(HPS hps, const RECTL* prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack,
                            ULONG flCmd) {
    Ps* ps = LookupPS(hps);
    if (!ps) return FALSE;
    if (!prcl || cx < 0 || cy < 0) {
        Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    if (flCmd & DB_AREAATTRS) {
        clrFore = ps->color;
        clrBack = ps->backColor;
    }
    const RECTL r = *prcl;
    LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
    if (w <= 0 || h <= 0) return TRUE;
    // Limits the border to half the width, rounded up, so that an odd width can be covered
    // completely: 5 pixels allow 3.
    cx = std::min(cx, w / 2 + w % 2);
    cy = std::min(cy, h / 2 + h % 2);
    const RECTL inner{r.xLeft + cx, r.yBottom + cy, r.xRight - cx, r.yTop - cy};
    // The interior is filled even when the border itself has no thickness.
    if (flCmd & DB_INTERIOR) FillRect(ps, inner, ResolveBackColor(clrBack));
    if (cx == 0 && cy == 0) return TRUE;

    // Top and bottom take the full width; left and right fit between them, which leaves the
    // corners to the first two.
    const RECTL sides[4] = {{r.xLeft, r.yTop - cy, r.xRight, r.yTop},
                            {r.xLeft, r.yBottom, r.xRight, r.yBottom + cy},
                            {r.xLeft, r.yBottom + cy, r.xLeft + cx, r.yTop - cy},
                            {r.xRight - cx, r.yBottom + cy, r.xRight, r.yTop - cy}};
    if (flCmd & DB_DLGBORDER) {
        // A raised border: light outer edge top and left, dark bottom and
        // right, the given colour between.
        for (const RECTL& s : sides) FillRect(ps, s, ResolveColor(clrFore));
        ULONG light = ResolveColor(SYSCLR_BUTTONLIGHT), dark = ResolveColor(SYSCLR_BUTTONDARK);
        FillRect(ps, RECTL{r.xLeft, r.yTop - 1, r.xRight, r.yTop}, light);
        FillRect(ps, RECTL{r.xLeft, r.yBottom, r.xLeft + 1, r.yTop}, light);
        // Painted after the light edges, so black wins the two corners they share, bottom left and
        // top right.
        FillRect(ps, RECTL{r.xLeft, r.yBottom, r.xRight, r.yBottom + 1}, 0x000000);
        FillRect(ps, RECTL{r.xRight - 1, r.yBottom, r.xRight, r.yTop}, 0x000000);
        // The inner ring lies one pixel outside the interior. A border 1 thick has no room for it
        // beside the outer edge.
        if (cx > 1 && cy > 1) {
            FillRect(ps, RECTL{inner.xLeft - 1, inner.yBottom - 1, inner.xRight + 1, inner.yBottom}, light);
            FillRect(ps, RECTL{inner.xRight, inner.yBottom - 1, inner.xRight + 1, inner.yTop + 1}, light);
            FillRect(ps, RECTL{inner.xLeft - 1, inner.yTop, inner.xRight + 1, inner.yTop + 1}, dark);
            FillRect(ps, RECTL{inner.xLeft - 1, inner.yBottom - 1, inner.xLeft, inner.yTop + 1}, dark);
        }
        return TRUE;
    }

    ULONG mix = flCmd & DB_ROP;
    if (ps->measuring) return TRUE;
    if (mix == DB_PATINVERT || mix == DB_DESTINVERT) {
        cairo_t* cr = Context(ps);
        cairo_save(cr);
        // Difference with white inverts: 0x30 becomes 0xCF, and a second draw restores it. With
        // DB_PATINVERT the foreground colour takes the place of white.
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        SetSource(cr, mix == DB_DESTINVERT ? 0xFFFFFF : ResolveColor(clrFore));
        for (const RECTL& s : sides) {
            // Sides without area are left out; left and right vanish when the border takes the
            // whole height.
            if (s.xRight <= s.xLeft || s.yTop <= s.yBottom) continue;
            double x, y, sw, sh;
            RectToSurface(hps, s, &x, &y, &sw, &sh);
            cairo_rectangle(cr, x, y, sw, sh);
        }
        // One fill for the four sides: under cairo's default winding rule, a row shared by top and
        // bottom is inverted once, not twice.
        cairo_fill(cr);
        cairo_restore(cr);
        return TRUE;
    }
    // Mix values not handled above paint plainly, DB_AREAMIXMODE with the colour of the
    // presentation space and the others with clrFore.
    ULONG fore = ResolveColor(mix == DB_AREAMIXMODE ? ps->color : clrFore);
    for (const RECTL& s : sides) FillRect(ps, s, fore);
    return TRUE;
}

}  // extern "C"
