/*
 * String-driven list and combo boxes, each owning a string list whose every change rebuilds all
 * visual items from scratch through AddItem. A rebuild keeps the selected index, clamped to the
 * new count, and the list box also keeps its scroll position. The combo box remembers an index
 * that no longer fits, so that it comes back when the strings grow again. GetData and SetData read
 * or overwrite the string at the selected index. The HUD forms differ only in their style names.
 */
#include "scene/controls/Sg_stringlists.h"

#include "scene/core/Sg_scene_iscene.h"

// The ItemHeight default of 19 matches what the constructor sets.
DBI_PUBLISH(TsgStringListBox) {
    using S = TsgStringListBox;
    p.Object("Items", &S::Items, &S::SetItems);
    p.Enumeration("TextAlign", &S::TextAlign, &S::SetTextAlign, SgTextAlignNames(),
                  sgTextAlignCenter);
    p.Boolean("AutoTranslate", &S::AutoTranslate, &S::SetAutoTranslate, true);
    p.Float("ItemHeight", &S::ItemHeight, &S::SetItemHeight, 19); // as a new one has it
}

DBI_PUBLISH(TsgStringComboBox) {
    using S = TsgStringComboBox;
    p.Object("Items", &S::Items, &S::SetItems);
    p.Float("ItemHeight", &S::ItemHeight, &S::SetItemHeight, 19); // as a new one has it
    p.Enumeration("TextAlign", &S::TextAlign, &S::SetTextAlign, SgTextAlignNames(),
                  sgTextAlignCenter);
    p.Boolean("AutoTranslate", &S::AutoTranslate, &S::SetAutoTranslate, true);
}

DBI_PUBLISH(TsgHudStringListBox) {}
DBI_PUBLISH(TsgHudStringComboBox) {}

namespace {

// One item for the string S. Items have no owner: a list of many strings must not make every
// new item a notification partner of all the others.
// It is parented first and styled last, so that in a list it takes its style at its first
// paint.
void AddItem(TsgObject* Parent, const UnicodeString& S, bool AutoTranslate, TsgTextAlign Align,
             float Height, const UnicodeString& Style) {
    auto* item = new TsgListBoxItem(nullptr);
    item->SetAutoTranslate(AutoTranslate);
    Parent->AddObject(item);
    item->SetHeight(Height);
    // Not stored: Items is what gets written, and every rebuild remakes the items from it.
    item->SetStored(false);
    item->SetLocked(true);
    item->SetText(S);
    item->SetTextAlign(Align);
    item->SetResource(Style);
}

} // namespace

// ---- TsgStringListBox ----

TsgStringListBox::TsgStringListBox(TComponent* AOwner)
    : TsgListBox(AOwner), FItems(new TsgWideStringList) {
    SetAutoTranslate(true);
    SetItemHeight(19);
    SetResource(u"listboxstyle");
    // Any edit to Items, including Assign, reaches ItemsChanged and so rebuilds the list.
    FItems->OnChange = TNotifyEvent::Bind<&TsgStringListBox::ItemsChanged>(this);
}

// The change handler is unhooked first, so no string change during teardown calls back into a box
// being destroyed.
TsgStringListBox::~TsgStringListBox() {
    FItems->OnChange = TNotifyEvent();
    BeforeDestruction();
    delete FItems;
}

// The strings are copied into the owned list; Value stays the caller's.
void TsgStringListBox::SetItems(TsgWideStrings* Value) {
    FItems->Assign(Value);
}

void TsgStringListBox::ItemsChanged(TObject*) {
    RebuildList();
}

void TsgStringListBox::SetTextAlign(TsgTextAlign Value) {
    if (Value == FTextAlign)
        return;
    FTextAlign = Value;
    // While loading, the setter skips the rebuild because Loaded rebuilds once at the end.
    if (!Loading())
        RebuildList();
}

// RebuildList returns early while updates are open, so changes made inside an update are caught
// here when the outermost one ends.
void TsgStringListBox::EndUpdate() {
    TsgListBox::EndUpdate();
    if (UpdateCount() == 0)
        RebuildList();
}

void TsgStringListBox::Loaded() {
    TsgListBox::Loaded();
    RebuildList();
}

void TsgStringListBox::RebuildList() {
    if (UpdateCount() > 0 || HasState(csDestroying) || !FItems)
        return;
    IsgScene* scene = Scene();
    if (scene)
        scene->BeginUpdate();
    // The scroll position and selection are saved before Clear resets them.
    const TsgPoint scroll = ScrollPosition();
    const int index = ItemIndex();
    // The items are made inside one update; the layout comes once, at the end.
    TsgScrollBox::BeginUpdate();
    Clear();
    const int count = FItems->GetCount();
    for (int i = 0; i < count; ++i)
        AddItem(this, FItems->Get(i), AutoTranslate(), FTextAlign, ItemHeight(), ItemStyle());
    // The scroll box's EndUpdate is called by name, skipping this class's override, which would
    // start another rebuild when the count reaches zero.
    TsgScrollBox::EndUpdate();
    // The old index is clamped to the new list. Index 5 with 3 strings gives 2, an empty list
    // gives -1, and -1 stays -1.
    SetItemIndexQuietly(index < count ? index : count - 1);
    if (VScrollBar())
        VScrollBar()->SetValue(scroll.Y);
    if (HScrollBar())
        HScrollBar()->SetValue(scroll.X);
    Realign();
    if (scene)
        scene->EndUpdateWOInvalidate();
    Repaint();
}

// Returns the selected string, or an empty variant when nothing valid is selected.
TsgVariant TsgStringListBox::GetData() {
    const int index = ItemIndex();
    return index >= 0 && index < FItems->GetCount() ? TsgVariant(FItems->Get(index)) : TsgVariant();
}

// With no valid selection this does nothing.
void TsgStringListBox::SetData(const TsgVariant& Value) {
    const int index = ItemIndex();
    if (index >= 0 && index < FItems->GetCount())
        FItems->Put(index, Value);
}

// ---- TsgStringComboBox ----

TsgStringComboBox::TsgStringComboBox(TComponent* AOwner)
    : TsgComboBox(AOwner), FItems(new TsgWideStringList) {
    SetAutoTranslate(true);
    SetResource(u"comboboxstyle");
    FItems->OnChange = TNotifyEvent::Bind<&TsgStringComboBox::ItemsChanged>(this);
}

TsgStringComboBox::~TsgStringComboBox() {
    FItems->OnChange = TNotifyEvent();
    BeforeDestruction();
    delete FItems;
}

void TsgStringComboBox::SetItems(TsgWideStrings* Value) {
    FItems->Assign(Value);
}

void TsgStringComboBox::ItemsChanged(TObject*) {
    RebuildList();
}

// Unlike SetTextAlign, a height change rebuilds at once, even while loading.
void TsgStringComboBox::SetItemHeight(float Value) {
    if (Value == FItemHeight)
        return;
    FItemHeight = Value;
    RebuildList();
}

void TsgStringComboBox::SetTextAlign(TsgTextAlign Value) {
    if (Value == FTextAlign)
        return;
    FTextAlign = Value;
    if (!Loading())
        RebuildList();
}

void TsgStringComboBox::Loaded() {
    TsgComboBox::Loaded();
    RebuildList();
}

// Unlike the list box, there is no update-count check; only a destroying box or a missing list or
// strings stops the rebuild.
void TsgStringComboBox::RebuildList() {
    TsgListBox* list = ListBox();
    if (HasState(csDestroying) || !FItems || !list)
        return;
    IsgScene* scene = Scene();
    if (scene)
        scene->BeginUpdate();
    // A remembered wanted index takes precedence over the list's current one.
    const int index = FWantedIndex >= 0 ? FWantedIndex : list->ItemIndex();
    list->BeginUpdate();
    list->Clear();
    const int count = FItems->GetCount();
    for (int i = 0; i < count; ++i)
        AddItem(this, FItems->Get(i), AutoTranslate(), FTextAlign, FItemHeight, ItemStyle());
    list->EndUpdate();
    list->GetCount();
    list->SetItemIndexQuietly(-1);
    list->SetItemIndexQuietly(index < count ? index : count - 1);
    // An index that did not fit is remembered. For example, with 4 selected and the strings cut to
    // 2, item 1 is shown and 4 is kept; when 5 strings return, 4 is selected again and the memory
    // is cleared to -1.
    FWantedIndex = index >= count ? index : -1;
    Realign();
    if (scene)
        scene->EndUpdateWOInvalidate();
    Repaint();
}

// An explicit choice drops the remembered index, so a later rebuild cannot override it.
void TsgStringComboBox::SetItemIndex(int Value) {
    FWantedIndex = -1;
    TsgComboBox::SetItemIndex(Value);
}

TsgVariant TsgStringComboBox::GetData() {
    const int index = ItemIndex();
    return index >= 0 && index < FItems->GetCount() ? TsgVariant(FItems->Get(index)) : TsgVariant();
}

void TsgStringComboBox::SetData(const TsgVariant& Value) {
    const int index = ItemIndex();
    if (index >= 0 && index < FItems->GetCount())
        FItems->Put(index, Value);
}

// ---- HUD forms ----

TsgHudStringListBox::TsgHudStringListBox(TComponent* AOwner) : TsgStringListBox(AOwner) {
    // The HUD forms only swap in HUD style names, for the box and for its items.
    SetResource(u"hudlistboxstyle");
    SetItemStyle(u"hudlistboxitemstyle");
}

TsgHudStringComboBox::TsgHudStringComboBox(TComponent* AOwner) : TsgStringComboBox(AOwner) {
    SetResource(u"hudcomboboxstyle");
    ListBox()->SetResource(u"hudcombolistboxstyle");
    SetItemStyle(u"hudlistboxitemstyle");
}
