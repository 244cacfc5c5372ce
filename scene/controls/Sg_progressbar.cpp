/*
 * Shows Value within Min..Max by sizing an indicator part of the style along a track part.
 * Orientation picks the parts ("htrack"/"hindicator" or "vtrack"/"vindicator", with "track" as a
 * fallback) and hides the other orientation's ones. SetValue clamps and realigns, Realign measures
 * the track and sizes the indicator, and ApplyStyle starts the indicator's "IsVisible" trigger
 * before realigning. Data from a binding goes through sgSetNumericData with Quiet false, so a text
 * that is no number raises.
 */
#include "scene/controls/Sg_progressbar.h"
#include "scene/controls/Sg_numericdata.h"

#include "platform/classes/Reader.h"
#include "platform/rtl/Conversions.h"

#include <cmath>

DBI_PUBLISH(TsgProgressBar) {
    // Min and Max come before Value because SetValue clamps against the bounds held at that
    // moment, so a streamed value is limited by the bounds streamed with it.
    p.Float("Min", &TsgProgressBar::Min, &TsgProgressBar::SetMin, 0);
    p.Float("Max", &TsgProgressBar::Max, &TsgProgressBar::SetMax, 0);
    p.Float("Value", &TsgProgressBar::Value, &TsgProgressBar::SetValue, 0);
    p.Enumeration("Orientation", &TsgProgressBar::Orientation, &TsgProgressBar::SetOrientation,
                  {"sgHorizontal", "sgVertical"}, std::nullopt);
    p.Object("BindingSource", &TsgProgressBar::BindingSource, &TsgProgressBar::SetBindingSource);
}

TsgProgressBar::TsgProgressBar(TComponent* AOwner) : TsgControl(AOwner) {
    SetWidth(100);
    SetHeight(20);
    SetCanFocused(false);
}

void TsgProgressBar::ReadState(TReader& Reader) {
    // A stream leaves Max out when it equals the declared default 0; an object read from it
    // starts from that default, not from the constructor's 100.
    FMax = 0;
    TsgControl::ReadState(Reader);
}

void TsgProgressBar::SetValue(float Value) {
    // NaN is refused and an unchanged value skips the realign; the clamp goes to Min and then to
    // Max, so with Min 5 and Max 3 a value of 4 ends at 3.
    if (Value == FValue || std::isnan(Value))
        return;
    FValue = Value;
    if (FValue < FMin)
        FValue = FMin;
    if (FValue > FMax)
        FValue = FMax;
    Realign();
}

void TsgProgressBar::ApplyStyle() {
    TsgControl::ApplyStyle();
    // The indicator is looked up by the orientation in force when the style is applied.
    TsgObject* indicator = FindResource(FOrientation == sgVertical ? "vindicator" : "hindicator");
    if (indicator && indicator->IsVisual())
        indicator->StartTriggerAnimation(this, "IsVisible");
    Realign();
}

void TsgProgressBar::HidePart(const char* AName) {
    TsgObject* part = FindResource(AName);
    if (part && part->IsVisual())
        part->Visual()->SetVisible(false);
}

void TsgProgressBar::SizeIndicator(TsgVisualObject* ATrack, const char* AName, bool Horizontal) {
    TsgObject* part = FindResource(AName);
    if (!part || !part->IsVisual())
        return;
    TsgVisualObject* indicator = part->Visual();
    // Realign calls this only when Max > Min, so the divisor is positive. For example, Min 0, Max
    // 200 and Value 50 on a track 110 wide with margins 5 and 5 and no padding give room 100,
    // ratio 0.25 and width 25.
    const float ratio = (FValue - FMin) / (FMax - FMin);
    const TsgRect m = ATrack->Margins()->Rect();
    const TsgRect q = indicator->Padding()->Rect();
    const float room = Horizontal ? ATrack->Width() - m.Left - m.Right - q.Left - q.Right
                                  : ATrack->Height() - m.Top - m.Bottom - q.Top - q.Bottom;
    const float size = ratio * room;
    // A non-finite size leaves the indicator as the style drew it.
    if (!std::isfinite(size))
        return;
    if (Horizontal)
        indicator->SetWidth(size);
    else
        indicator->SetHeight(size);
    // Sizes of 2 or less are hidden; 1% of a room of 100 gives 1, so nothing shows.
    indicator->SetVisible(size > 2);
}

void TsgProgressBar::Realign() {
    // Re-entry guard: a nested Realign while parts are being sized skips the part work but still
    // reaches the base Realign.
    if (!FDisableAlign) {
        FDisableAlign = true;
        const bool vertical = FOrientation == sgVertical;
        HidePart(vertical ? "htrack" : "vtrack");
        TsgObject* track = FindResource(vertical ? "vtrack" : "htrack");
        // Styles with a single track name it "track".
        if (!track)
            track = FindResource("track");
        if (track && track->IsVisual()) {
            // Without a range there is no progress to show: the indicator's size in the style
            // is a picture of some value, not of this bar's.
            if (FMax > FMin)
                SizeIndicator(track->Visual(), vertical ? "vindicator" : "hindicator", !vertical);
            else
                HidePart(vertical ? "vindicator" : "hindicator");
            HidePart(vertical ? "hindicator" : "vindicator");
        }
        FDisableAlign = false;
    }
    TsgControl::Realign();
}

TsgVariant TsgProgressBar::GetData() {
    return FloatToStr(FValue);
}

void TsgProgressBar::SetData(const TsgVariant& Value) {
    // Not quiet, so a binding that hands over a non-number hears of it through EConvertError; an
    // empty text changes nothing.
    sgSetNumericData(*this, Value, false);
}
