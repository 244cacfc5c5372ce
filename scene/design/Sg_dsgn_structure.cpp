/*
 * Mirrors a design scene's stored objects as tree rows and links row selection to the scene's
 * design selection. Rebuild clears the rows and lets AddRows walk each top-level scene object
 * recursively. It then marks again the object that was selected before. A row keeps only a tag
 * that ObjectOf compares against the live object tree. SetSelected forwards a user's choice to
 * TsgSceneDesign and the designer. ShowObject sets FShowing around its own marking so that the
 * choice is not forwarded.
 */
#include "scene/design/Sg_dsgn_structure.h"

#include "scene/design/Sg_scene_design.h"

#include "scene/core/Sg_scene_host.h"

#include <algorithm>
#include <vector>

namespace {

// Depth-first, the row itself before its children in order; the first match wins.
TsgTreeViewItem* StructureRowUnder(TsgTreeViewItem* ARow, TsgObject* AObject) {
    if (ARow->TagObject == static_cast<TObject*>(AObject))
        return ARow;
    for (int i = 0; i < ARow->Count(); ++i)
        if (TsgTreeViewItem* found = StructureRowUnder(ARow->ItemByIndex(i), AObject))
            return found;
    return nullptr;
}

} // namespace

TsgStructureView::TsgStructureView(TComponent* AOwner) : TsgTreeView(AOwner) {
    // The view itself is not written to the scene's file.
    SetStored(false);
}

void TsgStructureView::SetDesignScene(TsgCustomScene* Value) {
    FDesignScene = Value;
    Rebuild();
}

void TsgStructureView::Rebuild() {
    // The object is resolved before Clear frees the rows. If it has left the tree meanwhile,
    // ObjectOf and then RowOf give nullptr and no row is marked.
    TsgObject* shown = ObjectOf(Selected());
    BeginUpdate();
    Clear();
    if (FDesignScene)
        for (int i = 0; i < FDesignScene->Count(); ++i)
            AddRows(this, FDesignScene->GetChildrenObject(i));
    EndUpdate();
    ShowObject(shown);
}

void TsgStructureView::AddRows(TsgObject* AParentRow, TsgObject* AObject) {
    TsgObject* parentRow = AParentRow;
    // Objects that are not stored get no row, but their children are still visited and attach to
    // the nearest listed ancestor.
    if (AObject->Stored()) {
        auto* row = new TsgTreeViewItem(this);
        row->SetStored(false);
        row->SetText(
            UnicodeString(AObject->Name().IsEmpty() ? AObject->ClassName() : AObject->Name()));
        row->TagObject = AObject;
        AParentRow->AddObject(row);
        parentRow = row;
    }
    // Stored objects under parts that are not (a list's content, say) belong to the listed
    // ancestor.
    for (int i = 0; i < AObject->ChildrenCount(); ++i)
        AddRows(parentRow, AObject->GetChild(i));
    // The whole tree shows: what is looked for may be deep down.
    if (auto* row = dynamic_cast<TsgTreeViewItem*>(parentRow); row && parentRow != AParentRow)
        row->SetIsExpanded(true);
}

TsgObject* TsgStructureView::ObjectOf(TsgTreeViewItem* Row) const {
    if (!Row || !FDesignScene)
        return nullptr;
    // The scene's whole object list is gathered on every call, so a lookup costs time in
    // proportion to the tree's size.
    std::vector<TsgObject*> all;
    for (int i = 0; i < FDesignScene->Count(); ++i)
        if (TsgObject* top = FDesignScene->GetChildrenObject(i)) {
            all.push_back(top);
            top->AddObjectsToList(all);
        }
    // The tag is only compared: it may name an object freed since.
    auto at = std::find_if(all.begin(), all.end(), [Row](TsgObject* o) {
        return static_cast<TObject*>(o) == Row->TagObject;
    });
    return at != all.end() ? *at : nullptr;
}

TsgTreeViewItem* TsgStructureView::RowOf(TsgObject* AObject) const {
    // A null AObject skips the loop and yields nullptr.
    for (int i = 0; AObject && i < Count(); ++i)
        if (TsgTreeViewItem* found = StructureRowUnder(ItemByIndex(i), AObject))
            return found;
    return nullptr;
}

void TsgStructureView::ShowObject(TsgObject* AObject) {
    // The override below sees FShowing and stops after the base marks the row.
    FShowing = true;
    SetSelected(RowOf(AObject));
    FShowing = false;
}

void TsgStructureView::SetSelected(TsgTreeViewItem* Item) {
    TsgTreeView::SetSelected(Item);
    if (FShowing)
        return;
    TsgObject* object = ObjectOf(Item);
    TsgVisualObject* visual = object ? object->Visual() : nullptr;
    TsgSceneDesign* design = TsgSceneDesign::Of(FDesignScene);
    // Nothing is done for rows of non-visual objects, without a design, or for the object already
    // selected, so choosing the same object again causes no new selection.
    if (!visual || !design || visual == design->Selected())
        return;
    design->SetSelected(visual);
    // The object is told it is selected, and then the designer, when one is present, with the
    // scene's owner.
    visual->DesignSelect();
    if (sgDesigner)
        sgDesigner->SelectObject(FDesignScene->GetOwner(), visual, {});
}
