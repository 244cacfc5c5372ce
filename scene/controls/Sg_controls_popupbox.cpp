/*
 * Implements a button whose caption is one entry of its string list. ItemIndex and the caption are
 * kept in step: SetItemIndex writes the caption and fires OnChange, and SetText looks the caption
 * up to set the index without an event. A click rebuilds the popup menu from the list with the
 * current entry checked. A chosen menu item then sets ItemIndex by its position.
 */
#include "scene/controls/Sg_controls_popupbox.h"

#include "scene/core/Sg_classes_widestringlist.h"
#include "scene/core/Sg_scene_iscene.h"
#include "scene/core/Sg_scene_registry.h"

#include "platform/ui/Menus.h"

#include <cmath>

DBI_PUBLISH(TsgPopupBox) {
    using S = TsgPopupBox;
    p.Object("Items", &S::Items, &S::SetItems);
    p.Integer("ItemIndex", &S::ItemIndex, &S::SetItemIndex, std::nullopt);
    // The caption follows ItemIndex, so it is not written.
    p.String("Text", &S::Text, &S::SetText).Stored([](TPersistent&) { return false; });
    p.Boolean("CanFocused", &S::CanFocused, &S::SetCanFocused, true);
    p.Boolean("DisableFocusEffect", &S::DisableFocusEffect, &S::SetDisableFocusEffect, false);
    p.Integer("TabOrder", &S::TabOrder, &S::SetTabOrder, -1);
    p.Object("BindingSource", &S::BindingSource, &S::SetBindingSource);
    p.Event("OnChange", &S::OnChange);
}

DBI_PUBLISH(TsgHudPopupBox) {}

TsgPopupBox::TsgPopupBox(TComponent* AOwner)
    : TsgCustomButton(AOwner), FItems(new TsgWideStringList()), FPopup(new TPopupMenu(nullptr)) {
    SetHeight(21);
    // A list change only repaints; ItemIndex and the caption are not revisited.
    FItems->OnChange = TNotifyEvent::Bind<&TsgPopupBox::DoItemsChanged>(this);
}

TsgPopupBox::~TsgPopupBox() {
    BeforeDestruction();
    FItems->OnChange = {};
    delete FItems;
    delete FPopup;
}

void TsgPopupBox::SetItems(TsgWideStringList* Value) {
    FItems->Assign(Value);
}

void TsgPopupBox::DoItemsChanged(TObject*) {
    Repaint();
}

void TsgPopupBox::SetItemIndex(int32_t Value) {
    if (Value == FItemIndex)
        return;
    FItemIndex = Value;
    // An index past the list reads an empty entry, as the list answers outside its range.
    if (Value >= 0 && FItems->GetCount() > 0)
        SetText(Value < FItems->GetCount() ? FItems->Get(Value) : UnicodeString());
    else {
        // The base SetText is used so no lookup runs; a negative index or an empty list always
        // ends as -1.
        TsgCustomButton::SetText(UnicodeString());
        FItemIndex = -1;
    }
    if (OnChange)
        OnChange(this);
}

void TsgPopupBox::SetText(const UnicodeString& Value) {
    if (FItems->GetCount() == 0) {
        FItemIndex = -1;
        TsgCustomButton::SetText(UnicodeString());
        return;
    }
    // No equal entry gives -1 and an empty caption.
    FItemIndex = FItems->IndexOf(Value);
    TsgCustomButton::SetText(FItemIndex >= 0 ? Value : UnicodeString());
}

void TsgPopupBox::Click() {
    TsgCustomButton::Click();
    DoPopup();
}

void TsgPopupBox::DoPopup() {
    // The menu is rebuilt on each popup so it reflects the current list and selection.
    FPopup->Items()->Clear();
    for (int i = 0; i < FItems->GetCount(); ++i) {
        auto* item = new TMenuItem(nullptr);
        item->SetCaption(FItems->Get(i));
        item->SetChecked(i == FItemIndex);
        item->SetEnabled(true);
        item->OnClick = TNotifyEvent::Bind<&TsgPopupBox::ItemClick>(this);
        FPopup->Items()->Add(item);
    }
    IsgScene* scene = Scene();
    if (!scene)
        return;
    // Entries are about 20 units high: the list is centred on the box.
    const TsgPoint local{0, std::trunc(Height() / 2 - 10 * float(FItems->GetCount()))};
    const TsgPoint screen = scene->LocalToScreen(LocalToAbsolute(local));
    FPopup->Popup(int(std::nearbyint(screen.X)), int(std::nearbyint(screen.Y)));
}

void TsgPopupBox::ItemClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    // The index is the item's position in its parent menu, which DoPopup filled in list order.
    if (item && item->Parent())
        SetItemIndex(item->Parent()->IndexOf(item));
}

void TsgPopupBox::SetData(const TsgVariant& Value) {
    // An event value replaces OnChange; any other value is looked up as an entry, and no match
    // clears the selection to -1.
    if (VarIsEvent(Value)) {
        OnChange = TNotifyEvent::FromMethod(VariantToEvent(Value));
        return;
    }
    SetItemIndex(FItems->IndexOf(Value));
}
