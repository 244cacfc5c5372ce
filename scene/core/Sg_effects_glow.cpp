/*
 * Implements the outer and inner glow. Both fill the picture with the glow colour at Opacity, blur
 * it with radius trunc(Softness * 10 + 5), remove the coverage of a mask and then settle the
 * colour. The outer glow masks the object, so the glow stays around it; the inner glow masks the
 * outside, so the glow stays within. With the default Softness 0.4 the radius is 9, the outer
 * margin 13 and the inner margin 8.
 */
#include "scene/core/Sg_effects.h"

#include "scene/core/Sg_bitmap.h"
#include "scene/core/Sg_effects_pixels.h"
#include "scene/core/Sg_scene_color.h"
#include "scene/core/Sg_scene_geometry.h"

#include <algorithm>
#include <cmath>

DBI_PUBLISH(TsgGlowEffect) {
    using E = TsgGlowEffect;
    // Declared as a new object has them (the fraction always written), so 0 survives too.
    p.Float("Softness", &E::Softness, &E::SetSoftness).NoDefault();
    p.Float("Opacity", &E::Opacity, &E::SetOpacity, 1);
    p.String("GlowColor", &E::GlowColor, &E::SetGlowColor);
}

DBI_PUBLISH(TsgInnerGlowEffect) {}

namespace {

int BlurRadius(float Softness) {
    return int(std::trunc(double(Softness) * 10 + 5));
}

} // namespace

int TsgGlowEffect::Margin() const {
    return int(std::trunc(double(FSoftness) * 23)) + 4;
}

int TsgInnerGlowEffect::Margin() const {
    return int(std::trunc(double(Softness()) * 20));
}

TsgRect TsgGlowEffect::GetRect(const TsgRect& ARect) const {
    TsgRect r = ARect;
    sgInflateRect(r, float(Margin()), float(Margin()));
    return r;
}

// The reach is one pixel past the blur radius.
float TsgGlowEffect::PictureReach() {
    return float(BlurRadius(Softness())) + 1;
}

TsgPoint TsgGlowEffect::GetOffset() {
    return {float(Margin()), float(Margin())};
}

void TsgGlowEffect::SetSoftness(float Value) {
    // Softness is kept within 0 to 9, so the blur radius stays between 5 and 95.
    Change(FSoftness, std::clamp(Value, 0.0f, 9.0f));
}

void TsgGlowEffect::SetOpacity(float Value) {
    Change(FOpacity, std::clamp(Value, 0.0f, 1.0f));
}

UnicodeString TsgGlowEffect::GlowColor() const {
    return sgColorToStr(FGlowColor);
}

void TsgGlowEffect::SetGlowColor(const UnicodeString& Value) {
    Change(FGlowColor, sgStrToColor(Value));
}

void TsgGlowEffect::ProcessEffect(TsgCanvas* Canvas, TsgBitmap* Visual, float) {
    const TsgColor color = sgCorrectColor(FGlowColor);
    const std::vector<uint8_t> mask = Visual->CreateMask();
    if (FOpacity == 1) {
        // The transparent surroundings take the glow colour in their colour channels while
        // staying transparent, so the blur does not darken the glow's edge.
        Visual->InvertAlpha();
        Visual->FillColor(color);
        Visual->InvertAlpha();
    }
    Visual->FillColor(sgOpacity(color, FOpacity));
    Blur(Canvas, Visual, BlurRadius(FSoftness), true);
    sgRemoveCoverage(*Visual, mask, 0, 0);
    sgSettleColor(*Visual, color);
}

// Inverting alpha turns the outside of the object into coverage, so the blur spreads from outside
// inward across the edges, and the mask then strips it from the outside again.
void TsgInnerGlowEffect::ProcessEffect(TsgCanvas* Canvas, TsgBitmap* Visual, float) {
    const TsgColor color = sgCorrectColor(Color());
    if (Opacity() == 1)
        Visual->FillColor(color);
    Visual->InvertAlpha();
    const std::vector<uint8_t> mask = Visual->CreateMask(); // now the outside of the object
    Visual->FillColor(sgOpacity(color, Opacity()));
    Blur(Canvas, Visual, BlurRadius(Softness()), true);
    sgRemoveCoverage(*Visual, mask, 0, 0);
    sgSettleColor(*Visual, color);
}
