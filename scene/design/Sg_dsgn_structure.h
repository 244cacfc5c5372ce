// TsgStructureView: the objects of a design-time scene as a tree of their names, the way the
// file holds them. Choosing a row selects its object in the design, so an object that cannot
// be clicked (hidden, hidden in the designer, covered or of no size) is still reached.
//
// Rows are the stored objects from the scene's root down (a control's style parts are left
// out); each shows the object's name, or its class when it has none. The view holds no object
// reference that could outlive its object: a row is looked up again in the scene's tree before
// it is used, and Rebuild makes the rows anew after the tree changed.
#pragma once

#include "scene/controls/Sg_treeview.h"

class TsgCustomScene;

class TsgStructureView : public TsgTreeView {
public:
    explicit TsgStructureView(TComponent* AOwner);

    TsgCustomScene* DesignScene() const { return FDesignScene; }
    void SetDesignScene(TsgCustomScene* Value);
    void Rebuild();
    // Marks the row of AObject, without selecting it in the design again.
    void ShowObject(TsgObject* AObject);
    // The object of a row while it is in the scene's tree; nullptr otherwise.
    TsgObject* ObjectOf(TsgTreeViewItem* Row) const;
    // The row of AObject; nullptr when it has none.
    TsgTreeViewItem* RowOf(TsgObject* AObject) const;

    void SetSelected(TsgTreeViewItem* Item) override;

private:
    void AddRows(TsgObject* AParentRow, TsgObject* AObject);

    TsgCustomScene* FDesignScene = nullptr;
    // Set while the view marks a row itself, so that the design is not told again.
    bool FShowing = false;
};
