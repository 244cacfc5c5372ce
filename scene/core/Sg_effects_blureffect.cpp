/*
 * Implements the blur effect, sized by Softness from 0 to 9. The area grows by trunc(Softness *
 * 20) on each side, and the picture is blurred with radius trunc(Softness * 15). For Softness 0.3
 * that gives a margin of 6 and a radius of 4.
 */
#include "scene/core/Sg_effects.h"

#include "scene/core/Sg_scene_geometry.h"

#include <algorithm>
#include <cmath>

DBI_PUBLISH(TsgBlurEffect) {
    // A new object's fraction has no exact declared twin: always written, so 0 survives too.
    p.Float("Softness", &TsgBlurEffect::Softness, &TsgBlurEffect::SetSoftness).NoDefault();
}

int TsgBlurEffect::Margin() const {
    return int(std::trunc(double(FSoftness) * 20));
}

TsgRect TsgBlurEffect::GetRect(const TsgRect& ARect) const {
    TsgRect r = ARect;
    sgInflateRect(r, float(Margin()), float(Margin()));
    return r;
}

float TsgBlurEffect::PictureReach() {
    return float(std::trunc(double(FSoftness) * 15)) + 1;
}

TsgPoint TsgBlurEffect::GetOffset() {
    return {float(Margin()), float(Margin())};
}

void TsgBlurEffect::SetSoftness(float Value) {
    Change(FSoftness, std::clamp(Value, 0.0f, 9.0f));
}

void TsgBlurEffect::ProcessEffect(TsgCanvas* Canvas, TsgBitmap* Visual, float) {
    // Small values whose radius truncates to 0 still reach Blur, which then changes nothing.
    if (FSoftness > 0)
        Blur(Canvas, Visual, int(std::trunc(double(FSoftness) * 15)), true);
}
