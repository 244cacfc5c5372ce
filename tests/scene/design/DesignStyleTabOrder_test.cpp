// The design menu's style and tab-order entries: which selections offer them, the copies of a
// control's style (and of the styles of the controls inside it) moved into the scene's style
// container under their default or their own names, and the tab-order editor, driven through its
// buttons and through pushed pointer events in its real modal window.
#include "scene/controls/Sg_controls.h"
#include "scene/controls/Sg_controls_bars.h"
#include "scene/controls/Sg_controls_buttons.h"
#include "scene/controls/Sg_controls_windows.h"
#include "scene/controls/Sg_listbox.h"
#include "scene/core/Sg_canvas_gdip.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_resources.h"
#include "scene/design/Sg_dsgn_form.h"
#include "scene/design/Sg_scene_design.h"
#include "scene/design/Sg_scene_design_taborder.h"
#include "support/PushedInput.h"
#include "support/TestSupport.h"

#include "platform/rtl/MemoryStream.h"
#include "platform/rtl/StringUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/ui/SdlVideo.h"
#include "platform/ui/Timer.h"
#include "scene/design/DesignTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records the container and the selected name of every EditStyle call. CanEditStyles answers with
// StylesEditable, so a test can turn the style entries off.
class TStyleDesigner : public TNamingDesigner {
public:
    std::vector<std::pair<TsgResources*, std::string>> Edited;
    bool CanEditStyles() override { return StylesEditable; }
    bool StylesEditable = true;
    void EditStyle(TsgResources* Res, const UnicodeString& ASelected) override {
        Edited.emplace_back(Res, ASelected.ToUtf8());
    }
};

// A button style with a text part, a panel style holding a button of its own, and a style only
// reachable by its name.
const char* const kSheet = R"(object TsgBackground
  object TsgRectangle
    ResourceName = 'buttonstyle'
    object TsgText
      ResourceName = 'text'
    end
  end
  object TsgRectangle
    ResourceName = 'panelstyle'
    object TsgButton
      ResourceName = 'closer'
    end
  end
  object TsgEllipse
    ResourceName = 'special'
  end
end
)";

// Collects each row's text in list order, for comparing the tab-order editor's rows.
std::vector<std::string> Rows(TsgListBox* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->Count(); ++i)
        out.push_back(list->ItemByIndex(i)->Text().ToUtf8());
    return out;
}

// The root is a TsgBackground, and the designer records style edits.
class DesignStyleTabOrder : public DesignedScene<TsgBackground, TStyleDesigner> {
protected:
    void SetUp() override {
        // The canvas unit is initialised before the base fixture builds the scene.
        InitSgCanvasUnit();
        DesignedScene::SetUp();
    }
    void TearDown() override {
        // Restores plain ShowModal so that no later test runs a lambda capturing this test's
        // locals. The defaults are freed only when UseSheet replaced them.
        sgDesignShowModal() = [](TForm& form) { return form.ShowModal(); };
        DesignedScene::TearDown();
        if (ownSheet)
            FreeDefaultStyles();
    }
    // The small sheet above in place of the program's own.
    void UseSheet() {
        // Frees the current defaults, then parses kSheet into DefaultStyles. The asserts below
        // depend on exactly these styles.
        FreeDefaultStyles();
        TStringStream sheet{AnsiString(kSheet)};
        DefaultStyles = CreateObjectFromStream(nullptr, sheet);
        ASSERT_NE(DefaultStyles, nullptr);
        ownSheet = true;
    }
    template <class T>
    T* Add(TsgVisualObject* parent, const char* name) {
        auto* o = new T(&owner);
        o->SetName(name);
        parent->AddObject(o);
        o->SetBounds(10, 10, 80, 30);
        return o;
    }
    // Selects the object, opens the menu and clicks the top-level entry. The test fails if the
    // entry is absent.
    void Choose(TsgVisualObject* sel, const char16_t* caption) {
        design->SetSelected(sel);
        design->OpenDesignPopup();
        TMenuItem* item = Find(design->DesignPopup()->Items(), caption);
        ASSERT_NE(item, nullptr) << UnicodeString(caption).ToUtf8();
        item->Click();
    }
    // Null while the scene has no style container yet.
    TsgObject* StyleRoot() { return scene->Style() ? scene->Style()->Root : nullptr; }

    bool ownSheet = false;
};

TEST_F(DesignStyleTabOrder, StyleAndTabOrderEntriesFollowTheSelection) {
    auto* shape = Add<TsgRectangle>(root, "Shape");
    auto* focusable = Add<TsgRectangle>(root, "Focusable");
    focusable->SetCanFocused(true);
    auto* panel = Add<TsgPanel>(root, "Panel");
    auto* button = Add<TsgButton>(root, "Button");
    const std::vector<std::string> none{"Add object", "Delete object", "Load From File...",
                                        "Order",      "Edit",          "Grid"};
    const std::vector<std::string> hide{
        "Add object", "Delete object", "Load From File...", "Hide in Design-time", "Order",
        "Edit",       "Grid"};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> out = hide;
        // The extra entries go in at index 4, after Hide in Design-time and before Order.
        out.insert(out.begin() + 4, extra.begin(), extra.end());
        return out;
    };
    const struct {
        TsgVisualObject* selection;
        std::vector<std::string> captions;
    } cases[] = {
        {nullptr, none},
        {shape, hide},
        {focusable, with({"Tab Order..."})},
        {panel, with({"Edit Default Style...", "Edit Custom Style..."})},
        {button, with({"Edit Default Style...", "Edit Custom Style...", "Tab Order..."})},
    };
    for (const auto& c : cases) {
        design->SetSelected(c.selection);
        design->OpenDesignPopup();
        EXPECT_EQ(Captions(design->DesignPopup()->Items()), c.captions)
            << (c.selection ? c.selection->Name().c_str() : "nothing selected");
    }
    // A designer that saves only the object tree is offered no style edit it would lose.
    designer.StylesEditable = false;
    design->SetSelected(button);
    design->OpenDesignPopup();
    EXPECT_EQ(Captions(design->DesignPopup()->Items()), with({"Tab Order..."}));
}

TEST_F(DesignStyleTabOrder, DefaultStyleIsCopiedOnceUnderTheNameTheControlLooksFor) {
    UseSheet();
    const struct {
        const char16_t* resource;
        const char* name;
    } cases[] = {{u"", "ButtonStyle"}, {u"special", "special"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* button = Add<TsgButton>(root, "Button");
        button->SetResource(c.resource);
        designer.Edited.clear();
        Choose(button, u"Edit Default Style...");
        // The container is made on first use, owned by the form and named by the designer.
        TsgResources* style = scene->Style();
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->Owner(), &owner);
        // The naming designer gives the new container its name.
        EXPECT_EQ(style->Name(), AnsiString("Resources1"));
        ASSERT_NE(dynamic_cast<TsgBackground*>(StyleRoot()), nullptr);
        auto* copy = dynamic_cast<TsgVisualObject*>(StyleRoot()->FindResource(c.name));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->Parent(), StyleRoot());
        EXPECT_EQ(copy->Align(), vaNone);
        // Having no owner, the copy stays in the style root when the button is freed below.
        EXPECT_EQ(copy->Owner(), nullptr) << "the copy outlives the control";
        EXPECT_EQ(button->Resource(), UnicodeString(c.resource));
        ASSERT_EQ(designer.Edited.size(), 1u);
        EXPECT_EQ(designer.Edited[0].first, style);
        EXPECT_EQ(designer.Edited[0].second, c.name);

        // Once there, the copy is not made again, and the control wears what is edited in it.
        const int count = StyleRoot()->ChildrenCount();
        Choose(button, u"Edit Default Style...");
        EXPECT_EQ(StyleRoot()->ChildrenCount(), count);
        copy->SetOpacity(0.25f);
        // GetResourceObject returns an object built from the copy, which the test frees through
        // the unique_ptr. The 0.25 opacity set on the copy shows in it.
        std::unique_ptr<TsgObject> worn(button->GetResourceObject());
        ASSERT_NE(worn, nullptr);
        EXPECT_FLOAT_EQ(worn->Visual()->Opacity(), 0.25f);
        worn.reset();

        button->Free();
        EXPECT_EQ(StyleRoot()->FindResource(c.name), copy);
    }
}

TEST_F(DesignStyleTabOrder, DefaultStyleBringsTheStylesOfTheControlsInsideIt) {
    UseSheet();
    auto* panel = Add<TsgPanel>(root, "Panel1");
    Choose(panel, u"Edit Default Style...");
    // Found as PanelStyle though the sheet names it panelstyle.
    TsgObject* copy = StyleRoot()->FindResource(u"PanelStyle");
    ASSERT_NE(copy, nullptr);
    // The button inside the panel's style keeps asking for its class style, now copied beside.
    auto* inner = dynamic_cast<TsgButton*>(copy->FindResource(u"closer"));
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->Resource().IsEmpty());
    TsgObject* innerStyle = StyleRoot()->FindResource(u"ButtonStyle");
    ASSERT_NE(innerStyle, nullptr);
    EXPECT_EQ(innerStyle->Parent(), StyleRoot());
    EXPECT_EQ(innerStyle->Visual()->Align(), vaNone);
    EXPECT_NE(innerStyle->FindResource(u"text"), nullptr);
    // Only the panel's style is opened for editing, not the copied inner style.
    ASSERT_EQ(designer.Edited.size(), 1u);
    EXPECT_EQ(designer.Edited[0].second, "PanelStyle");
}

TEST_F(DesignStyleTabOrder, CustomStyleGetsANameOfItsOwnAndTheControlPointsAtIt) {
    UseSheet();
    auto* panel = Add<TsgPanel>(root, "Panel1");
    Choose(panel, u"Edit Custom Style...");
    // The designer named the container (1), the control's Resource (2), the copy (3) and the
    // copy of the inner button's style (4).
    const UnicodeString name = panel->Resource();
    EXPECT_EQ(name, UnicodeString(u"Panel1Style3"));
    TsgObject* copy = StyleRoot()->FindResource(name);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), AnsiString("Panel1Style3"));
    EXPECT_EQ(copy->Parent(), StyleRoot());
    EXPECT_EQ(copy->Visual()->Align(), vaNone);
    auto* inner = dynamic_cast<TsgButton*>(copy->FindResource(u"closer"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->Resource(), UnicodeString(u"Panel1closer4"));
    TsgObject* innerStyle = StyleRoot()->FindResource(u"Panel1closer4");
    ASSERT_NE(innerStyle, nullptr);
    EXPECT_EQ(innerStyle->Parent(), StyleRoot());
    EXPECT_NE(innerStyle->FindResource(u"text"), nullptr);
    ASSERT_EQ(designer.Edited.size(), 1u);
    EXPECT_EQ(designer.Edited[0].second, "Panel1Style3");
    // The panel now wears the custom copy, which still holds its inner button.
    std::unique_ptr<TsgObject> worn(panel->GetResourceObject());
    ASSERT_NE(worn, nullptr);
    EXPECT_NE(worn->FindResource(u"closer"), nullptr);

    // Again: the control's style is there already.
    const int count = StyleRoot()->ChildrenCount();
    // The control already points at an existing copy, so nothing is added and Resource stays the
    // same.
    Choose(panel, u"Edit Custom Style...");
    EXPECT_EQ(StyleRoot()->ChildrenCount(), count);
    EXPECT_EQ(panel->Resource(), name);
}

TEST_F(DesignStyleTabOrder, CustomStyleWithoutADesignerIsNamedAfterTheControl) {
    UseSheet();
    auto* button = Add<TsgButton>(root, "OkButton");
    // With no global designer, names come from the control itself, the container stays unnamed and
    // no editor is opened.
    sgDesigner = nullptr;
    Choose(button, u"Edit Custom Style...");
    EXPECT_EQ(button->Resource(), UnicodeString(u"OkButton"));
    TsgObject* copy = StyleRoot()->FindResource(u"OkButton");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), AnsiString("OkButton"));
    EXPECT_TRUE(scene->Style()->Name().IsEmpty());
    EXPECT_TRUE(designer.Edited.empty());
}

// A container the form already has is reused as it is and given a root on first use.
TEST_F(DesignStyleTabOrder, AnExistingContainerWithoutRootGetsOne) {
    UseSheet();
    auto* style = new TsgResources(&owner);
    scene->SetStyle(style);
    auto* button = Add<TsgButton>(root, "Button");
    Choose(button, u"Edit Default Style...");
    EXPECT_EQ(scene->Style(), style);
    ASSERT_NE(style->Root, nullptr);
    EXPECT_NE(style->Root->FindResource(u"ButtonStyle"), nullptr);
}

class TabOrderFixture : public DesignStyleTabOrder {
protected:
    void SetUp() override {
        DesignStyleTabOrder::SetUp();
        // A parent without a style of its own, whose tab list holds just the buttons.
        group = Add<TsgRectangle>(root, "Group");
        group->SetBounds(0, 0, 300, 200);
        a = Add<TsgButton>(group, "A");
        b = Add<TsgButton>(group, "B");
        c = Add<TsgButton>(group, "C");
        // Nested objects are listed with their own parent only.
        Add<TsgButton>(b, "Inner");
    }
    TsgRectangle* group = nullptr;
    TsgButton *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(TabOrderFixture, TheEditorListsTheSiblingsAndItsButtonsMoveTheSelectedRow) {
    // An unnamed control is listed by its class name.
    c->SetName("");
    bool shown = false;
    // The hook runs the checks in place of a real modal loop and returns mrCancel to end the
    // dialog.
    sgDesignShowModal() = [&](TForm& form) {
        shown = true;
        auto& editor = dynamic_cast<TsgTabOrderEditor&>(form);
        EXPECT_EQ(editor.BorderStyle(), bsNone);
        EXPECT_EQ(editor.Position(), poScreenCenter);
        EXPECT_EQ(editor.Width(), 400);
        EXPECT_EQ(editor.Height(), 300);
        EXPECT_TRUE(editor.Scene->Transparency());
        EXPECT_EQ(editor.Window->Text(), UnicodeString(u"TabOrder Editor"));
        EXPECT_FALSE(editor.Window->ShowSizeGrip());
        EXPECT_EQ(editor.UpButton->Text(), UnicodeString(u"Up"));
        EXPECT_EQ(editor.DownButton->Text(), UnicodeString(u"Down"));
        EXPECT_FLOAT_EQ(editor.DownButton->Position()->X(), 330);
        EXPECT_FLOAT_EQ(editor.DownButton->Position()->Y(), 90);
        EXPECT_FLOAT_EQ(editor.UpButton->Width(), 50);
        EXPECT_FLOAT_EQ(editor.UpButton->Height(), 26);
        EXPECT_EQ(editor.UpButton->TagObject, editor.List);
        TsgHudListBox* list = editor.List;
        EXPECT_EQ(list->Padding()->Rect(), (TsgRect{26, 45, 86, 33}));
        EXPECT_FLOAT_EQ(list->ItemHeight(), 20);
        EXPECT_FALSE(list->HideSelectionUnfocused());

        // Only the group's direct children are listed, so Inner is left out. The row of B, the
        // selection the editor was opened from, starts selected.
        EXPECT_EQ(Rows(list), (std::vector<std::string>{"A", "B", "TsgButton"}));
        EXPECT_EQ(list->ItemIndex(), 1);
        EXPECT_EQ(list->Selected()->TagObject, b);

        // Down moves B to the end, and its row stays selected.
        editor.DownButton->Click();
        EXPECT_EQ(b->TabOrder(), 2);
        EXPECT_EQ(Rows(list), (std::vector<std::string>{"A", "TsgButton", "B"}));
        EXPECT_EQ(list->ItemIndex(), 2);
        // B is already last, so Down changes nothing.
        editor.DownButton->Click();
        EXPECT_EQ(b->TabOrder(), 2);
        // Three Ups take B from 2 to 0; the third is a no-op at the top.
        for (int i = 0; i < 3; ++i)
            editor.UpButton->Click();
        EXPECT_EQ(b->TabOrder(), 0);
        EXPECT_EQ(Rows(list), (std::vector<std::string>{"B", "A", "TsgButton"}));
        EXPECT_EQ(list->ItemIndex(), 0);

        // Another row: its own object moves.
        list->SetItemIndex(2);
        editor.UpButton->Click();
        EXPECT_EQ(c->TabOrder(), 1);
        EXPECT_EQ(list->ItemIndex(), 1);
        EXPECT_EQ(Rows(list), (std::vector<std::string>{"B", "TsgButton", "A"}));
        return mrCancel;
    };
    Choose(b, u"Tab Order...");
    EXPECT_TRUE(shown);
    // The children themselves keep their places; only the tab list changed.
    EXPECT_EQ(group->GetChild(1), b);
}

TEST_F(TabOrderFixture, EveryMoveOfTheTabOrderMarksTheSceneChanged) {
    int seen = -1;
    sgDesignShowModal() = [&](TForm& form) {
        auto& editor = dynamic_cast<TsgTabOrderEditor&>(form);
        const int before = designer.ModifiedCount;
        editor.DownButton->Click();
        editor.UpButton->Click();
        seen = designer.ModifiedCount - before;
        return mrCancel;
    };
    Choose(b, u"Tab Order...");
    // Down and Up each report one modification to the designer, giving 2.
    EXPECT_EQ(seen, 2);
}

TEST_F(TabOrderFixture, TheEditorsCaptionIsReadable) {
    double contrast = 0;
    sgDesignShowModal() = [&](TForm& form) {
        auto& editor = dynamic_cast<TsgTabOrderEditor&>(form);
        // Shows the form and paints its buffer so that the caption's pixels can be measured.
        form.Show();
        editor.Scene->UpdateBuffer();
        if (TsgObject* caption = editor.Window->FindResource(u"text"))
            contrast = Contrast(editor.Scene, caption->Visual()->AbsoluteRect());
        form.Hide();
        return mrCancel;
    };
    Choose(b, u"Tab Order...");
    // 4.5 is the usual minimum contrast ratio for normal text.
    EXPECT_GE(contrast, 4.5);
}

TEST_F(TabOrderFixture, TheRootHasNoSiblingsToOrder) {
    root->SetCanFocused(true);
    bool shown = false;
    sgDesignShowModal() = [&](TForm&) {
        shown = true;
        return mrCancel;
    };
    // The root has no siblings to order, so choosing the entry never opens the editor.
    Choose(root, u"Tab Order...");
    EXPECT_FALSE(shown);
}

TEST_F(TabOrderFixture, TheModalWindowTakesPointerClicksAndClosesWithItsCloseButton) {
    TTimer driver;
    driver.SetInterval(20);
    TsgTabOrderEditor* editor = nullptr;
    int ticks = 0, pushedAt = -1;
    // Fires every 20 ms while the real modal loop runs. The callback returns until the editor's
    // platform window exists, and after clicking it waits up to 1000 ticks for the window to
    // close.
    driver.SetOnTimer([&](TTimer& timer) {
        ++ticks;
        if (!editor || !editor->PlatformWindow())
            return;
        if (pushedAt >= 0) {
            // The clicks went unanswered: end the loop rather than wait for ever.
            if (ticks - pushedAt > 1000) {
                timer.SetEnabled(false);
                ADD_FAILURE() << "the close button did not close the window";
                editor->Close();
            }
            return;
        }
        // Once painted the window wears its style, close button included.
        auto* close = dynamic_cast<TsgVisualObject*>(editor->Window->FindResource(u"close"));
        // The window has up to 200 ticks to find its close button; after that the test gives up
        // waiting and carries on without it.
        if (!close && ticks < 200)
            return;
        pushedAt = ticks;
        testsupport::TPushedInput input;
        input.id = SDL_GetWindowID(editor->PlatformWindow());
        // (25, 13) is the centre of the 50 by 26 Down button. A's row starts selected, so this
        // click swaps A and B in the tab order.
        const TsgPoint down = editor->DownButton->LocalToAbsolute(TsgPoint{25, 13});
        input.Click(int(down.X), int(down.Y));
        if (close) {
            const TsgPoint p =
                close->LocalToAbsolute(TsgPoint{close->Width() / 2, close->Height() / 2});
            // Clicks the centre of the close button, which should end ShowModal and let Choose
            // return.
            input.Click(int(p.X), int(p.Y));
        } else {
            timer.SetEnabled(false);
            ADD_FAILURE() << "the window shows no close button";
            editor->Close();
        }
    });
    sgDesignShowModal() = [&](TForm& form) {
        editor = &dynamic_cast<TsgTabOrderEditor&>(form);
        return form.ShowModal();
    };
    Choose(a, u"Tab Order...");
    // The click on Down moved A below B.
    EXPECT_EQ(a->TabOrder(), 1);
    EXPECT_EQ(b->TabOrder(), 0);
}

} // namespace
