// Private to platform/gfx: paths brought within what cairo's coordinates hold.
//
// cairo keeps device coordinates in fixed point of 24 integer bits: a figure reaching past about
// 8.4 million pixels wraps around, so that an ellipse ten million pixels wide vanishes and a path
// with one far point draws lines that do not exist. Such a path is cut before it reaches cairo:
// its lines are cut to a square of a million pixels around the canvas, far enough that the cut
// ends, their caps and their joins lie off the canvas; its curves are halved until each half
// either fits that square, and is handed to cairo as a curve, or lies wholly off the view (the
// canvas with the stroke's reach), and is replaced by its chord, which leaves both what a fill
// covers on the view and what a stroke draws there as they were. Each run of a cut stroke says
// how far along its figure it starts, so that a dash pattern goes on across the cut as it would
// along the whole figure.
#pragma once

#include <cairo.h>

#include <span>
#include <vector>

#include "platform/gfx/GraphicsPath.h"
#include "platform/gfx/Matrix.h"

namespace gfx::detail {

// Device rectangle (x1, y1, x2, y2) that a drawing can show.
struct DeviceBox {
    double x1, y1, x2, y2;
};

// Whether the device point (X, Y) lies within what cairo holds exactly.
bool WithinFixedPoint(double x, double y);
// Whether some of the points, placed by Device, lies beyond what cairo holds exactly.
bool PointsBeyondFixedPoint(std::span<const PointF> points, const Matrix& device);
// The same for the points of a path.
bool PathBeyondFixedPoint(const GraphicsPath& path, const Matrix& device);

// Where a run of a cut stroke starts along its figure: in the path's own units, and in device
// pixels.
struct RunStart {
    double user, device;
};

// Adds the path, placed by Device, to the context's current path in device coordinates (the
// context's matrix must be the identity), cut as the header describes. Fill: the figures are
// kept closed, for a fill; otherwise they are cut into open runs, for a stroke, and Starts (when
// given) receives one entry for each run, in the order of their moves.
void AppendCutPath(cairo_t* cr, const GraphicsPath& path, const Matrix& device,
                   const DeviceBox& view, bool fill, std::vector<RunStart>* starts = nullptr);

} // namespace gfx::detail
