/*
 * Implements the push buttons declared alongside, publishing each class's persistent properties
 * and turning mouse, key and timer input into presses and clicks. A left press sets FPressing and
 * FIsPressed, MouseMove lets a plain button's pressed look follow the pointer, and StopRepeating
 * ends the press and the repeat timer when the mouse is released. Every change of FIsPressed is
 * shown through PressedTrigger, which ApplyStyle repeats so a new style matches the current state.
 * Subclasses change Click: the popup button opens its menu below itself, and the colour button
 * runs a colour dialog and stores the result as colour text.
 */
#include "scene/controls/Sg_controls_buttons.h"

#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene_color.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_iscene.h"
#include "scene/core/Sg_scene_registry.h"

#include "platform/ui/Actions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

#include <cmath>
#include <iterator>

namespace {

// A held button clicks this long after the press, then at every repeat interval.
constexpr uint32_t kRepeatDelayMs = 500;
constexpr uint32_t kRepeatIntervalMs = 100;

// Enter and Space click any focused push button, while Escape only reaches cancel buttons through
// DialogKey.
constexpr uint16_t kKeyEnter = 13;
constexpr uint16_t kKeyEscape = 27;
constexpr uint16_t kKeySpace = 32;

// The first form among the scene's owner and its owners in turn.
TForm* FormOf(IsgScene* Scene) {
    if (!Scene)
        return nullptr;
    // Walks up from the scene's owner through each component's Owner and returns nullptr when none
    // of them is a form.
    for (TComponent* c = Scene->GetOwner(); c; c = c->Owner())
        if (auto* form = dynamic_cast<TForm*>(c))
            return form;
    return nullptr;
}

} // namespace

// The last argument is the value a property is declared with; subclasses below declare a property
// again where their constructor starts it with another value.
DBI_PUBLISH(TsgCustomButton) {
    using S = TsgCustomButton;
    p.String("Text", &S::Text, &S::SetText);
    p.Object("Font", &S::Font, &S::SetFont);
    p.Enumeration("TextAlign", &S::TextAlign, &S::SetTextAlign, SgTextAlignNames(), std::nullopt);
    p.Object("Action", &S::Action, &S::SetAction);
    p.Boolean("AutoTranslate", &S::AutoTranslate, &S::SetAutoTranslate, true);
    p.Boolean("StaysPressed", &S::StaysPressed, &S::SetStaysPressed, std::nullopt);
    p.Boolean("StaysPressedDown", &S::StaysPressedDown, &S::SetStaysPressedDown, std::nullopt);
    p.Boolean("IsPressed", &S::IsPressed, &S::SetIsPressed, std::nullopt);
    p.Boolean("CanFocused", &S::CanFocused, &S::SetCanFocused, true);
    p.Boolean("DisableFocusEffect", &S::DisableFocusEffect, &S::SetDisableFocusEffect, false);
    p.Integer("TabOrder", &S::TabOrder, &S::SetTabOrder, -1);
    p.Integer("ModalResult", &S::ModalResult, &S::SetModalResult, 0);
    p.Boolean("RepeatClick", &S::RepeatClick, &S::SetRepeatClick, false);
}

DBI_PUBLISH(TsgButton) {
    p.Boolean("Default", &TsgButton::Default, &TsgButton::SetDefault, false);
    p.Boolean("Cancel", &TsgButton::Cancel, &TsgButton::SetCancel, false);
}

DBI_PUBLISH(TsgRoundButton) {}
DBI_PUBLISH(TsgCircleButton) {}

DBI_PUBLISH(TsgSpeedButton) {
    using S = TsgSpeedButton;
    // Declared again to match the constructor, which turns focus off and repeating on.
    p.Boolean("CanFocused", &S::CanFocused, &S::SetCanFocused, false);
    p.Boolean("RepeatClick", &S::RepeatClick, &S::SetRepeatClick, true);
}

DBI_PUBLISH(TsgExpanderButton) {
    p.Boolean("CanFocused", &TsgExpanderButton::CanFocused, &TsgExpanderButton::SetCanFocused,
              false);
}

DBI_PUBLISH(TsgPopupButton) {
    p.Object("PopupMenu", &TsgPopupButton::PopupMenu, &TsgPopupButton::SetPopupMenu);
}

DBI_PUBLISH(TsgColorButton) {
    using S = TsgColorButton;
    p.Boolean("AutoTranslate", &S::AutoTranslate, &S::SetAutoTranslate, false);
    p.String("Color", &S::Color, &S::SetColor);
    // Declared and constructed alike, so a True value survives a stream.
    p.Boolean("UseStandardDialog", &S::UseStandardDialog, &S::SetUseStandardDialog, false);
    p.Event("OnChange", &S::OnChange);
    p.Event("OnDialogShowing", &S::OnDialogShowing);
    p.Event("OnDialogClosing", &S::OnDialogClosing);
}

DBI_PUBLISH(TsgCornerButton) {
    using S = TsgCornerButton;
    // Declared as a new button has them, so that 0 is written and read back.
    p.Float("xRadius", &S::xRadius, &S::SetxRadius, 3);
    p.Float("yRadius", &S::yRadius, &S::SetyRadius, 3);
    p.Set("Corners", &S::Corners, &S::SetCorners,
          {std::begin(sgCornerNames), std::end(sgCornerNames)}, AllCorners);
    p.Enumeration("CornerType", &S::CornerType, &S::SetCornerType,
                  {"sgCornerRound", "sgCornerBevel", "sgCornerInnerRound", "sgCornerInnerLine"},
                  sgCornerRound);
}

DBI_PUBLISH(TsgHudButton) {}
DBI_PUBLISH(TsgHudRoundButton) {}
DBI_PUBLISH(TsgHudCircleButton) {}
DBI_PUBLISH(TsgHudCornerButton) {}
DBI_PUBLISH(TsgHudSpeedButton) {}

// Custom button.

TsgCustomButton::TsgCustomButton(TComponent* AOwner) : TsgTextControl(AOwner) {
    SetAutoTranslate(true);
    SetCanFocused(true);
    SetAutoCapture(true);
    SetWidth(80);
    SetHeight(22);
}

void TsgCustomButton::PressedTrigger() {
    StartTriggerAnimation(this, "IsPressed");
    ApplyTriggerEffect(this, "IsPressed");
}

void TsgCustomButton::SetIsPressed(bool Value) {
    // Ignored unless the button is a toggle, and also for an unchanged value, so a trigger never
    // runs twice for one state; a latch (StaysPressedDown) cannot be released through this setter.
    if (!FStaysPressed || Value == FIsPressed)
        return;
    FIsPressed = Value;
    PressedTrigger();
}

void TsgCustomButton::ApplyStyle() {
    TsgTextControl::ApplyStyle();
    // Replays the pressed trigger so the new style clone shows the current FIsPressed.
    PressedTrigger();
}

void TsgCustomButton::Click() {
    // With a nonzero result, the first form up the owner chain gets it before the base Click runs;
    // with 0, or with no form, the form is left alone.
    if (FModalResult != 0)
        if (TForm* form = FormOf(Scene()))
            form->SetModalResult(FModalResult);
    TsgTextControl::Click();
}

void TsgCustomButton::DblClick() {
    TsgTextControl::DblClick();
    // A double-click also goes through Click, so it sets the modal result as a single click does.
    Click();
}

void TsgCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgTextControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    FPressing = true;
    const bool old = FIsPressed;
    if (FStaysPressed || FStaysPressedDown) {
        // A latch always ends pressed, and a toggle flips (released becomes pressed and pressed
        // becomes released); neither of them repeats.
        FIsPressed = FStaysPressedDown ? true : !old;
    } else {
        FIsPressed = true;
        // Only plain buttons repeat; the timer is created once, with the button as owner, and
        // reused by later presses.
        if (FRepeat) {
            if (!FRepeatTimer)
                FRepeatTimer = new TsgTimer(this);
            // Every press waits the full delay again, not only the first one.
            FRepeatTimer->SetEnabled(false);
            FRepeatTimer->SetInterval(kRepeatDelayMs);
            // The first firing goes to DelayTimer, which switches the same timer to
            // RepeatTimerTick, so the full delay passes again on every press.
            FRepeatTimer->SetOnTimer(TNotifyEvent::Bind<&TsgCustomButton::DelayTimer>(this));
            FRepeatTimer->SetEnabled(true);
        }
    }
    // A latch that was already pressed has not changed, so its trigger is not replayed.
    if (!(old && FStaysPressedDown))
        PressedTrigger();
}

void TsgCustomButton::DelayTimer(TObject*) {
    // Only rebinds the handler and shortens the interval, so this firing raises no Click; the
    // timer stays enabled until StopRepeating.
    FRepeatTimer->SetOnTimer(TNotifyEvent::Bind<&TsgCustomButton::RepeatTimerTick>(this));
    FRepeatTimer->SetInterval(kRepeatIntervalMs);
}

void TsgCustomButton::RepeatTimerTick(TObject*) {
    Click();
}

void TsgCustomButton::MouseMove(TShiftState Shift, float X, float Y, float Dx, float Dy) {
    TsgTextControl::MouseMove(Shift, X, Y, Dx, Dy);
    if (!Shift.Contains(ssLeft) || !FPressing)
        return;
    const bool inside = sgPtInRect({X, Y}, LocalRect());
    // For plain buttons, leaving the rectangle shows the button released and coming back shows it
    // pressed; toggles and latches keep the state the press gave them.
    if (inside != FIsPressed && !FStaysPressed && !FStaysPressedDown) {
        FIsPressed = inside;
        PressedTrigger();
    }
}

void TsgCustomButton::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
    StopRepeating();
    TsgTextControl::MouseUp(Button, Shift, X, Y);
}

void TsgCustomButton::StopRepeating() {
    // A second call, or one with no left press before it, finds FPressing false and does nothing.
    if (!FPressing)
        return;
    if (FRepeatTimer)
        FRepeatTimer->SetEnabled(false);
    FPressing = false;
    // Toggles and latches keep the state the press set; only plain buttons return to released.
    if (!FStaysPressed && !FStaysPressedDown) {
        FIsPressed = false;
        PressedTrigger();
    }
}

void TsgCustomButton::KeyDown(uint16_t& Key, char16_t& KeyChar, TShiftState Shift) {
    TsgTextControl::KeyDown(Key, KeyChar, Shift);
    if (Key == kKeyEnter || Key == kKeySpace)
        Click();
}

void TsgCustomButton::SetData(const TsgVariant& Value) {
    // Any value that is not an event is dropped, so data never changes the pressed state.
    if (VarIsEvent(Value))
        EditEvents().OnClick = TNotifyEvent::FromMethod(VariantToEvent(Value));
}

// Button.

void TsgButton::DialogKey(uint16_t& Key, TShiftState Shift) {
    TsgCustomButton::DialogKey(Key, Shift);
    // The base handling runs first; Key is then zeroed, so code reading Key after this call sees
    // 0.
    if ((FDefault && Key == kKeyEnter) || (FCancel && Key == kKeyEscape)) {
        Click();
        Key = 0;
    }
}

TsgCircleButton::TsgCircleButton(TComponent* AOwner) : TsgButton(AOwner) {
    SetWidth(21);
    SetHeight(21);
}

TsgSpeedButton::TsgSpeedButton(TComponent* AOwner) : TsgCustomButton(AOwner) {
    SetCanFocused(false);
    SetRepeatClick(true);
    SetWidth(23);
    SetHeight(23);
}

TsgExpanderButton::TsgExpanderButton(TComponent* AOwner) : TsgCustomButton(AOwner) {
    SetCanFocused(false);
}

// Popup button.

void TsgPopupButton::SetPopupMenu(TPopupMenu* Value) {
    FPopupMenu.Set(Value);
}

void TsgPopupButton::Click() {
    TsgButton::Click();
    IsgScene* scene = Scene();
    if (!FPopupMenu || !scene)
        return;
    // The menu opens at the button's bottom-left corner: for a button 22 high, the local point (0,
    // 22) goes to absolute and then screen coordinates and is rounded to whole pixels.
    const TsgPoint p = scene->LocalToScreen(LocalToAbsolute({0, Height()}));
    FPopupMenu->Popup(static_cast<int>(std::nearbyint(p.X)), static_cast<int>(std::nearbyint(p.Y)));
}

// Colour button.

TsgColorButton::TsgColorButton(TComponent* AOwner) : TsgCustomButton(AOwner) {
    SetAutoTranslate(false);
}

void TsgColorButton::SetColor(const UnicodeString& Value) {
    // The text is stored even without a style, and ApplyStyle passes it to the fill later;
    // OnChange runs on each call, even for an unchanged value, but not while loading.
    FColor = Value;
    if (FFill)
        FFill->Fill()->SetColor(Value);
    if (!Loading() && OnChange)
        OnChange(this);
}

void TsgColorButton::ApplyStyle() {
    TsgCustomButton::ApplyStyle();
    // Looked up again on every style, because the old fill belonged to the previous clone;
    // FreeStyle resets FFill to nullptr.
    FFill = dynamic_cast<TsgShape*>(FindResource(u"fill"));
    if (FFill)
        FFill->Fill()->SetColor(FColor);
}

TsgColorButtonDialog& sgColorButtonDialog() {
    // One function object for the whole program, empty until code assigns it.
    static TsgColorButtonDialog dialog;
    return dialog;
}

void TsgColorButton::Click() {
    TsgCustomButton::Click();
    const auto showing = [this](TObject* Dialog) {
        if (OnDialogShowing)
            OnDialogShowing(this, Dialog);
    };
    // Tests whether the std::function has a target; with none, or with UseStandardDialog on, the
    // system dialog is used.
    if (!FUseStandardDialog && sgColorButtonDialog()) {
        // Placed 10 units left of and above the bottom-left corner; without a scene the local
        // point is used as it is.
        TsgPoint at{-10, Height() - 10};
        if (IsgScene* scene = Scene())
            at = scene->LocalToScreen(LocalToAbsolute(at));
        // The dialog edits a copy, so SetColor runs only when the dialog returns true.
        UnicodeString color = FColor;
        if (sgColorButtonDialog()(color, int(std::nearbyint(at.X)), int(std::nearbyint(at.Y)),
                                  showing))
            SetColor(color);
    } else {
        TColorDialog dialog;
        const TsgColor argb = sgStrToColor(FColor);
        // Swaps the lowest and third bytes and drops the top byte for the dialog: 0xFF112233
        // becomes 0x332211.
        dialog.Color = ((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF);
        showing(&dialog);
        if (dialog.Execute()) {
            const uint32_t c = dialog.Color;
            const TsgColor chosen =
                0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
            SetColor(sgColorToStr(chosen));
        }
    }
    // Runs after either dialog, whether or not a colour was chosen.
    if (OnDialogClosing)
        OnDialogClosing(this);
}

// Corner button.

TsgCornerButton::TsgCornerButton(TComponent* AOwner) : TsgCustomButton(AOwner) {}

void TsgCornerButton::SetxRadius(float Value) {
    // An unchanged value returns early; a new one restyles at once only when a style clone exists,
    // and otherwise ApplyStyle uses it later. The other three setters follow the same pattern.
    if (Value == FxRadius)
        return;
    FxRadius = Value;
    if (StyleClone())
        ApplyStyle();
}

void TsgCornerButton::SetyRadius(float Value) {
    if (Value == FyRadius)
        return;
    FyRadius = Value;
    if (StyleClone())
        ApplyStyle();
}

void TsgCornerButton::SetCorners(TsgCorners Value) {
    if (Value == FCorners)
        return;
    FCorners = Value;
    if (StyleClone())
        ApplyStyle();
}

void TsgCornerButton::SetCornerType(TsgCornerType Value) {
    if (Value == FCornerType)
        return;
    FCornerType = Value;
    if (StyleClone())
        ApplyStyle();
}

void TsgCornerButton::ApplyStyle() {
    TsgCustomButton::ApplyStyle();
    // Only a rectangle named Background takes the corner settings; without one, the values are
    // just kept.
    if (auto* background = dynamic_cast<TsgRectangle*>(FindResource(u"Background"))) {
        background->SetCornerType(FCornerType);
        background->SetCorners(FCorners);
        background->SetxRadius(FxRadius);
        background->SetyRadius(FyRadius);
    }
}
