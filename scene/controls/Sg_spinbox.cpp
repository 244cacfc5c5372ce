// The spin box: value and text, its two buttons and the suffix beside the number.
#include "scene/controls/Sg_controls_buttons.h"
#include "scene/controls/Sg_numberbox.h"
#include "scene/controls/Sg_numberbox_p.h"
#include "scene/controls/Sg_numericdata.h"

#include "scene/core/Sg_scene_registry.h"
#include "scene/core/Sg_scene_text.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Input.h"

#include <cmath>

// Publishes the numeric properties shared with the number box, then the spin box's own. The
// TextAlign default of centre matches what the constructor sets.
DBI_PUBLISH(TsgSpinBox) {
    using S = TsgSpinBox;
    numericbox::PublishNumeric(p);
    p.Float("Increment", &S::Increment, &S::SetIncrement, 1); // as a new one has it
    p.Enumeration("TextAlign", &S::TextAlign, &S::SetTextAlign,
                  {"sgTextAlignCenter", "sgTextAlignNear", "sgTextAlignFar"}, sgTextAlignCenter);
    p.String("Suffix", &S::Suffix, &S::SetSuffix);
}

DBI_PUBLISH(TsgHudSpinBox) {}

// Typed characters are limited to the number character set, and the text starts as "0" so that it
// is never empty.
TsgSpinBox::TsgSpinBox(TComponent* AOwner) : TsgTextBox(AOwner) {
    SetFilterChar(numericbox::kNumberChars);
    SetTextAlign(sgTextAlignCenter);
    WriteText(u"0");
}

// Value handling goes through the shared numeric steps, the same path the key and button steps
// use.
void TsgSpinBox::SetValue(float Value) {
    numericbox::Steps::SetValue(*this, Value);
}

// Switching to integer values with a fractional increment resets the increment to 1. For example,
// an increment of 0.5 becomes 1, so that a step cannot leave a whole number.
void TsgSpinBox::SetValueType(TsgValueType Value) {
    if (Value == FValueType)
        return;
    FValueType = Value;
    if (FValueType == sgValueInteger && FIncrement != std::trunc(FIncrement))
        FIncrement = 1;
}

// The suffix is drawn but is not part of Text, so a change only needs a repaint.
void TsgSpinBox::SetSuffix(const UnicodeString& Value) {
    if (Value == FSuffix)
        return;
    FSuffix = Value;
    Repaint();
}

// The typed text is committed to the value before the base Change runs, so whatever it notifies
// sees the committed value.
void TsgSpinBox::Change() {
    numericbox::Steps::Commit(*this);
    TsgTextBox::Change();
}

// Step keys move the value by FIncrement. Any key the numeric steps do not take goes on to the
// ordinary text editing.
void TsgSpinBox::KeyDown(uint16_t& Key, char16_t& KeyChar, TShiftState Shift) {
    if (!numericbox::Steps::StepKey(*this, Key, FIncrement))
        TsgTextBox::KeyDown(Key, KeyChar, Shift);
}

// A button held while the focus goes elsewhere must not go on clicking.
void TsgSpinBox::KillFocus() {
    TsgTextBox::KillFocus();
    for (TsgCustomButton* b : {FMinus, FPlus})
        if (b)
            b->StopRepeating();
}

// Every click commits, a held button's repeated clicks included.
void TsgSpinBox::MinusClick(TObject*) {
    // The need-change flag is set before Change, so a step made without typing goes through the
    // same commit path. With value 5 and increment 0.5 this gives 4.5.
    SetFocus();
    SetValue(FValue - FIncrement);
    SetNeedChange(true);
    Change();
}

void TsgSpinBox::PlusClick(TObject*) {
    SetFocus();
    SetValue(FValue + FIncrement);
    SetNeedChange(true);
    Change();
}

// The buttons are looked up by name in the newly applied style. Either one may be missing and then
// stays null, which KillFocus checks.
void TsgSpinBox::ApplyStyle() {
    TsgTextBox::ApplyStyle();
    FMinus = dynamic_cast<TsgCustomButton*>(FindResource(u"minusbutton"));
    FPlus = dynamic_cast<TsgCustomButton*>(FindResource(u"plusbutton"));
    if (FMinus) {
        FMinus->SetRepeatClick(true);
        FMinus->EditEvents().OnClick = TNotifyEvent::Bind<&TsgSpinBox::MinusClick>(this);
    }
    if (FPlus) {
        FPlus->SetRepeatClick(true);
        FPlus->EditEvents().OnClick = TNotifyEvent::Bind<&TsgSpinBox::PlusClick>(this);
    }
}

// The buttons belonged to the style just freed, so the pointers are cleared before anything can
// reach them.
void TsgSpinBox::FreeStyle() {
    TsgTextBox::FreeStyle();
    FMinus = nullptr;
    FPlus = nullptr;
}

// Suffix.

float TsgSpinBox::SuffixShift() {
    if (FSuffix.IsEmpty())
        return 0;
    return TextWidth(FSuffix) / 2 + 1;
}

// Caret positions move left by the same shift as the drawn number.
float TsgSpinBox::GetCharX(int P) {
    return TsgTextBox::GetCharX(P) - SuffixShift();
}

// The inverse of GetCharX: a click is shifted back by the rounded half width plus one before the
// base lookup.
int TsgSpinBox::GetCoordinatePosition(float X) {
    if (!FSuffix.IsEmpty())
        X += std::nearbyint(TextWidth(FSuffix) / 2) + 1;
    return TsgTextBox::GetCoordinatePosition(X);
}

// With a suffix, the number is drawn shifted left by half the suffix width plus one. The suffix is
// drawn shifted right by half the number's width plus one, so the pair sits side by side around
// the alignment point.
void TsgSpinBox::DoContentPaint(TObject* Sender, TsgCanvas* Canvas, const TsgRect& ARect) {
    if (FSuffix.IsEmpty() || Password()) {
        TsgTextBox::DoContentPaint(Sender, Canvas, ARect);
        return;
    }
    const uint32_t state = Canvas->SaveCanvas();
    Canvas->IntersectClipRect(ARect);
    Canvas->Font()->Assign(Font());
    Canvas->Fill()->Assign(FontFill());
    const float opacity = AbsoluteOpacity();
    PaintSelection(Canvas, opacity);
    // Only the text from the first visible character on is drawn, which matches a scrolled edit.
    const UnicodeString visible = Text().SubString(FirstVisibleChar(), Text().Length());
    TsgRect number = ARect;
    if (TextAlign() == sgTextAlignNear)
        number.Right += Font()->Size() / 2;
    const float numberShift = TextWidth(FSuffix) / 2 + 1;
    number.Left -= numberShift;
    number.Right -= numberShift;
    Canvas->FillText(number, number, visible, false, opacity, TextAlign(), sgTextAlignCenter);
    TsgRect suffix = ARect;
    const float suffixShift = TextWidth(Text()) / 2 + 1;
    suffix.Left += suffixShift;
    suffix.Right += suffixShift;
    Canvas->FillText(suffix, suffix, FSuffix, false, opacity, TextAlign(), sgTextAlignCenter);
    Canvas->RestoreCanvas(state);
}

// The data is the current value written as a string, not the raw text.
TsgVariant TsgSpinBox::GetData() {
    return FloatToStr(FValue);
}

// Incoming data goes through the shared numeric-data helper.
void TsgSpinBox::SetData(const TsgVariant& Value) {
    sgSetNumericData(*this, Value, true);
}
