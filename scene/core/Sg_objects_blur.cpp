// Blur rectangle and blur round rectangle: a figure rendered once into a buffer, blurred, and
// drawn from the buffer until something that changes the picture changes. The buffer holds the
// figure opaque; the object's opacity, which changes without touching the picture, is applied
// when the buffer is drawn.
#include "scene/core/Sg_objects.h"

#include "scene/core/Sg_effects.h"

#include <cmath>

DBI_PUBLISH(TsgBlurRectangle) {
    using S = TsgBlurRectangle;
    p.Float("Softness", &S::Softness, &S::SetSoftness).NoDefault(); // 0 survives too
}

DBI_PUBLISH(TsgBlurRoundRect) {
    using S = TsgBlurRoundRect;
    p.Float("Softness", &S::Softness, &S::SetSoftness).NoDefault(); // 0 survives too
}

namespace {

// The blur radius and the inset of the figure inside its buffer.
int ObjectBlurRadius(float Softness) {
    return static_cast<int>(std::trunc(Softness * 15));
}

// Both shapes paint alike: the shape's fill and stroke over its rectangle inset by the blur
// radius, rendered into the buffer only when the picture changed. They differ in the corner
// radii, which Radii answers for the inset rectangle, and in the corner type.
template <class TShape, class TRadii>
void PaintBlurredFigure(TShape& Shape, TsgBlurBuffer& Buffer, TsgCornerType CornerType,
                        TRadii Radii) {
    TsgCanvas* canvas = Shape.Canvas();
    if (!canvas)
        return;
    const int b = ObjectBlurRadius(Buffer.Softness());
    if (Buffer.Prepare(Shape.Width(), Shape.Height()))
        Buffer.Render(b, [&](TsgCanvas* target) {
            const TsgRect r{float(b), float(b), Shape.Width() - b, Shape.Height() - b};
            const TsgPoint radius = Radii(r);
            target->Fill()->Assign(Shape.Fill());
            target->FillRect(r, radius.X, radius.Y, Shape.Corners(), 1, CornerType);
            target->Stroke()->Assign(Shape.Stroke());
            target->DrawRect(r, radius.X, radius.Y, Shape.Corners(), 1, CornerType);
        });
    Buffer.Paint(canvas, Shape.Width(), Shape.Height(), Shape.AbsoluteOpacity());
}

} // namespace

// The buffer.

bool TsgBlurBuffer::SetSoftness(float Value) {
    if (Value == FSoftness)
        return false;
    FSoftness = Value;
    FRecreate = true;
    return true;
}

bool TsgBlurBuffer::Prepare(float Width, float Height) {
    const int w = static_cast<int>(std::nearbyint(Width));
    const int h = static_cast<int>(std::nearbyint(Height));
    if (!FBuffer) {
        FBuffer = std::make_unique<TsgBitmap>(w, h);
        FRecreate = true;
    } else if (FBuffer->Width() != std::max(w, 1) || FBuffer->Height() != std::max(h, 1)) {
        FBuffer->SetSize(w, h);
        FRecreate = true;
    }
    return FRecreate;
}

void TsgBlurBuffer::Render(int Radius, const std::function<void(TsgCanvas*)>& Draw) {
    FBuffer->Clear(0);
    if (TsgCanvas* canvas = FBuffer->Canvas()) {
        if (canvas->BeginScene()) {
            canvas->SetMatrix(IdentityMatrix);
            Draw(canvas);
            canvas->EndScene();
        }
    }
    Blur(FBuffer->Canvas(), FBuffer.get(), Radius, true);
    FRecreate = false;
}

void TsgBlurBuffer::Paint(TsgCanvas* Canvas, float Width, float Height, float Opacity) {
    const TsgRect local{0, 0, Width, Height};
    Canvas->DrawBitmap(FBuffer.get(), local, local, Opacity, true);
}

// Blur rectangle.

TsgBlurRectangle::TsgBlurRectangle(TComponent* AOwner) : TsgRectangle(AOwner) {
    Stroke()->SetStyle(sgBrushNone);
}

void TsgBlurRectangle::SetSoftness(float Value) {
    if (FBuffer.SetSoftness(Value))
        Repaint();
}

void TsgBlurRectangle::SetxRadius(float Value) {
    TsgRectangle::SetxRadius(Value);
    FBuffer.Invalidate();
}

void TsgBlurRectangle::SetyRadius(float Value) {
    TsgRectangle::SetyRadius(Value);
    FBuffer.Invalidate();
}

void TsgBlurRectangle::SetCorners(TsgCorners Value) {
    TsgRectangle::SetCorners(Value);
    FBuffer.Invalidate();
}

void TsgBlurRectangle::SetCornerType(TsgCornerType Value) {
    TsgRectangle::SetCornerType(Value);
    FBuffer.Invalidate();
}

void TsgBlurRectangle::FillChanged() {
    TsgRectangle::FillChanged();
    FBuffer.Invalidate();
}

void TsgBlurRectangle::Paint() {
    PaintBlurredFigure(*this, FBuffer, CornerType(), [&](const TsgRect&) {
        return TsgPoint{xRadius(), yRadius()};
    });
}

// Blur round rectangle.

TsgBlurRoundRect::TsgBlurRoundRect(TComponent* AOwner) : TsgRoundRect(AOwner) {
    Stroke()->SetStyle(sgBrushNone);
}

void TsgBlurRoundRect::SetSoftness(float Value) {
    if (FBuffer.SetSoftness(Value))
        Repaint();
}

void TsgBlurRoundRect::SetCorners(TsgCorners Value) {
    TsgRoundRect::SetCorners(Value);
    FBuffer.Invalidate();
}

void TsgBlurRoundRect::FillChanged() {
    TsgRoundRect::FillChanged();
    FBuffer.Invalidate();
}

void TsgBlurRoundRect::Paint() {
    PaintBlurredFigure(*this, FBuffer, sgCornerRound, [](const TsgRect& r) {
        const float radius = (r.Bottom - r.Top) / 2;
        return TsgPoint{radius, radius};
    });
}
