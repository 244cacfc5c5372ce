// Private to platform/gfx: a brush as a cairo source pattern, locked to the user space that is
// current when the pattern is set as the source.
#pragma once

#include <cairo.h>

#include "platform/gfx/Brush.h"

namespace gfx::detail {

// nullptr when the brush paints nothing (a degenerate gradient or transform, no image). Fill,
// when given, is the context whose current path the pattern is about to fill: a pattern may then
// be made for just the pixels that path touches. ToDevice, when given, is the user-to-device
// matrix the pattern is set under: a gradient whose geometry reaches past what cairo's fixed
// point holds is then made again near the device's origin.
cairo_pattern_t* CreatePattern(const Brush& brush, cairo_filter_t filter, cairo_t* fill = nullptr,
                               const cairo_matrix_t* toDevice = nullptr);

} // namespace gfx::detail
