// Print data rendered by Ghostscript as the envelope looks in the hand.
#pragma once

#include <cairo.h>

#include <optional>
#include <string>

#include "layout.h"

namespace qt {

// The first page of the PostScript print data at dpi, turned upright and
// outlined where the page is larger than the envelope; nullptr with the
// reason in *why.
cairo_surface_t* RenderInTheHand(const std::string& printData, const std::optional<LayoutInfo>& layout,
                                 int dpi, std::string* why);

}  // namespace qt
