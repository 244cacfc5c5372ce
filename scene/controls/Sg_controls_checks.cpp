/*
 * Implements the two-state controls, the group box and the close button. TsgCheckControl turns a
 * left press into a toggle: MouseDown and MouseMove run only the "IsPressed" animation, and a
 * release inside the control calls the virtual SetIsChecked with the opposite state. Each subclass
 * decides in SetIsChecked whether the change happens and commits it through StoreChecked, which
 * stores the state, runs the "IsChecked" trigger and then OnChange. GetData and SetData carry the
 * checked state as text.
 */
#include "scene/controls/Sg_controls_checks.h"

#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_iscene.h"
#include "scene/core/Sg_scene_registry.h"

#include "platform/ui/Forms.h"

namespace {

constexpr uint16_t kCheckKeyEnter = 13;
constexpr uint16_t kCheckKeySpace = 32;

// The mark each TsgPathCheckBox starts with; SetPath copies other path data over it.
const char* const kCheckMarkPath = "M 341.236,311.738 L 309.372,342.676 L 291.667,325.488 "
                                   "L 291.667,304.863 L 309.372,321.997 L 341.236,291.113 Z";

// Shared by the check control's publishing; IsPressed is published without a setter, so it cannot
// be assigned through the property.
template <class S, class P>
void PublishCheckControl(P& p) {
    p.Boolean("IsChecked", &S::IsChecked, &S::SetIsChecked, std::nullopt);
    p.Boolean("IsPressed", &S::IsPressed, nullptr, std::nullopt);
    p.Boolean("AutoTranslate", &S::AutoTranslate, &S::SetAutoTranslate, true);
    p.Boolean("CanFocused", &S::CanFocused, &S::SetCanFocused, true);
    p.Boolean("DisableFocusEffect", &S::DisableFocusEffect, &S::SetDisableFocusEffect, false);
    p.Integer("TabOrder", &S::TabOrder, &S::SetTabOrder, -1);
    p.Enumeration("TextAlign", &S::TextAlign, &S::SetTextAlign, SgTextAlignNames(), std::nullopt);
    p.String("Text", &S::Text, &S::SetText);
    p.Object("Font", &S::Font, &S::SetFont);
    p.Object("BindingSource", &S::BindingSource, &S::SetBindingSource);
    p.Event("OnChange", &S::OnChange);
}

} // namespace

DBI_PUBLISH(TsgCheckControl) {
    PublishCheckControl<TsgCheckControl>(p);
}

DBI_PUBLISH(TsgCheckBox) {
    p.String("TxtOn", &TsgCheckBox::TxtOn, &TsgCheckBox::SetTxtOn);
    p.String("TxtOff", &TsgCheckBox::TxtOff, &TsgCheckBox::SetTxtOff);
}

DBI_PUBLISH(TsgPathCheckBox) {
    p.Object("Path", &TsgPathCheckBox::Path, &TsgPathCheckBox::SetPath);
}

DBI_PUBLISH(TsgRadioButton) {
    p.String("GroupName", &TsgRadioButton::GroupName, &TsgRadioButton::SetGroupName);
}

DBI_PUBLISH(TsgGroupBox) {
    using S = TsgGroupBox;
    p.Boolean("AutoTranslate", &S::AutoTranslate, &S::SetAutoTranslate, true);
    p.String("Text", &S::Text, &S::SetText);
    p.Object("Font", &S::Font, &S::SetFont);
    p.Enumeration("TextAlign", &S::TextAlign, &S::SetTextAlign, SgTextAlignNames(), std::nullopt);
}

DBI_PUBLISH(TsgCloseButton) {
    using S = TsgCloseButton;
    p.Boolean("CloseForm", &S::CloseForm, &S::SetCloseForm, true);
    p.Event("OnClick", &S::OnCloseClick);
}

DBI_PUBLISH(TsgSizeGrip) {}
DBI_PUBLISH(TsgHudCheckBox) {}
DBI_PUBLISH(TsgHudRadioButton) {}
DBI_PUBLISH(TsgHudGroupBox) {}
DBI_PUBLISH(TsgHudCloseButton) {}
DBI_PUBLISH(TsgHudSizeGrip) {}

// Check control.

TsgCheckControl::TsgCheckControl(TComponent* AOwner) : TsgTextControl(AOwner) {
    SetAutoTranslate(true);
    SetCanFocused(true);
    SetAutoCapture(true);
    SetTextAlign(sgTextAlignNear);
    SetWidth(120);
    SetHeight(19);
}

// OnChange runs on every call, so the subclasses' SetIsChecked first filter out unchanged values.
void TsgCheckControl::StoreChecked(bool Value) {
    FIsChecked = Value;
    StartTriggerAnimation(this, "IsChecked");
    ApplyTriggerEffect(this, "IsChecked");
    if (OnChange)
        OnChange(this);
}

void TsgCheckControl::ApplyStyle() {
    TsgTextControl::ApplyStyle();
    // Replays the checked trigger so a newly applied style shows the current state.
    StartTriggerAnimation(this, "IsChecked");
    ApplyTriggerEffect(this, "IsChecked");
}

void TsgCheckControl::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgTextControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FPressing = true;
    // Unlike push buttons, only the animation runs here, not the trigger effect.
    FIsPressed = true;
    StartTriggerAnimation(this, "IsPressed");
}

void TsgCheckControl::MouseMove(TShiftState Shift, float X, float Y, float Dx, float Dy) {
    TsgTextControl::MouseMove(Shift, X, Y, Dx, Dy);
    if (!Shift.Contains(ssLeft) || !FPressing)
        return;
    const bool inside = sgPtInRect({X, Y}, LocalRect());
    if (inside != FIsPressed) {
        FIsPressed = inside;
        StartTriggerAnimation(this, "IsPressed");
    }
}

void TsgCheckControl::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgTextControl::MouseUp(Button, Shift, X, Y);
    if (!FPressing)
        return;
    FPressing = false;
    FIsPressed = false;
    // The styles show the pressed state, so the release shows its end as the press showed it.
    StartTriggerAnimation(this, "IsPressed");
    // A release outside only ends the press. Inside, it asks for the opposite state, which a radio
    // button refuses when it is the only checked member of its group.
    if (sgPtInRect({X, Y}, LocalRect()))
        SetIsChecked(!FIsChecked);
}

TsgVariant TsgCheckControl::GetData() {
    // Returned as text, which SetData reads back because it compares in lower case.
    return FIsChecked ? u"True" : u"False";
}

void TsgCheckControl::SetData(const TsgVariant& Value) {
    if (VarIsEvent(Value)) {
        OnChange = TNotifyEvent::FromMethod(VariantToEvent(Value));
        return;
    }
    // "True", "1" and "-1" check the control, in any case; any other text asks for unchecked.
    const UnicodeString v = Value.LowerCase();
    SetIsChecked(v == u"true" || v == u"1" || v == u"-1");
}

// Check box.

void TsgCheckBox::SetIsChecked(bool Value) {
    if (Value == IsChecked())
        return;
    // The caption changes before the state is announced, so OnChange sees both new.
    if (!FTxtOn.IsEmpty() && !FTxtOff.IsEmpty())
        SetText(Value ? FTxtOn : FTxtOff);
    StoreChecked(Value);
}

void TsgCheckBox::ShowStateText() {
    // With either caption empty, Text is left as it was set.
    if (!FTxtOn.IsEmpty() && !FTxtOff.IsEmpty())
        SetText(IsChecked() ? FTxtOn : FTxtOff);
}

void TsgCheckBox::SetTxtOn(const UnicodeString& Value) {
    FTxtOn = Value;
    ShowStateText();
}

void TsgCheckBox::SetTxtOff(const UnicodeString& Value) {
    FTxtOff = Value;
    ShowStateText();
}

void TsgCheckBox::KeyDown(uint16_t& Key, char16_t& KeyChar, TShiftState Shift) {
    TsgCheckControl::KeyDown(Key, KeyChar, Shift);
    // Both keys toggle, after the base handler has seen Key.
    if (Key == kCheckKeyEnter || Key == kCheckKeySpace)
        SetIsChecked(!IsChecked());
}

// Path check box.

TsgPathCheckBox::TsgPathCheckBox(TComponent* AOwner)
    : TsgCheckBox(AOwner), FPath(new TsgPathData()) {
    FPath->SetPathString(kCheckMarkPath);
    // The control owns the path, and every change to it restyles the control through PathChanged.
    FPath->OnChanged = TNotifyEvent::Bind<&TsgPathCheckBox::PathChanged>(this);
}

TsgPathCheckBox::~TsgPathCheckBox() {
    BeforeDestruction();
    // Detached before the delete, so PathChanged is no longer bound to this object.
    FPath->OnChanged = {};
    delete FPath;
}

void TsgPathCheckBox::PathChanged(TObject*) {
    if (StyleClone())
        ApplyStyle();
}

void TsgPathCheckBox::ApplyStyle() {
    TsgCheckBox::ApplyStyle();
    // The style's "checkmark" path gets the owned path data each time a style is applied.
    if (auto* mark = dynamic_cast<TsgPath*>(FindResource(u"checkmark")))
        mark->SetData(FPath);
}

// Radio button.

void TsgRadioButton::SetIsChecked(bool Value) {
    if (Value == IsChecked())
        return;
    // Checked at once, so the siblings unchecked below find this one checked.
    if (Value)
        StoreCheckedQuietly(true);
    // The group is the radio buttons with the same GroupName among this control's siblings;
    // buttons under another parent are not counted.
    int members = 0;
    int checked = 0;
    if (TsgObject* parent = Parent()) {
        for (int i = 0; i < parent->ChildrenCount(); ++i) {
            auto* other = dynamic_cast<TsgRadioButton*>(parent->GetChild(i));
            if (!other || other == this || other->FGroupName != FGroupName)
                continue;
            ++members;
            if (other->IsChecked())
                ++checked;
            // Each sibling's SetIsChecked(false) finds this button already checked, so that
            // uncheck is allowed and raises the sibling's own OnChange.
            if (Value)
                other->SetIsChecked(false);
        }
    }
    // An uncheck is refused when no other member is checked: a click on the group's only checked
    // button, or on a button with no group, leaves it checked.
    if (!Value && (members == 0 || checked == 0))
        return;
    // For a check, the state is already stored; this runs the trigger and OnChange after the
    // siblings have changed.
    StoreChecked(Value);
}

// Group box.

TsgGroupBox::TsgGroupBox(TComponent* AOwner) : TsgTextControl(AOwner) {
    SetAutoTranslate(true);
    SetWidth(120);
    SetHeight(100);
}

// Close button.

TsgCloseButton::TsgCloseButton(TComponent* AOwner) : TsgControl(AOwner) {
    SetWidth(20);
    SetHeight(20);
}

void TsgCloseButton::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft)
        FPressing = true;
}

void TsgCloseButton::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgControl::MouseUp(Button, Shift, X, Y);
    if (!FPressing)
        return;
    // Runs on a release after a left press wherever the pointer is; only the first form up the
    // scene's owner chain is closed.
    if (FCloseForm)
        if (IsgScene* scene = Scene())
            for (TComponent* c = scene->GetOwner(); c; c = c->Owner())
                if (auto* form = dynamic_cast<TForm*>(c)) {
                    form->Close();
                    break;
                }
    // OnCloseClick runs whether or not CloseForm is set, after FPressing is cleared.
    FPressing = false;
    if (OnCloseClick)
        OnCloseClick(this);
}
