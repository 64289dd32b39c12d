// Owners for the cairo objects the platform keeps: a surface or a region is
// destroyed with the record that holds it, so an early return cannot leak it.
// Only the type names are declared here; cairo itself stays in the files that
// draw.
#pragma once

#include <memory>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_region cairo_region_t;

namespace pm::gpi {

struct SurfaceRelease {
    void operator()(cairo_surface_t* s) const;
};
struct RegionRelease {
    void operator()(cairo_region_t* r) const;
};

using SurfaceOwner = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using RegionOwner = std::unique_ptr<cairo_region_t, RegionRelease>;

}  // namespace pm::gpi
