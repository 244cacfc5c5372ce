/*
 * Keeps menu items as a tree and runs the open levels of a popup menu. Each item registers itself
 * under a serial number that is never reused, so a click posted for it finds it again only while
 * it lives. A popup menu owns a root item, whose sub-items are its entries, and a stack of
 * TMenuWindow levels, first level first. Popup builds level 0, OpenSubmenu pushes a level beside
 * the hot row, and CloseLevelsAfter pops from the deepest level, handing back the logical
 * activation and the keys. Choose posts the click before closing, so the click runs from the loop
 * after every level is gone.
 */
#include "platform/ui/Menus.h"

#include "platform/ui/Activation.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/MenuWindow.h"
#include "platform/ui/WindowRegistry.h"

#include <algorithm>
#include <unordered_map>

// Each property is given with its getter, its setter and, last, a default value that matches the
// field's initial value.
DBI_PUBLISH(TMenuItem) {
    p.String("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
    p.Boolean("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck, false);
    p.Boolean("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked, false);
    p.Boolean("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled, true);
    p.Integer("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex, 0);
    p.Boolean("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem, false);
    p.Boolean("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible, true);
    p.Event("OnClick", &TMenuItem::OnClick);
}

DBI_PUBLISH(TPopupMenu) {
    p.Event("OnPopup", &TPopupMenu::OnPopup);
}

// Menu items.

namespace {
// Live items by serial number: a click posted for an item finds it again only while it lives.
std::unordered_map<uint64_t, TMenuItem*>& LiveItems() {
    // Allocated once and never destroyed, so an item freed during program exit can still erase
    // itself.
    static auto* items = new std::unordered_map<uint64_t, TMenuItem*>();
    return *items;
}
// Serials start at 1 and only grow, so a stale serial never names a newer item.
uint64_t nextSerial = 1;
} // namespace

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FSerial(nextSerial++) {
    LiveItems()[FSerial] = this;
}

TMenuItem* TMenuItem::FromSerial(uint64_t Serial) {
    auto it = LiveItems().find(Serial);
    return it == LiveItems().end() ? nullptr : it->second;
}

// Order matters here. Erasing the serial first drops any click still posted for this item, and
// Clear frees the sub-items before this item leaves its parent.
TMenuItem::~TMenuItem() {
    LiveItems().erase(FSerial);
    // An item that goes while its menu shows would leave a window pointing at it.
    if (TPopupMenu* menu = GetParentMenu(); menu && menu->IsOpen())
        menu->CloseMenu();
    Clear();
    if (FParent)
        FParent->Remove(this);
}

TMenuItem* TMenuItem::Items(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError("Menu index out of bounds");
    return FItems[static_cast<size_t>(Index)];
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TMenuItem::Add(TMenuItem* Item) {
    Insert(Count(), Item);
}

// Every check runs before any change, so a throw leaves both trees as they were. The walk up from
// this item refuses Item when Item is this item or one of its ancestors, e.g. inserting A's parent
// under A. A checked radio item that arrives unchecks the radio items of its group among its new
// siblings.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
    if (!Item)
        throw EMenuError("Cannot insert a missing menu item");
    if (Item->FParent)
        throw EMenuError("Menu inserted twice");
    if (Index < 0 || Index > Count())
        throw EListError("Menu index out of bounds");
    for (const TMenuItem* p = this; p; p = p->FParent)
        if (p == Item)
            throw EMenuError("A menu item cannot hold itself");
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
    if (Item->FChecked && Item->FRadioItem)
        Item->UncheckGroup();
}

// An open menu is closed first, since one of its windows may still hold the item as a row.
void TMenuItem::Delete(int Index) {
    TMenuItem* item = Items(Index);
    if (TPopupMenu* menu = GetParentMenu(); menu && menu->IsOpen())
        menu->CloseMenu();
    FItems.erase(FItems.begin() + Index);
    item->FParent = nullptr;
}

void TMenuItem::Remove(TMenuItem* Item) {
    int index = IndexOf(Item);
    if (index < 0)
        throw EMenuError("Menu item not found");
    Delete(index);
}

// Each deleted sub-item removes itself from FItems in its own destructor, through FParent->Remove,
// and that is what lets this loop end.
void TMenuItem::Clear() {
    while (!FItems.empty())
        delete FItems.back();
}

// Only a root item has FMenu set, by TPopupMenu's constructor, so this climbs to the top of the
// tree. An item in a tree that no menu holds gives nullptr.
TPopupMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* item = this;
    while (item->FParent)
        item = item->FParent;
    return item->FMenu;
}

void TMenuItem::SetChecked(bool Value) {
    if (Value == FChecked)
        return;
    FChecked = Value;
    if (Value && FRadioItem)
        UncheckGroup();
}

void TMenuItem::SetRadioItem(bool Value) {
    if (Value == FRadioItem)
        return;
    FRadioItem = Value;
    if (Value && FChecked)
        UncheckGroup();
}

// Writes FChecked directly on the siblings. It touches only radio items under the same parent with
// the same GroupIndex, and an item without a parent has no group.
void TMenuItem::UncheckGroup() {
    if (!FParent)
        return;
    for (TMenuItem* sibling : FParent->FItems)
        if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex)
            sibling->FChecked = false;
}

// With AutoCheck on, a checked radio item gets unchecked, while an unchecked one gets checked and
// SetChecked also unchecks the rest of its group.
void TMenuItem::Click() {
    if (FAutoCheck)
        SetChecked(!FChecked);
    if (OnClick)
        OnClick(this);
}

// Items directly under a menu's root report the menu itself, because the root is never streamed;
// the root item reports nullptr.
TComponent* TMenuItem::GetParentComponent() {
    if (FParent && FParent->FMenu)
        return FParent->FMenu;
    return FParent;
}

// Leaves the old parent first. A Value that is neither an item nor a popup menu leaves the item
// without a parent.
void TMenuItem::SetParentComponent(TComponent* Value) {
    if (FParent)
        FParent->Remove(this);
    if (auto* item = dynamic_cast<TMenuItem*>(Value))
        item->Add(this);
    else if (auto* menu = dynamic_cast<TPopupMenu*>(Value))
        menu->Items()->Add(this);
}

// Hands out only the sub-items owned by `root`; items owned by any other component are skipped.
void TMenuItem::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
    for (TMenuItem* item : FItems)
        if (item->Owner() == root)
            proc(item);
}

// The popup menu.

namespace {

TRect ScreenRect() {
    return TRect{0, 0, Screen->Width(), Screen->Height()};
}

} // namespace

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner) {
    // The root item belongs to the menu alone: it is never streamed or named.
    FItems = new TMenuItem(nullptr);
    // This link is what GetParentMenu finds at the top of every item's parent chain.
    FItems->FMenu = this;
}

// Clearing the shared flag lets a Popup whose OnPopup freed this menu see that through its own
// copy of the flag, and stop.
TPopupMenu::~TPopupMenu() {
    *FAlive = false;
    CloseMenu();
    delete FItems;
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
    FPopupComponent.Set(Value);
}

void TPopupMenu::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
    FItems->GetChildren(proc, root);
}

bool TPopupMenu::OwnsWindow(const TForm* Form) const {
    return Form && std::find(FLevels.begin(), FLevels.end(), Form) != FLevels.end();
}

void TPopupMenu::Popup(int X, int Y) {
    CloseMenu();
    std::shared_ptr<bool> alive = FAlive;
    if (OnPopup)
        OnPopup(this);
    // OnPopup may free the menu or open it itself, and this check catches both before anything
    // touches the menu again.
    if (!*alive || IsOpen())
        return;
    // A level with no visible entries is freed at once, and nothing is shown.
    auto* level = new TMenuWindow(this, FItems, 0);
    if (level->Rows().empty()) {
        delete level;
        return;
    }
    const TPoint size = level->MeasureSize();
    const TPoint at = MenuPlacement(TPoint{X, Y}, size, ScreenRect());
    level->SetBounds(at.X, at.Y, size.X, size.Y);
    // Pushed before showing, so OwnsWindow already counts the level as the menu's own when showing
    // it changes the activation.
    FLevels.push_back(level);
    TForm* active = LogicalActiveForm();
    // A level of another menu is never taken as the owner, so no keys are redirected from it or
    // handed back to it.
    FOwnerForm = active && !dynamic_cast<TMenuWindow*>(active) ? active : nullptr;
    level->SetVisible(true);
    if (FOwnerForm) {
        // The owner's key form is saved and then pointed at the level, so keys sent to the owner
        // reach the menu.
        FOwnerKeyFormBefore = FOwnerForm->KeyForm();
        FOwnerForm->SetKeyForm(level);
    }
    // Taken over quietly: telling the owner would close the popup the menu was opened from.
    SetLogicalActiveForm(level);
}

void TPopupMenu::OpenSubmenu(TMenuWindow* From, TMenuItem* Item, bool SelectFirst) {
    const int level = From->Level();
    // Any deeper chain closes first, so each level has at most one submenu open.
    CloseLevelsAfter(level);
    auto* sub = new TMenuWindow(this, Item, level + 1);
    if (sub->Rows().empty()) {
        delete sub;
        return;
    }
    const TPoint size = sub->MeasureSize();
    // Uses the hot row's rect, or row 0's when nothing is highlighted, then shifts it to screen
    // coordinates by the level's client origin.
    const TRect row = From->RowRect(From->Rows().empty() ? 0 : std::max(From->HotIndex(), 0));
    const TPoint origin = From->ClientToScreen(TPoint{0, 0});
    const TRect screenRow{origin.X + row.Left, origin.Y + row.Top, origin.X + row.Right,
                          origin.Y + row.Bottom};
    const TPoint at = SubmenuPlacement(screenRow, size, ScreenRect());
    sub->SetBounds(at.X, at.Y, size.X, size.Y);
    FLevels.push_back(sub);
    sub->SetVisible(true);
    // Keys that reach the parent level are passed on to the new level.
    From->SetKeyForm(sub);
    if (SelectFirst)
        sub->SetHotIndex(0);
}

// Pops from the deepest level, and each closed window that held the logical activation passes it
// to the level now on top, or to the owner form once none is left. For example, with levels L0,
// L1, L2, CloseLevelsAfter(0) closes L2 and then L1; L0's key form was L1, set by OpenSubmenu, so
// it is reset to none. With -1, the owner form gets FOwnerKeyFormBefore back while that window is
// still registered.
void TPopupMenu::CloseLevelsAfter(int Level) {
    std::vector<TMenuWindow*> closed;
    while (static_cast<int>(FLevels.size()) > Level + 1) {
        TMenuWindow* window = FLevels.back();
        FLevels.pop_back();
        closed.push_back(window);
        if (LogicalActiveForm() == window)
            SetLogicalActiveForm(FLevels.empty() ? FOwnerForm : FLevels.back());
        window->SetKeyForm(nullptr);
        window->SetVisible(false);
        // The window may be running the handler that closes it: it goes from the loop.
        window->Detach();
        window->Release();
    }
    // The keys come back only from a level closed here: a window that took them from the menu's
    // owner meanwhile (a question asked while the menu was open) keeps them.
    TForm* keyOwner = FLevels.empty() ? FOwnerForm : FLevels.back();
    if (keyOwner && TWindowRegistry::Contains(keyOwner) &&
        std::find(closed.begin(), closed.end(), keyOwner->KeyForm()) != closed.end()) {
        TForm* before = keyOwner == FOwnerForm ? FOwnerKeyFormBefore : nullptr;
        keyOwner->SetKeyForm(before && TWindowRegistry::Contains(before) ? before : nullptr);
    }
    if (FLevels.empty()) {
        FOwnerForm = nullptr;
        FOwnerKeyFormBefore = nullptr;
    }
}

void TPopupMenu::CloseMenu() {
    // An owner form that has been freed meanwhile is forgotten before CloseLevelsAfter uses it.
    if (FOwnerForm && !TWindowRegistry::Contains(FOwnerForm))
        FOwnerForm = nullptr;
    CloseLevelsAfter(-1);
}

void TPopupMenu::Choose(TMenuItem* Item) {
    // The click runs once every level has gone, from the loop, and only when the item is
    // still there then.
    // Posted before the windows' release, which would drop it.
    if (!FLevels.empty())
        FLevels.front()->PostClick(Item);
    CloseMenu();
}

// Activation that moves between the menu's own levels keeps the menu open; activation that goes
// anywhere else closes it.
void TPopupMenu::LevelDeactivated(TForm* Activated) {
    if (!OwnsWindow(Activated))
        CloseMenu();
}

// Placement.

TPoint MenuPlacement(TPoint At, TPoint Size, const TRect& Screen) {
    // For example, with At (900, 500), Size (200, 300) and a 1024×768 screen, 1100 > 1024 moves x
    // to 700 and 800 > 768 moves y to 200. The clamps come last, so a menu larger than the screen
    // keeps its top-left corner on the screen.
    TPoint p = At;
    if (p.X + Size.X > Screen.Right)
        p.X -= Size.X;
    if (p.Y + Size.Y > Screen.Bottom)
        p.Y -= Size.Y;
    p.X = std::max(p.X, Screen.Left);
    p.Y = std::max(p.Y, Screen.Top);
    return p;
}

TPoint SubmenuPlacement(const TRect& Row, TPoint Size, const TRect& Screen) {
    // For example, with Row {900, 500, 1000, 522}, Size (200, 400) and a 1024×768 screen, 1000 +
    // 200 > 1024 gives x = 900 - 200 = 700, and 500 + 400 > 768 gives y = 368, which sits flush
    // with the screen's bottom.
    TPoint p{Row.Right, Row.Top};
    if (p.X + Size.X > Screen.Right)
        p.X = Row.Left - Size.X;
    if (p.Y + Size.Y > Screen.Bottom)
        p.Y = Screen.Bottom - Size.Y;
    p.X = std::max(p.X, Screen.Left);
    p.Y = std::max(p.Y, Screen.Top);
    return p;
}

// A lone & is dropped and a doubled one is kept once, so "A&&B" gives "A&B", and a trailing "&"
// vanishes.
UnicodeString StripHotkey(const UnicodeString& Caption) {
    std::u16string out;
    const std::u16string& s = Caption.str();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == u'&') {
            if (i + 1 < s.size() && s[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += s[i];
    }
    return UnicodeString(out);
}
