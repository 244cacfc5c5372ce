/*
 * Links actions to scene controls. The caption helpers reach a control's published "Text" property
 * through run-time type information. TsgControlActionLink passes an action's caption, enabled
 * state, hint, visibility and execute handler to its client control. Each setter passes a value on
 * only when the matching Is...Linked check holds: the base link must allow it, and the control's
 * present value must equal the action's.
 */
#include "scene/core/Sg_scene_actions.h"

#include "scene/core/Sg_scene_control.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exceptions.h"

bool sgHasCaption(TsgControl* AControl) {
    // A null control, or one without a published Text property, has no caption; the getter then
    // answers an empty string and the setter does nothing.
    return AControl && IsPublishedProp(AControl, "Text");
}

UnicodeString sgCaptionOf(TsgControl* AControl) {
    return sgHasCaption(AControl) ? GetStrProp(AControl, "Text") : UnicodeString();
}

void sgSetCaption(TsgControl* AControl, const UnicodeString& Value) {
    if (sgHasCaption(AControl))
        SetStrProp(AControl, "Text", Value);
}

void TsgControlActionLink::AssignClient(TObject* AClient) {
    // A null client is accepted and clears FClient. Any other object that is not a TsgControl
    // throws.
    auto* control = dynamic_cast<TsgControl*>(AClient);
    if (AClient && !control)
        throw EInvalidOperation("Invalid class typecast");
    FClient = control;
}

TCustomAction* TsgControlActionLink::CustomAction() const {
    return dynamic_cast<TCustomAction*>(Action());
}

bool TsgControlActionLink::IsCaptionLinked() {
    TCustomAction* action = CustomAction();
    return TActionLink::IsCaptionLinked() && action && sgHasCaption(FClient) &&
           sgCaptionOf(FClient) == action->Caption();
}

bool TsgControlActionLink::IsEnabledLinked() {
    TCustomAction* action = CustomAction();
    return TActionLink::IsEnabledLinked() && action && FClient &&
           FClient->Enabled() == action->Enabled();
}

bool TsgControlActionLink::IsHintLinked() {
    TCustomAction* action = CustomAction();
    return TActionLink::IsHintLinked() && action && FClient && FClient->Hint() == action->Hint();
}

bool TsgControlActionLink::IsVisibleLinked() {
    TCustomAction* action = CustomAction();
    return TActionLink::IsVisibleLinked() && action && FClient &&
           FClient->Visible() == action->Visible();
}

bool TsgControlActionLink::IsOnExecuteLinked() {
    // Only the code parts of the two handlers are compared, so the click is linked whenever it
    // runs the same code as the action's OnExecute.
    return TActionLink::IsOnExecuteLinked() && FClient &&
           FClient->Events().OnClick.Code() == Action()->OnExecute().Code();
}

void TsgControlActionLink::SetCaption(const UnicodeString& Value) {
    if (IsCaptionLinked())
        sgSetCaption(FClient, Value);
}

void TsgControlActionLink::SetEnabled(bool Value) {
    if (IsEnabledLinked())
        FClient->SetEnabled(Value);
}

void TsgControlActionLink::SetHint(const UnicodeString& Value) {
    if (IsHintLinked())
        FClient->SetHint(Value);
}

void TsgControlActionLink::SetVisible(bool Value) {
    if (IsVisibleLinked())
        FClient->SetVisible(Value);
}

void TsgControlActionLink::SetOnExecute(const TNotifyEvent& Value) {
    if (IsOnExecuteLinked())
        FClient->EditEvents().OnClick = Value;
}

bool TsgControlActionLink::DoShowHint(UnicodeString& HintStr) {
    // The action may change HintStr in DoHint. True is answered with or without an action.
    if (TCustomAction* action = CustomAction())
        action->DoHint(HintStr);
    return true;
}
