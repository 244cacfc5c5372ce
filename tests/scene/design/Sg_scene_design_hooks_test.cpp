// The controls' design behaviour, run by the editor in a window driven by the pointer: selecting
// a tab header shows its page, a list item becomes current (in a combo box, its drop-down shows),
// and a double click on the selected object is the control's own design click (a tree item or an
// expander folds, a combo box shows or hides its drop-down). Selecting runs the control's part on
// every way there: the pointer, the structure view, the designer, the selection moving to the
// parent after a delete, and an inserted object.
#include "scene/controls/Sg_combobox.h"
#include "scene/controls/Sg_controls_expander.h"
#include "scene/controls/Sg_layout.h"
#include "scene/controls/Sg_listbox.h"
#include "scene/controls/Sg_tabcontrol.h"
#include "scene/controls/Sg_treeview.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_timerheap.h"
#include "scene/design/Sg_design_library.h"
#include "scene/design/Sg_dsgn_structure.h"
#include "scene/design/Sg_scene_design.h"

#include "platform/rtl/StringUtils.h"
#include "scene/design/DesignTestSupport.h"
#include "support/SceneWindowTest.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class THookDesigner : public TNamingDesigner {
public:
    std::vector<TsgObject*> Added;
    void AddObject(TsgObject* AObject) override { Added.push_back(AObject); }
};

// The structure view of a design scene, in a scene of its own.
struct TStructure {
    explicit TStructure(TsgScene* Designed) {
        host.CreateEmbedded(200, 300, TNotifyEvent::Bind<&TNoFlush::Flush>(&noFlush));
        view = new TsgStructureView(&host);
        host.AddObject(view);
        view->SetBounds(0, 0, 200, 300);
        view->SetDesignScene(Designed);
    }
    ~TStructure() { view->SetDesignScene(nullptr); }
    // Chooses the row of AObject, as a click on it does.
    void Choose(TsgObject* AObject) {
        TsgTreeViewItem* row = view->RowOf(AObject);
        ASSERT_NE(row, nullptr);
        view->SetSelected(row);
    }
    TsgScene host{nullptr};
    TsgStructureView* view = nullptr;
};

class DesignHooks : public testsupport::TSceneWindowTest {
protected:
    void SetUp() override {
        RegisterSgDesignLibrary();
        sgDesigner = &designer;
        clock.AutoAdvance = false;
        owner.SetDesigning(true);
        OpenWindow({.Width = 400, .Height = 300}, &owner);
        root = new TsgVisualObject(&owner);
        root->SetName("Root1");
        scene->AddObject(root);
        scene->RealignRoot();
        root->SetBounds(0, 0, 400, 300);
        design = TsgSceneDesign::Of(scene);
        ASSERT_NE(design, nullptr);
        ShowWindow(false);
    }
    void TearDown() override {
        TSceneWindowTest::TearDown();
        sgDesigner = nullptr;
    }
    void Run() {
        TPushedInput::Run();
        TPushedInput::Run();
    }
    // A press and release of Button at the middle of an object, as the display reports them;
    // Clicks 2 is the second press of a double click.
    void Click(TsgVisualObject* o, Uint8 Clicks = 1, Uint8 Button = SDL_BUTTON_LEFT) {
        const TsgPoint p = o->LocalToAbsolute({o->Width() / 2, o->Height() / 2});
        TPushedInput::Click(int(p.X), int(p.Y), Clicks, Button);
        Run();
    }
    void DoubleClick(TsgVisualObject* o) {
        Click(o, 1);
        Click(o, 2);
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
    TsgListBox* AddList() {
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
        return list;
    }
    // A combo box at (10, 10) with three items; its drop-down is hidden in the designer.
    TsgComboBox* AddCombo() {
        auto* combo = new TsgComboBox(&owner);
        root->AddObject(combo);
        combo->SetBounds(10, 10, 120, 23);
        for (int i = 0; i < 3; ++i) {
            auto* item = new TsgListBoxItem(&owner);
            item->SetText(UnicodeString(u"Item"));
            item->SetHeight(20);
            combo->AddObject(item);
        }
        combo->GetCount();
        combo->SetItemIndex(0);
        return combo;
    }
    THookDesigner designer;
    TComponent owner{nullptr};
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
    TsgListBox* list = AddList();
    TsgListBoxItem* third = list->ItemByIndex(2);
    ASSERT_NE(third, nullptr);

    Click(third);
    ASSERT_EQ(design->Selected(), third);
    EXPECT_EQ(list->ItemIndex(), 2);
}

// A press selects; a double click folds, as its second press lands on what the first one
// selected.
TEST_F(DesignHooks, ADoubleClickOnTheSelectedTreeItemOrExpanderFoldsIt) {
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
    EXPECT_FALSE(item->IsExpanded());
    Click(item);
    EXPECT_FALSE(item->IsExpanded());
    DoubleClick(item);
    EXPECT_TRUE(item->IsExpanded());
    DoubleClick(item);
    EXPECT_FALSE(item->IsExpanded());

    auto* expander = new TsgExpander(&owner);
    root->AddObject(expander);
    expander->SetBounds(250, 10, 120, 120);
    ASSERT_TRUE(expander->IsExpanded());
    Click(expander);
    ASSERT_EQ(design->Selected(), expander);
    EXPECT_TRUE(expander->IsExpanded());
    DoubleClick(expander);
    EXPECT_FALSE(expander->IsExpanded());
    DoubleClick(expander);
    EXPECT_TRUE(expander->IsExpanded());
}

// The drop-down of a combo box shows in the designer on a double click of the selected box and
// hides on the next one. Its items, locked in the designer, are chosen in the structure view:
// choosing one shows the drop-down and makes the item current, and the drop-down stays while
// another is chosen.
TEST_F(DesignHooks, ADoubleClickOnTheSelectedComboBoxShowsItsListAndChoosingAnItemOpensIt) {
    TsgComboBox* combo = AddCombo();
    TsgPopup* dropDown = combo->Popup();
    ASSERT_TRUE(dropDown->DesignHide());

    Click(combo);
    ASSERT_EQ(design->Selected(), combo);
    EXPECT_TRUE(dropDown->DesignHide());
    Click(combo);
    EXPECT_TRUE(dropDown->DesignHide());
    Click(combo, 2);
    EXPECT_FALSE(dropDown->DesignHide());
    DoubleClick(combo);
    EXPECT_TRUE(dropDown->DesignHide());

    TStructure structure(scene);
    TsgListBoxItem* third = combo->ListBox()->ItemByIndex(2);
    ASSERT_NE(third, nullptr);
    structure.Choose(third);
    ASSERT_EQ(design->Selected(), third);
    EXPECT_FALSE(dropDown->DesignHide());
    EXPECT_EQ(combo->ItemIndex(), 2);
    structure.Choose(combo->ListBox()->ItemByIndex(0));
    EXPECT_FALSE(dropDown->DesignHide());
    EXPECT_EQ(combo->ItemIndex(), 0);
}

// The structure view and the designer select as the pointer does, and so does the delete of the
// design menu when it moves the selection to the parent.
TEST_F(DesignHooks, EveryWayOfSelectingShowsTheTabsPage) {
    TsgTabControl* tabs = AddTabs();
    TsgTabItem* first = tabs->TabItem(0);
    TsgTabItem* second = tabs->TabItem(1);

    {
        TStructure structure(scene);
        structure.Choose(second);
        EXPECT_EQ(design->Selected(), second);
        EXPECT_EQ(tabs->ItemIndex(), 1);
    }

    TsgDesigner::CallDesignSelect(first);
    EXPECT_EQ(design->Selected(), first);
    EXPECT_EQ(tabs->ItemIndex(), 0);

    auto* mark = new TsgRectangle(&owner);
    second->AddObject(mark);
    mark->SetBounds(2, 2, 8, 8);
    design->SetSelected(mark);
    ASSERT_EQ(tabs->ItemIndex(), 0);
    design->OpenDesignPopup();
    TMenuItem* del = Find(design->DesignPopup()->Items(), u"Delete object");
    ASSERT_NE(del, nullptr);
    del->Click();
    EXPECT_EQ(design->Selected(), second);
    EXPECT_EQ(tabs->ItemIndex(), 1);
    EXPECT_TRUE(second->Layout()->Visible());
}

// An item added to a selected combo box through the design menu shows in the drop-down, which
// opens for it, and becomes the box's current item.
TEST_F(DesignHooks, AnItemInsertedIntoAComboBoxOpensItsListAndBecomesCurrent) {
    TsgComboBox* combo = AddCombo();
    Click(combo);
    ASSERT_EQ(design->Selected(), combo);
    design->InsertObject("TsgListBoxItem");
    auto* added = dynamic_cast<TsgListBoxItem*>(design->Selected());
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(combo->Popup()->DesignHide());
    EXPECT_EQ(combo->GetCount(), 4);
    EXPECT_EQ(combo->ItemIndex(), added->Index());
    EXPECT_EQ(combo->ItemIndex(), 3);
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
