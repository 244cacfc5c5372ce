// The structure view of a design-time scene: its rows are the stored objects by name, nested as
// in the file; choosing a row selects the object in the design and tells the designer, which is
// the way to an object hidden in the designer, that no click reaches; a row whose object is gone
// selects nothing.
#include "scene/controls/Sg_layout.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/design/Sg_design_library.h"
#include "scene/design/Sg_dsgn_structure.h"
#include "scene/design/Sg_scene_design.h"

#include "scene/design/DesignTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class TStructureDesigner : public TsgDesigner {
public:
    std::vector<TsgObject*> Selected;
    void SelectObject(TComponent*, TsgObject* AObject, const std::vector<TsgObject*>&) override {
        Selected.push_back(AObject);
    }
    void Modified(TComponent*) override {}
    AnsiString UniqueName(TComponent*, const AnsiString& ClassName) override { return ClassName; }
    bool IsSelected(TComponent*, const TObject*) override { return false; }
};

// The rows as "text" or "text(children...)".
std::string Outline(TsgTreeViewItem* row);
std::string Outline(int count, const std::function<TsgTreeViewItem*(int)>& item) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i ? " " : "") + Outline(item(i));
    return out;
}
std::string Outline(TsgTreeViewItem* row) {
    std::string out = AnsiString(row->Text()).c_str();
    if (row->Count() > 0)
        out += "(" + Outline(row->Count(), [row](int i) { return row->ItemByIndex(i); }) + ")";
    return out;
}
std::string Outline(TsgStructureView* view) {
    return Outline(view->Count(), [view](int i) { return view->ItemByIndex(i); });
}

class StructureView : public DesignedScene<TsgVisualObject, TStructureDesigner> {
protected:
    void SetUp() override {
        DesignedScene::SetUp();
        shown = Add(root, "Shown", 10, 10);
        panel = new TsgLayout(&owner);
        panel->SetName("Panel");
        root->AddObject(panel);
        panel->SetBounds(100, 100, 200, 150);
        hidden = Add(panel, "Hidden", 20, 20);
        hidden->SetDesignHide(true);
        Add(panel, "", 120, 20);

        host.CreateEmbedded(200, 300, TNotifyEvent::Bind<&TNoFlush::Flush>(&noFlush));
        view = new TsgStructureView(&host);
        host.AddObject(view);
        view->SetBounds(0, 0, 200, 300);
        view->SetDesignScene(scene.get());
    }
    void TearDown() override {
        view->SetDesignScene(nullptr);
        DesignedScene::TearDown();
    }
    TsgRectangle* Add(TsgVisualObject* parent, const char* name, float x, float y) {
        auto* r = new TsgRectangle(&owner);
        if (*name)
            r->SetName(name);
        parent->AddObject(r);
        r->SetBounds(x, y, 50, 40);
        return r;
    }

    TsgScene host{nullptr};
    TsgStructureView* view = nullptr;
    TsgRectangle* shown = nullptr;
    TsgLayout* panel = nullptr;
    TsgRectangle* hidden = nullptr;
};

TEST_F(StructureView, RowsAreTheStoredObjectsNestedByName) {
    EXPECT_EQ(Outline(view), "Root1(Shown Panel(Hidden TsgRectangle))");
    // A change of the tree shows after Rebuild.
    shown->Free();
    view->Rebuild();
    EXPECT_EQ(Outline(view), "Root1(Panel(Hidden TsgRectangle))");
}

TEST_F(StructureView, ARowReachesAnObjectNoClickReaches) {
    // A press on the object hidden in the designer selects what lies under it.
    const TsgPoint at = hidden->LocalToAbsolute({25, 20});
    design->DesignMouseDown(mbLeft, {}, at);
    design->DesignMouseUp(mbLeft, {}, at);
    ASSERT_NE(design->Selected(), hidden);
    designer.Selected.clear();

    view->SetSelected(view->RowOf(hidden));
    EXPECT_EQ(design->Selected(), hidden);
    EXPECT_EQ(designer.Selected, std::vector<TsgObject*>{hidden});

    // Marking the row of the design's selection tells the designer nothing more.
    view->ShowObject(shown);
    EXPECT_EQ(view->Selected(), view->RowOf(shown));
    EXPECT_EQ(design->Selected(), hidden);
    EXPECT_EQ(designer.Selected.size(), 1u);
}

TEST_F(StructureView, ARowWhoseObjectIsGoneSelectsNothing) {
    TsgTreeViewItem* row = view->RowOf(shown);
    ASSERT_NE(row, nullptr);
    design->SetSelected(panel);
    designer.Selected.clear();
    shown->Free();
    EXPECT_EQ(view->ObjectOf(row), nullptr);
    view->SetSelected(row);
    EXPECT_EQ(design->Selected(), panel);
    EXPECT_TRUE(designer.Selected.empty());
}

} // namespace
