/*
 * Publishes the colour controls' properties, registers them once, and paints them and handles
 * their mouse input. Painting stretches cached bitmaps built from HSL values over the control,
 * then draws a checkerboard or ring markers on top. Values flow down the chain: the gradient
 * editor passes its current stop to the hue strip's SetColor. The strip splits it into HSL and
 * alpha for the square, and every stored change in the square updates the swatch through Changed.
 * Mouse handlers map positions into 0..1 and go through the same setters, so clamping and
 * notifications happen in one place.
 */
#include "scene/design/Sg_colors.h"

#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_color.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_registry.h"

#include "platform/rtl/Conversions.h"

#include <algorithm>
#include <cmath>

// The swatch publishes nothing beyond what TsgControl does.
DBI_PUBLISH(TsgColorBox) {}

// Each entry pairs a published name with the getter and setter shown below.
DBI_PUBLISH(TsgColorQuad) {
    using Q = TsgColorQuad;
    p.Float("Hue", &Q::Hue, &Q::SetHue);
    p.Float("Lum", &Q::Lum, &Q::SetLum);
    p.Float("Sat", &Q::Sat, &Q::SetSat);
    p.Float("Alpha", &Q::Alpha, &Q::SetAlpha);
    p.Object("ColorBox", &Q::ColorBox, &Q::SetColorBox);
    p.Event("OnChange", &Q::OnChange);
}

DBI_PUBLISH(TsgColorPicker) {
    using P = TsgColorPicker;
    p.Float("Hue", &P::Hue, &P::SetHue);
    p.Object("ColorQuad", &P::ColorQuad, &P::SetColorQuad);
}

DBI_PUBLISH(TsgGradientEdit) {
    using G = TsgGradientEdit;
    p.Event("OnChange", &G::OnChange);
    p.Event("OnSelectPoint", &G::OnSelectPoint);
    p.Object("ColorPicker", &G::ColorPicker, &G::SetColorPicker);
}

void RegisterSgColorsUnit() {
    // The static initialiser runs the lambda on the first call only, so later calls do not
    // register the classes again.
    static const bool done = [] {
        RegisterSGObjects(u"Colors",
                          {&TsgColorQuad::StaticClassInfo(), &TsgColorPicker::StaticClassInfo(),
                           &TsgGradientEdit::StaticClassInfo(), &TsgColorBox::StaticClassInfo()});
        return true;
    }();
    (void)done;
}

namespace {

constexpr TsgColor kCheckerColor = 0xFFD3D3D3;
// Caps each side of a cached bitmap: at most 4096 × 4096 × 4 bytes, which is 64 MiB.
constexpr int kMaxPickerBitmap = 4096;

float Clamp01(float Value) {
    return std::clamp(Value, 0.0f, 1.0f);
}

// A cached picture of the control's size, kept within bounds whatever the size says.
int PixelSize(float Value) {
    // A Width of 0.7 truncates to 0 and becomes 1; a Width of 10000 becomes 4096; a negative size
    // becomes 1.
    return std::clamp(static_cast<int>(std::trunc(Value)), 1, kMaxPickerBitmap);
}

// White, then 10 x 10 grey squares where i + j is odd, clipped to R: shows transparency.
void DrawChecker(TsgCanvas* Canvas, const TsgRect& R, float Opacity) {
    // Saving and restoring the canvas keeps the clip set below from affecting drawing after this
    // call.
    const uint32_t state = Canvas->SaveCanvas();
    Canvas->IntersectClipRect(R);
    Canvas->Fill()->SetStyle(sgBrushSolid);
    Canvas->Fill()->SetSolidColor(0xFFFFFFFF);
    Canvas->FillRect(R, 0, 0, AllCorners, Opacity);
    Canvas->Fill()->SetSolidColor(kCheckerColor);
    // For a rect 35 wide, trunc(3.5) + 1 gives 4, and the loop up to 4 covers 50 units. The part
    // beyond R is cut off by the clip.
    const int columns = static_cast<int>(std::trunc((R.Right - R.Left) / 10)) + 1;
    const int rows = static_cast<int>(std::trunc((R.Bottom - R.Top) / 10)) + 1;
    for (int i = 0; i <= columns; ++i)
        for (int j = 0; j <= rows; ++j)
            if ((i + j) % 2 == 1)
                Canvas->FillRect({R.Left + float(i) * 10, R.Top + float(j) * 10,
                                  R.Left + float(i) * 10 + 10, R.Top + float(j) * 10 + 10},
                                 0, 0, AllCorners, Opacity);
    Canvas->RestoreCanvas(state);
}

// Black ring, white ring, then the colour, around P.
void DrawMarker(TsgCanvas* Canvas, const TsgPoint& P, TsgColor Color, float Opacity) {
    // The rect starts as the point and grows to a 10 × 10 box. Each ring after that is 1 smaller,
    // so the colour fill is 6 × 6.
    TsgRect r{P.X, P.Y, P.X, P.Y};
    sgInflateRect(r, 5, 5);
    Canvas->StrokeThickness = 1;
    Canvas->Stroke()->SetStyle(sgBrushSolid);
    Canvas->Stroke()->SetSolidColor(0xFF000000);
    Canvas->DrawEllipse(r, Opacity);
    sgInflateRect(r, -1, -1);
    Canvas->Stroke()->SetSolidColor(0xFFFFFFFF);
    Canvas->DrawEllipse(r, Opacity);
    sgInflateRect(r, -1, -1);
    Canvas->Fill()->SetStyle(sgBrushSolid);
    Canvas->Fill()->SetSolidColor(Color);
    Canvas->FillEllipse(r, Opacity);
}

void DrawStretched(TsgCanvas* Canvas, TsgBitmap* B, float W, float H, float Opacity) {
    // The whole cached bitmap, whatever its pixel size, is stretched over W × H from the origin.
    Canvas->DrawBitmap(B, {0, 0, float(B->Width()), float(B->Height())}, {0, 0, W, H}, Opacity);
}

} // namespace

// Colour box.

void TsgColorBox::SetColor(TsgColor Value) {
    if (Value == FColor)
        return;
    FColor = Value;
    Repaint();
}

void TsgColorBox::Paint() {
    TsgCanvas* canvas = Canvas();
    if (!canvas)
        return;
    const float opacity = AbsoluteOpacity();
    // The checkerboard goes first so that a translucent FColor shows it through.
    DrawChecker(canvas, LocalRect(), opacity);
    canvas->Fill()->SetStyle(sgBrushSolid);
    canvas->Fill()->SetSolidColor(FColor);
    canvas->FillRect(LocalRect(), 0, 0, AllCorners, opacity);
}

// Colour square.

TsgColorQuad::TsgColorQuad(TComponent* AOwner) : TsgControl(AOwner) {
    SetAutoCapture(true);
}

TsgColorQuad::~TsgColorQuad() = default;

void TsgColorQuad::SetColorBox(TsgColorBox* Value) {
    FColorBox.Set(Value);
}

void TsgColorQuad::Changed() {
    if (FColorBox) {
        const TsgColor rgb = HSLtoRGB(FHue, FSat, FLum) & 0x00FFFFFF;
        // Alpha from 0..1 becomes 0..255: 1 gives 255, 0.5 gives 128. The HSL result has its top
        // byte masked off before alpha is merged in.
        const auto alpha = static_cast<TsgColor>(Round(double(FAlpha) * 255));
        FColorBox->SetColor(rgb | (alpha << 24));
    }
    if (OnChange)
        OnChange(this);
}

void TsgColorQuad::SetHue(float Value) {
    // The test compares the unclamped Value, so a repeated out-of-range value is clamped and
    // stored again, and Changed fires again.
    if (Value == FHue)
        return;
    FHue = Clamp01(Value);
    // Only the square's pixels depend on hue, so only a hue change drops the cache; saturation and
    // luminance just move the marker.
    FBitmap.reset();
    Changed();
    Repaint();
}

void TsgColorQuad::SetSat(float Value) {
    if (Value == FSat)
        return;
    FSat = Clamp01(Value);
    Changed();
    Repaint();
}

void TsgColorQuad::SetLum(float Value) {
    if (Value == FLum)
        return;
    FLum = Clamp01(Value);
    Changed();
    Repaint();
}

void TsgColorQuad::SetAlpha(float Value) {
    if (Value == FAlpha)
        return;
    // No repaint here: neither the square's bitmap nor its marker uses alpha.
    FAlpha = Clamp01(Value);
    Changed();
}

TsgRect TsgColorQuad::GetAbsoluteRect() {
    TsgRect r = TsgControl::GetAbsoluteRect();
    // The marker extends 5 units past its point, so at the border it lies outside the control; the
    // reported rect grows by the same 5.
    sgInflateRect(r, 5, 5);
    return r;
}

void TsgColorQuad::PickAt(float X, float Y) {
    // The top edge is luminance 1 and the left edge saturation 0; with a Height of 200, Y 50 gives
    // 0.75. Positions outside the control are clamped by the setters, and a zero size is skipped
    // to avoid dividing by zero.
    if (Height() != 0)
        SetLum(1 - Y / Height());
    if (Width() != 0)
        SetSat(X / Width());
}

void TsgColorQuad::MouseMove(TShiftState Shift, float X, float Y, float Dx, float Dy) {
    TsgControl::MouseMove(Shift, X, Y, Dx, Dy);
    if (Shift.Contains(ssLeft))
        PickAt(X, Y);
}

void TsgColorQuad::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgControl::MouseUp(Button, Shift, X, Y);
    // Releasing the mouse picks at that point whichever button was used.
    PickAt(X, Y);
}

void TsgColorQuad::Paint() {
    TsgCanvas* canvas = Canvas();
    if (!canvas)
        return;
    if (!FBitmap) {
        const int w = PixelSize(Width()), h = PixelSize(Height());
        FBitmap = std::make_unique<TsgBitmap>(w, h);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                FBitmap->SetPixels(i, j,
                                   HSLtoRGB(FHue, float(i) / float(w), 1 - float(j) / float(h)) |
                                       0xFF000000);
    }
    const float opacity = AbsoluteOpacity();
    DrawStretched(canvas, FBitmap.get(), Width(), Height(), opacity);
    DrawMarker(canvas, {FSat * Width(), (1 - FLum) * Height()}, HSLtoRGB(FHue, FSat, FLum),
               opacity);
}

// Hue strip.

TsgColorPicker::TsgColorPicker(TComponent* AOwner) : TsgControl(AOwner) {
    SetAutoCapture(true);
}

TsgColorPicker::~TsgColorPicker() = default;

void TsgColorPicker::SetColorQuad(TsgColorQuad* Value) {
    FColorQuad.Set(Value);
}

void TsgColorPicker::SetHue(float Value) {
    if (Value == FHue)
        return;
    FHue = Clamp01(Value);
    // Forwarding the hue makes the square drop its bitmap and fire Changed.
    if (FColorQuad)
        FColorQuad->SetHue(FHue);
    Repaint();
}

TsgColor TsgColorPicker::Color() const {
    // The strip's colour is its hue at full saturation and mid luminance, with no alpha set.
    return HSLtoRGB(FHue, 1, 0.5f);
}

// Splits Value into HSL; its top byte becomes the square's alpha, so 0x80 gives 128/255, about
// 0.5. Each setter on the square fires Changed, so the swatch updates several times; only the last
// update reflects all four values.
void TsgColorPicker::SetColor(TsgColor Value) {
    float h = 0, s = 0, l = 0;
    RGBtoHSL(Value, h, s, l);
    SetHue(h);
    if (!FColorQuad)
        return;
    FColorQuad->SetAlpha(float(Value >> 24) / 255);
    FColorQuad->SetHue(h);
    FColorQuad->SetSat(s);
    FColorQuad->SetLum(l);
}

TsgRect TsgColorPicker::GetAbsoluteRect() {
    TsgRect r = TsgControl::GetAbsoluteRect();
    // Grows only vertically: the marker moves along the strip's height.
    sgInflateRect(r, 0, 5);
    return r;
}

void TsgColorPicker::MouseMove(TShiftState Shift, float X, float Y, float Dx, float Dy) {
    TsgControl::MouseMove(Shift, X, Y, Dx, Dy);
    // Y 0 is hue 0 and the bottom edge is hue 1; values outside are clamped by SetHue.
    if (Shift.Contains(ssLeft) && Height() != 0)
        SetHue(Y / Height());
}

void TsgColorPicker::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgControl::MouseUp(Button, Shift, X, Y);
    if (Height() != 0)
        SetHue(Y / Height());
}

void TsgColorPicker::Paint() {
    TsgCanvas* canvas = Canvas();
    if (!canvas)
        return;
    if (!FBitmap) {
        const int w = PixelSize(Width()), h = PixelSize(Height());
        FBitmap = std::make_unique<TsgBitmap>(w, h);
        for (int j = 0; j < h; ++j) {
            // Each row is a single colour, with the same saturation and luminance the marker uses.
            const TsgColor c = HSLtoRGB(float(j) / float(h), 0.9f, 0.5f) | 0xFF000000;
            for (int i = 0; i < w; ++i)
                FBitmap->SetPixels(i, j, c);
        }
    }
    const float opacity = AbsoluteOpacity();
    DrawStretched(canvas, FBitmap.get(), Width(), Height(), opacity);
    DrawMarker(canvas, {Width() / 2, FHue * Height()}, HSLtoRGB(FHue, 0.9f, 0.5f), opacity);
}

// Gradient editor.

TsgGradientEdit::TsgGradientEdit(TComponent* AOwner)
    : TsgControl(AOwner), FGradient(std::make_unique<TsgGradient>()) {
    SetAutoCapture(true);
    // The default height holds a bar 10 high above a 10-high row of stop markers.
    SetWidth(200);
    SetHeight(20);
    // Every OnChanged of the owned gradient is routed to DoChanged, which fires OnChange, syncs
    // the picker and repaints.
    FGradient->OnChanged = TNotifyEvent::Bind<&TsgGradientEdit::DoChanged>(this);
}

TsgGradientEdit::~TsgGradientEdit() = default;

void TsgGradientEdit::SetGradient(TsgGradient* Value) {
    // FGradient keeps its own object; Value is not stored.
    FGradient->Assign(Value);
}

TsgRect TsgGradientEdit::GetPointRect(int Index) const {
    if (Index < 0 || Index >= FGradient->Points()->Count())
        return {};
    // Offset 0 lies at x 10 and offset 1 at Width - 10. With a Width of 200, offset 0.5 gives x
    // 100 and a marker spanning 95..105 across the bottom 10 units.
    const float x = FGradient->Points()->Points(Index)->Offset() * (Width() - 20) + 10;
    return {x - 5, Height() - 10, x + 5, Height()};
}

void TsgGradientEdit::SetCurrentPoint(int Value) {
    if (Value == FCurrentPoint)
        return;
    FCurrentPoint = Value;
    if (OnSelectPoint)
        OnSelectPoint(this);
    // An out-of-range index is still stored and still fires OnSelectPoint, but leaves the picker
    // alone.
    if (FColorPicker && Value >= 0 && Value < FGradient->Points()->Count())
        FColorPicker->SetColor(FGradient->Points()->Points(Value)->IntColor());
}

void TsgGradientEdit::SetColorPicker(TsgColorPicker* Value) {
    FColorPicker.Set(Value);
    if (!FColorPicker)
        return;
    if (FCurrentPoint >= 0 && FCurrentPoint < FGradient->Points()->Count())
        FColorPicker->SetColor(FGradient->Points()->Points(FCurrentPoint)->IntColor());
}

void TsgGradientEdit::DoChanged(TObject*) {
    if (OnChange)
        OnChange(this);
    UpdateGradient();
    // The bar and the markers show the gradient as it is now, whoever changed it.
    Repaint();
}

void TsgGradientEdit::UpdateGradient() {
    if (FColorPicker && FCurrentPoint >= 0 && FCurrentPoint < FGradient->Points()->Count())
        FColorPicker->SetColor(FGradient->Points()->Points(FCurrentPoint)->IntColor());
}

float TsgGradientEdit::OffsetAt(float X) const {
    const float span = Width() - 20;
    // The inverse of GetPointRect's mapping: with a Width of 200, X 100 gives 90/180 = 0.5. A
    // width of 20 or less gives 0.
    return span > 0 ? Clamp01((X - 10) / span) : 0;
}

void TsgGradientEdit::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FMoving = false;
    TsgGradientPoints* points = FGradient->Points();
    // Markers are hit-tested first; a hit selects that stop and starts a drag instead of adding
    // one.
    for (int i = 0; i < points->Count(); ++i) {
        if (!sgPtInRect({X, Y}, GetPointRect(i)))
            continue;
        SetCurrentPoint(i);
        if (OnSelectPoint)
            OnSelectPoint(this);
        FMoving = true;
        Repaint();
        return;
    }
    // A click outside the bar area, 0 to Height - 10, adds nothing.
    if (!(Y > 0 && Y < Height() - 10))
        return;
    const float o = OffsetAt(X);
    // The colour is taken before insertion, so the new stop keeps the gradient looking the same at
    // that point.
    const TsgColor c = FGradient->InterpolateColor(o);
    // The new stop goes before the first stop from index 1 whose offset exceeds o. Stops at 0 and
    // 1 with o 0.3 give 0, 0.3 and 1. If no such stop exists, nothing is added.
    for (int i = 1; i < points->Count(); ++i) {
        if (!(points->Points(i)->Offset() > o))
            continue;
        auto* inserted = static_cast<TsgGradientPoint*>(points->Add());
        inserted->SetIndex(i);
        // Set directly, so OnSelectPoint does not fire and the picker is not synced here.
        FCurrentPoint = i;
        inserted->SetIntColor(c);
        inserted->SetOffset(o);
        Repaint();
        FGradient->Change();
        return;
    }
}

void TsgGradientEdit::MouseMove(TShiftState Shift, float X, float Y, float Dx, float Dy) {
    TsgControl::MouseMove(Shift, X, Y, Dx, Dy);
    TsgGradientPoints* points = FGradient->Points();
    const int count = points->Count();
    if (!FMoving || FCurrentPoint < 0 || FCurrentPoint >= count)
        return;
    // A stop dragged more than 10 units above or below the bar is hidden, except the first or last
    // stop or when it is the only one.
    FCurrentHidden = (Y < -10 || Y > Height() + 10) && count > 1 && FCurrentPoint != 0 &&
                     FCurrentPoint != count - 1;
    TsgGradientPoint* current = points->Points(FCurrentPoint);
    current->SetOffset(OffsetAt(X));
    // The list stays sorted by offset by swapping with one neighbour per move. Dragging past the
    // next stop's offset moves the stop up one index, and the selection follows it.
    if (FCurrentPoint + 1 < count &&
        current->Offset() > points->Points(FCurrentPoint + 1)->Offset()) {
        current->SetIndex(FCurrentPoint + 1);
        ++FCurrentPoint;
    } else if (FCurrentPoint > 0 &&
               current->Offset() < points->Points(FCurrentPoint - 1)->Offset()) {
        current->SetIndex(FCurrentPoint - 1);
        --FCurrentPoint;
    }
    Repaint();
    FGradient->Change();
}

void TsgGradientEdit::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgControl::MouseUp(Button, Shift, X, Y);
    FCurrentHidden = false;
    TsgGradientPoints* points = FGradient->Points();
    // A drag released more than 10 below the control deletes the stop while more than one remains;
    // the selection moves to the previous stop, or to 0.
    if (FMoving && Y > Height() + 10 && points->Count() > 1 && FCurrentPoint >= 0 &&
        FCurrentPoint < points->Count()) {
        points->Delete(FCurrentPoint);
        FCurrentPoint = std::max(FCurrentPoint - 1, 0);
        Repaint();
        FGradient->Change();
    }
    FMoving = false;
}

void TsgGradientEdit::Paint() {
    TsgCanvas* canvas = Canvas();
    if (!canvas)
        return;
    const float opacity = AbsoluteOpacity();
    if (!FBitmap)
        FBitmap = std::make_unique<TsgBitmap>(PixelSize(Width()), PixelSize(Height() - 10));
    const int w = FBitmap->Width();
    for (int x = 0; x < w; ++x) {
        const TsgColor c = FGradient->InterpolateColor(float(x) / float(w));
        // The bitmap holds premultiplied pixels.
        const uint32_t a = c >> 24;
        // Premultiplied: 0x80FF0000 has a of 128 and r of 255*128/255 = 128, giving 0x80800000.
        const uint32_t r = ((c >> 16) & 0xFF) * a / 255, g = ((c >> 8) & 0xFF) * a / 255,
                       b = (c & 0xFF) * a / 255;
        const uint32_t pm = (a << 24) | (r << 16) | (g << 8) | b;
        for (int y = 0; y < FBitmap->Height(); ++y)
            FBitmap->SetPixels(x, y, pm);
    }
    // The bar is inset 10 on each side, matching the marker mapping in GetPointRect and OffsetAt.
    const TsgRect bar{10, 0, Width() - 10, Height() - 10};
    DrawChecker(canvas, bar, opacity);
    canvas->DrawBitmap(FBitmap.get(), {0, 0, float(w), float(FBitmap->Height())}, bar, opacity);
    TsgGradientPoints* points = FGradient->Points();
    canvas->StrokeThickness = 1;
    canvas->Stroke()->SetStyle(sgBrushSolid);
    canvas->Fill()->SetStyle(sgBrushSolid);
    for (int i = 0; i < points->Count(); ++i) {
        // The stop being dragged off for deletion is left out.
        if (i == FCurrentPoint && FCurrentHidden)
            continue;
        TsgRect r = GetPointRect(i);
        TsgRect inner = r;
        sgInflateRect(inner, -1, -1);
        canvas->Fill()->SetSolidColor(points->Points(i)->IntColor());
        canvas->FillEllipse(inner, opacity);
        canvas->Stroke()->SetSolidColor(0xFF757575);
        canvas->DrawEllipse(inner, opacity);
        // The current stop gets an extra white ring on its outer rect.
        if (i == FCurrentPoint) {
            canvas->Stroke()->SetSolidColor(0xFFFFFFFF);
            canvas->DrawEllipse(r, opacity);
        }
    }
}
