/*
 * Implements the drop shadow. The object's coverage is filled with ShadowColor at Opacity, blurred
 * with radius trunc(Softness * 10 + 5), then cut away where the object itself stands after the
 * shift. The area grows by trunc(Softness * 20) and moves Distance along Direction degrees; the
 * defaults, 3 at 45 degrees, move it by about 2.12 in x and in y.
 */
#include "scene/core/Sg_effects.h"

#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_effects_pixels.h"
#include "scene/core/Sg_scene_color.h"
#include "scene/core/Sg_scene_geometry.h"

#include <algorithm>
#include <cmath>

DBI_PUBLISH(TsgShadowEffect) {
    using E = TsgShadowEffect;
    // Declared as a new object has them (the fractions always written), so 0 survives too.
    p.Float("Distance", &E::Distance, &E::SetDistance, 3);
    p.Float("Direction", &E::Direction, &E::SetDirection, 45);
    p.Float("Softness", &E::Softness, &E::SetSoftness).NoDefault();
    p.Float("Opacity", &E::Opacity, &E::SetOpacity).NoDefault();
    p.String("ShadowColor", &E::ShadowColor, &E::SetShadowColor);
}

int TsgShadowEffect::Margin() const {
    return int(std::trunc(double(FSoftness) * 20));
}

TsgRect TsgShadowEffect::GetRect(const TsgRect& ARect) const {
    TsgRect r = ARect;
    const float s = float(Margin());
    sgInflateRect(r, s, s);
    const double a = double(FDirection) * M_PI / 180;
    sgOffsetRect(r, float(FDistance * std::cos(a)), float(FDistance * std::sin(a)));
    return r;
}

TsgPoint TsgShadowEffect::GetOffset() {
    return {float(Margin()), float(Margin())};
}

void TsgShadowEffect::SetSoftness(float Value) {
    // Softness is kept within 0 to 3, so the blur radius stays between 5 and 35.
    Change(FSoftness, std::clamp(Value, 0.0f, 3.0f));
}

void TsgShadowEffect::SetOpacity(float Value) {
    Change(FOpacity, std::clamp(Value, 0.0f, 1.0f));
}

UnicodeString TsgShadowEffect::ShadowColor() const {
    return sgColorToStr(FShadowColor);
}

void TsgShadowEffect::SetShadowColor(const UnicodeString& Value) {
    Change(FShadowColor, sgStrToColor(Value));
}

float TsgShadowEffect::PictureReach() {
    // The reach is one pixel past the blur radius; for the default Softness 0.3 that is 8 + 1 = 9.
    return float(std::trunc(double(FSoftness) * 10 + 5)) + 1;
}

// Data scales the shift to pixels. With Data 2, Distance 3 and Direction 45, px = py = 4.24,
// rounded to 4, so the mask is applied at (-4, -4).
void TsgShadowEffect::ProcessEffect(TsgCanvas* Canvas, TsgBitmap* Visual, float Data) {
    const std::vector<uint8_t> mask = Visual->CreateMask();
    Visual->FillColor(sgOpacity(sgCorrectColor(FShadowColor), FOpacity));
    Blur(Canvas, Visual, int(std::trunc(double(FSoftness) * 10 + 5)), true);
    // The shadow goes where the object itself will not stand.
    const double a = double(FDirection) * M_PI / 180;
    const double px = double(Data) * FDistance * std::cos(a);
    const double py = double(Data) * FDistance * std::sin(a);
    sgRemoveCoverage(*Visual, mask, -int(std::nearbyint(px)), -int(std::nearbyint(py)));
}
