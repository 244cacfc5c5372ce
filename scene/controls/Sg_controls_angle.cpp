/*
 * The knob turns pointer drags into an angle. MouseMove sets Value from the pointer's direction
 * about the centre, and SetValue snaps it and updates the tick, the texts and the bindings.
 * MouseDown and MouseUp frame the drag so that OnChange can wait for the release when Tracking is
 * off. The indicator puts a looping 0-to-360 rotation on an invisible child layout, and Paint
 * reads that layout's angle through Highlight to shade each spoke or dot.
 */
#include "scene/controls/Sg_controls_angle.h"
#include "scene/controls/Sg_numericdata.h"

#include "scene/core/Sg_objects_text.h"
#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_iscene.h"
#include "scene/core/Sg_scene_registry.h"

#include "platform/rtl/Conversions.h"

#include <algorithm>
#include <cmath>

DBI_PUBLISH(TsgAngleButton) {
    using S = TsgAngleButton;
    p.Float("Value", &S::Value, &S::SetValue, 0);
    p.Float("Frequency", &S::Frequency, &S::SetFrequency, 0);
    p.Boolean("Tracking", &S::Tracking, &S::SetTracking, true);
    p.Boolean("ShowValue", &S::ShowValue, &S::SetShowValue, false);
    p.Event("OnChange", &S::OnChange);
    p.Object("BindingSource", &S::BindingSource, &S::SetBindingSource);
}

DBI_PUBLISH(TsgHudAngleButton) {}

DBI_PUBLISH(TsgAniIndicator) {
    using S = TsgAniIndicator;
    p.Boolean("Enabled", &S::Enabled, &S::SetEnabled, std::nullopt);
    p.Enumeration("Style", &S::Style, &S::SetStyle, {"sgAniIndicatorLine", "sgAniIndicatorCircle"},
                  std::nullopt);
}

// Angle button.

TsgAngleButton::TsgAngleButton(TComponent* AOwner) : TsgControl(AOwner) {
    SetWidth(30);
    SetHeight(30);
    SetAutoCapture(true);
}

void TsgAngleButton::RotateTick() {
    // With no visual "tick" part in the style, the whole control repaints instead.
    if (TsgObject* tick = FindResource(u"tick"); tick && tick->IsVisual())
        tick->Visual()->SetRotateAngle(-FValue);
    else
        Repaint();
}

void TsgAngleButton::UpdateTexts() {
    // Whole degrees: 44.6 shows as 45°, and 44.5 as 44° under the default round-half-to-even mode.
    const UnicodeString text =
        IntToStr(static_cast<int64_t>(std::nearbyint(double(FValue)))) + UnicodeString(u"°");
    // The value under the knob shows while a drag has not reported it yet.
    if (auto* track = dynamic_cast<TsgText*>(FindResource(u"tracktext"))) {
        const bool unreported = FPressing && !FTracking;
        track->SetText(text);
        track->SetVisible(unreported);
        track->SetOpacity(unreported ? 1 : 0);
    }
    if (auto* part = dynamic_cast<TsgText*>(FindResource(u"text"))) {
        part->SetVisible(FShowValue);
        part->SetText(text);
        part->SetOpacity(FShowValue ? 1 : 0);
    }
}

void TsgAngleButton::SetValue(float Value) {
    float v = Value;
    // Snaps to the nearest multiple: with Frequency 15, 37 becomes 15 * round(2.47) = 30. Only
    // this setter snaps, so a later change of Frequency leaves the current value as it is.
    if (FFrequency != 0)
        v = static_cast<float>(double(FFrequency) * std::nearbyint(double(v) / FFrequency));
    // A value that snaps to the current one changes nothing and reports nothing.
    if (v == FValue)
        return;
    FValue = v;
    RotateTick();
    UpdateTexts();
    ToBindingObjects();
    // Bindings hear of every change, but during a drag without Tracking, OnChange waits for
    // MouseUp.
    if (OnChange && (!FPressing || FTracking))
        OnChange(this);
}

void TsgAngleButton::SetShowValue(bool Value) {
    if (Value == FShowValue)
        return;
    FShowValue = Value;
    UpdateTexts();
    Repaint();
}

void TsgAngleButton::ApplyStyle() {
    TsgControl::ApplyStyle();
    RotateTick();
    UpdateTexts();
}

void TsgAngleButton::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FPressing = true;
    FOldPos = {X, Y};
    // The value at the press, which MouseUp compares against to decide whether to report.
    FSaveValue = FValue;
    UpdateTexts();
}

void TsgAngleButton::MouseMove(TShiftState Shift, float X, float Y, float Dx, float Dy) {
    TsgControl::MouseMove(Shift, X, Y, Dx, Dy);
    if (!Shift.Contains(ssLeft) || !FPressing)
        return;
    // The pointer relative to the centre: on a 30 x 30 knob, a pointer at (30, 15) gives (15, 0),
    // which is angle 0.
    const TsgVector toPointer = sgVector(X - Width() / 2, Y - Height() / 2, 0);
    SetValue(sgVectorAngle(sgVector(1, 0, 0), toPointer));
    FOldPos = {X, Y};
    UpdateTexts();
}

void TsgAngleButton::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgControl::MouseUp(Button, Shift, X, Y);
    if (!FPressing)
        return;
    FPressing = false;
    UpdateTexts();
    // Reports only when the drag ends on a different value than it began with. With Tracking on,
    // the steps have already reported, and this reports once more.
    if (FValue != FSaveValue && OnChange)
        OnChange(this);
}

TsgVariant TsgAngleButton::GetData() {
    return FloatToStr(FValue);
}

void TsgAngleButton::SetData(const TsgVariant& Value) {
    sgSetNumericData(*this, Value, true);
}

// Activity indicator.

namespace {

constexpr TsgColor kIdleColor = 0xFFBABABA;
constexpr TsgColor kHighlightColor = 0xFF000000;

} // namespace

// The layout is an unstored, locked child that ignores hits. The animation sits under it and turns
// its RotateAngle from 0 to 360, starting over each time.
TsgAniIndicator::TsgAniIndicator(TComponent* AOwner)
    : TsgControl(AOwner), FLayout(new TsgVisualObject(nullptr)), FAni(new TsgFloatAnimation(this)) {
    FLayout->SetAlign(vaContents);
    FLayout->SetLocked(true);
    FLayout->SetStored(false);
    FLayout->SetHitTest(false);
    AddObject(FLayout);
    FAni->SetPropertyName("RotateAngle");
    FAni->SetStartValue(0);
    FAni->SetStopValue(360);
    FAni->SetDuration(10);
    FAni->SetLoop(true);
    FAni->SetStored(false);
    FLayout->AddObject(FAni);
}

TsgAniIndicator::~TsgAniIndicator() {
    BeforeDestruction();
}

void TsgAniIndicator::SetEnabled(bool Value) {
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    // Outside a scene an animation would only jump to its end; the first paint starts it.
    if (FEnabled && Scene())
        FAni->Start();
    else if (!FEnabled)
        FAni->Stop();
    Repaint();
}

// An indicator enabled before it was in a scene (read from a stream) starts running here.
void TsgAniIndicator::BeforePaint() {
    TsgControl::BeforePaint();
    IsgScene* scene = Scene();
    // Not started in the designer, and the Running test keeps each paint from restarting a clock
    // that is already running.
    if (FEnabled && !FAni->Running() && scene && !scene->GetDesignTime())
        FAni->Start();
}

void TsgAniIndicator::SetStyle(TsgAniIndicatorStyle Value) {
    if (Value == FStyle)
        return;
    FStyle = Value;
    Repaint();
}

float TsgAniIndicator::Highlight(int Index, int Count) const {
    // Whole degrees of the clock. Only the remainder by 30 matters below, so the highlight sweeps
    // once round the elements for every 30 degrees the clock turns.
    const int lead = static_cast<int>(std::trunc(FLayout->RotateAngle()));
    // The element's place on that 0-to-30 scale: element 3 of 12 is at trunc(7.5) = 7.
    const int place = static_cast<int>(std::trunc(double(Index) / Count * 30));
    // Written so that a negative angle still lands in 0..29.
    const int behind = ((lead - place + 30) % 30 + 30) % 30;
    // Brightest (1) where the sweep is, fading with distance behind it: angle 100 and place 7 give
    // behind 3 and 1 - 3/30 = 0.9.
    return 1 - behind / 30.0f;
}

void TsgAniIndicator::Paint() {
    TsgCanvas* canvas = Canvas();
    if (!canvas)
        return;
    const float w = Width();
    const float h = Height();
    // Elements fit inside the smaller side: a 40 x 40 indicator gives R 20, r about 5.4 and D
    // about 14.6, so dots of radius r at distance D reach exactly R.
    const float R = std::min(w, h) / 2;
    const float r = R / 3.7f;
    const float D = R - r;
    const TsgPoint c{w / 2, h / 2};
    const float opacity = Opacity();
    constexpr double kDegree = 3.14159265358979323846 / 180;
    if (FStyle == sgAniIndicatorLine) {
        canvas->Stroke()->SetStyle(sgBrushSolid);
        canvas->StrokeThickness = r / 2;
        canvas->StrokeCap = sgCapFlat;
        canvas->SetStrokeDash(sgDashSolid);
        for (int i = 0; i < 12; ++i) {
            const double a = 30.0 * i * kDegree;
            const float cx = static_cast<float>(std::cos(a)), sy = static_cast<float>(std::sin(a));
            const TsgPoint outer{c.X + cx * D, c.Y + sy * D};
            const TsgPoint inner{c.X + cx * D / 2, c.Y + sy * D / 2};
            // Each element is drawn grey first, then black over it with the highlight as its
            // opacity, so its shade runs between the two.
            canvas->Stroke()->SetSolidColor(kIdleColor);
            canvas->DrawLine(outer, inner, opacity);
            if (FEnabled) {
                canvas->Stroke()->SetSolidColor(kHighlightColor);
                canvas->DrawLine(outer, inner, Highlight(i, 12) * opacity);
            }
        }
    } else {
        canvas->Stroke()->SetStyle(sgBrushNone);
        canvas->Fill()->SetStyle(sgBrushSolid);
        for (int i = 0; i < 8; ++i) {
            const double a = 45.0 * i * kDegree;
            const TsgPoint centre{c.X + static_cast<float>(std::cos(a)) * D,
                                  c.Y + static_cast<float>(std::sin(a)) * D};
            const TsgRect dot{centre.X - r, centre.Y - r, centre.X + r, centre.Y + r};
            canvas->Fill()->SetSolidColor(kIdleColor);
            canvas->FillEllipse(dot, opacity);
            if (FEnabled) {
                canvas->Fill()->SetSolidColor(kHighlightColor);
                // Seven steps for eight dots: the last dot shares the first one's place.
                canvas->FillEllipse(dot, Highlight(i, 7) * opacity);
            }
        }
    }
}
