/*
 * The shared, non-virtual part of the canvas. It builds the drawing state and manages the owned
 * off-screen buffer: resizing, clearing, and copying it out to a window, a stream or a bitmap. It
 * maps stroke dash styles to dash arrays. Arcs, polygons and side-selected rectangles are built as
 * path data and passed to the concrete class's FillPath or DrawPath. Methods that only read the
 * buffer call BeginBufferAccess first; Clear and ClearRect, which write it, also call
 * EndBufferAccess afterwards.
 */
#include "scene/core/Sg_scene_canvas.h"

#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_utils.h"

#include "platform/ui/Pictures.h"
#include "platform/ui/Present.h"

#include <algorithm>
#include <cmath>
#include <cstring>

TsgCanvasClass DefaultCanvasClass = nullptr;
TsgCanvasClass DefaultPrinterCanvasClass = nullptr;

namespace {

// Rounds to the nearest integer in the default floating-point rounding mode, where ties go to the
// even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundPixelHalfEven(float X) {
    return static_cast<int>(std::nearbyint(static_cast<double>(X)));
}

} // namespace

// The default fill is opaque white and the default stroke opaque black; no buffer exists yet.
TsgCanvas::TsgCanvas(int AWidth, int AHeight)
    : FWidth(AWidth), FHeight(AHeight), FFill(std::make_unique<TsgBrush>(sgBrushSolid, 0xFFFFFFFF)),
      FStroke(std::make_unique<TsgBrush>(sgBrushSolid, 0xFF000000)),
      FFont(std::make_unique<TsgFont>()) {
    // Font changes reach the virtual FontChanged, so a concrete class can rebuild its native font.
    FFont->OnChanged = TNotifyEvent::Bind<&TsgCanvas::FontChanged>(this);
}

TsgCanvas::~TsgCanvas() {
    // The slots' brushes and fonts go with the array; the buffer last.
    FSaveData.clear();
    // The font's event is unbound before the font member is destroyed along with the canvas.
    FFont->OnChanged = TNotifyEvent();
    FreeBuffer();
}

// Buffer.

void TsgCanvas::FreeBuffer() {
    FBufferStore.clear();
    // Releases the memory as well as the contents; the null FBufferBits makes every buffer method
    // return early.
    FBufferStore.shrink_to_fit();
    FBufferBits = nullptr;
}

// An unchanged size keeps the pixels. Any other size discards them first, so a resized buffer
// starts all zero words (transparent black).
void TsgCanvas::ResizeBuffer(int AWidth, int AHeight) {
    if (AWidth == FWidth && AHeight == FHeight)
        return;
    FreeBuffer();
    // A request of 0 x -5 becomes 1 x 1. FResized is set even when the canvas is unbuffered.
    FWidth = std::max(AWidth, 1);
    FHeight = std::max(AHeight, 1);
    FResized = true;
    if (!FBuffered)
        return;
    // The word count is multiplied in size_t, so large sizes do not overflow int.
    const size_t count = static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight);
    try {
        FBufferStore.assign(count, 0u);
    } catch (const std::bad_alloc&) {
        // On failure the width and height already hold the new size, but no buffer remains.
        FreeBuffer();
        throw Exception("Can't allocate the DIB handle");
    }
    FBufferBits = FBufferStore.data();
}

void TsgCanvas::FlushBuffer(int X, int Y, HWND Wnd) {
    if (!FBufferBits)
        return;
    BeginBufferAccess();
    // The stride is FWidth * 4 bytes, because rows lie top-down with no gaps.
    PresentBuffer(Wnd, FBufferBits, FWidth, FHeight, FWidth * 4,
                  TRect{X, Y, X + FWidth, Y + FHeight});
}

void TsgCanvas::FlushBufferRect(int X, int Y, HWND Wnd, const TsgRect& ARect) {
    if (!FBufferBits)
        return;
    BeginBufferAccess();
    // Left and top are truncated and one pixel is added to right and bottom, so partly covered
    // pixels are included: 10.5..20.2 gives 10..21.
    const int left = static_cast<int>(std::trunc(ARect.Left));
    const int top = static_cast<int>(std::trunc(ARect.Top));
    const int right = static_cast<int>(std::trunc(ARect.Right)) + 1;
    const int bottom = static_cast<int>(std::trunc(ARect.Bottom)) + 1;
    // The window shows the buffer at (X, Y); the presenter clips to the buffer and the window.
    PresentBuffer(Wnd, FBufferBits, FWidth, FHeight, FWidth * 4,
                  TRect{X + left, Y + top, X + right, Y + bottom});
}

void TsgCanvas::Clear(TsgColor Color) {
    if (!FBufferBits)
        return;
    BeginBufferAccess();
    FillLongword(FBufferBits, FWidth * FHeight, Color);
    EndBufferAccess();
}

void TsgCanvas::ClearRect(const TsgRect& ARect, TsgColor AColor) {
    if (!FBufferBits)
        return;
    // Left and top are truncated while right and bottom round half-even, so a Right of 20.5 gives
    // 20 and 21.5 gives 22.
    int left = static_cast<int>(std::trunc(ARect.Left));
    int top = static_cast<int>(std::trunc(ARect.Top));
    int right = RoundPixelHalfEven(ARect.Right);
    int bottom = RoundPixelHalfEven(ARect.Bottom);
    left = std::max(left, 0);
    top = std::max(top, 0);
    // The rectangle is clamped to the buffer. Raising bottom to top and right to left turns an
    // off-buffer or inverted rectangle into an empty fill.
    right = std::min(right, FWidth);
    bottom = std::min(bottom, FHeight);
    bottom = std::max(bottom, top);
    right = std::max(right, left);
    BeginBufferAccess();
    FillLongwordRect(FBufferBits, FWidth, FHeight, left, top, right, bottom, AColor);
    EndBufferAccess();
}

void TsgCanvas::SaveToBits(uint32_t* Bits) {
    if (!FBufferBits || !Bits)
        return;
    BeginBufferAccess();
    // Bits must hold FWidth * FHeight words; they receive the whole buffer as one block.
    std::memcpy(Bits, FBufferBits, sizeof(uint32_t) * size_t(FWidth) * size_t(FHeight));
}

bool TsgCanvas::SaveToStream(TStream& S) {
    if (!FBufferBits)
        return false;
    TsgBitmap picture(FWidth, FHeight, true);
    // The buffer is copied into the picture as one block starting at its StartLine.
    SaveToBits(picture.StartLine());
    return picture.SaveToStream(S);
}

void TsgCanvas::AssignTo(TPersistent* Dest) {
    auto* bitmap = dynamic_cast<TsgBitmap*>(Dest);
    auto* picture = dynamic_cast<TPicture*>(Dest);
    auto* native = dynamic_cast<TBitmap*>(Dest);
    if (!bitmap && !picture && !native) {
        TPersistent::AssignTo(Dest);
        return;
    }
    TBitmap copy;
    // A TPicture is handled through a temporary platform bitmap that is filled and then assigned
    // to it.
    if (picture)
        native = &copy;
    if (native) {
        native->SetPixelFormat(pf32bit);
        native->SetHandleType(bmDIB);
        native->SetSize(FWidth, FHeight);
    } else {
        bitmap->SetSize(FWidth, FHeight);
    }
    if (FBufferBits) {
        BeginBufferAccess();
        // Rows are copied one at a time through each target's scanline, so the target's row layout
        // need not match the buffer.
        for (int y = 0; y < FHeight; ++y)
            std::memcpy(native ? native->ScanLine(y) : bitmap->Scanline(y),
                        FBufferBits + size_t(y) * FWidth, sizeof(uint32_t) * size_t(FWidth));
        if (bitmap)
            bitmap->NeedUpdate = true;
    }
    if (picture)
        picture->Assign(&copy);
}

// Stroke dash.

void TsgCanvas::SetStrokeDash(TsgStrokeDash Value) {
    // Setting the current style again returns at once, which keeps a custom dash and its offset.
    if (Value == FStrokeDash)
        return;
    FStrokeDash = Value;
    switch (Value) {
    case sgDashSolid:
        FDash.clear();
        break;
    case sgDashDash:
        // Built-in patterns are dash/gap length lists, and choosing one resets the offset to 0.
        FDash = {3, 1};
        break;
    case sgDashDot:
        FDash = {1, 1};
        break;
    case sgDashDashDot:
        FDash = {3, 1, 1, 1};
        break;
    case sgDashDashDotDot:
        FDash = {3, 1, 1, 1, 1, 1};
        break;
    case sgDashCustom:
        // sgDashCustom leaves the current array and offset in place; SetCustomDash supplies them.
        return;
    }
    FDashOffset = 0;
}

void TsgCanvas::SetCustomDash(const std::vector<float>& Dash, float Offset) {
    FStrokeDash = sgDashCustom;
    FDash = Dash;
    FDashOffset = Offset;
}

// Shapes built on paths.

void TsgCanvas::FillArc(const TsgPoint& Center, const TsgPoint& Radius, float StartAngle,
                        float SweepAngle, float AOpacity) {
    TsgPathData path;
    path.AddArc(Center, Radius, StartAngle, SweepAngle);
    // The path's own bounds are passed as the rectangle.
    FillPath(&path, path.GetBounds(), AOpacity);
}

void TsgCanvas::DrawArc(const TsgPoint& Center, const TsgPoint& Radius, float StartAngle,
                        float SweepAngle, float AOpacity) {
    TsgPathData path;
    path.AddArc(Center, Radius, StartAngle, SweepAngle);
    DrawPath(&path, path.GetBounds(), AOpacity);
}

namespace {

void PolygonToPath(const TsgPolygon& Points, TsgPathData& Path) {
    bool figureStart = true;
    for (const TsgPoint& p : Points) {
        // The ClosePolygon sentinel closes the current figure, and the next point starts a new
        // one: {A,B,C,Close,D,E} gives a closed triangle and an open line D-E.
        if (p == ClosePolygon) {
            Path.ClosePath();
            figureStart = true;
        } else if (figureStart) {
            Path.MoveTo(p);
            figureStart = false;
        } else {
            Path.LineTo(p);
        }
    }
}

} // namespace

void TsgCanvas::DrawPolygon(const TsgPolygon& Points, float AOpacity) {
    TsgPathData path;
    PolygonToPath(Points, path);
    DrawPath(&path, path.GetBounds(), AOpacity);
}

double TsgCanvas::LineWidth(const UnicodeString& AText) {
    TsgRect r{0, 0, 0, 0};
    // A zero rectangle serves as both the measuring and the clip rectangle; MeasureText widens it
    // to the text.
    MeasureText(r, r, AText, false, sgTextAlignNear, sgTextAlignNear);
    return double(r.Right - r.Left);
}

void TsgCanvas::FillPolygon(const TsgPolygon& Points, float AOpacity) {
    TsgPathData path;
    PolygonToPath(Points, path);
    // A fill closes a last figure left open, while DrawPolygon strokes open figures as they are.
    if (!Points.empty() && !(Points.back() == ClosePolygon))
        path.ClosePath();
    FillPath(&path, path.GetBounds(), AOpacity);
}

void TsgCanvas::DrawRectSides(const TsgRect& ARect, float xRadius, float yRadius,
                              TsgCorners ACorners, float AOpacity, TsgSides ASides,
                              TsgCornerType ACornerType) {
    const float w = ARect.Right - ARect.Left;
    const float h = ARect.Bottom - ARect.Top;
    float rx = xRadius, ry = yRadius;
    // Radii are limited to half the side: w = 10 with xRadius = 8 gives rx = 5.
    if (2 * rx > w)
        rx = w / 2;
    if (2 * ry > h)
        ry = h / 2;
    const float L = ARect.Left, T = ARect.Top, R = ARect.Right, B = ARect.Bottom;
    // f and g place the curve control points halfway from the corner ends toward the vertex (f) or
    // the inner point (g).
    constexpr float f = 0.5f;
    constexpr float g = 0.5f;

    TsgPathData path;
    // A side left out of ASides becomes a move, so the outline has a gap there but continues from
    // the right point.
    auto drawTo = [&](TsgPoint p, TsgSide side) {
        if (ASides & side)
            path.LineTo(p);
        else
            path.MoveTo(p);
    };
    auto lerp = [](TsgPoint a, TsgPoint b, float t) {
        return TsgPoint{a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)};
    };
    // A corner from its entry A to its exit E about the vertex K (inner point K2).
    auto corner = [&](TsgPoint A, TsgPoint E, TsgPoint K, TsgPoint K2) {
        switch (ACornerType) {
        case sgCornerRound:
            path.CurveTo(lerp(A, K, f), lerp(E, K, f), E);
            break;
        case sgCornerBevel:
            path.LineTo(E);
            break;
        case sgCornerInnerRound:
            path.CurveTo(lerp(A, K2, g), lerp(E, K2, g), E);
            break;
        case sgCornerInnerLine:
            path.LineTo(lerp(A, K2, g));
            path.LineTo(lerp(E, K2, g));
            path.LineTo(E);
            break;
        }
    };

    // The path starts on the left edge below the top-left corner. A corner in ACorners is drawn
    // whatever ASides holds.
    path.MoveTo({L, T + ry});
    if (ACorners & sgCornerTopLeft)
        corner({L, T + ry}, {L + rx, T}, {L, T}, {L + rx, T + ry});
    else {
        drawTo({L, T}, sgSideLeft);
        drawTo({L + rx, T}, sgSideTop);
    }
    drawTo({R - rx, T}, sgSideTop);
    if (ACorners & sgCornerTopRight)
        corner({R - rx, T}, {R, T + ry}, {R, T}, {R - rx, T + ry});
    else {
        drawTo({R, T}, sgSideTop);
        drawTo({R, T + ry}, sgSideRight);
    }
    drawTo({R, B - ry}, sgSideRight);
    if (ACorners & sgCornerBottomRight)
        corner({R, B - ry}, {R - rx, B}, {R, B}, {R - rx, B - ry});
    else {
        drawTo({R, B}, sgSideRight);
        drawTo({R - rx, B}, sgSideBottom);
    }
    drawTo({L + rx, B}, sgSideBottom);
    if (ACorners & sgCornerBottomLeft)
        corner({L + rx, B}, {L, B - ry}, {L, B}, {L + rx, B - ry});
    else {
        drawTo({L, B}, sgSideBottom);
        drawTo({L, B - ry}, sgSideLeft);
    }
    // The left side is closed with a line back to the start point rather than ClosePath.
    if (ASides & sgSideLeft)
        path.LineTo({L, T + ry});
    DrawPath(&path, ARect, AOpacity);
}

// Text measuring.

float TsgCanvas::TextWidth(const UnicodeString& AText) {
    // The rectangle is far wider than one line, so the measured width is that of the text alone.
    TsgRect r{0, 0, 10000, 20};
    MeasureText(r, r, AText, false, sgTextAlignNear, sgTextAlignCenter);
    return r.Right - r.Left;
}

float TsgCanvas::TextHeight(const UnicodeString& AText) {
    // A tall rectangle lets every line of the text count toward the height.
    TsgRect r{0, 0, 10000, 10000};
    MeasureText(r, r, AText, false, sgTextAlignNear, sgTextAlignCenter);
    return r.Bottom - r.Top;
}
