/*
 * Lays out and paints a tab control whose headers each point at a page that sits beside them under
 * the control. The control's Realign numbers the visible headers, places them in one row, fits the
 * style root below the strip and shows only the selected page; each header's Realign then sizes
 * its own page inside the control's margins. AdoptNestedPage, StreamedPage and the two GetChildren
 * overrides move pages between nesting in a file and sibling placement at run time. Each object's
 * FDisableAlign flag, held by AlignGuard, stops layout from re-entering itself. The selected
 * header is painted last.
 */
#include "scene/controls/Sg_tabcontrol.h"

#include "scene/controls/Sg_layout.h"
#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_designer.h"
#include "scene/core/Sg_scene_registry.h"

#include <algorithm>
#include <vector>

DBI_PUBLISH(TsgTabItem) {
    using I = TsgTabItem;
    // IsSelected has no setter, since selection follows the control's ItemIndex.
    p.Boolean("IsSelected", &I::IsSelected, nullptr);
    p.Object("Layout", &I::Layout, &I::SetLayout);
    p.Boolean("AutoTranslate", &I::AutoTranslate, &I::SetAutoTranslate, true);
    p.Object("Font", &I::Font, &I::SetFont);
    p.Enumeration("TextAlign", &I::TextAlign, &I::SetTextAlign, SgTextAlignNames(), std::nullopt);
    p.String("Text", &I::Text, &I::SetText);
}

DBI_PUBLISH(TsgTabControl) {
    using T = TsgTabControl;
    // The default of -1 means no header is selected.
    p.Integer("ItemIndex", &T::ItemIndex, &T::SetItemIndex, -1);
    p.Float("ItemHeight", &T::ItemHeight, &T::SetItemHeight);
    p.Boolean("FullSize", &T::FullSize, &T::SetFullSize, false);
    p.Event("OnChange", &T::OnChange);
}

DBI_PUBLISH(TsgHudTabItem) {}

DBI_PUBLISH(TsgHudTabControl) {}

namespace {

// Holds an object's alignment flag for one layout pass, so that the bounds set during the pass
// do not start another.
class AlignGuard {
public:
    // The flag is set on construction and cleared on destruction, including when an exception
    // leaves the scope.
    explicit AlignGuard(bool& Flag) : flag_(Flag) { flag_ = true; }
    ~AlignGuard() { flag_ = false; }
    AlignGuard(const AlignGuard&) = delete;
    AlignGuard& operator=(const AlignGuard&) = delete;

private:
    bool& flag_;
};

// Yields nullptr for any child that is not a header.
TsgTabItem* AsTabItem(TsgObject* O) {
    return dynamic_cast<TsgTabItem*>(O);
}

} // namespace

// ---- TsgTabItem ----

TsgTabItem::TsgTabItem(TComponent* AOwner) : TsgTextControl(AOwner) {
    SetAutoTranslate(true);
    SetHeight(20);
    SetWidth(80);
    SetHitTest(true);
}

TsgTabItem::~TsgTabItem() {
    BeforeDestruction();
}

void TsgTabItem::SetLayout(TsgVisualObject* Value) {
    FLayout.Set(Value);
}

// No unchanged-value check is made, so the triggers run on every call.
void TsgTabItem::Select(bool Selected) {
    FIsSelected = Selected;
    StartTriggerAnimation(this, "IsSelected");
    ApplyTriggerEffect(this, "IsSelected");
}

void TsgTabItem::ApplyStyle() {
    TsgTextControl::ApplyStyle();
    auto* control = dynamic_cast<TsgTabControl*>(Parent());
    // After a style change the selected look is reapplied. It is selected only when the control's
    // ItemIndex is non-negative and equals this header's index.
    Select(control && control->ItemIndex() >= 0 && control->ItemIndex() == FIndex);
}

void TsgTabItem::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgTextControl::MouseUp(Button, Shift, X, Y);
    // Only a left-button release selects the header.
    if (Button != mbLeft)
        return;
    if (auto* control = dynamic_cast<TsgTabControl*>(Parent()))
        control->SetItemIndex(FIndex);
}

void TsgTabItem::Realign() {
    TsgTextControl::Realign();
    if (FDisableAlign)
        return;
    auto* control = dynamic_cast<TsgTabControl*>(Parent());
    if (!FLayout || !control)
        return;
    // While the page bounds are set, any Realign this header sets off returns early.
    AlignGuard guard(FDisableAlign);
    const TsgBounds* m = control->Margins();
    const TsgBounds* p = FLayout->Padding();
    // The page fills the control below the header, inside the margins and the page padding. For
    // example, a control of 200 by 200 with no margins, a padding of 5 and a header 20 high gives
    // a page at (5, 25) sized 190 by 170.
    FLayout->SetBounds(m->Left() + p->Left(), Height() + m->Top() + p->Top(),
                       control->Width() - m->Left() - m->Right() - p->Left() - p->Right(),
                       control->Height() - Height() - m->Top() - m->Bottom() - p->Top() -
                           p->Bottom());
}

void TsgTabItem::Loaded() {
    TsgTextControl::Loaded();
    AdoptNestedPage();
}

void TsgTabItem::AdoptNestedPage() {
    auto* control = dynamic_cast<TsgTabControl*>(Parent());
    if (!control)
        return;
    // A saved header names its page and nests it too: the reference is resolved before
    // loading ends, and the page still has to join the control.
    TsgVisualObject* page = FLayout && FLayout->Parent() == this ? FLayout.Get() : nullptr;
    if (FLayout && !page)
        return;
    for (int i = 0; i < ChildrenCount() && !page; ++i) {
        TsgObject* child = GetChild(i);
        if (child != StyleClone() && child->Stored())
            page = child->Visual();
    }
    if (!page)
        return;
    control->AddObject(page);
    SetLayout(page);
    control->Realign();
}

TsgVisualObject* TsgTabItem::StreamedPage() const {
    // Only a stored page that is a sibling under the same parent is written nested in this header.
    if (!FLayout || !FLayout->Stored() || !Parent() || FLayout->Parent() != Parent())
        return nullptr;
    return FLayout;
}

void TsgTabItem::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
    TsgTextControl::GetChildren(Proc, Root);
    // The control's GetChildren skips this page, so each page is written once, under its header.
    if (TsgVisualObject* page = StreamedPage())
        Proc(page);
}

void TsgTabItem::DesignSelect() {
    TsgTextControl::DesignSelect();
    if (auto* control = dynamic_cast<TsgTabControl*>(Parent()))
        control->SetItemIndex(FIndex);
}

void TsgTabItem::DesignInsert() {
    if (FLayout)
        return;
    // The new page is owned by the header's owner, placed under the control when the parent is
    // one, and named uniquely when a designer is present.
    auto* page = new TsgLayout(Owner());
    if (auto* control = dynamic_cast<TsgTabControl*>(Parent()))
        control->AddObject(page);
    if (sgDesigner && Owner())
        page->SetName(sgDesigner->UniqueName(Owner(), page->ClassInfo().ClassName()));
    SetLayout(page);
    // The page belongs to the designed file as much as the header does.
    if (sgDesigner)
        sgDesigner->AddObject(page);
}

// ---- TsgTabControl ----

TsgTabControl::TsgTabControl(TComponent* AOwner) : TsgControl(AOwner) {
    SetAutoCapture(true);
    SetWidth(200);
    SetHeight(200);
}

TsgTabControl::~TsgTabControl() {
    BeforeDestruction();
}

// A linear search by Index. Hidden headers carry -1 and so never match.
TsgTabItem* TsgTabControl::TabItem(int AIndex) const {
    if (AIndex < 0)
        return nullptr;
    for (int i = 0; i < ChildrenCount(); ++i)
        if (TsgTabItem* item = AsTabItem(GetChild(i)); item && item->Index() == AIndex)
            return item;
    return nullptr;
}

void TsgTabControl::SetItemIndex(int Value) {
    if (Value == FItemIndex)
        return;
    // The old header is deselected before FItemIndex changes, because TabItem finds it by the old
    // index.
    if (TsgTabItem* old = TabItem(FItemIndex))
        old->Select(false);
    FItemIndex = Value;
    // Realign shows the new page before its header is selected. An index with no header leaves
    // every page hidden.
    Realign();
    if (TsgTabItem* current = TabItem(FItemIndex))
        current->Select(true);
    if (OnChange)
        OnChange(this);
}

void TsgTabControl::SetItemHeight(float Value) {
    if (Value == FItemHeight)
        return;
    FItemHeight = Value;
    Realign();
}

void TsgTabControl::SetFullSize(bool Value) {
    if (Value == FFullSize)
        return;
    FFullSize = Value;
    Realign();
}

void TsgTabControl::AddObject(TsgObject* AObject) {
    TsgControl::AddObject(AObject);
    if (TsgTabItem* item = AsTabItem(AObject)) {
        // A header added outside loading takes its nested page now; a loading one waits for its
        // own Loaded.
        if (!item->HasState(csLoading))
            item->AdoptNestedPage();
        Realign();
    }
}

void TsgTabControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
    // A page is written inside its header, where a hand-written layout puts it, so the file
    // reads back the same way whether or not its references are resolved.
    std::vector<TComponent*> pages;
    for (int i = 0; i < ChildrenCount(); ++i)
        if (TsgTabItem* item = AsTabItem(GetChild(i)))
            if (TsgVisualObject* page = item->StreamedPage())
                pages.push_back(page);
    // Base children are filtered against the collected pages, so a page is never also written at
    // the control's level.
    TsgControl::GetChildren(
        [&](TComponent* child) {
            if (std::find(pages.begin(), pages.end(), child) == pages.end())
                Proc(child);
        },
        Root);
}

void TsgTabControl::ApplyStyle() {
    TsgControl::ApplyStyle();
    TsgObject* background = FindResource(u"background");
    // The background's margins narrow the tab width in Realign.
    FBackground = background ? background->Visual() : nullptr;
    Realign();
}

void TsgTabControl::FreeStyle() {
    TsgControl::FreeStyle();
    FBackground = nullptr;
}

void TsgTabControl::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) {
    TsgControl::MouseDown(Button, Shift, X, Y);
    Realign();
}

void TsgTabControl::Realign() {
    TsgControl::Realign();
    if (FDisableAlign)
        return;
    AlignGuard guard(FDisableAlign);

    float headerHeight = 0;
    int visibleItems = 0;
    for (int i = 0; i < ChildrenCount(); ++i) {
        TsgTabItem* item = AsTabItem(GetChild(i));
        if (!item)
            continue;
        if (!item->Visible()) {
            // A hidden header answers to no index: its old number now belongs to another one.
            item->SetIndex(-1);
            if (TsgVisualObject* page = item->Layout()) {
                page->SetVisible(false);
                page->SetDesignHide(true);
            }
            continue;
        }
        // Visible headers are numbered in child order. For A visible, B hidden and C visible, A is
        // 0, B is -1 and C is 1.
        item->SetIndex(visibleItems++);
        const TsgBounds* p = item->Padding();
        // The strip height is the tallest header plus its vertical padding, for example 20 + 2 + 2
        // = 24. A positive ItemHeight replaces it.
        headerHeight = std::max(headerHeight, item->Height() + p->Top() + p->Bottom());
    }
    if (FItemHeight > 0)
        headerHeight = FItemHeight;

    // The style root is fitted below the strip inside its padding and brought to front; the shown
    // page, brought to front later, ends above it.
    if (TsgObject* style = StyleClone(); style && style->IsVisual()) {
        TsgVisualObject* root = style->Visual();
        const TsgBounds* p = root->Padding();
        root->SetAlign(vaNone);
        root->SetBounds(p->Left(), headerHeight + p->Top(), Width() - p->Left() - p->Right(),
                        Height() - headerHeight - p->Top() - p->Bottom());
        root->BringToFront();
    }

    float tabWidth = Width();
    if (FBackground)
        tabWidth -= FBackground->Margins()->Left() + FBackground->Margins()->Right();
    // With FullSize, the width is shared evenly. A width of 200 with background margins of 5 and 5
    // and 3 visible headers gives about 63.3 each.
    if (FFullSize && visibleItems > 0)
        tabWidth /= static_cast<float>(visibleItems);

    float x = 0;
    // Bringing a page to the front reorders the children; walk a copy of the list.
    std::vector<TsgTabItem*> items;
    for (int i = 0; i < ChildrenCount(); ++i)
        if (TsgTabItem* item = AsTabItem(GetChild(i)); item && item->Visible())
            items.push_back(item);
    for (TsgTabItem* item : items) {
        item->SetAlign(vaNone);
        if (TsgVisualObject* page = item->Layout()) {
            const bool shown = item->Index() == FItemIndex;
            page->SetAlign(vaNone);
            page->SetVisible(shown);
            page->SetDesignHide(!shown);
            page->SetClipChildren(true);
            if (shown)
                page->BringToFront();
        }
        const TsgBounds* p = item->Padding();
        item->SetBounds(x + p->Left(), p->Top(), FFullSize ? tabWidth : item->Width(),
                        headerHeight - p->Top() - p->Bottom());
        // The advance uses the width just set, so with FullSize each slot is the shared width plus
        // padding.
        x += p->Left() + item->Width() + p->Right();
        // The header's own Realign then sizes its page below the new strip height.
        item->Realign();
    }
}

void TsgTabControl::PaintChildren() {
    TsgTabItem* selected = TabItem(FItemIndex);
    TsgCanvas* canvas = Canvas();
    if (!selected || !selected->Visible() || !canvas) {
        TsgControl::PaintChildren();
        return;
    }
    // The selected header goes over its neighbours and the page: it is left out of the ordinary
    // pass and painted once more at the end.
    const float opacity = selected->Opacity();
    // The selected header is hidden by zero opacity during the ordinary pass, and its opacity is
    // restored even if painting throws.
    selected->SetOpacity(0);
    try {
        TsgControl::PaintChildren();
    } catch (...) {
        selected->SetOpacity(opacity);
        throw;
    }
    selected->SetOpacity(opacity);
    // The selected header is drawn again with its own absolute matrix, so it lands where the
    // ordinary pass would have put it.
    canvas->SetMatrix(selected->AbsoluteMatrix());
    selected->BeforePaint();
    selected->Paint();
    selected->PaintChildren();
}

void RegisterSgTabControlUnit() {
    // A function-local static makes the registration run once; later calls do nothing.
    static const bool done = [] {
        RegisterSGObjects(u"Controls", {&TsgTabControl::StaticClassInfo()});
        RegisterSGObjects(u"HUD", {&TsgHudTabControl::StaticClassInfo()});
        RegisterSGObjects(u"Items",
                          {&TsgTabItem::StaticClassInfo(), &TsgHudTabItem::StaticClassInfo()});
        return true;
    }();
    (void)done;
}
