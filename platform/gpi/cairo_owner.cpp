/*
 * Gives up the owner's reference through cairo, which frees the object with the last one.
 */
#include "gpi/cairo_owner.h"

#include <cairo.h>

namespace pm::gpi {

void SurfaceRelease::operator()(cairo_surface_t* s) const {
    cairo_surface_destroy(s);
}
void RegionRelease::operator()(cairo_region_t* r) const {
    cairo_region_destroy(r);
}

}  // namespace pm::gpi
