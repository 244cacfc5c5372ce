// The controls' design hooks run by the editor: a press on a tab header shows its page, on a
// list item makes it current, on a tree item expands it; a tab header inserted through the
// editor comes with a page of its own, which shows.
#include "scene/controls/Sg_layout.h"
#include "scene/controls/Sg_listbox.h"
#include "scene/controls/Sg_tabcontrol.h"
#include "scene/controls/Sg_treeview.h"
#include "scene/core/Sg_scene.h"
#include "scene/design/Sg_design_library.h"
#include "scene/design/Sg_scene_design.h"

#include "platform/rtl/StringUtils.h"
#include "scene/design/DesignTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class THookDesigner : public TsgDesigner {
public:
    int Names = 0;
    std::vector<TsgObject*> Added;
    void SelectObject(TComponent*, TsgObject*, const std::vector<TsgObject*>&) override {}
    void Modified(TComponent*) override {}
    AnsiString UniqueName(TComponent*, const AnsiString& ClassName) override {
        const AnsiString base =
            Pos(AnsiString("Tsg"), ClassName) == 1 ? ClassName.SubString(4, 100) : ClassName;
        return base + AnsiString(std::to_string(++Names).c_str());
    }
    bool IsSelected(TComponent*, const TObject*) override { return false; }
    void AddObject(TsgObject* AObject) override { Added.push_back(AObject); }
};

class DesignHooks : public testing::Test {
protected:
    void SetUp() override {
        RegisterSgDesignLibrary();
        sgDesigner = &designer;
        owner.SetDesigning(true);
        scene = std::make_unique<TsgScene>(&owner);
        scene->CreateEmbedded(400, 300, TNotifyEvent::Bind<&TNoFlush::Flush>(&noFlush));
        root = new TsgVisualObject(&owner);
        root->SetName("Root1");
        scene->AddObject(root);
        scene->RealignRoot();
        root->SetBounds(0, 0, 400, 300);
        design = TsgSceneDesign::Of(scene.get());
        ASSERT_NE(design, nullptr);
    }
    void TearDown() override {
        scene.reset();
        sgDesigner = nullptr;
    }
    // A tab control at (10, 10) with two headers, each with its page; the first one shows.
    TsgTabControl* AddTabs() {
        auto* tabs = new TsgTabControl(&owner);
        root->AddObject(tabs);
        tabs->SetBounds(10, 10, 300, 200);
        for (int i = 0; i < 2; ++i) {
            auto* item = new TsgTabItem(&owner);
            item->SetText(UnicodeString(i == 0 ? u"One" : u"Two"));
            tabs->AddObject(item);
            auto* page = new TsgLayout(&owner);
            tabs->AddObject(page);
            item->SetLayout(page);
        }
        tabs->SetItemIndex(0);
        tabs->Realign();
        return tabs;
    }
    // A left press and release at the middle of an object, as the scene hands them on.
    void Click(TsgVisualObject* o) {
        const TsgPoint p = o->LocalToAbsolute({o->Width() / 2, o->Height() / 2});
        design->DesignMouseDown(mbLeft, {}, p);
        design->DesignMouseUp(mbLeft, {}, p);
    }

    THookDesigner designer;
    TComponent owner{nullptr};
    std::unique_ptr<TsgScene> scene;
    TsgVisualObject* root = nullptr;
    TsgSceneDesign* design = nullptr;
};

TEST_F(DesignHooks, PressOnATabHeaderShowsItsPage) {
    TsgTabControl* tabs = AddTabs();
    TsgTabItem* second = tabs->TabItem(1);
    ASSERT_NE(second, nullptr);
    ASSERT_GT(second->Width(), 0);
    TsgVisualObject* firstPage = tabs->TabItem(0)->Layout();
    ASSERT_TRUE(firstPage->Visible());

    Click(second);
    ASSERT_EQ(design->Selected(), second);
    EXPECT_EQ(tabs->ItemIndex(), 1);
    EXPECT_TRUE(second->Layout()->Visible());
    EXPECT_FALSE(second->Layout()->DesignHide());
    EXPECT_FALSE(firstPage->Visible());
    EXPECT_TRUE(firstPage->DesignHide());

    Click(tabs->TabItem(0));
    EXPECT_EQ(tabs->ItemIndex(), 0);
    EXPECT_TRUE(firstPage->Visible());
}

TEST_F(DesignHooks, PressOnAListItemMakesItCurrent) {
    auto* list = new TsgListBox(&owner);
    root->AddObject(list);
    list->SetBounds(10, 10, 200, 200);
    list->ApplyResource();
    for (int i = 0; i < 3; ++i) {
        auto* item = new TsgListBoxItem(&owner);
        item->SetText(UnicodeString(u"Item"));
        item->SetHeight(20);
        list->AddObject(item);
    }
    list->Realign();
    list->SetItemIndex(0);
    TsgListBoxItem* third = list->ItemByIndex(2);
    ASSERT_NE(third, nullptr);

    Click(third);
    ASSERT_EQ(design->Selected(), third);
    EXPECT_EQ(list->ItemIndex(), 2);
}

TEST_F(DesignHooks, PressOnATreeItemExpandsAndCollapsesIt) {
    auto* tree = new TsgTreeView(&owner);
    root->AddObject(tree);
    tree->SetBounds(10, 10, 200, 200);
    tree->ApplyResource();
    auto* item = new TsgTreeViewItem(&owner);
    item->SetText(UnicodeString(u"Node"));
    item->SetHeight(20);
    tree->AddObject(item);
    auto* child = new TsgTreeViewItem(&owner);
    child->SetText(UnicodeString(u"Leaf"));
    child->SetHeight(20);
    item->AddObject(child);
    tree->Realign();
    ASSERT_FALSE(item->IsExpanded());

    Click(item);
    ASSERT_EQ(design->Selected(), item);
    EXPECT_TRUE(item->IsExpanded());
    Click(item);
    EXPECT_FALSE(item->IsExpanded());
}

TEST_F(DesignHooks, AnInsertedTabHeaderGetsAPageThatShows) {
    TsgTabControl* tabs = AddTabs();
    design->SetSelected(tabs);
    design->InsertObject("TsgTabItem");
    auto* added = dynamic_cast<TsgTabItem*>(design->Selected());
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(added->Parent(), tabs);

    TsgVisualObject* page = added->Layout();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Parent(), tabs);
    EXPECT_EQ(page->Owner(), &owner);
    EXPECT_FALSE(page->Name().IsEmpty());
    EXPECT_NE(std::find(designer.Added.begin(), designer.Added.end(), page), designer.Added.end());
    EXPECT_EQ(tabs->ItemIndex(), added->Index());
    EXPECT_TRUE(page->Visible());
    EXPECT_FALSE(tabs->TabItem(0)->Layout()->Visible());
}

} // namespace
