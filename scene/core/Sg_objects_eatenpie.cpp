/*
 * A pie slice with an elliptic bite cut from its centre, coloured by four built-in fill animations
 * for hover and press. The bite is kept either directly in BiteWidth and BiteHeight or as BitePerc
 * of the size. Every resize and every BitePerc change reapplies the percentage, which overwrites a
 * width or height that was set directly. BuildPath replaces the pie's figure with this ring
 * segment. The hint rectangle comes from ManualHintRect, or from the whole object when that
 * rectangle has no area.
 */
#include "scene/core/Sg_objects.h"

#include "scene/core/Sg_ani_kinds.h"
#include "scene/core/Sg_scene_geometry.h"

DBI_PUBLISH(TsgEatenPie) {
    using S = TsgEatenPie;
    // Declared as a new object has it, so that any other value (0 too) is written.
    p.Float("BitePerc", &S::BitePerc, &S::SetBitePerc, 0.5);
    p.Float("BiteWidth", &S::BiteWidth, &S::SetBiteWidth, 25);
    p.Float("BiteHeight", &S::BiteHeight, &S::SetBiteHeight, 25);
    p.Boolean("IsPressed", &S::IsPressed, &S::SetIsPressed, false);
    p.Object("ManualHintRect", &S::ManualHintRect, &S::SetManualHintRect);
    // The animations are published without a setter, so a stream reaches only the ones the
    // constructor made.
    p.Object("HoverOnAni", &S::HoverOnAni, nullptr);
    p.Object("HoverOffAni", &S::HoverOffAni, nullptr);
    p.Object("PressOnAni", &S::PressOnAni, nullptr);
    p.Object("PressOffAni", &S::PressOffAni, nullptr);
}

namespace {

constexpr const char* kHoverOnTrigger = "IsMouseOver=true";
constexpr const char* kHoverOffTrigger = "IsMouseOver=false";

// One of the pie's own colour animations on its fill: a child that streams never see.
TsgColorAnimation* AddFillAnimation(TsgEatenPie* Pie, const char* Name, TsgAnimationType Type,
                                    float Duration, bool FromCurrent, const char* StartValue,
                                    const char* StopValue, const char* Trigger) {
    auto* ani = new TsgColorAnimation(Pie);
    ani->SetName(Name);
    ani->SetAnimationType(Type);
    ani->SetDuration(Duration);
    ani->SetStartFromCurrent(FromCurrent);
    ani->SetStartValue(UnicodeString(StartValue));
    ani->SetStopValue(UnicodeString(StopValue));
    ani->SetTrigger(Trigger);
    ani->SetPropertyName("Fill.Color");
    Pie->AddObject(ani);
    ani->SetStored(false);
    return ani;
}

} // namespace

// The bite starts at half the size the pie has at construction, which matches the default BitePerc
// of 0.5.
TsgEatenPie::TsgEatenPie(TComponent* AOwner)
    : TsgPie(AOwner), FBiteWidth(Width() * 0.5f), FBiteHeight(Height() * 0.5f),
      FManualHintRect(std::make_unique<TsgBounds>()) {
    // The hover animations run on the IsMouseOver triggers; the press animations have no trigger
    // and only SetIsPressed starts them.
    FHoverOnAni = AddFillAnimation(this, "HoverOnAni", sgAnimationIn, 0.2f, false, "#FFD9D9D9",
                                   "#FF8C8C8C", kHoverOnTrigger);
    FHoverOffAni = AddFillAnimation(this, "HoverOffAni", sgAnimationOut, 0.4f, true, "#FF8C8C8C",
                                    "#FFD9D9D9", kHoverOffTrigger);
    FPressOnAni = AddFillAnimation(this, "PressOnAni", sgAnimationIn, 0.2f, false, "#FF8C8C8C",
                                   "#FF404040", "");
    FPressOffAni = AddFillAnimation(this, "PressOffAni", sgAnimationOut, 0.4f, true, "#FF404040",
                                    "#FF8C8C8C", "");
}

void TsgEatenPie::SetBitePerc(float Value) {
    if (Value == FBitePerc)
        return;
    FBitePerc = Value;
    // For example, a BitePerc of 0.4 on a 100 x 50 pie gives a 40 x 20 bite.
    FBiteWidth = FBitePerc * Width();
    FBiteHeight = FBitePerc * Height();
    Repaint();
}

void TsgEatenPie::SetBiteWidth(float Value) {
    if (Value == FBiteWidth)
        return;
    // A value set here lasts only until the next resize or BitePerc change.
    FBiteWidth = Value;
    Repaint();
}

void TsgEatenPie::SetBiteHeight(float Value) {
    if (Value == FBiteHeight)
        return;
    FBiteHeight = Value;
    Repaint();
}

void TsgEatenPie::SetIsPressed(bool Value) {
    if (Value == FIsPressed)
        return;
    FIsPressed = Value;
    // While pressed, hovering does not recolour the pie.
    FHoverOnAni->SetTrigger(Value ? "" : kHoverOnTrigger);
    FHoverOffAni->SetTrigger(Value ? "" : kHoverOffTrigger);
    (Value ? FPressOnAni : FPressOffAni)->Start();
}

void TsgEatenPie::FollowSize() {
    FBiteWidth = FBitePerc * Width();
    FBiteHeight = FBitePerc * Height();
    Repaint();
}

// Returning early here stops a same-size assignment from overwriting a bite that was set directly.
void TsgEatenPie::SetWidth(float Value) {
    if (Value == Width())
        return;
    TsgPie::SetWidth(Value);
    FollowSize();
}

void TsgEatenPie::SetHeight(float Value) {
    if (Value == Height())
        return;
    TsgPie::SetHeight(Value);
    FollowSize();
}

// The bite is recomputed here even when the bounds did not change.
void TsgEatenPie::SetBoundsRect(const TsgRect& R) {
    TsgPie::SetBoundsRect(R);
    FollowSize();
}

void TsgEatenPie::BuildPath(TsgPathData& Path) {
    const TsgPoint c = Center();
    // The inner arc runs backwards from EndAngle to StartAngle, and the outer arc then runs
    // forwards, so both arcs join into one closed outline. With Start 0 and End -90, the inner arc
    // sweeps +90 and the outer arc sweeps -90. A 50-wide bite with a stroke of 2 gives an inner x
    // radius of 24.
    if (FBiteWidth > 0 && FBiteHeight > 0)
        Path.AddArc(c,
                    {(FBiteWidth - StrokeThickness()) / 2, (FBiteHeight - StrokeThickness()) / 2},
                    EndAngle(), StartAngle() - EndAngle());
    else
        Path.MoveTo(c);
    Path.AddArc(c, OuterRadius(), StartAngle(), EndAngle() - StartAngle());
    Path.ClosePath();
}

TsgRect TsgEatenPie::GetHintRect(float, float) {
    const TsgRect r = FManualHintRect->Rect();
    if (sgRectWidth(r) == 0 || sgRectHeight(r) == 0)
        return AbsoluteRect();
    // All four corners are mapped so that a rotated or scaled object gets the bounding box of its
    // transformed hint area.
    const TsgPoint corners[4] = {
        LocalToAbsolute({r.Left, r.Top}), LocalToAbsolute({r.Right, r.Top}),
        LocalToAbsolute({r.Right, r.Bottom}), LocalToAbsolute({r.Left, r.Bottom})};
    return sgNormalizeRect(corners, 4);
}
