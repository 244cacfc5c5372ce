/*
 * Publishes and implements the list box and its items. Items live in the scroll box's content, and
 * GetContentBounds lays them out in rows (vertical) or columns (horizontal), numbers them, and
 * records in FPlainLayout whether every content child is an item. That flag lets GetCount, RowAt,
 * VisibleRange and ItemByPoint rely on the order of the children instead of scanning, so painting
 * and hit testing touch only the rows near the view. Setting ItemIndex moves the selection mark,
 * scrolls to the item, and outside updates raises the bindings and OnChange. Items find their list
 * by walking up their parents, going through a combo box's list when one lies in between.
 */
#include "scene/controls/Sg_listbox.h"

#include "scene/controls/Sg_combobox.h"
#include "scene/core/Sg_classes_timer.h"
#include "scene/core/Sg_scene_align.h"
#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_paint.h"
#include "scene/core/Sg_scene_registry.h"
#include "scene/core/Sg_scene_resourceobjects.h"

#include "platform/rtl/StringUtils.h"

#include <algorithm>
#include <cmath>

DBI_PUBLISH(TsgListBoxItem) {
    using I = TsgListBoxItem;
    p.Boolean("IsChecked", &I::IsChecked, &I::SetIsChecked, false);
    p.Boolean("IsSelected", &I::IsSelected, &I::SetIsSelected, false);
    p.Boolean("AutoTranslate", &I::AutoTranslate, &I::SetAutoTranslate, true);
    p.Enumeration("TextAlign", &I::TextAlign, &I::SetTextAlign, SgTextAlignNames(),
                  sgTextAlignNear);
    p.Object("Font", &I::Font, &I::SetFont);
    p.String("Resource", &I::Resource, &I::SetResource);
    p.String("Text", &I::Text, &I::SetText);
    // A new one is not hit: that is its default.
    p.Boolean("HitTest", &TsgListBoxItem::HitTest, &TsgListBoxItem::SetHitTest, false);
}

namespace {

const std::vector<AnsiString>& ListStyleNames() {
    static const std::vector<AnsiString> names = {"sgListVertical", "sgListHorizontal"};
    return names;
}

const std::vector<AnsiString>& ListTypeNames() {
    static const std::vector<AnsiString> names = {"sgListStandard", "sgListProperty"};
    return names;
}

} // namespace

DBI_PUBLISH(TsgListBox) {
    using L = TsgListBox;
    p.Integer("ItemIndex", &L::ItemIndex, &L::SetItemIndex);
    p.Boolean("MultiSelect", &L::MultiSelect, &L::SetMultiSelect, false);
    p.Integer("Columns", &L::Columns, &L::SetColumns, 1);
    p.Float("ItemWidth", &L::ItemWidth, &L::SetItemWidth);
    p.Float("ItemHeight", &L::ItemHeight, &L::SetItemHeight);
    p.Enumeration("ListStyle", &L::ListStyle, &L::SetListStyle, ListStyleNames(), sgListVertical);
    p.Enumeration("ListType", &L::ListType, &L::SetListType, ListTypeNames(), sgListStandard);
    p.Boolean("Sorted", &L::Sorted, &L::SetSorted, false);
    p.Boolean("ShowCheckboxes", &L::ShowCheckboxes, &L::SetShowCheckboxes, false);
    p.Boolean("AlternatingRowBackground", &L::AlternatingRowBackground,
              &L::SetAlternatingRowBackground, false);
    p.Boolean("HideSelectionUnfocused", &L::HideSelectionUnfocused, &L::SetHideSelectionUnfocused,
              true);
    p.Boolean("SelectOnKey", &L::SelectOnKey, &L::SetSelectOnKey, true);
    p.Boolean("MouseSelectingEnabled", &L::MouseSelectingEnabled, &L::SetMouseSelectingEnabled,
              true);
    p.Boolean("CanFocused", &L::CanFocused, &L::SetCanFocused, true);
    p.Boolean("DisableFocusEffect", &L::DisableFocusEffect, &L::SetDisableFocusEffect, false);
    p.Integer("TabOrder", &L::TabOrder, &L::SetTabOrder, -1);
    p.String("Resource", &L::Resource, &L::SetResource);
    p.Object("BindingSource", &L::BindingSource, &L::SetBindingSource);
    p.Event("OnChange", &L::OnChange);
    p.Event("OnChangeCheck", &L::OnChangeCheck);
    p.Event("OnCompare", &L::OnCompare);
}

DBI_PUBLISH(TsgHorzListBox) {
    using L = TsgHorzListBox;
    p.Enumeration("ListStyle", &L::ListStyle, &L::SetListStyle, ListStyleNames(),
                  sgListHorizontal); // as a new one is laid out
}
DBI_PUBLISH(TsgHudListBox) {}
DBI_PUBLISH(TsgHudHorzListBox) {}

namespace {

// Gives null for a null object or for any other kind of child, which the loops below skip.
TsgListBoxItem* AsItem(TsgObject* O) {
    return dynamic_cast<TsgListBoxItem*>(O);
}

// Sorting hands the children a plain comparison; the list whose OnCompare applies is kept here
// for the length of one sort.
TsgListBox* SortingList = nullptr;

// A pair that is not two items compares as equal. Otherwise the sorting list's OnCompare decides,
// and without one the items' texts are compared with CompareText.
int CompareItems(TObject* A, TObject* B) {
    auto* a = dynamic_cast<TsgListBoxItem*>(A);
    auto* b = dynamic_cast<TsgListBoxItem*>(B);
    if (!a || !b)
        return 0;
    if (SortingList && SortingList->OnCompare)
        return SortingList->OnCompare(a, b);
    return CompareText(a->Text(), b->Text());
}

} // namespace

// ---- TsgListBoxItem ----

TsgListBoxItem::TsgListBoxItem(TComponent* AOwner) : TsgTextControl(AOwner) {
    SetTextAlign(sgTextAlignNear);
    SetAutoTranslate(true);
    SetHeight(19);
    SetWidth(19);
    // Rows do not take the mouse themselves: the list hit-tests them through ItemByPoint.
    SetHitTest(false);
}

TsgListBoxItem::~TsgListBoxItem() {
    TsgListBox* list = ListBox();
    // An item freed on its own takes itself out of its list, so the list is laid out again and its
    // index clamped. When the whole list is being destroyed, that work is skipped.
    if (list && !list->HasState(csDestroying))
        Remove();
    BeforeDestruction();
}

TsgListBox* TsgListBoxItem::ListBox() const {
    // The walk goes up the parents. A combo box met before any list box answers with its own list
    // box, so an item inside a combo's list belongs to that list.
    for (TsgObject* o = Parent(); o; o = o->Parent()) {
        if (auto* combo = dynamic_cast<TsgComboBox*>(o))
            return combo->ListBox();
        if (auto* list = dynamic_cast<TsgListBox*>(o))
            return list;
    }
    return nullptr;
}

TsgComboBox* TsgListBoxItem::ComboBox() const {
    for (TsgObject* o = Parent(); o; o = o->Parent())
        if (auto* combo = dynamic_cast<TsgComboBox*>(o))
            return combo;
    return nullptr;
}

TComponent* TsgListBoxItem::GetParentComponent() {
    // The combo box is checked first, so an item held by a combo reports the combo and not its
    // inner list as its parent.
    if (TsgComboBox* combo = ComboBox())
        return combo;
    if (TsgListBox* list = ListBox())
        return list;
    return TsgTextControl::GetParentComponent();
}

void TsgListBoxItem::Remove() {
    // The list has to be found while the item still has its parent. After the removal the list is
    // laid out again and ItemIndex is pulled back within the new count.
    TsgListBox* list = ListBox();
    if (list)
        list->ForgetLayout();
    if (Parent())
        Parent()->RemoveObject(this);
    if (!list)
        return;
    list->Realign();
    list->ClampItemIndex();
}

void TsgListBoxItem::SetIsChecked(bool Value) {
    // The value is stored even when there is no check box yet; ApplyStyle hands it to the check
    // box once the style provides one.
    FIsChecked = Value;
    if (FCheck)
        FCheck->SetIsChecked(Value);
}

void TsgListBoxItem::SetIsSelected(bool Value) {
    if (Value == FIsSelected)
        return;
    FIsSelected = Value;
    Repaint();
}

void TsgListBoxItem::UpdateCheck() {
    // Only the visibility follows the list's ShowCheckboxes. Nested items are updated the same
    // way, all the way down.
    if (FCheck)
        if (TsgListBox* list = ListBox())
            FCheck->SetVisible(list->ShowCheckboxes());
    for (int i = 0; i < ChildrenCount(); ++i)
        if (TsgListBoxItem* nested = AsItem(GetChild(i)))
            nested->UpdateCheck();
}

void TsgListBoxItem::SetResource(const UnicodeString& Value) {
    // An item inside a list that has no style clone yet only records the resource. ApplyResource
    // is skipped for the length of this call, and the style is built when the item is first
    // painted (see UpdateResource).
    FStyleDeferred = !StyleClone() && ListBox();
    TsgTextControl::SetResource(Value);
    FStyleDeferred = false;
}

void TsgListBoxItem::ApplyResource() {
    if (!FStyleDeferred)
        TsgTextControl::ApplyResource();
}

void TsgListBoxItem::UpdateResource() {
    // An item never painted takes its style on its first paint; restyling a long list styles
    // only the rows shown so far.
    if (!StyleClone() && StyleNeeded())
        return;
    TsgTextControl::UpdateResource();
}

void TsgListBoxItem::DoClick(TObject*) {}

void TsgListBoxItem::DoCheckClick(TObject*) {
    // In a multi-select list, clicking the check box of an unselected row makes that row the whole
    // selection: SelectRange with the same item twice deselects every other row.
    TsgListBox* list = ListBox();
    if (list && list->MultiSelect() && !FIsSelected)
        list->SelectRange(this, this);
}

void TsgListBoxItem::DoCheckChange(TObject*) {
    if (!FCheck)
        return;
    FIsChecked = FCheck->IsChecked();
    TsgListBox* list = ListBox();
    if (!list)
        return;
    list->SetFocus();
    if (list->OnChangeCheck) {
        list->SetItemIndex(FIndex);
        list->OnChangeCheck(this);
    }
}

void TsgListBoxItem::DesignSelect() {
    // In the designer, selecting an item opens its combo box, if there is one, for design, and
    // makes the item its list's current row.
    if (TsgComboBox* combo = ComboBox())
        combo->DesignOpen();
    if (TsgListBox* list = ListBox())
        list->SetItemIndex(FIndex);
}

void TsgListBoxItem::DesignInsert() {
    if (TsgComboBox* combo = ComboBox())
        combo->DesignOpen();
}

void TsgListBoxItem::EnterFocusChildren(TsgVisualObject* AObject) {
    // Focus entering anything inside the row makes that row current.
    TsgTextControl::EnterFocusChildren(AObject);
    if (TsgListBox* list = ListBox())
        list->SetItemIndex(FIndex);
}

void TsgListBoxItem::Realign() {
    TsgListBox* list = ListBox();
    // The item's own layout is skipped while its list holds an update.
    if (!list || list->UpdateCount() <= 0)
        TsgTextControl::Realign();
}

void TsgListBoxItem::TakeListForeground() {
    // A style with its own "foreground" brush keeps it; otherwise the list's ItemForeground, when
    // it is set, colours the text.
    if (dynamic_cast<TsgBrushObject*>(FindResource(u"foreground")))
        return;
    if (TsgListBox* list = ListBox(); list && list->ItemForeground())
        SetFontFill(list->ItemForeground());
}

void TsgListBoxItem::ApplyStyle() {
    TsgTextControl::ApplyStyle();
    TakeListForeground();
    // FCheck points into the style clone and is valid only while that clone lives; FreeStyle
    // clears it.
    if (auto* check = dynamic_cast<TsgCheckBox*>(FindResource(u"check"))) {
        FCheck = check;
        // A row's check box is part of its list, not a Tab stop of its own: the list takes the
        // focus and Space checks its current row.
        check->SetCanFocused(false);
        check->EditEvents().OnClick = TNotifyEvent::Bind<&TsgListBoxItem::DoCheckClick>(this);
        // Set before the handler, so that styling is not taken for the user checking it.
        check->SetIsChecked(FIsChecked);
        check->OnChange = TNotifyEvent::Bind<&TsgListBoxItem::DoCheckChange>(this);
        TsgListBox* list = ListBox();
        // The check box is visible only inside a list that shows check boxes; an item with no list
        // hides it.
        check->SetVisible(list && list->ShowCheckboxes());
    }
}

void TsgListBoxItem::FreeStyle() {
    TsgTextControl::FreeStyle();
    // The check box went with the freed style, so the pointer is cleared before anything can reach
    // it.
    FCheck = nullptr;
}

// ---- TsgListBox ----

TsgListBox::TsgListBox(TComponent* AOwner)
    : TsgScrollBox(AOwner), FSelection(new TsgBrush(sgBrushSolid, 0x802A8ADF)),
      FOddRowFill(new TsgBrush(sgBrushSolid, 0x20000000)) {
    // The list takes the keyboard focus and captures the mouse while a button is held over it.
    SetCanFocused(true);
    SetAutoCapture(true);
    SetWidth(100);
    SetHeight(100);
}

TsgListBox::~TsgListBox() {
    BeforeDestruction();
    delete FSelection;
    delete FOddRowFill;
}

// A property list creates property items; every other list type creates plain items.
AnsiString TsgListBox::ItemClass() {
    return FListType == sgListProperty ? "TsgPropertyItem" : "TsgListBoxItem";
}

// The anchor is the start of range selection. Registering for free notification lets FreeNotify or
// Notification clear it when the item is freed, so it never points at a freed item.
void TsgListBox::SetAnchor(TsgListBoxItem* Item) {
    FFirstSelect = Item;
    if (Item)
        Item->AddFreeNotify(this);
}

void TsgListBox::Notification(TComponent* AComponent, TOperation Operation) {
    TsgScrollBox::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFirstSelect)
        FFirstSelect = nullptr;
}

void TsgListBox::FreeNotify(TsgObject* AObject) {
    TsgScrollBox::FreeNotify(AObject);
    if (AObject == FFirstSelect)
        FFirstSelect = nullptr;
}

void TsgListBox::AddObject(TsgObject* AObject) {
    if (Content() && (AsItem(AObject) || dynamic_cast<TsgSelectionItem*>(AObject))) {
        // The content lays the box out again for a new child, outside updates.
        FPlainLayout = false;
        Content()->AddObject(AObject);
        return;
    }
    // Anything that is neither an item nor a selection item is added to the scroll box itself and
    // not to the content.
    TsgScrollBox::AddObject(AObject);
}

void TsgListBox::Realign() {
    if (!FLayoutHeld)
        TsgScrollBox::Realign();
}

void TsgListBox::EndUpdate() {
    TsgScrollBox::EndUpdate();
    // Only when the outermost update ends is an index left past the last item pulled back.
    if (UpdateCount() == 0)
        ClampItemIndex();
}

int TsgListBox::GetCount() {
    // A plain layout numbered every child, and each one is an item.
    if (FPlainLayout && UpdateCount() == 0 && Content())
        return Content()->ChildrenCount();
    // Otherwise the items are counted and renumbered in content order, and other children are
    // skipped. For example, item, label, item gives indices 0 and 1 and a count of 2.
    int n = 0;
    if (TsgScrollContent* content = Content())
        for (int i = 0; i < content->ChildrenCount(); ++i)
            if (TsgListBoxItem* item = AsItem(content->GetChild(i)))
                item->SetIndex(n++);
    return n;
}

TsgListBoxItem* TsgListBox::ItemByIndex(int Idx) const {
    TsgScrollContent* content = Content();
    if (!content || Idx < 0)
        return nullptr;
    // Items usually are the content's only children, so the child at Idx is the first guess.
    const int count = content->ChildrenCount();
    if (Idx < count)
        if (TsgListBoxItem* guess = AsItem(content->GetChild(Idx)); guess && guess->Index() == Idx)
            return guess;
    // When the guess misses, the children are scanned for the item whose Index matches.
    for (int i = 0; i < count; ++i)
        if (TsgListBoxItem* item = AsItem(content->GetChild(i)); item && item->Index() == Idx)
            return item;
    return nullptr;
}

int TsgListBox::RowAt(float V) const {
    TsgScrollContent* content = Content();
    const int count = content ? content->ChildrenCount() : 0;
    // The search depends on a plain layout, where the children run in order along the list's axis;
    // without one, or with an empty content, it answers -1.
    if (!FPlainLayout || count == 0)
        return -1;
    const bool vertical = FListStyle == sgListVertical;
    // A row starts at the child's position less its leading padding, which is where the layout put
    // the cell's edge.
    auto start = [&](int i) {
        TsgVisualObject* v = content->GetChild(i)->Visual();
        return vertical ? v->Position()->Y() - v->Padding()->Top()
                        : v->Position()->X() - v->Padding()->Left();
    };
    // The last child whose row starts at or before V.
    int lo = 0, hi = count - 1, found = -1;
    // With rows starting at 0, 19 and 38 and V = 25: mid 1 starts at 19, which is at or before 25,
    // so found = 1 and lo = 2; mid 2 starts at 38, which is after 25, so hi = 1 and the loop ends
    // with 1. In a multi-column layout the children of one row share a start, and the last of them
    // is found.
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (start(mid) <= V) {
            found = mid;
            lo = mid + 1;
        } else
            hi = mid - 1;
    }
    return found;
}

bool TsgListBox::VisibleRange(int& First, int& Last) {
    TsgScrollContent* content = Content();
    if (!FPlainLayout || !content || content->ChildrenCount() == 0)
        return false;
    const TsgRect clip = content->GetClipRect();
    const bool vertical = FListStyle == sgListVertical;
    const int count = content->ChildrenCount();
    // The rows at the clip's two edges bound the range. A clip edge before the first row counts as
    // row 0.
    const int top = RowAt(vertical ? clip.Top : clip.Left);
    const int bottom = RowAt(vertical ? clip.Bottom : clip.Right);
    // Whole rows (or columns) on both sides.
    First = std::max(0, (top < 0 ? 0 : top) - FColumns);
    // With 3 columns and rows found at children 10 and 20, the range is 7 to 23, cut to the
    // children that exist. A false answer sends callers to their path over every child.
    Last = std::min(count - 1, (bottom < 0 ? 0 : bottom) + FColumns);
    return true;
}

namespace {

// Whether the absolute point lies in the item's rectangle, widened by its padding when Padded.
// The left and top edges belong to the item and the right and bottom ones to the next, so the
// line where two rows meet belongs to the lower row and every pixel of the rows to one of them.
bool InItem(TsgListBoxItem* Item, const TsgPoint& Abs, bool Padded) {
    const TsgPoint p = Item->AbsoluteToLocal(Abs);
    TsgBounds* pad = Item->Padding();
    const float left = Padded ? pad->Left() : 0, top = Padded ? pad->Top() : 0;
    const float right = Padded ? pad->Right() : 0, bottom = Padded ? pad->Bottom() : 0;
    return p.X >= -left - Epsilon && p.X < Item->Width() + right && p.Y >= -top - Epsilon &&
           p.Y < Item->Height() + bottom;
}

} // namespace

TsgListBoxItem* TsgListBox::ItemByPoint(float X, float Y) {
    TsgScrollContent* content = Content();
    if (!content)
        return nullptr;
    const TsgPoint abs = LocalToAbsolute({X, Y});
    int first = 0, last = content->ChildrenCount() - 1;
    // Only a plain layout lets the search narrow the candidates; otherwise every child is tried.
    if (FPlainLayout) {
        const TsgPoint p = content->AbsoluteToLocal(abs);
        // A point before the first row hits no item.
        const int row = RowAt(FListStyle == sgListVertical ? p.Y : p.X);
        if (row < 0)
            return nullptr;
        // The row's items lie within Columns children of the one found.
        first = std::max(0, row - FColumns);
        last = std::min(last, row + FColumns);
    }
    // The item's own rectangle first; the padding around it, where no item lies, is its row's.
    for (bool padded : {false, true})
        for (int i = first; i <= last; ++i)
            if (TsgListBoxItem* item = AsItem(content->GetChild(i));
                item && InItem(item, abs, padded))
                return item;
    return nullptr;
}

void TsgListBox::ScrollIntoView(TsgListBoxItem* Item) {
    TsgScrollContent* content = Content();
    TsgVisualObject* layout = ContentLayout();
    if (!Item || !content || !layout)
        return;
    // When the item reaches below the view, the view scrolls down by the overshoot. For example, a
    // view bottom of 100, an item bottom of 130 and a bar value of 20 give 50. The bottom test
    // counts the item's top and bottom padding; the top test does not.
    if (TsgScrollBar* v = VScrollBar()) {
        TsgBounds* pad = Item->Padding();
        const float bottom = content->Position()->Y() + Item->Position()->Y() + pad->Top() +
                             pad->Bottom() + Item->Height();
        const float viewBottom = layout->Position()->Y() + layout->Height();
        if (bottom > viewBottom)
            v->SetValue(v->Value() + bottom - viewBottom);
        const float top = content->Position()->Y() + Item->Position()->Y();
        // When the item starts above the view, the view scrolls up until the item's top meets the
        // view's top.
        if (top < layout->Position()->Y())
            v->SetValue(v->Value() - (layout->Position()->Y() - top));
    }
    if (TsgScrollBar* h = HScrollBar()) {
        TsgBounds* pad = Item->Padding();
        const float right = content->Position()->X() + Item->Position()->X() + pad->Left() +
                            pad->Right() + Item->Width();
        const float viewRight = layout->Position()->X() + layout->Width();
        if (right > viewRight)
            h->SetValue(h->Value() + right - viewRight);
        const float left = content->Position()->X() + Item->Position()->X();
        if (left < layout->Position()->X())
            h->SetValue(h->Value() - (layout->Position()->X() - left));
    }
}

void TsgListBox::SetItemIndex(int Value) {
    if (Value == FItemIndex)
        return;
    // With single selection the previous row loses its mark; in MultiSelect every mark stays as it
    // is.
    if (!FMultiSelect)
        if (TsgListBoxItem* old = ItemByIndex(FItemIndex))
            old->SetIsSelected(false);
    FItemIndex = Value;
    TsgListBoxItem* item = ItemByIndex(Value);
    // This also runs for -1 or an index with no item, where ScrollIntoView returns without
    // scrolling.
    ScrollIntoView(item);
    if (Value >= 0 && item) {
        item->SetIsSelected(true);
        // The new current item becomes the anchor for later range selection.
        SetAnchor(item);
    }
    // During an update only the index and the marks change; this call then raises neither the
    // bindings nor OnChange.
    if (UpdateCount() > 0)
        return;
    if (HasBindingObjects())
        ToBindingObjects();
    // The handler receives the new item, which is null when the index names none.
    if (OnChange)
        OnChange(item);
}

// Sets the index and marks the item without deselecting the old row, scrolling, updating bindings
// or raising OnChange.
void TsgListBox::SetItemIndexQuietly(int Value) {
    FItemIndex = Value;
    if (TsgListBoxItem* item = ItemByIndex(Value)) {
        if (!FMultiSelect)
            item->SetIsSelected(true);
        SetAnchor(item);
    }
}

// Nothing happens inside an update or while the list is being destroyed.
void TsgListBox::ClampItemIndex() {
    if (UpdateCount() > 0 || HasState(csDestroying))
        return;
    // Only an index past the end is corrected, through SetItemIndex so that listeners hear of it.
    // For example, index 5 with 3 items becomes 2, and an empty list gives -1; an index of -1
    // stays as it is.
    const int count = GetCount();
    if (FItemIndex >= count)
        SetItemIndex(count - 1);
}

void TsgListBox::Clear() {
    // The update bracket keeps each freed item's own Remove from laying out and clamping the list
    // again.
    BeginUpdate();
    // The loop runs backwards because each freed item leaves the content and shifts the children
    // after it.
    if (TsgScrollContent* content = Content())
        for (int i = content->ChildrenCount() - 1; i >= 0; --i)
            if (TsgListBoxItem* item = AsItem(content->GetChild(i)))
                item->Free();
    // The old layout no longer describes the content, so the fast paths stay off until the next
    // layout.
    FPlainLayout = false;
    if (VScrollBar())
        VScrollBar()->SetValue(0);
    if (HScrollBar())
        HScrollBar()->SetValue(0);
    EndUpdate();
    // Without items there is no current one, also when the box is still held in an update.
    if (GetCount() == 0)
        SetItemIndex(-1);
}

void TsgListBox::RemoveItem(TsgListBoxItem* Item) {
    if (!Item)
        return;
    // The item's destructor removes it from the list; EndUpdate then pulls the index back within
    // the new count.
    BeginUpdate();
    Item->Free();
    EndUpdate();
}

void TsgListBox::SelectRange(TsgListBoxItem* Item1, TsgListBoxItem* Item2) {
    if (!Item1 || !Item2 || !Content())
        return;
    // The range is inclusive and its ends may come in either order: indices 5 and 2 select items 2
    // to 5 and deselect every other item.
    const int lo = std::min(Item1->Index(), Item2->Index());
    const int hi = std::max(Item1->Index(), Item2->Index());
    TsgScrollContent* content = Content();
    for (int i = 0; i < content->ChildrenCount(); ++i)
        if (TsgListBoxItem* item = AsItem(content->GetChild(i)))
            item->SetIsSelected(item->Index() >= lo && item->Index() <= hi);
}

void TsgListBox::ClearSelection() {
    if (TsgScrollContent* content = Content())
        for (int i = 0; i < content->ChildrenCount(); ++i)
            if (TsgListBoxItem* item = AsItem(content->GetChild(i)))
                item->SetIsSelected(false);
}

void TsgListBox::SelectAll() {
    if (TsgScrollContent* content = Content())
        for (int i = 0; i < content->ChildrenCount(); ++i)
            if (TsgListBoxItem* item = AsItem(content->GetChild(i)))
                item->SetIsSelected(true);
}

void TsgListBox::SortItems() {
    if (!FSorted || !Content())
        return;
    // The comparison is a plain function, so the list is made known through SortingList. The local
    // guard resets it when the sort returns, by exception as well.
    SortingList = this;
    struct Done {
        ~Done() { SortingList = nullptr; }
    } done;
    Content()->Sort(CompareItems);
}

TsgVariant TsgListBox::GetData() {
    TsgListBoxItem* item = Selected();
    // The bound data is the selected item's text, and an empty variant when no item is selected.
    return item ? TsgVariant(item->Text()) : TsgVariant();
}

void TsgListBox::SetData(const TsgVariant& Value) {
    if (TsgListBoxItem* item = Selected())
        item->SetText(Value);
}

TsgRect TsgListBox::GetHintRect(float X, float Y) {
    if (TsgListBoxItem* item = ItemByPoint(X, Y))
        return item->GetAbsoluteRect();
    // Away from every item the hint covers the part of the box past the last item: below it in a
    // vertical list, to its right in a horizontal one. With no items it covers the whole box.
    TsgRect r = GetAbsoluteRect();
    const int count = GetCount();
    if (TsgListBoxItem* last = ItemByIndex(count - 1)) {
        const TsgRect l = last->GetAbsoluteRect();
        if (FListStyle == sgListVertical)
            r.Top = l.Bottom;
        else
            r.Left = l.Right;
    }
    return r;
}

void TsgListBox::SetColumns(int Value) {
    // Zero or a negative count becomes 1, which also keeps the division by Columns in the layouts
    // from being a division by zero.
    Value = std::max(Value, 1);
    if (Value == FColumns)
        return;
    FColumns = Value;
    Realign();
}

void TsgListBox::SetItemWidth(float Value) {
    if (Value == FItemWidth)
        return;
    FItemWidth = Value;
    Realign();
}

void TsgListBox::SetItemHeight(float Value) {
    if (Value == FItemHeight)
        return;
    FItemHeight = Value;
    Realign();
}

void TsgListBox::SetListStyle(TsgListStyle Value) {
    if (Value == FListStyle)
        return;
    FListStyle = Value;
    Realign();
}

void TsgListBox::SetSorted(bool Value) {
    if (Value == FSorted)
        return;
    FSorted = Value;
    Realign();
}

void TsgListBox::SetAlternatingRowBackground(bool Value) {
    if (Value == FAlternatingRowBackground)
        return;
    FAlternatingRowBackground = Value;
    Repaint();
}

void TsgListBox::SetShowCheckboxes(bool Value) {
    if (Value == FShowCheckboxes)
        return;
    FShowCheckboxes = Value;
    // Only the check boxes' visibility changes, so nothing is laid out again.
    if (TsgScrollContent* content = Content())
        for (int i = 0; i < content->ChildrenCount(); ++i)
            if (TsgListBoxItem* item = AsItem(content->GetChild(i)))
                item->UpdateCheck();
}

void TsgListBox::LayoutVertical(TsgRect& R, std::vector<TsgVisualObject*>& Children) {
    const float width = sgRectWidth(R);
    // A fixed ItemWidth sets the column count from the width: a width of 250 with ItemWidth 80
    // gives 3 columns. Without one, ItemHeight alone resizes only the items and leaves other
    // children at their own height.
    if (FItemWidth != 0) {
        FColumns = std::max(1, static_cast<int>(width / FItemWidth));
        for (TsgVisualObject* c : Children)
            c->SetBounds(c->Position()->X(), c->Position()->Y(), FItemWidth,
                         FItemHeight != 0 ? FItemHeight : c->Height());
    } else if (FItemHeight != 0)
        for (TsgVisualObject* c : Children)
            if (AsItem(c))
                c->SetBounds(c->Position()->X(), c->Position()->Y(), c->Width(), FItemHeight);
    // Without a fixed width, each cell takes an equal share of the width: 300 across 3 columns
    // gives 100.
    const float cell = FItemWidth != 0 ? FItemWidth : width / FColumns;
    const int count = static_cast<int>(Children.size());
    float top = 0;
    int index = 0;
    // Each row holds Columns children and is as tall as its tallest child plus that child's
    // vertical padding. Each child then gets the row's height less its own padding, and the items
    // are numbered in the order they are placed.
    for (int row = 0; row * FColumns < count; ++row) {
        const int first = row * FColumns;
        const int last = std::min(count, first + FColumns);
        float rowHeight = 0;
        for (int i = first; i < last; ++i) {
            TsgBounds* pad = Children[i]->Padding();
            rowHeight = std::max(rowHeight, Children[i]->Height() + pad->Top() + pad->Bottom());
        }
        for (int i = first; i < last; ++i) {
            TsgVisualObject* c = Children[i];
            TsgBounds* pad = c->Padding();
            c->SetBounds((i - first) * cell + pad->Left(), top + pad->Top(), cell,
                         rowHeight - pad->Top() - pad->Bottom());
            if (TsgListBoxItem* item = AsItem(c))
                item->SetIndex(index++);
        }
        top += rowHeight;
    }
    // The content grows to the total height of the rows, which is what the scroll bars measure.
    if (TsgScrollContent* content = Content())
        content->SetHeight(top);
    if (top > 0)
        R.Bottom = R.Top + top;
    // A fixed width also narrows the bounds to whole columns: 3 columns of 80 give 240.
    if (FItemWidth != 0)
        R.Right = R.Left + FColumns * FItemWidth;
}

void TsgListBox::LayoutHorizontal(TsgRect& R, std::vector<TsgVisualObject*>& Children) {
    const float height = sgRectHeight(R);
    if (FItemHeight != 0) {
        // The count of items per column comes from the height inside the padding: a height of 100,
        // padding of 5 and 5, and ItemHeight 19 give 4.
        FColumns = std::max(
            1, static_cast<int>((height - Padding()->Top() - Padding()->Bottom()) / FItemHeight));
        for (TsgVisualObject* c : Children)
            c->SetBounds(c->Position()->X(), c->Position()->Y(),
                         FItemWidth != 0 ? FItemWidth : c->Width(), FItemHeight);
    } else if (FItemWidth != 0)
        for (TsgVisualObject* c : Children)
            c->SetBounds(c->Position()->X(), c->Position()->Y(), FItemWidth, c->Height());
    const int count = static_cast<int>(Children.size());
    int items = 0;
    for (TsgVisualObject* c : Children)
        if (AsItem(c))
            ++items;
    // In a horizontal list the index is brought within the item count here, directly and without
    // any notification.
    if (FItemIndex > items - 1)
        FItemIndex = items - 1;
    const float cell = FItemHeight != 0 ? FItemHeight : height / FColumns;
    // Every column is moved left by the vertical scroll bar's value.
    const float shift = VScrollBar() ? VScrollBar()->Value() : 0;
    float left = 0;
    int index = 0;
    for (int col = 0; col * FColumns < count; ++col) {
        const int first = col * FColumns;
        const int last = std::min(count, first + FColumns);
        float colWidth = 0;
        for (int i = first; i < last; ++i) {
            TsgBounds* pad = Children[i]->Padding();
            colWidth = std::max(colWidth, Children[i]->Width() + pad->Left() + pad->Right());
        }
        for (int i = first; i < last; ++i) {
            TsgVisualObject* c = Children[i];
            TsgBounds* pad = c->Padding();
            c->SetBounds(left + pad->Left() - shift, (i - first) * cell + pad->Top(),
                         colWidth - pad->Left() - pad->Right(), cell);
            if (TsgListBoxItem* item = AsItem(c))
                item->SetIndex(index++);
        }
        left += colWidth;
    }
    // The bounds widen to the total width of the columns, and with a fixed height they shrink to
    // whole rows.
    if (left > 0)
        R.Right = R.Left + left;
    if (FItemHeight != 0)
        R.Bottom = R.Top + FColumns * FItemHeight;
}

TsgRect TsgListBox::GetContentBounds() {
    TsgRect result{0, 0, Width(), Height()};
    // Inside an update, or without a content layout, the box's own size is given and the plain
    // flag is dropped, so the fast paths stay off until a real layout.
    if (UpdateCount() > 0 || !ContentLayout()) {
        FPlainLayout = false;
        return result;
    }
    TsgRect r{0, 0, ContentLayout()->Width(), ContentLayout()->Height()};
    TsgScrollContent* content = Content();
    if (!content)
        return r;
    // Sorting comes first so that the numbering below follows the sorted order.
    SortItems();
    // In single selection the current item's mark is set again, since sorting or new items may
    // have moved it.
    if (!FMultiSelect)
        if (TsgListBoxItem* current = Selected())
            current->SetIsSelected(true);
    std::vector<TsgVisualObject*> children;
    children.reserve(content->ChildrenCount());
    // Stays true only if every content child is an item.
    bool plain = true;
    // Every visual child takes a row (or column) of its own; only items get list indices.
    for (int i = 0; i < content->ChildrenCount(); ++i) {
        TsgVisualObject* c = content->GetChild(i)->Visual();
        if (c)
            children.push_back(c);
        // A non-visual child clears the flag as well, because AsItem of null is null.
        if (!AsItem(c))
            plain = false;
    }
    // Each item's new size would otherwise have the content look for aligned children again.
    const bool held = sgAlignDisabled(content);
    sgDisableAlign(content);
    // The rows lie inside the content: one repaint of the content before and after stands for
    // theirs, which in a long list (each row's update rectangle worked out before and after it
    // moves) took most of the filling.
    content->Repaint();
    {
        // Scene updates are held off while the children move, for the length of this block.
        const TsgSceneUpdatesOff quiet(Scene());
        if (FListStyle == sgListVertical)
            LayoutVertical(r, children);
        else
            LayoutHorizontal(r, children);
    }
    content->Repaint();
    // Alignment is switched back on only if it was on before, so a hold set by a caller is kept.
    if (!held)
        sgEnableAlign(content);
    // The flag is set only after the layout, so the fast paths never see half-placed rows.
    FPlainLayout = plain;
    // An empty list still reports bounds one unit high.
    if (r.Bottom == r.Top)
        r.Bottom = r.Top + 1;
    return r;
}

void TsgListBox::PaintContentChildren(TsgScrollContent* AContent) {
    int first = 0, last = -1;
    // In a plain layout only the rows near the clip are painted; otherwise the scroll box paints
    // every child.
    if (VisibleRange(first, last))
        sgPaintChildren(AContent, first, last);
    else
        TsgScrollBox::PaintContentChildren(AContent);
}

void TsgListBox::ContentPaint(TsgCanvas* Canvas, const TsgRect&) {
    TsgScrollContent* content = Content();
    if (!content || !ContentLayout())
        return;
    // Without a plain layout VisibleRange leaves these values alone, so every child is tried.
    int first = 0, last = content->ChildrenCount() - 1;
    VisibleRange(first, last);
    const float opacity = AbsoluteOpacity();
    auto fill = [&](TsgBrush* Brush, auto&& Wanted) {
        Canvas->Fill()->Assign(Brush);
        for (int i = first; i <= last; ++i)
            if (TsgListBoxItem* item = AsItem(content->GetChild(i)); item && Wanted(item))
                Canvas->FillRect(item->GetParentedRect(), 0, 0, AllCorners, opacity);
    };
    // Items with odd indices (1, 3, 5 and so on) get the alternating fill.
    if (FAlternatingRowBackground)
        fill(FOddRowFill, [](TsgListBoxItem* item) { return item->Index() % 2 == 1; });
    // When the list hides its selection while unfocused and it is not focused, the selection is
    // not drawn, but the row fill above still is.
    if (FHideSelectionUnfocused && !IsFocused())
        return;
    // In MultiSelect every selected row in the range is filled; otherwise only the current item
    // is.
    if (FMultiSelect)
        fill(FSelection, [](TsgListBoxItem* item) { return item->IsSelected(); });
    else if (TsgListBoxItem* current = Selected()) {
        Canvas->Fill()->Assign(FSelection);
        Canvas->FillRect(current->GetParentedRect(), 0, 0, AllCorners, opacity);
    }
}

void TsgListBox::ApplyStyle() {
    TsgScrollBox::ApplyStyle();
    // A part that is a brush object is copied into the list's own brush. A visual part of any
    // other kind is hidden.
    auto take = [this](const char16_t* Name, TsgBrush* Into) {
        TsgObject* part = FindResource(Name);
        if (auto* brush = dynamic_cast<TsgBrushObject*>(part))
            Into->Assign(brush->Brush());
        else if (TsgVisualObject* v = part ? part->Visual() : nullptr)
            v->SetVisible(false);
    };
    // The style names the selection colour and the colour of the odd rows.
    take(u"selection", FSelection);
    take(u"AlternatingRowBackground", FOddRowFill);
    // Dark lists name the text colour of their items, which wear the light item style unless
    // told otherwise.
    if (auto* foreground = dynamic_cast<TsgBrushObject*>(FindResource(u"foreground"))) {
        // The brush is created on first use and then reused. Items that already have a style take
        // it at once, and the others take it through their own ApplyStyle.
        if (!FItemForeground)
            FItemForeground = std::make_unique<TsgBrush>(sgBrushSolid, 0xFF000000);
        FItemForeground->Assign(foreground->Brush());
        if (TsgScrollContent* content = Content())
            for (int i = 0; i < content->ChildrenCount(); ++i)
                if (TsgListBoxItem* item = AsItem(content->GetChild(i)); item && item->StyleClone())
                    item->TakeListForeground();
    } else {
        // Without a "foreground" part the list names no colour, so items keep the text colour of
        // their own style.
        FItemForeground.reset();
    }
}

void TsgListBox::EnterFocus() {
    TsgScrollBox::EnterFocus();
    // The selection is drawn only while the list is focused, so a change of focus needs a repaint
    // when a row is selected.
    if (FHideSelectionUnfocused && Selected())
        Repaint();
}

void TsgListBox::KillFocus() {
    TsgScrollBox::KillFocus();
    if (FHideSelectionUnfocused && Selected())
        Repaint();
}

// ---- The horizontal and HUD forms ----

TsgHorzListBox::TsgHorzListBox(TComponent* AOwner) : TsgListBox(AOwner) {
    // The horizontal form uses the list box style with its items laid out in columns.
    SetResource(u"listboxstyle");
    SetListStyle(sgListHorizontal);
}

TsgHudHorzListBox::TsgHudHorzListBox(TComponent* AOwner) : TsgHorzListBox(AOwner) {
    // The HUD horizontal form differs only in the style it starts with.
    SetResource(u"hudlistboxstyle");
}
