// The design menu: built from the selection and the class registry at every opening, inserting
// by category, deleting, hiding, reordering, copying and pasting a subtree, the snapping mode as
// radio items, and the scene's snapping switches kept in its stream.
#include "scene/controls/Sg_listbox.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/design/Sg_scene_design.h"

#include "platform/classes/ObjectText.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/ui/SdlVideo.h"
#include "platform/ui/Timer.h"
#include "scene/design/DesignTestSupport.h"
#include "support/ComponentText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Names new objects and keeps the object last selected.
class TPopupDesigner : public TNamingDesigner {
public:
    // Holds the object most recently passed to SelectObject, so a test can see which object the
    // designer was told about after a menu action.
    TsgObject* LastSelected = nullptr;
    void SelectObject(TComponent*, TsgObject* AObject, const std::vector<TsgObject*>&) override {
        LastSelected = AObject;
    }
};

// The root is a plain visual object and the designer is TPopupDesigner. The fixture supplies
// scene, root, design, owner and designer, which the tests below use.
class DesignPopup : public DesignedScene<TsgVisualObject, TPopupDesigner> {
protected:
    // The menu is built afresh on every opening, so each test reopens it after an action to read
    // the current captions and checks. Returns null when no menu was made.
    TMenuItem* Open() {
        design->OpenDesignPopup();
        return design->DesignPopup() ? design->DesignPopup()->Items() : nullptr;
    }
    // Each child is owned by the form owner rather than the scene, named so it can be found by
    // name, and given bounds inside its parent.
    TsgVisualObject* AddChild(TsgVisualObject* parent, const char* name) {
        auto* o = new TsgRectangle(&owner);
        o->SetName(name);
        parent->AddObject(o);
        o->SetBounds(10, 10, 50, 40);
        return o;
    }
};

TEST_F(DesignPopup, EntriesFollowTheSelection) {
    // With nothing selected, the hide entry is absent. Selecting the root adds it in fourth place.
    design->SetSelected(nullptr);
    TMenuItem* items = Open();
    ASSERT_NE(items, nullptr);
    EXPECT_TRUE(design->DesignPopup()->IsOpen());
    EXPECT_EQ(Captions(items),
              (std::vector<std::string>{"Add object", "Delete object", "Load From File...", "Order",
                                        "Edit", "Grid"}));
    design->SetSelected(root);
    items = Open();
    EXPECT_EQ(Captions(items),
              (std::vector<std::string>{"Add object", "Delete object", "Load From File...",
                                        "Hide in Design-time", "Order", "Edit", "Grid"}));
    EXPECT_EQ(Captions(Find(items, u"Order")),
              (std::vector<std::string>{"Bring to front", "Send to back"}));
    EXPECT_EQ(Captions(Find(items, u"Edit")),
              (std::vector<std::string>{"Copy to clipboard", "Paste from clipboard"}));
    EXPECT_EQ(Captions(Find(items, u"Grid")),
              (std::vector<std::string>{"Show snap grid", "Snap to grid", "Snap to lines",
                                        "Snap disabled"}));

    // One submenu per category, its classes by name without "Tsg", sorted.
    TMenuItem* add = Find(items, u"Add object");
    TMenuItem* shapes = Find(add, u"Shapes");
    ASSERT_NE(shapes, nullptr);
    std::vector<std::string> names = Captions(shapes);
    // Captions are compared without regard to case through CompareText, matching how the category
    // submenu is sorted.
    EXPECT_TRUE(
        std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return CompareText(AnsiString(a.c_str()), AnsiString(b.c_str())) < 0;
        }));
    EXPECT_NE(std::find(names.begin(), names.end(), "Rectangle"), names.end());
    EXPECT_EQ(Find(shapes, u"Rectangle")->Tag(), 255);
    std::vector<std::string> categories = Captions(add);
    // Classes from one category are gathered under a single submenu, never one submenu per class.
    EXPECT_EQ(std::count(categories.begin(), categories.end(), "Shapes"), 1);
}

TEST_F(DesignPopup, AddByCategoryInsertsThatClassUnderTheSelection) {
    design->SetSelected(root);
    TMenuItem* items = Open();
    // The clicked class is created under the selected object, owned by the form owner, and then
    // selected.
    Find(Find(Find(items, u"Add object"), u"Shapes"), u"Ellipse")->Click();
    ASSERT_EQ(root->ChildrenCount(), 1);
    auto* added = dynamic_cast<TsgEllipse*>(root->GetChild(0));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Owner(), &owner);
    EXPECT_EQ(design->Selected(), added);
}

TEST_F(DesignPopup, DeleteFreesTheSelectionAndSelectsItsParentButNeverTheRoot) {
    TsgVisualObject* child = AddChild(root, "Child");
    design->SetSelected(child);
    // Deleting frees the child, removes its name from the owner and selects the parent.
    Find(Open(), u"Delete object")->Click();
    EXPECT_EQ(root->ChildrenCount(), 0);
    EXPECT_EQ(owner.FindComponent("Child"), nullptr);
    EXPECT_EQ(design->Selected(), root);
    // With the root selected, Delete leaves the scene's root in place.
    Find(Open(), u"Delete object")->Click();
    EXPECT_EQ(scene->Root(), root);
}

TEST_F(DesignPopup, HideReorderCopyAndPaste) {
    TsgVisualObject* a = AddChild(root, "A");
    TsgVisualObject* b = AddChild(root, "B");
    design->SetSelected(a);
    TMenuItem* items = Open();
    EXPECT_FALSE(Find(items, u"Hide in Design-time")->Checked());
    // A is at index 0 and B at index 1. Bring to front moves A to the last index; Send to back
    // returns it to 0.
    Find(Find(items, u"Order"), u"Bring to front")->Click();
    EXPECT_EQ(root->GetChild(1), a);
    Find(Find(Open(), u"Order"), u"Send to back")->Click();
    EXPECT_EQ(root->GetChild(0), a);

    // Copy writes the selected subtree as text into a clipboard shared by all designs, which is
    // why the class name appears in it.
    Find(Find(Open(), u"Edit"), u"Copy to clipboard")->Click();
    EXPECT_NE(TsgSceneDesign::DesignClipboard().str().find("TsgRectangle"), std::string::npos);
    design->SetSelected(b);
    // Paste reads that text back as a new child of the selection, owned by the form owner.
    Find(Find(Open(), u"Edit"), u"Paste from clipboard")->Click();
    ASSERT_EQ(b->ChildrenCount(), 1);
    EXPECT_NE(dynamic_cast<TsgRectangle*>(b->GetChild(0)), nullptr);
    EXPECT_EQ(b->GetChild(0)->Owner(), &owner);

    design->SetSelected(a);
    TMenuItem* hide = Find(Open(), u"Hide in Design-time");
    // Hiding the selected object also moves the selection to its parent. The Checked state shown
    // at the next opening reflects DesignHide.
    hide->Click();
    EXPECT_TRUE(a->DesignHide());
    EXPECT_EQ(design->Selected(), root);
    design->SetSelected(a);
    EXPECT_TRUE(Find(Open(), u"Hide in Design-time")->Checked());
}

TEST_F(DesignPopup, OrderAndVisibilityEditsMarkTheSceneChanged) {
    TsgVisualObject* a = AddChild(root, "A");
    AddChild(root, "B");
    design->SetSelected(a);
    const struct {
        const char16_t* menu;
        const char16_t* item;
    } edits[] = {{u"Order", u"Bring to front"},
                 {u"Order", u"Send to back"},
                 {nullptr, u"Hide in Design-time"}};
    for (const auto& e : edits) {
        SCOPED_TRACE(UnicodeString(e.item).ToUtf8());
        design->SetSelected(a);
        const int before = designer.ModifiedCount;
        TMenuItem* items = Open();
        // A null menu means the entry sits at the top level of the popup.
        Find(e.menu ? Find(items, e.menu) : items, e.item)->Click();
        // Each order or visibility edit reports exactly one modification to the designer.
        EXPECT_EQ(designer.ModifiedCount, before + 1);
    }
}

TEST_F(DesignPopup, DeleteOnAListItemSelectsTheListAndNeverTheListsOwnParts) {
    auto* list = new TsgListBox(&owner);
    list->SetName("List");
    root->AddObject(list);
    list->SetBounds(10, 10, 120, 100);
    std::vector<TsgListBoxItem*> items;
    for (const char* name : {"One", "Two", "Three"}) {
        auto* item = new TsgListBoxItem(&owner);
        item->SetName(name);
        list->AddObject(item);
        items.push_back(item);
    }
    ASSERT_EQ(list->Count(), 3);
    // List items are parented to an inner content object, not to the list itself, so the parent of
    // items[0] differs from list.
    TsgObject* content = items[0]->Parent();
    ASSERT_NE(content, list);
    design->SetSelected(items[1]);
    Find(Open(), u"Delete object")->Click();
    EXPECT_EQ(list->Count(), 2);
    // Deleting an item selects the list, not the hidden content object, and the designer is told
    // through SelectObject.
    EXPECT_EQ(design->Selected(), list);
    EXPECT_EQ(designer.LastSelected, list);

    // The list's content is no object of the file: neither Delete nor the menu removes it.
    design->SetSelected(content->Visual());
    // Selects the content object directly, then tries the key-up path and the menu entry in turn.
    // The list's item count must stay at 2 for both.
    design->DesignKeyUp(46, TShiftState{});
    EXPECT_EQ(list->Count(), 2);
    Find(Open(), u"Delete object")->Click();
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(items[0]->Parent(), content);
}

TEST_F(DesignPopup, LoadFromFileShowsWhyAFileCannotBeLoaded) {
    testsupport::ScratchFolder work;
    const std::string garbage = work / "garbage.sg";
    {
        std::ofstream out(garbage);
        out << "this is no scene\n";
    }
    const std::string missing = work / "missing.sg";
    // Messages are routed to TShownMessages::Note, which records their texts. A timer firing every
    // 20 ms closes any open message, so LoadTreeFromFile returns instead of waiting.
    sgMessagePopupShown = &TShownMessages::Note;
    TTimer closer;
    closer.SetInterval(20);
    closer.SetOnTimer([](TTimer&) { TShownMessages::CloseOpen(); });
    closer.SetEnabled(true);
    for (const std::string& file : {garbage, missing}) {
        SCOPED_TRACE(file);
        TShownMessages::texts.clear();
        design->SetSelected(root);
        design->LoadTreeFromFile(UnicodeString::FromUtf8(file));
        // Unreadable and missing files are reported the same way: a title plus a text naming the
        // file.
        ASSERT_EQ(TShownMessages::texts.size(), 2u);
        EXPECT_EQ(TShownMessages::texts[0], "Load failed");
        EXPECT_NE(TShownMessages::texts[1].find("The objects could not be read from " + file),
                  std::string::npos)
            << TShownMessages::texts[1];
        EXPECT_EQ(root->ChildrenCount(), 0);
    }
    // The hook is cleared so later tests show messages normally. A failed load adds nothing and
    // marks nothing modified.
    sgMessagePopupShown = nullptr;
    EXPECT_EQ(designer.ModifiedCount, 0);
}

TEST_F(DesignPopup, SnappingModesAreRadioItems) {
    struct Step {
        const char16_t* caption;
        bool grid, lines;
        // Each character is 1 when the item is checked: grid, lines, disabled, in menu order.
        const char* checks; // grid, lines, disabled as shown at the next opening
    } steps[] = {
        {u"Snap to grid", true, false, "100"},
        {u"Snap to lines", false, true, "010"},
        {u"Snap disabled", false, false, "001"},
        {u"Snap to grid", true, false, "100"},
    };
    for (const Step& s : steps) {
        TMenuItem* grid = Find(Open(), u"Grid");
        Find(grid, s.caption)->Click();
        EXPECT_EQ(design->SnapToGrid(), s.grid) << UnicodeString(s.caption).ToUtf8();
        EXPECT_EQ(design->SnapToLines(), s.lines) << UnicodeString(s.caption).ToUtf8();
        grid = Find(Open(), u"Grid");
        std::string checks;
        // Items 1 to 3 are the three snapping modes; item 0 is Show snap grid, which is not part
        // of the radio group.
        for (int i = 1; i < 4; ++i)
            checks += grid->Items(i)->Checked() ? '1' : '0';
        EXPECT_EQ(checks, s.checks) << UnicodeString(s.caption).ToUtf8();
    }
    TMenuItem* show = Find(Find(Open(), u"Grid"), u"Show snap grid");
    show->Click();
    // Show snap grid is a separate switch from the snapping mode chosen above.
    EXPECT_TRUE(design->SnapGridShow());
}

// With the popup disabled, opening makes no menu at all, so DesignPopup stays null.
TEST_F(DesignPopup, DisabledMenuDoesNotOpen) {
    design->SetDesignPopupEnabled(false);
    design->OpenDesignPopup();
    EXPECT_EQ(design->DesignPopup(), nullptr);
}

// Writes the scene in object text form, so its properties can be searched as name-value lines.
std::string SceneText(TsgCustomScene* scene) {
    return testsupport::ComponentText(scene).str();
}

TEST(DesignSnapSwitches, StreamedWithTheSceneOnEverySave) {
    RegisterSgSceneUnit();
    TsgScene scene(nullptr);
    std::string text = SceneText(&scene);
    // All three switches are written even at their starting values.
    EXPECT_NE(text.find("DesignSnapGridShow = False"), std::string::npos) << text;
    EXPECT_NE(text.find("DesignSnapToGrid = False"), std::string::npos);
    EXPECT_NE(text.find("DesignSnapToLines = True"), std::string::npos);

    scene.SetDesignSnapGridShow(true);
    scene.SetDesignSnapToGrid(true);
    scene.SetDesignSnapToLines(false);
    text = SceneText(&scene);
    struct Case {
        bool designer;
        bool show;
    } cases[] = {{true, true}, {false, false}};
    // Reads the text back with and without a global designer. Only DesignSnapGridShow depends on
    // one: it is restored as true only when sgDesigner is set. The two snapping modes are restored
    // either way.
    for (const Case& c : cases) {
        TPopupDesigner designer;
        sgDesigner = c.designer ? &designer : nullptr;
        TStringStream in{AnsiString(text)};
        TBytesStream binary;
        ObjectTextToBinary(in, binary);
        binary.SetPosition(0);
        TsgScene copy(nullptr);
        TReader(binary).ReadRootComponent(&copy);
        // The global designer is cleared before the checks, so a failed expectation does not leave
        // it pointing at the loop's local object.
        sgDesigner = nullptr;
        EXPECT_EQ(copy.DesignSnapGridShow(), c.show) << "designer " << c.designer;
        EXPECT_TRUE(copy.DesignSnapToGrid());
        EXPECT_FALSE(copy.DesignSnapToLines());
    }

    // Snapping to lines wins over the grid after loading.
    const std::string both =
        text.replace(text.find("DesignSnapToLines = False"),
                     std::string("DesignSnapToLines = False").size(), "DesignSnapToLines = True");
    TStringStream in{AnsiString(both)};
    TBytesStream binary;
    ObjectTextToBinary(in, binary);
    binary.SetPosition(0);
    TsgScene copy(nullptr);
    TReader(binary).ReadRootComponent(&copy);
    EXPECT_TRUE(copy.DesignSnapToLines());
    EXPECT_FALSE(copy.DesignSnapToGrid());
}

} // namespace
