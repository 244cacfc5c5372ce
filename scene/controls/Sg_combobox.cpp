/*
 * A closed control shows its chosen item and opens a popup that holds a TsgComboListBox. AddObject
 * sends the box's items into that list, and GetChildren hands the list's stored items back as the
 * box's own, so streams write and read them under the box. Every change of choice ends in Chosen:
 * SetItemIndex, the box's keys and wheel, and the list's clicks and keys all lead there, the list
 * reaching the box through its FComboBox link. The closed box paints the chosen item through
 * DoContentPaint, which ApplyStyle hooks onto the style's "Content" part.
 */
#include "scene/controls/Sg_combobox.h"

#include "scene/core/Sg_scene_align.h"
#include "scene/core/Sg_scene_background.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_iscene.h"
#include "scene/core/Sg_scene_paint.h"

namespace {

const std::vector<AnsiString>& PlacementNames() {
    static const std::vector<AnsiString> names = {
        "sgPlacementBottom", "sgPlacementTop",      "sgPlacementLeft", "sgPlacementRight",
        "sgPlacementCenter", "sgPlacementAbsolute", "sgPlacementMouse"};
    return names;
}

} // namespace

// The drop-down list is made by its combo box only: it has class information of its own but
// stays out of the class registry, so no stream can create one by name.
const TClassInfo& TsgComboListBox::StaticClassInfo() {
    // The empty publisher adds no properties, so all the published properties come through the
    // parent class information.
    return dbi_classes_detail::MakeClassInfo<TsgComboListBox>(
        "TsgComboListBox", &inherited::StaticClassInfo(), [](TPublisher<TsgComboListBox>&) {});
}

DBI_PUBLISH(TsgComboBox) {
    using C = TsgComboBox;
    // The setter is SetItemIndex, which also runs Chosen.
    p.Integer("ItemIndex", &C::ItemIndex, &C::SetItemIndex);
    p.Integer("DropDownCount", &C::DropDownCount, &C::SetDropDownCount, 8);
    p.Enumeration("Placement", &C::Placement, &C::SetPlacement, PlacementNames(), std::nullopt);
    p.Boolean("CanFocused", &C::CanFocused, &C::SetCanFocused, true);
    p.Boolean("DisableFocusEffect", &C::DisableFocusEffect, &C::SetDisableFocusEffect, false);
    p.Integer("TabOrder", &C::TabOrder, &C::SetTabOrder, -1);
    p.String("Resource", &C::Resource, &C::SetResource);
    p.Object("BindingSource", &C::BindingSource, &C::SetBindingSource);
    p.Event("OnChange", &C::OnChange);
}

DBI_PUBLISH(TsgHudComboBox) {}

// ---- TsgComboListBox ----

TsgComboListBox::TsgComboListBox(TComponent* AOwner) : TsgListBox(AOwner) {
    // Focusable, because DropDown gives focus to the list so that keys reach its KeyDown.
    SetCanFocused(true);
    SetHideSelectionUnfocused(false);
}

void TsgComboListBox::ApplyResource() {
    if (StyleNeeded())
        TsgListBox::ApplyResource();
}

void TsgComboListBox::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgListBox::MouseUp(Button, Shift, X, Y);
    auto* popup = dynamic_cast<TsgPopup*>(Parent());
    // Acts only while the list sits in an open popup and belongs to a combo box; in any other case
    // it behaves as a plain list box.
    if (!popup || !popup->IsOpen() || !FComboBox)
        return;
    // A release outside the list's own bounds closes the popup and leaves the choice as it was.
    if (X >= 0 && X < Width() && Y >= 0 && Y < Height()) {
        TsgListBoxItem* item = ItemByPoint(X, Y);
        // A disabled item leaves both the choice and the open popup as they are.
        if (item && !item->Enabled())
            return;
        // The combo box's SetItemIndex runs Chosen, even when the same item is clicked again.
        if (item)
            FComboBox->SetItemIndex(item->Index());
    }
    popup->ClosePopup();
}

void TsgComboListBox::MouseWheel(TShiftState Shift, int WheelDelta, bool& Handled) {
    TsgScrollBox::MouseWheel(Shift, WheelDelta, Handled);
}

// A key that moves the open list chooses, as a click does: the combo box reports the new item.
// Enter takes the current item and closes the list; Escape closes it.
void TsgComboListBox::KeyDown(uint16_t& Key, char16_t& KeyChar, TShiftState Shift) {
    // Key is copied first because the list's handler gets it by reference and may change it before
    // the Escape and Enter test below.
    const uint16_t key = Key;
    const int before = ItemIndex();
    TsgListBox::KeyDown(Key, KeyChar, Shift);
    // Compared with the index from before the list handled the key, so a key the list ignores, or
    // Down on the last item, chooses nothing.
    if (FComboBox && ItemIndex() != before)
        FComboBox->Chosen();
    if (key != VK_ESCAPE && key != VK_RETURN)
        return;
    if (auto* popup = dynamic_cast<TsgPopup*>(Parent()); popup && popup->IsOpen())
        popup->ClosePopup();
    if (key == VK_RETURN)
        Key = 0;
}

// ---- TsgComboBox ----

TsgComboBox::TsgComboBox(TComponent* AOwner) : TsgControl(AOwner) {
    SetCanFocused(true);
    SetWidth(100);
    SetHeight(23);
    // The popup and the list are made by the box and marked as not stored, so streams never write
    // them, and each construction makes them anew.
    FPopup = new TsgPopup(this);
    FPopup->SetPlacementTarget(this);
    FPopup->SetStaysOpen(false);
    FPopup->SetStored(false);
    FPopup->SetLocked(true);
    FPopup->SetDesignHide(true);
    AddObject(FPopup);
    FListBox = new TsgComboListBox(this);
    // The back-link that the list's MouseUp and KeyDown use to report a choice.
    FListBox->SetComboBox(this);
    FListBox->SetStored(false);
    FListBox->SetAlign(vaClient);
    FListBox->SetShowCheckboxes(false);
    FPopup->AddObject(FListBox);
}

TsgComboBox::~TsgComboBox() {
    BeforeDestruction();
}

void TsgComboBox::AddObject(TsgObject* AObject) {
    // Items and selection items go into the list rather than the box; until the constructor has
    // made FListBox, they stay with the box.
    if (FListBox &&
        (dynamic_cast<TsgListBoxItem*>(AObject) || dynamic_cast<TsgSelectionItem*>(AObject))) {
        IsgScene* scene = Scene();
        if (auto* v = AObject->Visual())
            v->SetLocked(scene && scene->GetDesignTime());
        FListBox->AddObject(AObject);
        return;
    }
    TsgControl::AddObject(AObject);
}

// The list's stored items are reported as the box's children, the counterpart of AddObject's
// routing, so an item written under the box goes back into the list when it is read.
void TsgComboBox::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
    TsgControl::GetChildren(Proc, Root);
    if (!FListBox || !FListBox->Content())
        return;
    TsgScrollContent* content = FListBox->Content();
    for (int i = 0; i < content->ChildrenCount(); ++i)
        if (content->GetChild(i)->Stored())
            Proc(content->GetChild(i));
}

int TsgComboBox::GetCount() const {
    return FListBox ? FListBox->GetCount() : 0;
}

int TsgComboBox::ItemIndex() const {
    return FListBox ? FListBox->ItemIndex() : -1;
}

// No test for an unchanged index, so Chosen runs on every call.
void TsgComboBox::SetItemIndex(int Value) {
    if (!FListBox)
        return;
    FListBox->SetItemIndex(Value);
    Chosen();
}

// Order: bound objects are updated, OnChange fires, the style clone gets its trigger effect, and
// the repaint lets DoContentPaint draw the new item in the closed box.
void TsgComboBox::Chosen() {
    if (HasBindingObjects())
        ToBindingObjects();
    if (OnChange)
        OnChange(this);
    if (TsgObject* clone = StyleClone())
        clone->ApplyTriggerEffect(this, "");
    Repaint();
}

void TsgComboBox::Clear() {
    if (FListBox)
        FListBox->Clear();
}

TsgVariant TsgComboBox::GetData() {
    return FListBox ? FListBox->GetData() : TsgVariant();
}

void TsgComboBox::SetData(const TsgVariant& Value) {
    if (FListBox)
        FListBox->SetData(Value);
}

void TsgComboBox::Realign() {
    TsgControl::Realign();
    // Setting the popup's and the list's widths can lead back into Realign; FRealigning stops that
    // second pass.
    if (FRealigning || !FPopup || !FListBox)
        return;
    FRealigning = true;
    FPopup->SetWidth(Width());
    FListBox->SetWidth(Width());
    FRealigning = false;
}

void TsgComboBox::ApplyStyle() {
    TsgControl::ApplyStyle();
    auto* content = dynamic_cast<TsgContent*>(FindResource(u"Content"));
    if (!content)
        return;
    content->EditEvents().OnPaint = TOnPaintEvent::Bind<&TsgComboBox::DoContentPaint>(this);
    if (FListBox)
        if (TsgListBoxItem* item = FListBox->Selected())
            item->SetWidth(content->Width());
}

void TsgComboBox::DropDown() {
    if (!FPopup || !FListBox)
        return;
    // A drop-down while the list is open closes it, so a click on the box toggles the list.
    if (FPopup->IsOpen()) {
        FPopup->ClosePopup();
        return;
    }
    FPopup->SetPlacement(FPlacement);
    FPopup->SetWidth(Width());
    const float itemHeight = FListBox->ItemHeight();
    // Height is DropDownCount rows plus 2. With 8 rows of height 19 that is 154; with no item
    // height yet, rows are guessed from the box: 8 * (23 - 2) + 2 = 170 for a box 23 high.
    FPopup->SetHeight(itemHeight > 0 ? FDropDownCount * itemHeight + 2
                                     : FDropDownCount * (Height() - 2) + 2);
    FListBox->UpdateResource();
    FPopup->Popup();
    // Focus goes to the list, so its KeyDown handles arrows, Enter and Escape while the list is
    // open.
    FListBox->SetFocus();
}

void TsgComboBox::DesignClick() {
    if (!FPopup || !FListBox)
        return;
    FPopup->SetDesignHide(!FPopup->DesignHide());
    // A popup is locked and starts hidden, and the designer paints neither; it is shown while
    // the designer holds it open.
    FPopup->SetVisible(!FPopup->DesignHide());
    FPopup->SetWidth(Width());
    const float itemHeight = FListBox->ItemHeight();
    // Unlike DropDown, no 2 is added, and the row guess uses Height() - 4: 8 * (23 - 4) = 152.
    FPopup->SetHeight(itemHeight > 0 ? FDropDownCount * itemHeight
                                     : FDropDownCount * (Height() - 4));
    // The popup is the box's child: right under the box in its own coordinates.
    FPopup->Position()->SetPoint({0, Height()});
}

void TsgComboBox::DesignOpen() {
    if (FPopup && FPopup->DesignHide())
        DesignClick();
}

void TsgComboBox::DoContentPaint(TObject* Sender, TsgCanvas* Canvas, const TsgRect& ARect) {
    TsgListBoxItem* item = FListBox ? FListBox->Selected() : nullptr;
    if (!item)
        return;
    // The list's style names the items' text colour; it may not have been opened yet.
    FListBox->ApplyResource();
    item->ApplyResource();
    // Painted at the size of the closed box; the list is not laid out for that moment.
    FListBox->SetLayoutHeld(true);
    // The item's own size, put back after painting so the list sees the item as it was.
    const float width = item->Width();
    const float height = item->Height();
    item->SetBounds(item->Position()->X(), item->Position()->Y(), sgRectWidth(ARect),
                    sgRectHeight(ARect));
    const float saved = item->Opacity();
    // The box's opacity is applied on top of the item's own, e.g. 0.8 * 0.5 = 0.4, and the item's
    // value is restored after painting.
    item->SetOpacity(saved * Opacity());
    sgPaintTo(item, Canvas, ARect, dynamic_cast<TsgVisualObject*>(Sender));
    item->SetOpacity(saved);
    item->SetBounds(item->Position()->X(), item->Position()->Y(), width, height);
    FListBox->SetLayoutHeld(false);
}

void TsgComboBox::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft)
        DropDown();
}

void TsgComboBox::KeyDown(uint16_t& Key, char16_t& KeyChar, TShiftState Shift) {
    TsgControl::KeyDown(Key, KeyChar, Shift);
    const int count = GetCount();
    if (count == 0)
        return;
    const int index = ItemIndex();
    switch (Key) {
    case VK_END:
        SetItemIndex(count - 1);
        break;
    case VK_HOME:
        SetItemIndex(0);
        break;
    case VK_LEFT:
        if (index > 0)
            SetItemIndex(index - 1);
        break;
    // From no choice (-1), Up selects the first item, while Left does nothing.
    case VK_UP:
        if (index > 0)
            SetItemIndex(index - 1);
        if (ItemIndex() < 0)
            SetItemIndex(0);
        break;
    case VK_RIGHT:
        if (index < count - 1)
            SetItemIndex(index + 1);
        break;
    case VK_DOWN:
        if (index < count - 1)
            SetItemIndex(index + 1);
        if (ItemIndex() > count - 1)
            SetItemIndex(count - 1);
        break;
    default:
        return;
    }
    Key = 0;
}

void TsgComboBox::MouseWheel(TShiftState Shift, int WheelDelta, bool& Handled) {
    TsgControl::MouseWheel(Shift, WheelDelta, Handled);
    const int count = GetCount();
    if (count > 0) {
        const int index = ItemIndex();
        // Wheel down (a negative delta) moves to the next item and wheel up to the previous one;
        // nothing wraps at either end.
        if (WheelDelta < 0) {
            if (index < count - 1)
                SetItemIndex(index + 1);
        } else if (index > 0)
            SetItemIndex(index - 1);
    }
    Handled = true;
}

TsgHudComboBox::TsgHudComboBox(TComponent* AOwner) : TsgComboBox(AOwner) {
    ListBox()->SetResource(u"hudcombolistboxstyle");
}
