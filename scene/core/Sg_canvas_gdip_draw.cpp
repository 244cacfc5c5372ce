// Lines, rectangles, ellipses, paths and bitmaps of the canvas over the drawing layer.
#include "scene/core/Sg_canvas_gdip.h"

#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_scene_geometry.h"

#include "platform/gfx/Gfx.h"

#include <algorithm>
#include <cmath>

namespace {

// The control-point fractions of a shaped corner; the two add up to exactly 1.
constexpr float kRoundFactor = 0.5522847498f;
constexpr float kInnerFactor = 0.4477152502f;

// Same conversion as in the canvas's other source: edges to origin plus size, negative sizes kept.
gfx::RectF ToDrawRectF(const TsgRect& R) {
    return gfx::RectF(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
}

gfx::PointF ToPointF(const TsgPoint& P) {
    return gfx::PointF(P.X, P.Y);
}

// T 0 gives A and T 1 gives B; Lerp((0,0),(10,0),0.25) is (2.5,0).
gfx::PointF Lerp(gfx::PointF A, gfx::PointF B, float T) {
    return gfx::PointF(A.X + T * (B.X - A.X), A.Y + T * (B.Y - A.Y));
}

// The outline of a rectangle with shaped corners, clockwise from the top-left corner, closed.
void AddRoundRect(gfx::GraphicsPath& Path, const TsgRect& R, float rx, float ry, TsgCorners Corners,
                  TsgCornerType Type) {
    // Radii are clamped to half the side: a 40-wide rectangle with rx 30 gets rx 20, so opposite
    // corners meet but never cross.
    const float w = R.Right - R.Left, h = R.Bottom - R.Top;
    if (2 * rx > w)
        rx = w / 2;
    if (2 * ry > h)
        ry = h / 2;
    const float L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
    struct Corner {
        gfx::PointF A, E, K, K2;
        TsgCorner Flag;
    };
    // Per corner: A ends the side before it, E starts the side after it, K is the rectangle's
    // corner and K2 the inner point rx and ry in from K; Flag tells whether the corner is shaped.
    const Corner corners[4] = {
        {{L, T + ry}, {L + rx, T}, {L, T}, {L + rx, T + ry}, sgCornerTopLeft},
        {{Rt - rx, T}, {Rt, T + ry}, {Rt, T}, {Rt - rx, T + ry}, sgCornerTopRight},
        {{Rt, B - ry}, {Rt - rx, B}, {Rt, B}, {Rt - rx, B - ry}, sgCornerBottomRight},
        {{L + rx, B}, {L, B - ry}, {L, B}, {L + rx, B - ry}, sgCornerBottomLeft},
    };
    gfx::PointF current = corners[0].A;
    auto lineTo = [&](gfx::PointF p) {
        Path.AddLine(current, p);
        current = p;
    };
    auto curveTo = [&](gfx::PointF c1, gfx::PointF c2, gfx::PointF e) {
        Path.AddBezier(current, c1, c2, e);
        current = e;
    };
    Path.StartFigure();
    for (int i = 0; i < 4; ++i) {
        const Corner& c = corners[i];
        // From the second corner on, this draws the straight side from the previous corner's E to
        // this corner's A.
        if (i > 0)
            lineTo(c.A);
        // An unshaped corner goes square through K; with both radii 0, A, K and E coincide.
        if (!(Corners & c.Flag)) {
            lineTo(c.K);
            lineTo(c.E);
            continue;
        }
        switch (Type) {
        case sgCornerRound:
            // Rounded: at the top-left of (0,0,100,100) with radius 10, A (0,10) and E (10,0) get
            // controls (0,4.48) and (4.48,0), pulled toward K (0,0).
            curveTo(Lerp(c.A, c.K, kRoundFactor), Lerp(c.E, c.K, kRoundFactor), c.E);
            break;
        case sgCornerBevel:
            lineTo(c.E);
            break;
        case sgCornerInnerRound:
            // Inner round bends toward K2 instead: at the same corner, K2 (10,10) gives controls
            // (4.48,10) and (10,4.48), so the corner curves inward.
            curveTo(Lerp(c.A, c.K2, kInnerFactor), Lerp(c.E, c.K2, kInnerFactor), c.E);
            break;
        case sgCornerInnerLine:
            // Inner line joins the same two inner points with straight segments instead of a
            // curve.
            lineTo(Lerp(c.A, c.K2, kInnerFactor));
            lineTo(Lerp(c.E, c.K2, kInnerFactor));
            lineTo(c.E);
            break;
        }
    }
    // The last side, from the bottom-left corner's E back up to the first A, closes the left edge.
    lineTo(corners[0].A);
    Path.CloseFigure();
}

// Places a path point: stretched from the path's bounds B into the rectangle R.
struct PathPlacement {
    TsgRect B, R;
    float sx, sy;
    // Placeable guarantees non-zero bounds before this divides. Example: bounds (0,0,10,10) into
    // (100,100,150,120) give sx 5 and sy 2, so point (2,5) lands at (110,110).
    PathPlacement(const TsgRect& Bounds, const TsgRect& Target) : B(Bounds), R(Target) {
        sx = sgRectWidth(Target) / sgRectWidth(Bounds);
        sy = sgRectHeight(Target) / sgRectHeight(Bounds);
    }
    gfx::PointF operator()(const TsgPoint& P) const {
        return gfx::PointF(R.Left + (P.X - B.Left) * sx, R.Top + (P.Y - B.Top) * sy);
    }
};

// False (nothing to draw) for an empty path or one without area.
bool Placeable(TsgPathData* APath, TsgRect& Bounds) {
    if (!APath || APath->IsEmpty())
        return false;
    Bounds = APath->GetBounds();
    // A zero width or height gives a product of 0, so lines and points of no area are skipped.
    return sgRectWidth(Bounds) * sgRectHeight(Bounds) != 0;
}

void BuildPath(TsgPathData* APath, const PathPlacement& Place, gfx::GraphicsPath& Out) {
    // MoveTo starts a figure, and Close closes the current one; a CurveTo uses the next two points
    // as the second control and the end.
    const auto& points = APath->PathData;
    gfx::PointF current;
    for (size_t i = 0; i < points.size(); ++i) {
        const TsgPathPoint& p = points[i];
        switch (p.Kind) {
        case sgPathPointMoveTo:
            Out.StartFigure();
            current = Place(p.Point);
            break;
        case sgPathPointLineTo: {
            const gfx::PointF to = Place(p.Point);
            Out.AddLine(current, to);
            current = to;
            break;
        }
        case sgPathPointCurveTo:
            // A curve without two points after it is dropped, and the loop moves on to those
            // points.
            if (i + 2 < points.size()) {
                const gfx::PointF e = Place(points[i + 2].Point);
                Out.AddBezier(current, Place(p.Point), Place(points[i + 1].Point), e);
                current = e;
                i += 2;
            }
            break;
        case sgPathPointClose:
            Out.CloseFigure();
            break;
        }
    }
}

} // namespace

// The drawing layer keeps coordinates in fixed point of 24 integer bits: a figure reaching past
// about 8.4 million pixels wraps around, so that a wide rectangle vanishes or one of 1e38 draws
// as a triangle. A rectangle is therefore cut to the canvas (the device rectangle, with a margin,
// brought back through the transform) before it is drawn; Reach keeps what is drawn beyond its
// edges (a pen, rounded corners) off the canvas where the cut falls.
TsgRect TsgCanvasGdiPlus::ReachableRect(const TsgRect& ARect, float Reach) const {
    // Returned as given when the canvas has no size or the transform cannot be inverted.
    if (FWidth <= 0 || FHeight <= 0 || std::fabs(sgMatrixDeterminant(FMatrix)) < Epsilon)
        return ARect;
    // Figures well inside what the layer holds are drawn as given, to the last pixel.
    constexpr float kSafe = 1 << 21;
    bool safe = true;
    for (const TsgPoint corner :
         {TsgPoint{ARect.Left, ARect.Top}, TsgPoint{ARect.Right, ARect.Top},
          TsgPoint{ARect.Left, ARect.Bottom}, TsgPoint{ARect.Right, ARect.Bottom}}) {
        const TsgVector v = sgVectorTransform(sgVector(corner), FMatrix);
        // Any corner past kSafe in device space sends the rectangle to the cut below.
        safe = safe && std::fabs(v.X) < kSafe && std::fabs(v.Y) < kSafe;
    }
    if (safe)
        return ARect;
    // The canvas widened by 16 pixels on each side is mapped back into figure coordinates; box
    // bounds the four mapped corners, so under rotation it is larger than the canvas.
    TsgMatrix inverse = FMatrix;
    sgInvertMatrix(inverse);
    constexpr float kMargin = 16;
    const float w = float(FWidth) + kMargin;
    const float h = float(FHeight) + kMargin;
    TsgRect box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const TsgPoint corner : {TsgPoint{-kMargin, -kMargin}, TsgPoint{w, -kMargin},
                                  TsgPoint{-kMargin, h}, TsgPoint{w, h}}) {
        const TsgVector v = sgVectorTransform(sgVector(corner), inverse);
        box = {std::min(box.Left, v.X), std::min(box.Top, v.Y), std::max(box.Right, v.X),
               std::max(box.Bottom, v.Y)};
    }
    // A negative Reach widens the cut the same as a positive one.
    const float reach = std::fabs(Reach);
    // Example: Near 100, Far -1e9, Low -50, High 900 run backward, so a is -50 and b is 100,
    // giving OutNear 100 and OutFar -50; with no overlap both ends become Low, a figure of no
    // size.
    const auto cut = [](float Near, float Far, float Low, float High, float& OutNear,
                        float& OutFar) {
        // Either edge may be the smaller; the cut keeps the figure's direction.
        const bool forward = Near <= Far;
        const float a = std::max(forward ? Near : Far, Low);
        const float b = std::min(forward ? Far : Near, High);
        if (a > b) {
            OutNear = OutFar = Low;
            return;
        }
        OutNear = forward ? a : b;
        OutFar = forward ? b : a;
    };
    TsgRect r = ARect;
    // Example: box left -20, right 1020 and reach 5 cut a left edge of -1e38 to -25 and leave a
    // right edge of 500 as it is.
    cut(ARect.Left, ARect.Right, box.Left - reach, box.Right + reach, r.Left, r.Right);
    cut(ARect.Top, ARect.Bottom, box.Top - reach, box.Bottom + reach, r.Top, r.Bottom);
    return r;
}

void TsgCanvasGdiPlus::DrawLine(const TsgPoint& APt1, const TsgPoint& APt2, float AOpacity) {
    if (!FGraphics || FStroke->Style() == sgBrushNone)
        return;
    // The line's end points stand in as the rectangle that places a gradient or bitmap stroke.
    ApplyStroke({APt1.X, APt1.Y, APt2.X, APt2.Y}, AOpacity);
    FGraphics->DrawLine(*FGPPen, ToPointF(APt1), ToPointF(APt2));
}

void TsgCanvasGdiPlus::DrawRect(const TsgRect& ARect, float xRadius, float yRadius,
                                TsgCorners ACorners, float AOpacity, TsgCornerType ACornerType) {
    if (!FGraphics || FStroke->Style() == sgBrushNone)
        return;
    ApplyStroke(ARect, AOpacity);
    // Reach covers the pen's full thickness plus the larger radius, so neither the stroke nor a
    // corner shows on the canvas where the cut falls.
    const TsgRect drawn =
        ReachableRect(ARect, StrokeThickness + std::max(std::fabs(xRadius), std::fabs(yRadius)));
    // Both radii under Epsilon draw a plain rectangle, and ACorners is not used.
    if (xRadius < Epsilon && yRadius < Epsilon) {
        FGraphics->DrawRectangle(*FGPPen, ToDrawRectF(drawn));
        return;
    }
    gfx::GraphicsPath path(gfx::FillMode::Alternate);
    // The corners are shaped on the cut rectangle; corners on a cut edge fall off the canvas,
    // within the reach.
    AddRoundRect(path, drawn, xRadius, yRadius, ACorners, ACornerType);
    FGraphics->DrawPath(*FGPPen, path);
}

void TsgCanvasGdiPlus::FillRect(const TsgRect& ARect, float xRadius, float yRadius,
                                TsgCorners ACorners, float AOpacity, TsgCornerType ACornerType) {
    if (!FGraphics || FFill->Style() == sgBrushNone)
        return;
    // Zero radii or no flagged corners fill as a plain rectangle, which handles visual and phased
    // gradient fills.
    if ((xRadius == 0 && yRadius == 0) || ACorners == 0) {
        FillPlainRect(ARect, AOpacity);
        return;
    }
    gfx::GraphicsPath path(gfx::FillMode::Alternate);
    AddRoundRect(path, ReachableRect(ARect, std::max(std::fabs(xRadius), std::fabs(yRadius))),
                 xRadius, yRadius, ACorners, ACornerType);
    // The uncut ARect goes on to place the brush, so gradients and bitmaps keep their positions
    // when the figure is cut.
    FillGPPath(path, ARect, AOpacity);
}

void TsgCanvasGdiPlus::FillPlainRect(const TsgRect& ARect, float AOpacity) {
    const TsgBrushStyle style = FFill->Style();
    if (style == sgBrushNone)
        return;
    if (style == sgBrushVisual) {
        // The visual paints clipped to the rectangle; restoring the saved state removes that clip
        // and undoes the stroke changes.
        const uint32_t state = SaveCanvas();
        IntersectClipRect(ARect);
        PaintVisualBrush(ARect, AOpacity);
        RestoreCanvas(state);
        return;
    }
    // The gradient is read for every style but used only for gradient fills.
    TsgGradient* gradient = FFill->Gradient();
    if (style == sgBrushGradient &&
        gradient->StartPosition()->X() == gradient->StopPosition()->X()) {
        // A vertical gradient is phased to the rectangle's top, so that rectangles painted in
        // strips (dirty rectangles) join without a seam.
        const float h = ARect.Bottom - ARect.Top;
        const float absH = std::fabs(h);
        const int period = static_cast<int>(std::nearbyint(double(absH)));
        if (h != 0 && period != 0) {
            const int c = static_cast<int>(std::nearbyint(double(ARect.Top))) % period;
            gradient->StartPosition()->SetY(static_cast<float>(c) / absH);
            gradient->StopPosition()->SetY((absH + static_cast<float>(c)) / absH);
        }
        // The rectangle at the origin makes GradientLine's Right and Bottom equal the width and
        // height, so the tiled gradient repeats every period in canvas space.
        ApplyFill({0, 0, std::fabs(ARect.Right - ARect.Left), absH}, AOpacity);
    } else {
        ApplyFill(ARect, AOpacity);
    }
    // The brush is laid out on the full rectangle; only its reachable part is filled.
    FGraphics->FillRectangle(*FGPBrush, ToDrawRectF(ReachableRect(ARect, 0)));
}

void TsgCanvasGdiPlus::FillGPPath(const gfx::GraphicsPath& Path, const TsgRect& ARect,
                                  float AOpacity) {
    const TsgBrushStyle style = FFill->Style();
    if (style == sgBrushNone || !FGraphics)
        return;
    if (style == sgBrushVisual) {
        const uint32_t state = SaveCanvas();
        // The clip is narrowed to the path itself, so the visual shows only inside the figure.
        FGraphics->SetClip(Path, gfx::CombineMode::Intersect);
        PaintVisualBrush(ARect, AOpacity);
        RestoreCanvas(state);
        return;
    }
    ApplyFill(ARect, AOpacity);
    // FGPBrush was just built by ApplyFill for this rectangle.
    FGraphics->FillPath(*FGPBrush, Path);
}

void TsgCanvasGdiPlus::FillEllipse(const TsgRect& ARect, float AOpacity) {
    if (!FGraphics || FFill->Style() == sgBrushNone)
        return;
    gfx::GraphicsPath path(gfx::FillMode::Alternate);
    // The ellipse is inscribed in ARect, which also places the fill brush.
    path.AddEllipse(ToDrawRectF(ARect));
    FillGPPath(path, ARect, AOpacity);
}

void TsgCanvasGdiPlus::DrawEllipse(const TsgRect& ARect, float AOpacity) {
    if (!FGraphics || FStroke->Style() == sgBrushNone)
        return;
    ApplyStroke(ARect, AOpacity);
    FGraphics->DrawEllipse(*FGPPen, ToDrawRectF(ARect));
}

// Paths.

bool TsgCanvasGdiPlus::PtInPath(const TsgPoint& APoint, const TsgRect& ARect, TsgPathData* APath) {
    TsgRect bounds;
    // A point outside ARect is rejected before any path is built.
    if (!Placeable(APath, bounds) || !sgPtInRect(APoint, ARect))
        return false;
    gfx::GraphicsPath path(gfx::FillMode::Alternate);
    BuildPath(APath, PathPlacement(bounds, ARect), path);
    // With the alternate fill mode, a point inside the overlap of two figures counts as outside.
    return path.IsVisible(ToPointF(APoint));
}

void TsgCanvasGdiPlus::FillPath(TsgPathData* APath, const TsgRect& ARect, float AOpacity) {
    TsgRect bounds;
    if (!FGraphics || !Placeable(APath, bounds))
        return;
    gfx::GraphicsPath path(gfx::FillMode::Alternate);
    BuildPath(APath, PathPlacement(bounds, ARect), path);
    FillGPPath(path, ARect, AOpacity);
}

void TsgCanvasGdiPlus::DrawPath(TsgPathData* APath, const TsgRect& ARect, float AOpacity) {
    TsgRect bounds;
    if (!FGraphics || FStroke->Style() == sgBrushNone || !Placeable(APath, bounds))
        return;
    // The stroke brush is placed on the path's own bounds, before they are stretched into ARect.
    ApplyStroke(bounds, AOpacity);
    const PathPlacement place(bounds, ARect);
    const auto& points = APath->PathData;
    // Every segment is a figure of its own, so that caps apply at every segment end and dashes
    // restart at each; all of them go to the drawing library as one stroke.
    gfx::GraphicsPath segments(gfx::FillMode::Alternate);
    gfx::PointF current, figureStart;
    for (size_t i = 0; i < points.size(); ++i) {
        const TsgPathPoint& p = points[i];
        switch (p.Kind) {
        case sgPathPointMoveTo:
            // A move only records the position; figureStart is what a later Close draws back to.
            current = figureStart = place(p.Point);
            break;
        case sgPathPointLineTo: {
            const gfx::PointF to = place(p.Point);
            segments.StartFigure();
            segments.AddLine(current, to);
            current = to;
            break;
        }
        case sgPathPointCurveTo:
            if (i + 2 < points.size()) {
                const gfx::PointF e = place(points[i + 2].Point);
                segments.StartFigure();
                segments.AddBezier(current, place(p.Point), place(points[i + 1].Point), e);
                current = e;
                i += 2;
            }
            break;
        case sgPathPointClose:
            segments.StartFigure();
            // Close adds its own segment back to the figure's start but leaves current where it
            // was, so a following LineTo starts from the last point drawn.
            segments.AddLine(current, figureStart);
            break;
        }
    }
    FGraphics->DrawPath(*FGPPen, segments);
}

// Bitmaps.

void TsgCanvasGdiPlus::DrawBitmap(TsgBitmap* ABitmap, const TsgRect& SrcRect,
                                  const TsgRect& DstRect, float AOpacity, bool HighSpeed) {
    if (!FGraphics || !ABitmap || ABitmap->IsEmpty())
        return;
    // The interpolation mode is set before the opacity check and stays on the surface for later
    // draws.
    FGraphics->SetInterpolationMode(HighSpeed ? gfx::InterpolationMode::NearestNeighbor
                                              : gfx::InterpolationMode::HighQuality);
    if (AOpacity == 0)
        return;
    UpdateBitmapHandle(ABitmap);
    if (!ABitmap->Handle())
        return;
    const gfx::RectF src = ToDrawRectF(SrcRect);
    // Full opacity draws directly; anything below goes through a colour matrix.
    if (AOpacity >= 1) {
        FGraphics->DrawImage(ABitmap->Handle(), ToDrawRectF(DstRect), src.X, src.Y, src.Width,
                             src.Height, gfx::Unit::Pixel);
        return;
    }
    gfx::ColorMatrix matrix;
    // The diagonal entry of the fourth (alpha) channel scales each pixel's alpha: 0.5 halves it.
    matrix.m[3][3] = AOpacity;
    gfx::ImageAttributes attributes;
    attributes.SetColorMatrix(&matrix, gfx::ColorMatrixFlags::Default,
                              gfx::ColorAdjustType::Bitmap);
    FGraphics->DrawImage(ABitmap->Handle(), ToDrawRectF(DstRect), src.X, src.Y, src.Width,
                         src.Height, gfx::Unit::Pixel, &attributes);
}

void TsgCanvasGdiPlus::DrawThumbnail(TsgBitmap* ABitmap, float Width, float) {
    if (!FGraphics || !ABitmap || ABitmap->IsEmpty())
        return;
    UpdateBitmapHandle(ABitmap);
    // Draws only on a canvas made over a bitmap.
    if (!ABitmap->Handle() || !FBitmap)
        return;
    // Height is not used: the scale comes from the width, so a 400 x 300 bitmap drawn at 100 wide
    // scales by 0.25 to 100 x 75.
    const float scale = Width / static_cast<float>(ABitmap->Width());
    // Prepended to the current transform and left there after drawing; callers that draw more save
    // and restore around this.
    FGraphics->ScaleTransform(scale, scale, gfx::MatrixOrder::Prepend);
    FGraphics->DrawImage(ABitmap->Handle(),
                         gfx::RectF(0, 0, float(ABitmap->Width()), float(ABitmap->Height())));
}
