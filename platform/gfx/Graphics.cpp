/*
 * Draws shapes, images and text onto an Image's cairo surface. Settings, the world transform and
 * the clip are kept in state_ rather than in the cairo context: setters only record, and each
 * drawing call applies them again through beginShape and deviceMatrix. A shape call passes through
 * drawShape, which checks the context and transform, then beginShape, then adds its path, then
 * fills or strokes it with a source pattern from CreatePattern. Clip shapes are stored as
 * device-pixel paths in state_.clip, so Save and Restore can copy and later replay them with
 * applyClip. Paths too far out for cairo's fixed point are cut to the visible area first, and a
 * dashed stroke of a cut path is then drawn run by run.
 */
#include "platform/gfx/Graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/gfx/BrushPattern.h"
#include "platform/gfx/CairoBridge.h"
#include "platform/gfx/ImageCodec.h"
#include "platform/gfx/PathCut.h"
#include "platform/gfx/TextLayout.h"

namespace gfx {

// One clip shape, fixed in device pixels when it was set.
struct Graphics::ClipStep {
    // Owned copy of the clip path in device pixels, freed by the destructor. Steps are held by
    // shared_ptr, so saved states and the current state can share one step without freeing it
    // twice.
    cairo_path_t* path = nullptr;
    // Fill rule used each time this step is replayed as a clip.
    cairo_fill_rule_t rule = CAIRO_FILL_RULE_WINDING;
    ~ClipStep() {
        if (path)
            cairo_path_destroy(path);
    }
};

namespace {

// True only when all six entries are finite; a NaN or infinity in any of them makes the transform
// undrawable.
bool isFinite(const Matrix& m) {
    return std::isfinite(m.M11()) && std::isfinite(m.M12()) && std::isfinite(m.M21()) &&
           std::isfinite(m.M22()) && std::isfinite(m.OffsetX()) && std::isfinite(m.OffsetY());
}

// The four named high-quality modes share cairo's GOOD filter, NearestNeighbor maps to NEAREST,
// and every other mode falls back to BILINEAR.
cairo_filter_t filterFor(InterpolationMode mode) {
    switch (mode) {
    case InterpolationMode::NearestNeighbor:
        return CAIRO_FILTER_NEAREST;
    case InterpolationMode::HighQuality:
    case InterpolationMode::Bicubic:
    case InterpolationMode::HighQualityBilinear:
    case InterpolationMode::HighQualityBicubic:
        return CAIRO_FILTER_GOOD;
    default:
        return CAIRO_FILTER_BILINEAR;
    }
}

// Only Round and Square have cairo counterparts here; any other cap is drawn as butt.
cairo_line_cap_t capFor(LineCap cap) {
    switch (cap) {
    case LineCap::Round:
        return CAIRO_LINE_CAP_ROUND;
    case LineCap::Square:
        return CAIRO_LINE_CAP_SQUARE;
    default:
        return CAIRO_LINE_CAP_BUTT;
    }
}

// Maps the rectangle's four corners through m and adds them as a closed quad, so the caller's
// cairo matrix must be the identity for them to land in device pixels. Under a rotation the quad
// is not axis-aligned.
void addQuad(cairo_t* cr, const Matrix& m, const RectF& r) {
    PointF p[4] = {
        {r.X, r.Y}, {r.X + r.Width, r.Y}, {r.X + r.Width, r.Y + r.Height}, {r.X, r.Y + r.Height}};
    m.TransformPoints(p, 4);
    cairo_move_to(cr, p[0].X, p[0].Y);
    for (int i = 1; i < 4; ++i)
        cairo_line_to(cr, p[i].X, p[i].Y);
    cairo_close_path(cr);
}

} // namespace

// With no target or no surface the status is InvalidParameter and no context is created, so
// ready() stays false for the object's lifetime.
Graphics::Graphics(Image* target) : target_(target) {
    if (!target || !target->Surface()) {
        status_ = Status::InvalidParameter;
        return;
    }
    cr_ = cairo_create(target->Surface());
    // cairo_create returns a context even when it fails; the failure shows only in its status.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS)
        status_ = Status::OutOfMemory;
}

Graphics::~Graphics() {
    if (cr_)
        cairo_destroy(cr_);
}

// Every public drawing and clipping call checks this first and returns WrongState when it is
// false.
bool Graphics::ready() const {
    return cr_ && cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

// This setter and the mode setters after it only record into state_: smoothing and compositing are
// read by beginShape, the pixel offset by deviceMatrix and interpolation by setSource and
// DrawImage, at the next drawing call.
Status Graphics::SetSmoothingMode(SmoothingMode mode) {
    state_.smoothing = mode;
    return Status::Ok;
}

Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode) {
    state_.pixelOffset = mode;
    return Status::Ok;
}

Status Graphics::SetInterpolationMode(InterpolationMode mode) {
    state_.interpolation = mode;
    return Status::Ok;
}

Status Graphics::SetCompositingMode(CompositingMode mode) {
    state_.compositing = mode;
    return Status::Ok;
}

Status Graphics::SetTextRenderingHint(TextRenderingHint hint) {
    state_.textHint = hint;
    return Status::Ok;
}

// Contrast runs from 0 to 12; a larger value is refused and the stored one is kept.
Status Graphics::SetTextContrast(unsigned contrast) {
    if (contrast > 12)
        return Status::InvalidParameter;
    state_.textContrast = contrast;
    return Status::Ok;
}

// Clips already set are unaffected, since they were fixed in device pixels when they were set.
Status Graphics::SetTransform(const Matrix& m) {
    state_.world = m;
    return Status::Ok;
}

Status Graphics::GetTransform(Matrix* m) const {
    if (!m)
        return Status::InvalidParameter;
    *m = state_.world;
    return Status::Ok;
}

Status Graphics::ResetTransform() {
    state_.world.Reset();
    return Status::Ok;
}

// These four return the matrix's own status for the operation.
Status Graphics::MultiplyTransform(const Matrix& m, MatrixOrder order) {
    return state_.world.Multiply(m, order);
}

Status Graphics::TranslateTransform(float dx, float dy, MatrixOrder order) {
    return state_.world.Translate(dx, dy, order);
}

Status Graphics::ScaleTransform(float sx, float sy, MatrixOrder order) {
    return state_.world.Scale(sx, sy, order);
}

Status Graphics::RotateTransform(float degrees, MatrixOrder order) {
    return state_.world.Rotate(degrees, order);
}

// Tokens rise by one per call; the counter goes back to 1 when it reaches 0xFFFFFFFF, so that
// value is never returned.
GraphicsState Graphics::Save() {
    const GraphicsState token = nextToken_++;
    if (nextToken_ == 0xFFFFFFFFu)
        nextToken_ = 1;
    // The whole state is copied, including the clip list, whose steps are shared by pointer rather
    // than duplicated.
    saved_.emplace_back(token, state_);
    return token;
}

// An unknown token returns InvalidParameter and changes nothing. A known one restores its state
// and erases that entry with every entry saved after it, so each token can be restored only once
// and later tokens become invalid.
Status Graphics::Restore(GraphicsState token) {
    auto it = std::find_if(saved_.begin(), saved_.end(),
                           [token](const auto& entry) { return entry.first == token; });
    if (it == saved_.end())
        return Status::InvalidParameter;
    state_ = it->second;
    saved_.erase(it, saved_.end());
    // The context's clip is rebuilt from the restored list because cairo's own clip still holds
    // the current one.
    applyClip();
    return Status::Ok;
}

// World-to-device matrix used for drawing and clipping. Example: with the identity world transform
// and the default offset mode, world point (0, 0) maps to device (0.5, 0.5), the centre of the
// first pixel.
Matrix Graphics::deviceMatrix() const {
    Matrix m = state_.world;
    // Without the half-pixel offset, pixel centres sit on integer world coordinates.
    if (state_.pixelOffset != PixelOffsetMode::Half &&
        state_.pixelOffset != PixelOffsetMode::HighQuality)
        m.Translate(0.5f, 0.5f, MatrixOrder::Append);
    return m;
}

// Rebuilds the context's clip from state_.clip: each step intersects with the clip before it.
// Antialiasing is off, so every pixel is wholly inside or outside. The context is left with an
// empty path and the identity matrix.
void Graphics::applyClip() {
    if (!cr_)
        return;
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        // A context that met an error stays broken; start a fresh one on the same surface.
        cairo_destroy(cr_);
        // The fresh context starts with cairo's defaults; the clip is replayed below and every
        // other setting is applied again by beginShape.
        cr_ = cairo_create(target_->Surface());
    }
    cairo_reset_clip(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    for (const auto& step : state_.clip) {
        cairo_new_path(cr_);
        cairo_append_path(cr_, step->path);
        cairo_set_fill_rule(cr_, step->rule);
        cairo_clip(cr_);
    }
    cairo_new_path(cr_);
}

// The matrix is set to the identity before copying because cairo_copy_path returns coordinates in
// the current user space: a path built under m is copied in device pixels. The current path is
// cleared afterwards.
std::shared_ptr<Graphics::ClipStep> Graphics::captureClipPath(int fillRule) {
    cairo_identity_matrix(cr_);
    auto step = std::make_shared<ClipStep>();
    step->path = cairo_copy_path(cr_);
    step->rule = cairo_fill_rule_t(fillRule);
    cairo_new_path(cr_);
    return step;
}

// Replace discards the current steps and replays from scratch. Every other mode is intersected
// onto the context's existing clip directly, without replaying the earlier steps.
Status Graphics::addClipStep(std::shared_ptr<ClipStep> step, CombineMode mode) {
    if (mode == CombineMode::Replace) {
        state_.clip.assign(1, std::move(step));
        applyClip();
        return Status::Ok;
    }
    state_.clip.push_back(step);
    cairo_identity_matrix(cr_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_new_path(cr_);
    cairo_append_path(cr_, step->path);
    cairo_set_fill_rule(cr_, step->rule);
    cairo_clip(cr_);
    return Status::Ok;
}

// Replace, Intersect and Exclude are handled; any other mode returns NotImplemented before
// anything changes.
Status Graphics::SetClip(const RectF& rect, CombineMode mode) {
    if (!ready())
        return Status::WrongState;
    if (mode != CombineMode::Replace && mode != CombineMode::Intersect &&
        mode != CombineMode::Exclude)
        return Status::NotImplemented;
    const Matrix m = deviceMatrix();
    // A rectangle with no area (also one given right-to-left) is an empty area, not its mirror.
    const bool usable = m.IsInvertible() && isFinite(m) && !rect.IsEmptyArea();
    cairo_new_path(cr_);
    cairo_identity_matrix(cr_);
    // The surface's rectangle, one pixel beyond each edge, and the quad are filled even-odd,
    // giving the surface minus the quad, which is then intersected. Example: a 100 x 50 surface
    // gives an outer rectangle from (-1, -1) to (101, 51).
    if (mode == CombineMode::Exclude) {
        if (!usable)
            return Status::Ok; // a shape of no area takes nothing away
        const double w = cairo_image_surface_get_width(target_->Surface());
        const double h = cairo_image_surface_get_height(target_->Surface());
        cairo_rectangle(cr_, -1, -1, w + 2, h + 2);
        addQuad(cr_, m, rect);
        return addClipStep(captureClipPath(CAIRO_FILL_RULE_EVEN_ODD), CombineMode::Intersect);
    }
    // When the rectangle is not usable the captured path is empty, and clipping to an empty path
    // leaves no pixel drawable, for Replace and Intersect alike.
    if (usable)
        addQuad(cr_, m, rect);
    return addClipStep(captureClipPath(CAIRO_FILL_RULE_WINDING), mode);
}

Status Graphics::SetClip(const Region& region, CombineMode mode) {
    if (!ready())
        return Status::WrongState;
    if (mode != CombineMode::Replace && mode != CombineMode::Intersect)
        return Status::NotImplemented;
    // An infinite region adds nothing: Replace clears the clip and Intersect leaves it as it is.
    if (region.IsInfinite())
        return mode == CombineMode::Replace ? ResetClip() : Status::Ok;
    const Matrix m = deviceMatrix();
    cairo_new_path(cr_);
    cairo_identity_matrix(cr_);
    // Each rectangle becomes its own quad. All of them share one orientation, so under the winding
    // rule overlapping rectangles form their union.
    if (m.IsInvertible() && isFinite(m))
        for (const RectF& r : region.Rects())
            addQuad(cr_, m, r);
    return addClipStep(captureClipPath(CAIRO_FILL_RULE_WINDING), mode);
}

Status Graphics::SetClip(const GraphicsPath& path, CombineMode mode) {
    if (!ready())
        return Status::WrongState;
    if (mode != CombineMode::Replace && mode != CombineMode::Intersect)
        return Status::NotImplemented;
    const Matrix m = deviceMatrix();
    cairo_new_path(cr_);
    if (m.IsInvertible() && isFinite(m)) {
        // The margin of two pixels beyond each edge of the surface keeps the cut edges out of
        // sight.
        if (detail::PathBeyondFixedPoint(path, m)) {
            // Cut as a fill is, about the whole surface: a clip outlives the clip it is set in.
            cairo_identity_matrix(cr_);
            const double w = cairo_image_surface_get_width(target_->Surface());
            const double h = cairo_image_surface_get_height(target_->Surface());
            detail::AppendCutPath(cr_, path, m, {-2, -2, w + 2, h + 2}, true);
        } else {
            // The path is built in world space under m; captureClipPath converts it to device
            // pixels when it copies it under the identity.
            const cairo_matrix_t cm = detail::ToCairo(m);
            cairo_set_matrix(cr_, &cm);
            detail::AppendPath(cr_, path);
        }
    }
    // The path's own fill mode becomes the clip step's rule.
    return addClipStep(captureClipPath(detail::ToCairo(path.GetFillMode())), mode);
}

Status Graphics::ResetClip() {
    if (!ready())
        return Status::WrongState;
    state_.clip.clear();
    applyClip();
    return Status::Ok;
}

// Bounds are rounded outwards to whole pixels. Example: extents from x 0.5 to 10.2 give x 0 and
// width 11. The context's matrix is left at the identity until the next shape call sets it.
Status Graphics::GetClipBoundsDevice(Rect* bounds) const {
    if (!bounds || !ready())
        return Status::InvalidParameter;
    cairo_identity_matrix(cr_);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    *bounds = Rect(int(std::floor(x1)), int(std::floor(y1)), int(std::ceil(x2) - std::floor(x1)),
                   int(std::ceil(y2) - std::floor(y1)));
    return Status::Ok;
}

// Prepares the context for one drawing call: recovers a broken context, clears the path and the
// run starts, installs the device matrix, and sets the operator and antialiasing from state_.
void Graphics::beginShape() {
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS)
        applyClip();
    cairo_new_path(cr_);
    // Filled only by appendPath for a dashed stroke of a cut path; cleared here so one shape's run
    // starts never reach another.
    runStarts_.clear();
    const cairo_matrix_t m = detail::ToCairo(deviceMatrix());
    cairo_set_matrix(cr_, &m);
    // SourceCopy maps to cairo's SOURCE operator, which replaces the destination pixels, alpha
    // included, inside the shape.
    cairo_set_operator(cr_, state_.compositing == CompositingMode::SourceCopy
                                ? CAIRO_OPERATOR_SOURCE
                                : CAIRO_OPERATOR_OVER);
    const bool smooth = state_.smoothing == SmoothingMode::HighQuality ||
                        state_.smoothing == SmoothingMode::AntiAlias;
    cairo_set_antialias(cr_, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

// The current cairo matrix is passed as the user-to-device matrix the pattern will be set under.
// The context itself is passed only for fills, so the pattern can look at the path about to be
// filled. On false the previous source stays set and nothing should be painted.
bool Graphics::setSource(const Brush& brush, bool fillsPath) {
    cairo_matrix_t toDevice;
    cairo_get_matrix(cr_, &toDevice);
    cairo_pattern_t* pattern = detail::CreatePattern(brush, filterFor(state_.interpolation),
                                                     fillsPath ? cr_ : nullptr, &toDevice);
    if (!pattern)
        return false;
    cairo_set_source(cr_, pattern);
    // The context holds its own reference to the pattern, so this drop does not free it.
    cairo_pattern_destroy(pattern);
    return true;
}

// Nothing is painted when the brush yields no pattern, yet the path is cleared and Ok returned in
// both cases.
Status Graphics::fillCurrentPath(const Brush& brush, FillMode mode) {
    cairo_set_fill_rule(cr_, detail::ToCairo(mode));
    if (setSource(brush, true))
        cairo_fill(cr_);
    cairo_new_path(cr_);
    return Status::Ok;
}

namespace {

// The miter limit matters only for miter joins, so it is set only there.
void setJoinOf(cairo_t* cr, const Pen& pen) {
    switch (pen.GetLineJoin()) {
    case LineJoin::Round:
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        break;
    case LineJoin::Bevel:
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
        break;
    default:
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr, pen.GetMiterLimit());
    }
}

} // namespace

// Strokes the current path one run at a time. Each run restarts the dash pattern at offset plus
// the distance its start lay along the uncut path, so the dashes fall where they would on the
// whole path. userUnits picks the user-space or the device-space distance from runStarts_.
void Graphics::strokeDashedRuns(double offset, bool userUnits) {
    cairo_path_t* path = cairo_copy_path(cr_);
    cairo_new_path(cr_);
    // The dash lengths as strokeCurrentPath already scaled and set them.
    std::vector<double> dashes(size_t(cairo_get_dash_count(cr_)));
    cairo_get_dash(cr_, dashes.data(), nullptr);
    size_t run = 0;
    int i = 0;
    while (path->status == CAIRO_STATUS_SUCCESS && i < path->num_data) {
        // A run: a move and what follows it up to the next move. cairo adds a move after each
        // close, which starts no run of its own.
        int end = i + path->data[i].header.length;
        while (end < path->num_data && path->data[end].header.type != CAIRO_PATH_MOVE_TO)
            end += path->data[end].header.length;
        // A run is drawn only when it holds more than its move, and only while a recorded start is
        // left for it; only drawn runs use up a start.
        if (end - i > path->data[i].header.length && run < runStarts_.size()) {
            const double along = userUnits ? runStarts_[run].first : runStarts_[run].second;
            ++run;
            // This view borrows the copied path's data and is not freed on its own; the copy is
            // destroyed once after the loop.
            cairo_path_t part{CAIRO_STATUS_SUCCESS, path->data + i, end - i};
            cairo_append_path(cr_, &part);
            cairo_set_dash(cr_, dashes.data(), int(dashes.size()), offset + along);
            cairo_stroke(cr_);
        }
        i = end;
    }
    cairo_path_destroy(path);
}

// Sets the pen's source, width, caps, joins and dashes, then strokes. When the brush yields no
// pattern the path is dropped and nothing is drawn.
void Graphics::strokeCurrentPath(const Pen& pen) {
    if (!setSource(pen.GetBrush())) {
        cairo_new_path(cr_);
        return;
    }
    double width = pen.GetWidth();
    // cairo refuses non-finite widths for good (the context would stay broken).
    if (!std::isfinite(width) || width < 0)
        width = 0;
    // Dash lengths and the offset are multiples of the pen width, but never of less than 1.
    // Example: width 3 with dashes {2, 1} gives lengths {6, 3}; width 0.5 leaves them at {2, 1}.
    double unit = std::max(width, 1.0);
    if (width == 0) {
        // One device pixel whatever the transform: the path is already in device space.
        cairo_identity_matrix(cr_);
        width = 1;
        unit = 1;
    }
    cairo_set_line_width(cr_, width);
    const auto& dashes = pen.GetDashPattern();
    if (dashes.empty()) {
        cairo_set_dash(cr_, nullptr, 0, 0);
        cairo_set_line_cap(cr_, capFor(pen.GetStartCap()));
    } else {
        // Widened to double for cairo before scaling.
        std::vector<double> lengths(dashes.begin(), dashes.end());
        for (double& d : lengths)
            d *= unit;
        const double offset = std::isfinite(pen.GetDashOffset()) ? pen.GetDashOffset() * unit : 0;
        cairo_set_dash(cr_, lengths.data(), int(lengths.size()), offset);
        cairo_set_line_cap(cr_, pen.GetDashCap() == DashCap::Round ? CAIRO_LINE_CAP_ROUND
                                                                   : CAIRO_LINE_CAP_BUTT);
        // Run starts exist only when appendPath cut the path, so only then is the stroke split
        // into runs.
        if (!runStarts_.empty()) {
            setJoinOf(cr_, pen);
            // A hairline's dashes are in pixels, as its matrix is the identity by now.
            strokeDashedRuns(offset, pen.GetWidth() > 0 && std::isfinite(pen.GetWidth()));
            return;
        }
    }
    setJoinOf(cr_, pen);
    // The path is kept in device space and the source is locked to the user space it was set
    // in, so under a transform that only moves, the stroke is the same pixel for pixel in device
    // space, where cairo's stroker works faster (every shape call sets its transform again).
    cairo_matrix_t userToDevice;
    cairo_get_matrix(cr_, &userToDevice);
    // Only the linear part is checked, so a pure translation qualifies. Width and dash lengths
    // keep their size because user and device units are then equal.
    if (userToDevice.xx == 1 && userToDevice.yx == 0 && userToDevice.xy == 0 &&
        userToDevice.yy == 1)
        cairo_identity_matrix(cr_);
    cairo_stroke(cr_);
}

namespace {

// Shape calls draw nothing, and still return Ok, when this is false.
bool drawable(const Matrix& m) {
    return m.IsInvertible() && isFinite(m);
}

} // namespace

// Paints the colour with SOURCE, replacing pixels and their alpha; cairo_paint still keeps to the
// current clip. The operator goes back to OVER, and beginShape sets it again before each shape
// anyway.
Status Graphics::Clear(Color color) {
    if (!ready())
        return Status::WrongState;
    cairo_new_path(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr_, color.GetR() / 255.0, color.GetG() / 255.0, color.GetB() / 255.0,
                          color.GetA() / 255.0);
    cairo_paint(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    return Status::Ok;
}

// Every shape call: a Graphics that cannot draw says so, a transform that would collapse or
// blow up the shape draws nothing, and otherwise the path is built and painted.
template <typename AddPath, typename Paint>
Status Graphics::drawShape(AddPath addPath, Paint paint) {
    if (!ready())
        return Status::WrongState;
    // A collapsing or non-finite transform is not an error: the call succeeds with nothing drawn.
    if (!drawable(deviceMatrix()))
        return Status::Ok;
    beginShape();
    addPath();
    return paint();
}

template <typename AddPath>
Status Graphics::fillShape(const Brush& brush, FillMode mode, AddPath addPath) {
    return drawShape(addPath, [&] { return fillCurrentPath(brush, mode); });
}

template <typename AddPath>
Status Graphics::strokeShape(const Pen& pen, AddPath addPath) {
    return drawShape(addPath, [&] {
        strokeCurrentPath(pen);
        return Status::Ok;
    });
}

// A single rectangle covers the same area under either fill rule.
Status Graphics::FillRectangle(const Brush& brush, const RectF& rect) {
    return fillShape(brush, FillMode::Alternate,
                     [&] { cairo_rectangle(cr_, rect.X, rect.Y, rect.Width, rect.Height); });
}

Status Graphics::DrawRectangle(const Pen& pen, const RectF& rect) {
    return strokeShape(pen, [&] { cairo_rectangle(cr_, rect.X, rect.Y, rect.Width, rect.Height); });
}

// Going through a GraphicsPath lets appendPath cut an ellipse that reaches beyond cairo's fixed
// point.
Status Graphics::FillEllipse(const Brush& brush, const RectF& rect) {
    GraphicsPath path;
    path.AddEllipse(rect);
    return FillPath(brush, path);
}

Status Graphics::DrawEllipse(const Pen& pen, const RectF& rect) {
    GraphicsPath path;
    path.AddEllipse(rect);
    return DrawPath(pen, path);
}

Status Graphics::DrawLine(const Pen& pen, PointF from, PointF to) {
    const PointF ends[] = {from, to};
    // Endpoints out of cairo's fixed-point range send the line through DrawPath, where it is cut
    // to the visible area; otherwise it is drawn directly.
    if (detail::PointsBeyondFixedPoint(ends, deviceMatrix())) {
        GraphicsPath line;
        line.AddLine(from, to);
        return DrawPath(pen, line);
    }
    return strokeShape(pen, [&] {
        cairo_move_to(cr_, from.X, from.Y);
        cairo_line_to(cr_, to.X, to.Y);
    });
}

Status Graphics::DrawBezier(const Pen& pen, PointF p1, PointF p2, PointF p3, PointF p4) {
    return strokeShape(pen, [&] {
        cairo_move_to(cr_, p1.X, p1.Y);
        cairo_curve_to(cr_, p2.X, p2.Y, p3.X, p3.Y, p4.X, p4.Y);
    });
}

Status Graphics::FillPath(const Brush& brush, const GraphicsPath& path) {
    return fillShape(brush, path.GetFillMode(), [&] { appendPath(path, nullptr); });
}

Status Graphics::DrawPath(const Pen& pen, const GraphicsPath& path) {
    return strokeShape(pen, [&] { appendPath(path, &pen); });
}

// Adds a path under the device matrix set by beginShape. A path within cairo's fixed-point range
// is added as it is; any other is cut to the clip's device extents widened by reach, and pen is
// null for a fill.
void Graphics::appendPath(const GraphicsPath& path, const Pen* pen) {
    const Matrix device = deviceMatrix();
    if (!detail::PathBeyondFixedPoint(path, device)) {
        detail::AppendPath(cr_, path);
        return;
    }
    // The view: the clip's device extents, widened by what a stroke reaches beyond its path.
    double reach = 2;
    if (pen) {
        const double scale = std::max(std::hypot(device.M11(), device.M12()),
                                      std::hypot(device.M21(), device.M22()));
        const double width = std::isfinite(pen->GetWidth()) ? pen->GetWidth() : 0;
        // The widening covers the stroke's reach at the largest scale of the transform and the
        // longest miter. Example: width 4, scale 2 and miter limit 10 give 2 + 4 * 2 * 10 = 82
        // pixels.
        reach += width * scale * std::max(1.0, double(pen->GetMiterLimit()));
    }
    // The identity puts the clip extents and the cut path both in device pixels.
    cairo_identity_matrix(cr_);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    std::vector<detail::RunStart> starts;
    const bool dashed = pen && !pen->GetDashPattern().empty();
    detail::AppendCutPath(cr_, path, device, {x1 - reach, y1 - reach, x2 + reach, y2 + reach},
                          pen == nullptr, dashed ? &starts : nullptr);
    // Each start carries its distance along the path in user units and in device units;
    // strokeDashedRuns picks one of them.
    for (const detail::RunStart& start : starts)
        runStarts_.emplace_back(start.user, start.device);
    // The path stays in device space; the user space comes back for the source and the pen.
    const cairo_matrix_t m = detail::ToCairo(device);
    // cairo stores paths in device space, so setting the matrix now does not move the path.
    cairo_set_matrix(cr_, &m);
}

namespace {

// The source rectangle's pixels recoloured by a colour matrix, as a new surface.
cairo_surface_t* recoloured(cairo_surface_t* image, int sx, int sy, int sw, int sh,
                            const ColorMatrix& cm) {
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS)
        return out;
    const uint8_t* src = cairo_image_surface_get_data(image);
    const int srcStride = cairo_image_surface_get_stride(image);
    uint32_t* dst = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(out));
    for (int y = 0; y < sh; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(src + size_t(sy + y) * srcStride);
        for (int x = 0; x < sw; ++x) {
            const uint32_t px = Unpremultiply(row[sx + x]);
            const float in[5] = {((px >> 16) & 0xFF) / 255.0f, ((px >> 8) & 0xFF) / 255.0f,
                                 (px & 0xFF) / 255.0f, (px >> 24) / 255.0f, 1.0f};
            uint32_t channel[4];
            for (int c = 0; c < 4; ++c) {
                float v = 0;
                for (int r = 0; r < 5; ++r)
                    v += in[r] * cm.m[r][c];
                v = std::clamp(v, 0.0f, 1.0f);
                channel[c] = uint32_t(std::lround(v * 255));
            }
            dst[size_t(y) * sw + x] =
                Premultiply(channel[3] << 24 | channel[0] << 16 | channel[1] << 8 | channel[2]);
        }
    }
    cairo_surface_mark_dirty(out);
    return out;
}

// True for integral values; NaN compares unequal and gives false.
bool isWhole(float v) {
    return std::floor(v) == v;
}

} // namespace

// Draws a source rectangle of the image, in pixels, into dst under the world transform, with an
// optional colour matrix or alpha factor from attributes.
Status Graphics::DrawImage(const Image* image, const RectF& dst, float srcX, float srcY,
                           float srcWidth, float srcHeight, Unit srcUnit,
                           const ImageAttributes* attributes) {
    if (!ready())
        return Status::WrongState;
    // Only pixel units are accepted; the negated comparisons also reject NaN source sizes.
    if (!image || !image->Surface() || srcUnit != Unit::Pixel || !(srcWidth >= 0) ||
        !(srcHeight >= 0))
        return Status::InvalidParameter;
    // Zero sizes and undrawable transforms draw nothing and still return Ok.
    if (srcWidth == 0 || srcHeight == 0 || dst.Width == 0 || dst.Height == 0 ||
        !drawable(deviceMatrix()))
        return Status::Ok;
    // A source rectangle reaching outside the image is cut to it, and the destination with it.
    const float iw = float(image->GetWidth()), ih = float(image->GetHeight());
    const float sx0 = std::max(srcX, 0.0f), sy0 = std::max(srcY, 0.0f);
    const float sx1 = std::min(srcX + srcWidth, iw), sy1 = std::min(srcY + srcHeight, ih);
    if (sx1 <= sx0 || sy1 <= sy0)
        return Status::Ok;
    // Example: srcX -10, srcWidth 100, an 80-pixel-wide image and dst from x 0 with width 200 give
    // kx 2, a cut source from 0 to 80 and a target from x 20 with width 160.
    const float kx = dst.Width / srcWidth, ky = dst.Height / srcHeight;
    const RectF target(dst.X + (sx0 - srcX) * kx, dst.Y + (sy0 - srcY) * ky, (sx1 - sx0) * kx,
                       (sy1 - sy0) * ky);
    float alpha = attributes ? attributes->AlphaOnlyFactor() : 1.0f;
    image->Flush();

    cairo_surface_t* source = nullptr;
    double originX = sx0, originY = sy0;
    // With whole-pixel edges a sub-surface can hold the exact source rectangle.
    const bool whole = isWhole(sx0) && isWhole(sy0) && isWhole(sx1) && isWhole(sy1);
    // A negative factor means the colour matrix does more than scale alpha, so the pixels are
    // recoloured and the factor is no longer applied.
    if (alpha < 0 && attributes) {
        // A general colour matrix: recolour the (whole-pixel) source rectangle first.
        const int ax = int(std::floor(sx0)), ay = int(std::floor(sy0));
        const int aw = int(std::ceil(sx1)) - ax, ah = int(std::ceil(sy1)) - ay;
        source = recoloured(image->Surface(), ax, ay, aw, ah, attributes->GetColorMatrix());
        originX -= ax;
        originY -= ay;
        alpha = 1;
    } else if (whole && !(sx0 == 0 && sy0 == 0 && sx1 == iw && sy1 == ih)) {
        // A sub-surface keeps samples inside the source rectangle.
        source =
            cairo_surface_create_for_rectangle(image->Surface(), sx0, sy0, sx1 - sx0, sy1 - sy0);
        // A sub-surface's origin is the rectangle's corner, so no offset into it is needed.
        originX = originY = 0;
    } else {
        // Otherwise the whole image is sampled, offset by the cut source corner.
        source = cairo_surface_reference(image->Surface());
    }
    // An alpha of zero or less draws nothing; after recolouring alpha is 1, so this never skips a
    // recoloured image.
    if (alpha <= 0) {
        cairo_surface_destroy(source);
        return Status::Ok;
    }
    beginShape();
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
    cairo_surface_destroy(source);
    cairo_matrix_t m;
    // cairo prepends each step, so a point is first moved by -target, then scaled by 1/k, then
    // offset by the origin. Example: target x 20 and kx 2 map user x 20 to source x 0 and user x
    // 180 to source x 80.
    cairo_matrix_init_translate(&m, originX, originY);
    cairo_matrix_scale(&m, 1.0 / kx, 1.0 / ky);
    cairo_matrix_translate(&m, -target.X, -target.Y);
    cairo_pattern_set_matrix(pattern, &m);
    // PAD repeats the edge pixels, so filtering at the rectangle's edges does not blend in
    // transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, filterFor(state_.interpolation));
    cairo_set_source(cr_, pattern);
    cairo_pattern_destroy(pattern);
    cairo_rectangle(cr_, target.X, target.Y, target.Width, target.Height);
    // Full opacity is a plain fill; a partial alpha clips to the rectangle and paints through it
    // with that alpha.
    if (alpha >= 1) {
        cairo_fill(cr_);
    } else {
        // Local bracket for one call, not a saved graphics state.
        cairo_save(cr_);
        cairo_clip(cr_);
        cairo_paint_with_alpha(cr_, alpha);
        cairo_restore(cr_);
    }
    cairo_new_path(cr_);
    return Status::Ok;
}

Status Graphics::DrawImage(const Image* image, const RectF& dst) {
    if (!image)
        return Status::InvalidParameter;
    // The whole image is the source rectangle.
    return DrawImage(image, dst, 0, 0, float(image->GetWidth()), float(image->GetHeight()));
}

Status Graphics::DrawImage(const Image* image, float x, float y) {
    if (!image)
        return Status::InvalidParameter;
    // The size follows the ratio of resolutions. Example: a 100-pixel image at 96 dpi on a 192 dpi
    // target is drawn 200 units wide.
    const float w =
        image->GetWidth() * target_->GetHorizontalResolution() / image->GetHorizontalResolution();
    const float h =
        image->GetHeight() * target_->GetVerticalResolution() / image->GetVerticalResolution();
    return DrawImage(image, RectF(x, y, w, h));
}

Status Graphics::DrawString(std::u16string_view text, const Font& font, const RectF& layoutRect,
                            const StringFormat* format, const Brush& brush) {
    if (!ready())
        return Status::WrongState;
    // A font that failed to load returns its own status and nothing is drawn.
    if (font.GetLastStatus() != Status::Ok)
        return font.GetLastStatus();
    if (text.empty() || !drawable(deviceMatrix()))
        return Status::Ok;
    const StringFormat defaults;
    const StringFormat& fmt = format ? *format : defaults;
    // The text is laid out before beginShape touches the context.
    detail::TextBlock block(text, font.FamilyName(), font.SizeInWorldUnits(), font.GetStyle(),
                            layoutRect, fmt);
    beginShape();
    // A brush that yields no pattern draws nothing and still returns Ok.
    if (!setSource(brush))
        return Status::Ok;
    // The text is clipped to the layout rectangle unless the format asks not to, or the rectangle
    // has no positive width and height to clip to.
    const bool clip = !(fmt.GetFormatFlags() & StringFormatFlagsNoClip) && layoutRect.Width > 0 &&
                      layoutRect.Height > 0;
    if (clip) {
        // Local bracket for one call, not a saved graphics state.
        cairo_save(cr_);
        cairo_rectangle(cr_, layoutRect.X, layoutRect.Y, layoutRect.Width, layoutRect.Height);
        cairo_clip(cr_);
    }
    block.Show(cr_);
    if (clip)
        cairo_restore(cr_);
    cairo_new_path(cr_);
    return Status::Ok;
}

// Uses the layout alone, not the context, so it works whatever the context's state; empty text
// gives a zero-size rectangle at the layout's corner.
Status Graphics::MeasureCharacterRanges(std::u16string_view text, const Font& font,
                                        const RectF& layoutRect, const StringFormat* format,
                                        RectF* bounds) const {
    if (!bounds)
        return Status::InvalidParameter;
    if (font.GetLastStatus() != Status::Ok)
        return font.GetLastStatus();
    if (text.empty()) {
        *bounds = RectF(layoutRect.X, layoutRect.Y, 0, 0);
        return Status::Ok;
    }
    const StringFormat defaults;
    detail::TextBlock block(text, font.FamilyName(), font.SizeInWorldUnits(), font.GetStyle(),
                            layoutRect, format ? *format : defaults);
    *bounds = block.Bounds();
    return Status::Ok;
}

Status Graphics::MeasureLineAdvance(std::u16string_view text, const Font& font, double* width) {
    if (!width)
        return Status::InvalidParameter;
    if (font.GetLastStatus() != Status::Ok)
        return font.GetLastStatus();
    *width = text.empty() ? 0
                          : detail::LineAdvance(text, font.FamilyName(), font.SizeInWorldUnits(),
                                                font.GetStyle());
    return Status::Ok;
}

// Finishes pending drawing on the target surface.
void Graphics::Flush() {
    if (target_ && target_->Surface())
        cairo_surface_flush(target_->Surface());
}

} // namespace gfx
