/*
 * Implements a collapsible captioned container. The constructor creates an inner content object
 * that receives every later child except the content itself and the style clone. The content sits
 * below the header, offset by the collapsed height held as its top padding. ApplyStyle wires the
 * style clone's "checkbox" and "button" parts to CheckChange and ButtonClick, and FreeStyle drops
 * those pointers before the clone goes. SetIsExpanded shows or hides the content and, when there
 * is a header button, resizes the expander. Realign keeps the content filling the area below the
 * header while expanded, and the content height is persisted as the extra "ContentSize" property.
 */
#include "scene/controls/Sg_controls_expander.h"

#include "scene/controls/Sg_controls_buttons.h"
#include "scene/controls/Sg_controls_checks.h"

#include "scene/core/Sg_scene_background.h"
#include "scene/core/Sg_scene_iscene.h"
#include "scene/core/Sg_scene_text.h"

#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"

#include <algorithm>

DBI_PUBLISH(TsgExpander) {
    using S = TsgExpander;
    p.Boolean("IsExpanded", &S::IsExpanded, &S::SetIsExpanded, true);
    p.Boolean("IsChecked", &S::IsChecked, &S::SetIsChecked, true);
    p.Boolean("ShowCheck", &S::ShowCheck, &S::SetShowCheck, std::nullopt);
    // Declared as a new object has it, so that any other value (0 too) is written.
    p.Float("HeightCollapsed", &S::HeightCollapsed, &S::SetHeightCollapsed, 25);
    p.Boolean("AutoTranslate", &S::AutoTranslate, &S::SetAutoTranslate, true);
    p.String("Text", &S::Text, &S::SetText);
    p.Object("Font", &S::Font, &S::SetFont);
    p.Enumeration("TextAlign", &S::TextAlign, &S::SetTextAlign, SgTextAlignNames(), std::nullopt);
    p.Event("OnCheckChange", &S::OnCheckChange);
    p.Event("OnExpand", &S::OnExpand);
}

TsgExpander::TsgExpander(TComponent* AOwner) : TsgTextControl(AOwner) {
    SetAutoTranslate(true);
    SetWidth(130);
    SetHeight(130);
    FContent = new TsgContent(this);
    FContent->SetClipChildren(false);
    FContent->SetHitTest(false);
    FContent->SetLocked(true);
    FContent->SetStored(false);
    // The top padding marks where the header ends: Realign places the content at this offset, and
    // SetHeightCollapsed keeps it in step, 25 by default.
    FContent->Padding()->SetTop(FHeightCollapsed);
    FContent->SetWidth(Width());
    FContent->SetHeight(Height());
    // The base AddObject is called so the content becomes a direct child of the expander and is
    // not routed into itself.
    TsgTextControl::AddObject(FContent);
    IsgScene* scene = Scene();
    // The style is applied at once outside design time, unless a style clone already exists.
    if ((!scene || !scene->GetDesignTime()) && !StyleClone())
        ApplyResource();
}

TsgExpander::~TsgExpander() {
    BeforeDestruction();
}

void TsgExpander::AddObject(TsgObject* AObject) {
    // Falls back to the base before the constructor has made the content, for null, and for the
    // content and style clone, which must stay direct children of the expander.
    if (!FContent || !AObject || AObject == FContent || AObject == StyleClone()) {
        TsgTextControl::AddObject(AObject);
        return;
    }
    FContent->AddObject(AObject);
}

void TsgExpander::DefineProperties(TFiler& Filer) {
    TsgTextControl::DefineProperties(Filer);
    Filer.DefineProperty(
        "ContentSize",
        [this](TReader& reader) {
            // The content height is kept because collapsing shrinks only the expander, so a later
            // expand can restore the full height from it; without content the stored value is 0.
            const float size = sgStrToFloat(reader.ReadString());
            if (FContent)
                FContent->SetHeight(size);
        },
        [this](TWriter& writer) {
            writer.WriteString(sgFloatToStr(FContent ? FContent->Height() : 0));
        },
        true);
}

void TsgExpander::ApplyStyle() {
    TsgTextControl::ApplyStyle();
    // Pushes the current ShowCheck and IsChecked state into the fresh clone's check box and routes
    // its changes back through CheckChange.
    if (auto* check = dynamic_cast<TsgCheckBox*>(FindResource(u"checkbox"))) {
        FCheck = check;
        check->SetVisible(FShowCheck);
        check->SetIsChecked(FIsChecked);
        check->OnChange = TNotifyEvent::Bind<&TsgExpander::CheckChange>(this);
    }
    if (auto* button = dynamic_cast<TsgCustomButton*>(FindResource(u"button"))) {
        FButton = button;
        button->EditEvents().OnClick = TNotifyEvent::Bind<&TsgExpander::ButtonClick>(this);
        button->ApplyResource();
        // Both the button and the expander start their "IsExpanded" triggers so the style shows
        // the present state at once.
        button->StartTriggerAnimation(this, "IsExpanded");
        button->SetCanFocused(false);
    }
    StartTriggerAnimation(this, "IsExpanded");
}

void TsgExpander::FreeStyle() {
    // Cleared before the base frees the clone so no pointer into it survives.
    FButton = nullptr;
    FCheck = nullptr;
    TsgTextControl::FreeStyle();
}

void TsgExpander::ButtonClick(TObject*) {
    SetIsExpanded(!FIsExpanded);
}

void TsgExpander::DesignClick() {
    TsgTextControl::DesignClick();
    SetIsExpanded(!FIsExpanded);
}

void TsgExpander::CheckChange(TObject*) {
    if (!FCheck)
        return;
    // FIsChecked is set directly, not through SetIsChecked, so the state is not written back to
    // the check box.
    FIsChecked = FCheck->IsChecked();
    if (FContent)
        FContent->SetEnabled(FIsChecked);
    if (OnCheckChange)
        OnCheckChange(this);
}

void TsgExpander::SetIsExpanded(bool Value) {
    if (Value == FIsExpanded)
        return;
    FIsExpanded = Value;
    if (Value) {
        // Expanding shows the content before repainting; collapsing repaints and then hides it.
        FContent->SetVisible(true);
        // The content begins below the header at its top padding, so the expanded height is
        // that padding plus the content: collapsing and expanding again keeps the height.
        if (FButton)
            SetHeight(FContent->Padding()->Top() + FContent->Height());
        Repaint();
    } else {
        Repaint();
        FContent->SetVisible(false);
        // Collapsed, the expander is as tall as the header button, for example 25 for a 25-high
        // button; without a button only the content's visibility changes.
        if (FButton)
            SetHeight(FButton->Height());
    }
    // OnExpand fires for both directions, so a handler reads IsExpanded to tell which.
    if (OnExpand)
        OnExpand(this);
    StartTriggerAnimation(this, "IsExpanded");
    if (FButton)
        FButton->StartTriggerAnimation(this, "IsExpanded");
}

void TsgExpander::SetIsChecked(bool Value) {
    if (Value == FIsChecked)
        return;
    FIsChecked = Value;
    // The content is disabled while unchecked.
    if (FContent)
        FContent->SetEnabled(Value);
    if (FCheck)
        FCheck->SetIsChecked(Value);
}

void TsgExpander::SetShowCheck(bool Value) {
    if (Value == FShowCheck)
        return;
    FShowCheck = Value;
    if (FCheck)
        FCheck->SetVisible(Value);
}

void TsgExpander::SetHeightCollapsed(float Value) {
    // Only the content padding follows at once; the expander's own height changes at the next
    // expand, which adds this padding to the content height.
    FHeightCollapsed = Value;
    if (FContent)
        FContent->Padding()->SetTop(Value);
}

void TsgExpander::Realign() {
    TsgTextControl::Realign();
    // FDisableAlign stops re-entry, since resizing the content can realign the expander again.
    if (Loading() || FDisableAlign)
        return;
    FDisableAlign = true;
    if (FContent && FIsExpanded) {
        const float top = FContent->Padding()->Top();
        FContent->Position()->SetPoint({0, top});
        FContent->SetWidth(Width());
        // A 130-high expander with top 25 gives content 105 high; a height below 25 clamps to 0.
        FContent->SetHeight(std::max(0.0f, Height() - top));
    }
    FDisableAlign = false;
}
