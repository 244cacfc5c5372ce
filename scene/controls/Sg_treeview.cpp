/*
 * Implements a tree control on a scroll box. Items live as children of the scroll content or of
 * other items, and the tree places them itself on each content-bounds pass: it renumbers the rows
 * reachable through expanded parents, sorts when asked, then stacks the rows downward. Selection,
 * keyboard moves, range selection and type-ahead all address rows by that global index, so
 * renumbering must come before any index lookup. The tree keeps FSelected and FFirstSelect through
 * free notifications, and paints the selection fill under the rows itself. Rows outside the tree's
 * box are neither painted nor styled.
 */
#include "scene/controls/Sg_treeview.h"

#include "scene/core/Sg_classes_timer.h"
#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_iscene.h"
#include "scene/core/Sg_scene_paint.h"
#include "scene/core/Sg_scene_registry.h"
#include "scene/core/Sg_scene_resourceobjects.h"

#include "platform/rtl/StringUtils.h"

#include <functional>

DBI_PUBLISH(TsgTreeViewItem) {
    using I = TsgTreeViewItem;
    p.Boolean("IsChecked", &I::IsChecked, &I::SetIsChecked, std::nullopt);
    p.Boolean("IsExpanded", &I::IsExpanded, &I::SetIsExpanded, std::nullopt);
    p.Boolean("IsSelected", &I::IsSelected, &I::SetIsSelected, std::nullopt);
    p.Boolean("HasChildren", &I::HasChildren, &I::SetHasChildren, std::nullopt);
    p.Boolean("AutoTranslate", &I::AutoTranslate, &I::SetAutoTranslate, true);
    p.Object("Font", &I::Font, &I::SetFont);
    p.String("Resource", &I::Resource, &I::SetResource);
    p.String("Text", &I::Text, &I::SetText);
    // The defaults declared here for AutoTranslate, TextAlign and HitTest match what the item
    // constructor sets.
    p.Enumeration("TextAlign", &I::TextAlign, &I::SetTextAlign, SgTextAlignNames(),
                  sgTextAlignNear);
    // A new one is not hit: that is its default.
    p.Boolean("HitTest", &TsgTreeViewItem::HitTest, &TsgTreeViewItem::SetHitTest, false);
}

DBI_PUBLISH(TsgTreeView) {
    using T = TsgTreeView;
    p.String("Resource", &T::Resource, &T::SetResource);
    // True is also what the tree view constructor sets.
    p.Boolean("CanFocused", &T::CanFocused, &T::SetCanFocused, true);
    p.Boolean("DisableFocusEffect", &T::DisableFocusEffect, &T::SetDisableFocusEffect, false);
    p.Float("ItemHeight", &T::ItemHeight, &T::SetItemHeight);
    // Declared as a new tree view has it, so that 0 is written and read back.
    p.Float("ItemMarginStep", &T::ItemMarginStep, &T::SetItemMarginStep, 19);
    p.Boolean("HideSelectionUnfocused", &T::HideSelectionUnfocused, &T::SetHideSelectionUnfocused,
              true);
    p.Boolean("MultiSelect", &T::MultiSelect, &T::SetMultiSelect, false);
    p.Boolean("ShowCheckboxes", &T::ShowCheckboxes, &T::SetShowCheckboxes, false);
    p.Boolean("Sorted", &T::Sorted, &T::SetSorted, false);
    p.Boolean("AutoExpand", &T::AutoExpand, &T::SetAutoExpand, std::nullopt);
    p.Event("OnChange", &T::OnChange);
    p.Event("OnChangeCheck", &T::OnChangeCheck);
    p.Event("OnItemExpanding", &T::OnItemExpanding);
    p.Event("OnItemExpand", &T::OnItemExpand);
    p.Event("OnCompare", &T::OnCompare);
    p.Boolean("SelectOnKey", &T::SelectOnKey, &T::SetSelectOnKey, true);
}

namespace {

// A tree or item may also hold children that are not items, such as style parts or selection
// items. Every walk below filters through this cast, which yields null for those and for a null
// pointer.
TsgTreeViewItem* AsTreeItem(TsgObject* O) {
    return dynamic_cast<TsgTreeViewItem*>(O);
}

// The i-th child of O that is an item.
TsgTreeViewItem* NthItem(const TsgObject* O, int Index) {
    if (!O || Index < 0)
        return nullptr;
    for (int i = 0; i < O->ChildrenCount(); ++i)
        if (TsgTreeViewItem* item = AsTreeItem(O->GetChild(i)))
            if (Index-- == 0)
                return item;
    return nullptr;
}

int ItemCount(const TsgObject* O) {
    int n = 0;
    if (O)
        for (int i = 0; i < O->ChildrenCount(); ++i)
            if (AsTreeItem(O->GetChild(i)))
                ++n;
    return n;
}

// Visits direct item children only, in child order; a null O visits nothing.
template <class F>
void ForEachItem(const TsgObject* O, F&& Proc) {
    if (!O)
        return;
    for (int i = 0; i < O->ChildrenCount(); ++i)
        if (TsgTreeViewItem* item = AsTreeItem(O->GetChild(i)))
            Proc(item);
}

// Sorting hands the list a plain comparison; the tree whose OnCompare applies is kept here for
// the length of one sort.
TsgTreeView* SortingTree = nullptr;

// Two items compare by the sorting tree's OnCompare if it has one, otherwise by case-insensitive
// text. Against a non-item an item returns 1, so non-item children sort ahead of all items and
// keep their place there.
int CompareChildren(TObject* A, TObject* B) {
    auto* a = dynamic_cast<TsgTreeViewItem*>(A);
    auto* b = dynamic_cast<TsgTreeViewItem*>(B);
    if (a && b) {
        if (SortingTree && SortingTree->OnCompare)
            return SortingTree->OnCompare(a, b);
        return CompareText(a->Text(), b->Text());
    }
    if (a)
        return 1;
    if (b)
        return -1;
    return 0;
}

// Paints the children of P but for the items out of view.
void PaintItemsInView(TsgVisualObject* P) {
    const int count = P->ChildrenCount();
    int first = 0;
    // The loop runs one step past the last child to flush the final run. For [A, B(out), C, D], it
    // paints 0..0 at i=1, skips B, then paints 2..3 at i=4.
    for (int i = 0; i <= count; ++i) {
        TsgTreeViewItem* item = i < count ? AsTreeItem(P->GetChild(i)) : nullptr;
        if (i < count && !(item && item->OutOfView()))
            continue;
        if (i > first)
            sgPaintChildren(P, first, i - 1);
        first = i + 1;
    }
}

// Hides every descendant at any depth, not only the direct children. Collapsed rows then fail the
// Visible checks in ItemByPoint and take no room.
void HideDescendants(TsgTreeViewItem* Item) {
    ForEachItem(Item, [](TsgTreeViewItem* child) {
        child->SetVisible(false);
        child->SetOpacity(0);
        HideDescendants(child);
    });
}

} // namespace

// ---- TsgTreeViewItem ----

TsgTreeViewItem::TsgTreeViewItem(TComponent* AOwner) : TsgTextControl(AOwner) {
    SetAutoTranslate(true);
    SetTextAlign(sgTextAlignNear);
    SetHeight(19);
    // Items are not hit-tested; the tree's MouseDown finds the row under the pointer through
    // ItemByPoint.
    SetHitTest(false);
    SetCanFocused(false);
}

TsgTreeViewItem::~TsgTreeViewItem() {
    BeforeDestruction();
}

// Reports the runtime class name, so a subclass gives its own name.
AnsiString TsgTreeViewItem::ItemClass() {
    return ClassInfo().ClassName();
}

int TsgTreeViewItem::GetCount() const {
    return ItemCount(this);
}

TsgTreeViewItem* TsgTreeViewItem::ItemByIndex(int Index) const {
    return NthItem(this, Index);
}

// Climbs any number of parents. It returns null for an item not under a tree, and the setters
// below then skip all tree work.
TsgTreeView* TsgTreeViewItem::TreeView() const {
    for (TsgObject* o = Parent(); o; o = o->Parent())
        if (auto* tree = dynamic_cast<TsgTreeView*>(o))
            return tree;
    return nullptr;
}

// Counts item ancestors up to the tree or a content object. A row directly in the scroll content
// is level 0 and its child is level 1; PlaceItem narrows each row by Level times ItemMarginStep.
int TsgTreeViewItem::Level() const {
    int level = 0;
    for (TsgObject* o = Parent(); o; o = o->Parent()) {
        if (dynamic_cast<TsgTreeView*>(o) || o->IsContent())
            break;
        ++level;
    }
    return level;
}

// The point is made absolute once and each child is tested with it. Only expanded children with
// items are searched further, in their own local coordinates. A child's own row wins over its
// descendants, and hidden children are skipped.
TsgTreeViewItem* TsgTreeViewItem::ItemByPoint(float X, float Y) {
    const TsgPoint abs = LocalToAbsolute({X, Y});
    for (int i = 0; i < ChildrenCount(); ++i) {
        TsgTreeViewItem* child = AsTreeItem(GetChild(i));
        if (!child || !child->Visible())
            continue;
        if (child->PointInObject(abs.X, abs.Y))
            return child;
        if (child->IsExpanded() && child->GetCount() > 0) {
            const TsgPoint p = child->AbsoluteToLocal(abs);
            if (TsgTreeViewItem* found = child->ItemByPoint(p.X, p.Y))
                return found;
        }
    }
    return nullptr;
}

// The row is half-open on its right and bottom edges, so two stacked rows never both claim a
// point. With height 19, local y=19 belongs to the next row. Only the left and top edges get the
// small tolerance.
bool TsgTreeViewItem::PointInObject(float X, float Y) {
    const TsgPoint p = AbsoluteToLocal({X, Y});
    constexpr float Epsilon = 0.001f;
    return p.X >= -Epsilon && p.X < Width() && p.Y >= -Epsilon && p.Y < Height();
}

// At run time the base rules apply. At design time a visible item under the point asks DragOver
// whether it takes the drop.
TsgVisualObject* TsgTreeViewItem::FindTarget(const TsgPoint& APoint, const TsgDragObject& Data) {
    IsgScene* scene = Scene();
    if (!scene || !scene->GetDesignTime())
        return TsgTextControl::FindTarget(APoint, Data);
    // At design time an item takes a drop on itself whatever its HitTest says.
    if (!Visible() || !PointInObject(APoint.X, APoint.Y))
        return nullptr;
    bool accept = false;
    DragOver(Data, APoint, accept);
    return accept ? this : nullptr;
}

// While the tree holds an update count, item realigns are dropped; the tree lays out all rows once
// the update ends.
void TsgTreeViewItem::Realign() {
    TsgTreeView* tree = TreeView();
    if (!tree || tree->UpdateCount() <= 0)
        TsgTextControl::Realign();
}

// An item lies out of view when its row misses the tree's box and it shows no rows of its own
// below. Such rows are neither painted nor styled with the tree: a long list styles only the
// rows brought into view, each as it is painted there.
bool TsgTreeViewItem::OutOfView() {
    // An expanded parent with items is never out of view, since skipping it would also skip
    // painting its child rows, which may be in view.
    if (FIsExpanded && GetCount() > 0)
        return false;
    IsgScene* scene = Scene();
    TsgTreeView* tree = TreeView();
    if (!tree || !scene || scene->GetDesignTime())
        return false;
    // Until the tree wears its style its rows are not placed; the tree styles them once they are.
    return !tree->ContentLayout() || !sgIntersectRect(UpdateRect(), tree->AbsoluteRect());
}

// Out-of-view rows are left unstyled when the tree is styled.
bool TsgTreeViewItem::StyledWithParent() {
    return !OutOfView();
}

void TsgTreeViewItem::PaintChildren() {
    PaintItemsInView(this);
}

// A design-time click toggles expansion after the base handling.
void TsgTreeViewItem::DesignClick() {
    TsgTextControl::DesignClick();
    SetIsExpanded(!FIsExpanded);
}

// The trigger animation runs on the expander's IsExpanded trigger only while the button is shown.
void TsgTreeViewItem::StartExpanderTrigger() {
    if (FButton && FButton->Visible())
        FButton->StartTriggerAnimation(this, "IsExpanded");
}

// The field is set before OnItemExpanding, so the handler sees the new state; that event fires
// only when expanding. OnItemExpand fires both ways, after the tree realigns. Collapsing makes
// this item the tree's selection, moving it off any child row being hidden.
void TsgTreeViewItem::SetIsExpanded(bool Value) {
    if (Value == FIsExpanded)
        return;
    FIsExpanded = Value;
    TsgTreeView* tree = TreeView();
    if (tree && FIsExpanded && tree->OnItemExpanding)
        tree->OnItemExpanding(this);
    // While loading, the button is left alone; ApplyStyle sets its visibility once the style is
    // on.
    if (FButton && !Loading()) {
        FButton->SetVisible(ShowsButton());
        StartExpanderTrigger();
    }
    if (!tree)
        return;
    if (!FIsExpanded)
        tree->SetSelected(this);
    tree->Realign();
    if (tree->OnItemExpand)
        tree->OnItemExpand(this);
}

// Before the style provides a check box, only the field changes and no check event fires.
void TsgTreeViewItem::SetIsChecked(bool Value) {
    if (Value == FIsChecked)
        return;
    FIsChecked = Value;
    // The check box answers through DoCheckChange.
    if (FCheck)
        FCheck->SetIsChecked(Value);
}

// Only the row's flag changes; the tree's Selected is untouched. In multi-select the tree paints
// the fill for every row with this flag.
void TsgTreeViewItem::SetIsSelected(bool Value) {
    if (Value == FIsSelected)
        return;
    FIsSelected = Value;
    Repaint();
}

// Recurses into every child item, so one call updates a whole subtree.
void TsgTreeViewItem::UpdateCheck() {
    TsgTreeView* tree = TreeView();
    if (tree && FCheck)
        FCheck->SetVisible(tree->ShowCheckboxes());
    ForEachItem(this, [](TsgTreeViewItem* child) { child->UpdateCheck(); });
}

void TsgTreeViewItem::DoButtonClick(TObject*) {
    SetIsExpanded(!FIsExpanded);
}

// In multi-select, clicking the box of an unselected row makes it the only selected row, since
// SelectRange(this, this) clears every other reachable row.
void TsgTreeViewItem::DoCheckClick(TObject*) {
    TsgTreeView* tree = TreeView();
    if (tree && tree->MultiSelect() && !FIsSelected)
        tree->SelectRange(this, this);
}

// Takes the box's state as the item's own, then focuses the tree and selects the row before
// OnChangeCheck runs.
void TsgTreeViewItem::DoCheckChange(TObject*) {
    if (!FCheck)
        return;
    FIsChecked = FCheck->IsChecked();
    TsgTreeView* tree = TreeView();
    if (!tree)
        return;
    tree->SetFocus();
    tree->SetSelected(this);
    if (tree->OnChangeCheck)
        tree->OnChangeCheck(this);
}

// Both parts are looked up and rebound each time a style is applied. FreeStyle clears the
// pointers, so they are not used once the style's parts are gone.
void TsgTreeViewItem::ApplyStyle() {
    TsgTextControl::ApplyStyle();
    if (auto* button = dynamic_cast<TsgCustomButton*>(FindResource(u"button"))) {
        FButton = button;
        button->EditEvents().OnClick = TNotifyEvent::Bind<&TsgTreeViewItem::DoButtonClick>(this);
        button->SetVisible(ShowsButton());
        button->ApplyResource();
        StartExpanderTrigger();
    }
    if (auto* check = dynamic_cast<TsgCheckBox*>(FindResource(u"check"))) {
        FCheck = check;
        // A row's check box is part of its tree, not a Tab stop of its own: the tree takes the
        // focus and Space checks its selected row.
        check->SetCanFocused(false);
        check->EditEvents().OnClick = TNotifyEvent::Bind<&TsgTreeViewItem::DoCheckClick>(this);
        // Shown from the first paint as the item holds it; set before the handler so that
        // styling an item is not taken for the user checking it.
        check->SetIsChecked(FIsChecked);
        check->OnChange = TNotifyEvent::Bind<&TsgTreeViewItem::DoCheckChange>(this);
        if (TsgTreeView* tree = TreeView())
            check->SetVisible(tree->ShowCheckboxes());
    }
}

// After this, Button() and Check() return null until a style is applied again.
void TsgTreeViewItem::FreeStyle() {
    TsgTextControl::FreeStyle();
    FButton = nullptr;
    FCheck = nullptr;
}

// ---- TsgTreeView ----

TsgTreeView::TsgTreeView(TComponent* AOwner)
    : TsgScrollBox(AOwner), FSelectionFill(new TsgBrush(sgBrushSolid, 0x802A8ADF)) {
    // The selection fill brush is owned by the tree and deleted in the destructor; ApplyStyle may
    // overwrite it from the style's "selection" part.
    SetCanFocused(true);
    SetAutoCapture(true);
    SetWidth(100);
    SetHeight(100);
}

TsgTreeView::~TsgTreeView() {
    BeforeDestruction();
    delete FSelectionFill;
}

// The free notification lets FreeNotify clear this pointer when the item is destroyed.
void TsgTreeView::SetFirstSelect(TsgTreeViewItem* Item) {
    FFirstSelect = Item;
    if (Item)
        Item->AddFreeNotify(this);
}

void TsgTreeView::SetSelectedQuietly(TsgTreeViewItem* Item) {
    FSelected = Item;
    if (Item)
        Item->AddFreeNotify(this);
}

// Either pointer is cleared when its component is removed, so neither points at a freed item.
void TsgTreeView::Notification(TComponent* AComponent, TOperation Operation) {
    TsgScrollBox::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FSelected)
        FSelected = nullptr;
    if (AComponent == FFirstSelect)
        FFirstSelect = nullptr;
}

void TsgTreeView::FreeNotify(TsgObject* AObject) {
    TsgScrollBox::FreeNotify(AObject);
    if (AObject == FSelected)
        FSelected = nullptr;
    if (AObject == FFirstSelect)
        FFirstSelect = nullptr;
}

// Counts top-level rows only; GlobalCount counts every reachable row.
int TsgTreeView::GetCount() const {
    return ItemCount(Content());
}

TsgTreeViewItem* TsgTreeView::ItemByIndex(int Index) const {
    return NthItem(Content(), Index);
}

// Searches depth-first through expanded items only, in the order UpdateGlobalIndexes numbers them.
// Each call starts again from the top, so the loops below that call it once per index walk the
// tree once per row.
TsgTreeViewItem* TsgTreeView::ItemByGlobalIndex(int Index) const {
    std::function<TsgTreeViewItem*(const TsgObject*)> search =
        [&](const TsgObject* O) -> TsgTreeViewItem* {
        for (int i = 0; i < O->ChildrenCount(); ++i) {
            TsgTreeViewItem* item = AsTreeItem(O->GetChild(i));
            if (!item)
                continue;
            if (item->GlobalIndex() == Index)
                return item;
            if (item->IsExpanded())
                if (TsgTreeViewItem* found = search(item))
                    return found;
        }
        return nullptr;
    };
    return Content() ? search(Content()) : nullptr;
}

// Top-level rows whose rectangle misses the tree's own are skipped before the point is tested.
TsgTreeViewItem* TsgTreeView::ItemByPoint(float X, float Y) {
    if (!Content())
        return nullptr;
    const TsgPoint abs = LocalToAbsolute({X, Y});
    const TsgRect own = UpdateRect();
    for (int i = 0; i < Content()->ChildrenCount(); ++i) {
        TsgTreeViewItem* item = AsTreeItem(Content()->GetChild(i));
        if (!item || !item->Visible() || !sgIntersectRect(item->UpdateRect(), own))
            continue;
        if (item->PointInObject(abs.X, abs.Y))
            return item;
        if (item->IsExpanded() && item->GetCount() > 0) {
            const TsgPoint p = item->AbsoluteToLocal(abs);
            if (TsgTreeViewItem* found = item->ItemByPoint(p.X, p.Y))
                return found;
        }
    }
    return nullptr;
}

// Adds up the positions of the item and its ancestors up to the content, giving the row's
// rectangle in content coordinates. A child at local y=19 under a parent at y=19 gives top 38,
// where PlaceItem put it.
TsgRect TsgTreeView::GetItemRect(TsgTreeViewItem* Item) {
    if (!Item || !Content())
        return TsgRect{};
    TsgPoint origin{0, 0};
    for (TsgObject* o = Item; o && o != Content(); o = o->Parent())
        if (TsgVisualObject* v = o->Visual()) {
            origin.X += v->Position()->X();
            origin.Y += v->Position()->Y();
        }
    return {origin.X, origin.Y, origin.X + Item->Width(), origin.Y + Item->Height()};
}

// Numbers rows in pre-order through expanded items. For A expanded with {A1, A2} followed by B, it
// gives A=0, A1=1, A2=2, B=3 and FGlobalCount 4. Items inside collapsed subtrees keep their old
// numbers, which ItemByGlobalIndex never reaches.
void TsgTreeView::UpdateGlobalIndexes() {
    int counter = 0;
    std::function<void(const TsgObject*)> number = [&](const TsgObject* O) {
        ForEachItem(O, [&](TsgTreeViewItem* item) {
            item->SetGlobalIndex(counter++);
            if (item->IsExpanded())
                number(item);
        });
    };
    number(Content());
    FGlobalCount = counter;
}

// The guard object resets SortingTree when the function leaves by any path, including an exception
// from a comparison.
void TsgTreeView::SortItems() {
    if (!FSorted || !Content())
        return;
    SortingTree = this;
    struct Done {
        ~Done() { SortingTree = nullptr; }
    } done;
    // Three levels: the top, the second and the third; deeper lists keep their order.
    Content()->Sort(CompareChildren);
    ForEachItem(Content(), [](TsgTreeViewItem* top) {
        top->Sort(CompareChildren);
        ForEachItem(top, [](TsgTreeViewItem* second) { second->Sort(CompareChildren); });
    });
}

// X and Y run in content coordinates across the whole tree and are advanced through the
// references.
void TsgTreeView::PlaceItem(TsgTreeViewItem* Item, float& X, float& Y, const TsgRect& R) {
    // The running point is in the content's coordinates; the item lies in its parent's.
    TsgPoint p{X, Y};
    for (TsgObject* o = Item->Parent(); o && o != Content(); o = o->Parent())
        if (TsgVisualObject* v = o->Visual()) {
            p.X -= v->Position()->X();
            p.Y -= v->Position()->Y();
        }
    TsgBounds* pad = Item->Padding();
    // An ItemHeight of 0 keeps each item's own height.
    const float height = FItemHeight != 0 ? FItemHeight : Item->Height();
    Item->SetBounds(p.X + pad->Left(), p.Y + pad->Top(),
                    sgRectWidth(R) - pad->Left() - pad->Right() - Item->Level() * FItemMarginStep,
                    height);
    // Same rule as the item's ShowsButton: shown when it has items or HasChildren is set.
    if (TsgCustomButton* button = Item->Button())
        button->SetVisible(Item->HasChildren() || Item->GetCount() > 0);
    // The next row starts below this row's height and its top and bottom padding.
    Y += Item->Height() + pad->Top() + pad->Bottom();
    if (Item->GetCount() == 0)
        return;
    if (!Item->IsExpanded()) {
        HideDescendants(Item);
        return;
    }
    // Children are placed one step further right; the step is undone afterwards, so siblings that
    // follow line up with this row.
    X += FItemMarginStep;
    ForEachItem(Item, [&](TsgTreeViewItem* child) {
        child->SetVisible(true);
        child->SetOpacity(1);
        PlaceItem(child, X, Y, R);
    });
    X -= FItemMarginStep;
}

// Indexes are renumbered on every call, even during an update, when the plain box is returned
// without placing rows.
TsgRect TsgTreeView::GetContentBounds() {
    TsgRect result{0, 0, Width(), Height()};
    UpdateGlobalIndexes();
    if (UpdateCount() > 0 || !ContentLayout())
        return result;
    TsgRect r{0, 0, ContentLayout()->Width(), ContentLayout()->Height()};
    if (Content()) {
        SortItems();
        float x = 0, y = 0;
        ForEachItem(Content(), [&](TsgTreeViewItem* item) { PlaceItem(item, x, y, r); });
        // The content is as tall as all placed rows; 0 rows gives height 0, raised to 1 below.
        r.Bottom = r.Top + y;
    }
    // Never empty: a box without area would stop the bar pass before the content is placed.
    if (r.Bottom == r.Top)
        r.Bottom = r.Top + 1;
    return r;
}

// Top-level rows out of view are skipped the same way items skip theirs.
void TsgTreeView::PaintContentChildren(TsgScrollContent* AContent) {
    PaintItemsInView(AContent);
}

void TsgTreeView::ApplyResource() {
    TsgScrollBox::ApplyResource();
    // The rows are placed once the tree wears its style: those in view take theirs now.
    TsgVisualObject::ApplyResource();
}

// Items and selection items go into the scroll content rather than the box itself. The rows are
// renumbered at once, and laid out unless an update is in progress.
void TsgTreeView::AddObject(TsgObject* AObject) {
    if (Content() && (AsTreeItem(AObject) || dynamic_cast<TsgSelectionItem*>(AObject))) {
        Content()->AddObject(AObject);
        UpdateGlobalIndexes();
        if (UpdateCount() <= 0)
            Realign();
        return;
    }
    TsgScrollBox::AddObject(AObject);
}

// Selecting the current item again does nothing, not even OnChange. In single-select the old row's
// flag is cleared; in multi-select flags are kept. A null Item clears the selection and still
// fires OnChange.
void TsgTreeView::SetSelected(TsgTreeViewItem* Item) {
    if (Item == FSelected)
        return;
    if (!FMultiSelect && FSelected)
        FSelected->SetIsSelected(false);
    SetSelectedQuietly(Item);
    SetFirstSelect(Item);
    if (Item && Content()) {
        if (FAutoExpand && !Item->IsExpanded())
            Item->SetIsExpanded(true);
        // Every collapsed item ancestor is expanded so the row is reachable. The walk passes the
        // content object and stops at the tree.
        for (TsgObject* o = Item->Parent(); o && o != this; o = o->Parent())
            if (TsgTreeViewItem* ancestor = AsTreeItem(o); ancestor && !ancestor->IsExpanded())
                ancestor->SetIsExpanded(true);
        TsgVisualObject* layout = ContentLayout();
        if (layout && VScrollBar()) {
            // y is the row's top in the visible layout. With layout height 100, a row at y=95 of
            // height 19 and no padding has bottom 114, so the bar moves down by 14; a row at y=-10
            // moves it up by 10.
            const float y = layout->AbsoluteToLocal(Item->LocalToAbsolute({0, 0})).Y;
            TsgBounds* pad = Item->Padding();
            const float bottom = y + pad->Top() + pad->Bottom() + Item->Height();
            if (y < 0)
                VScrollBar()->SetValue(VScrollBar()->Value() + y);
            if (bottom > layout->Height())
                VScrollBar()->SetValue(VScrollBar()->Value() + bottom - layout->Height());
        }
        Item->SetIsSelected(true);
    }
    if (OnChange)
        OnChange(this);
}

// Selects the inclusive global-index range between A and B, in either order, and deselects every
// other reachable row. A=5 and B=2 select rows 2..5. Selected and FirstSelect stay unchanged.
void TsgTreeView::SelectRange(TsgTreeViewItem* A, TsgTreeViewItem* B) {
    if (!A || !B)
        return;
    const int lo = std::min(A->GlobalIndex(), B->GlobalIndex());
    const int hi = std::max(A->GlobalIndex(), B->GlobalIndex());
    for (int g = 0; g < FGlobalCount; ++g)
        if (TsgTreeViewItem* item = ItemByGlobalIndex(g))
            item->SetIsSelected(g >= lo && g <= hi);
}

// Reaches only rows with a current global index; rows inside collapsed subtrees keep their flags.
void TsgTreeView::ClearSelection() {
    for (int g = 0; g < FGlobalCount; ++g)
        if (TsgTreeViewItem* item = ItemByGlobalIndex(g))
            item->SetIsSelected(false);
}

void TsgTreeView::SelectAll() {
    for (int g = 0; g < FGlobalCount; ++g)
        if (TsgTreeViewItem* item = ItemByGlobalIndex(g))
            item->SetIsSelected(true);
}

// Children are freed from last to first so that removals do not shift the indexes still to visit;
// non-item children stay. FirstSelect is cleared by the free notification.
void TsgTreeView::Clear() {
    BeginUpdate();
    FSelected = nullptr;
    if (TsgScrollContent* content = Content())
        for (int i = content->ChildrenCount() - 1; i >= 0; --i)
            if (TsgTreeViewItem* item = AsTreeItem(content->GetChild(i)))
                item->Free();
    if (VScrollBar())
        VScrollBar()->SetValue(0);
    if (HScrollBar())
        HScrollBar()->SetValue(0);
    UpdateGlobalIndexes();
    EndUpdate();
}

// With Delete false the item is only detached by clearing its parent.
void TsgTreeView::RemoveItem(TsgTreeViewItem* Item, bool Delete) {
    if (!Item)
        return;
    BeginUpdate();
    if (Item == FSelected)
        FSelected = nullptr;
    if (Delete)
        Item->Free();
    else
        Item->SetParent(nullptr);
    UpdateGlobalIndexes();
    EndUpdate();
}

// Only top-level items change; deeper items keep their state.
void TsgTreeView::ExpandAll() {
    BeginUpdate();
    ForEachItem(Content(), [](TsgTreeViewItem* item) { item->SetIsExpanded(true); });
    EndUpdate();
}

void TsgTreeView::CollapseAll() {
    BeginUpdate();
    ForEachItem(Content(), [](TsgTreeViewItem* item) { item->SetIsExpanded(false); });
    EndUpdate();
}

void TsgTreeView::SetItemHeight(float Value) {
    if (Value == FItemHeight)
        return;
    FItemHeight = Value;
    Realign();
}

void TsgTreeView::SetItemMarginStep(float Value) {
    if (Value == FItemMarginStep)
        return;
    FItemMarginStep = Value;
    Realign();
}

void TsgTreeView::SetSorted(bool Value) {
    if (Value == FSorted)
        return;
    FSorted = Value;
    Realign();
}

// Pushed to every item, since UpdateCheck recurses into each subtree.
void TsgTreeView::SetShowCheckboxes(bool Value) {
    if (Value == FShowCheckboxes)
        return;
    FShowCheckboxes = Value;
    ForEachItem(Content(), [](TsgTreeViewItem* item) { item->UpdateCheck(); });
}

// Returns the style's "selection" part only when it is a selection item; otherwise it returns
// null.
TsgObject* TsgTreeView::GetSelection() {
    TsgObject* part = FindResource(u"selection");
    return dynamic_cast<TsgSelectionItem*>(part) ? part : nullptr;
}

// The range anchor must still be a reachable row; otherwise the current selection becomes the
// anchor.
void TsgTreeView::VerifyFirstSelect() {
    bool listed = false;
    if (FFirstSelect)
        for (int g = 0; g < FGlobalCount && !listed; ++g)
            listed = ItemByGlobalIndex(g) == FFirstSelect;
    if (!listed)
        SetFirstSelect(FSelected);
}

// A brush-object "selection" part supplies the fill colour; any other visual part of that name is
// hidden.
void TsgTreeView::ApplyStyle() {
    TsgScrollBox::ApplyStyle();
    TsgObject* part = FindResource(u"selection");
    if (auto* brush = dynamic_cast<TsgBrushObject*>(part))
        FSelectionFill->Assign(brush->Brush());
    else if (TsgVisualObject* v = part ? part->Visual() : nullptr)
        v->SetVisible(false);
}

// Draws the selection fill under the rows. Nothing is drawn while unfocused if
// HideSelectionUnfocused is set.
void TsgTreeView::ContentPaint(TsgCanvas* Canvas, const TsgRect&) {
    if (!Content() || !ContentLayout())
        return;
    if (FHideSelectionUnfocused && !IsFocused())
        return;
    Canvas->Fill()->Assign(FSelectionFill);
    const float opacity = AbsoluteOpacity();
    // Single-select draws only the Selected row; multi-select draws every reachable row whose flag
    // is set.
    if (!FMultiSelect) {
        if (FSelected)
            Canvas->FillRect(GetItemRect(FSelected), 0, 0, AllCorners, opacity);
        return;
    }
    for (int g = 0; g < FGlobalCount; ++g)
        if (TsgTreeViewItem* item = ItemByGlobalIndex(g); item && item->IsSelected())
            Canvas->FillRect(GetItemRect(item), 0, 0, AllCorners, opacity);
}

// A repaint shows the hidden selection again when focus arrives.
void TsgTreeView::EnterFocus() {
    TsgScrollBox::EnterFocus();
    if (FHideSelectionUnfocused && FSelected)
        Repaint();
}

// A repaint removes the selection fill when focus leaves.
void TsgTreeView::KillFocus() {
    TsgScrollBox::KillFocus();
    if (FHideSelectionUnfocused && FSelected)
        Repaint();
}

// The anchor is read before SetSelected, which resets FirstSelect to the target, and is put back
// for shift ranges. With the anchor at row 2, shift to 5 selects 2..5, then shift to 3 selects
// 2..3.
void TsgTreeView::SelectTarget(TsgTreeViewItem* Target, TShiftState Shift) {
    const bool range = FMultiSelect && Shift.Contains(ssShift);
    if (FMultiSelect) {
        if (range) {
            VerifyFirstSelect();
            SelectRange(FFirstSelect, Target);
        } else
            SelectRange(Target, Target);
    }
    TsgTreeViewItem* anchor = FFirstSelect;
    SetSelected(Target);
    if (range)
        SetFirstSelect(anchor);
}

// Only the left button selects. Ctrl in multi-select flips the clicked row's flag and makes it
// current without touching other rows.
void TsgTreeView::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgScrollBox::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    TsgTreeViewItem* item = ItemByPoint(X, Y);
    if (!item)
        return;
    if (FMultiSelect && Shift.Contains(ssCtrl)) {
        item->SetIsSelected(!item->IsSelected());
        SetSelected(item);
        return;
    }
    SelectTarget(item, Shift);
}

void TsgTreeView::KeyDown(uint16_t& Key, char16_t& KeyChar, TShiftState Shift) {
    TsgScrollBox::KeyDown(Key, KeyChar, Shift);
    // Nothing is handled until there are rows and a selection.
    if (GetCount() == 0 || !FSelected)
        return;
    TsgTreeViewItem* target = nullptr;
    switch (Key) {
    case VK_END:
        target = ItemByGlobalIndex(FGlobalCount - 1);
        break;
    case VK_HOME:
        target = ItemByGlobalIndex(0);
        break;
    case VK_LEFT:
    case VK_SUBTRACT:
        FSelected->SetIsExpanded(false);
        break;
    case VK_RIGHT:
    case VK_ADD:
        FSelected->SetIsExpanded(true);
        break;
    case VK_UP:
        if (FSelected->GlobalIndex() > 0)
            target = ItemByGlobalIndex(FSelected->GlobalIndex() - 1);
        break;
    case VK_DOWN:
        if (FSelected->GlobalIndex() < FGlobalCount - 1)
            target = ItemByGlobalIndex(FSelected->GlobalIndex() + 1);
        break;
    case VK_SPACE:
        // Without check boxes, Space is left unconsumed for the base handling.
        if (!FShowCheckboxes)
            return;
        FSelected->SetIsChecked(!FSelected->IsChecked());
        break;
    default:
        // Other keys go to type-ahead and are not consumed.
        if (FSelectOnKey && KeyChar != 0)
            TypeAhead(KeyChar);
        return;
    }
    if (target)
        SelectTarget(target, Shift);
    // Consumes every key handled by the switch.
    Key = 0;
}

// Matching is case-insensitive on the text's prefix. Repeating one letter cycles: with "apple",
// "avocado" and "banana" and apple selected, "a" keeps apple and a second "a" moves to avocado. A
// new letter is appended, and the search starts at the current row so it stays while it still
// matches.
void TsgTreeView::TypeAhead(char16_t KeyChar) {
    const UnicodeString c = UnicodeString(KeyChar, 1).LowerCase();
    int start;
    if (CompareText(FKeySearch, c) == 0) {
        FKeySearch = c;
        start = FSelected->GlobalIndex() + 1;
    } else {
        FKeySearch += c;
        start = FSelected->GlobalIndex();
    }
    auto matches = [this](int g) {
        TsgTreeViewItem* item = ItemByGlobalIndex(g);
        return item && item->Text().LowerCase().SubString(1, FKeySearch.Length()) == FKeySearch
                   ? item
                   : nullptr;
    };
    TsgTreeViewItem* found = nullptr;
    if (start < FGlobalCount - 1)
        for (int g = start; g < FGlobalCount && !found; ++g)
            found = matches(g);
    // Wraps around to search from the first row.
    for (int g = 0; g < FGlobalCount && !found; ++g)
        found = matches(g);
    if (found) {
        if (FMultiSelect)
            ClearSelection();
        SetSelected(found);
    } else if (FKeySearch.Length() == 1)
        FKeySearch = UnicodeString();
    // The timer is created once and owned by the tree. It is switched off and on so the 1000 ms
    // interval counts from this key.
    if (!FKeyDownTimer) {
        FKeyDownTimer = new TsgTimer(this);
        FKeyDownTimer->SetInterval(1000);
        FKeyDownTimer->SetOnTimer(TNotifyEvent::Bind<&TsgTreeView::DoKeyDownTimer>(this));
    }
    FKeyDownTimer->SetEnabled(false);
    FKeyDownTimer->SetEnabled(true);
}

// Runs once per pause: clears the search and stops its own timer.
void TsgTreeView::DoKeyDownTimer(TObject*) {
    FKeySearch = UnicodeString();
    if (FKeyDownTimer)
        FKeyDownTimer->SetEnabled(false);
}

void RegisterSgTreeViewUnit() {
    // A static local's initializer runs once, so repeated calls register the classes only the
    // first time.
    static const bool done = [] {
        RegisterSGObjects(u"Trees", {&TsgTreeView::StaticClassInfo()});
        RegisterSGObjects(u"Items", {&TsgTreeViewItem::StaticClassInfo()});
        return true;
    }();
    (void)done;
}
