// A part of a designed scene copied and pasted, or loaded from a file, keeps its links: a
// reference to an object of the scene finds it again, a reference inside the part finds the
// part's own object even where the scene has one of that name, and a reference to nothing is
// left empty and said in the words opening a scene says it in. Every way of reading a tree into
// the design keeps an animation the text enables as the text has it.
#include "scene/controls/Sg_controls_scrollbar.h"
#include "scene/controls/Sg_layout.h"
#include "scene/core/Sg_ani.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_notice.h"
#include "scene/design/Sg_dsgn_document.h"
#include "scene/design/Sg_scene_design.h"
#include "scene/design/Sg_scene_file.h"

#include "platform/rtl/MemoryStream.h"
#include "platform/ui/Menus.h"
#include "scene/design/DesignTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A bar bound to another and showing the scene's popup menu, a group of two bars, one bound to
// the other, and a group holding a bar bound to a bar outside it.
const char* const kScene = R"(object Root: TsgVisualObject
  Width = 400
  Height = 300
  object Menu: TPopupMenu
    object OpenItem: TMenuItem
      Caption = 'Open'
    end
  end
  object Source: TsgScrollBar
    Width = 100
    Height = 16
    Max = 100
    Value = 30
  end
  object Bound: TsgScrollBar
    Position.Point = '(0,40)'
    Width = 100
    Height = 16
    Max = 100
    BindingSource = Source
    PopupMenu = Menu
  end
  object Group: TsgLayout
    Position.Point = '(0,80)'
    Width = 200
    Height = 60
    object Inner1: TsgScrollBar
      Width = 100
      Height = 16
      Max = 100
      Value = 70
    end
    object Inner2: TsgScrollBar
      Position.Point = '(0,30)'
      Width = 100
      Height = 16
      Max = 100
      BindingSource = Inner1
    end
  end
  object Panel: TsgLayout
    Position.Point = '(200,0)'
    Width = 200
    Height = 60
    object Follower: TsgScrollBar
      Width = 100
      Height = 16
      Max = 100
      BindingSource = Source
    end
  end
end
)";

// Names new objects and, as the designer tool does at every edit, makes the file's root the
// owner of what the edit made.
class TAdoptingDesigner : public TNamingDesigner {
public:
    TsgCustomScene* Scene = nullptr;
    void Modified(TComponent* AOwner) override {
        TNamingDesigner::Modified(AOwner);
        if (Scene)
            TsgDesignDocument::Adopt(Scene->Root());
    }
};

// The scene opened as the designer tool opens its file, with the notices said kept.
class PastedLinks : public DesignSceneHost<TAdoptingDesigner> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenDesignScene());
        designer.Scene = scene.get();
        Reopen();
        design = TsgSceneDesign::Of(scene.get());
        ASSERT_NE(design, nullptr);
        sgSetNoticeHandler([this](const AnsiString& reason) { notices.push_back(reason.c_str()); });
    }
    void TearDown() override {
        sgSetNoticeHandler(nullptr);
        DesignSceneHost::TearDown();
    }

    void Reopen(const std::string& text = kScene) {
        scene->DeleteChildren();
        TStringStream in{AnsiString(text.c_str())};
        root = document.Open(scene.get(), in);
    }
    template <class T = TsgObject>
    T* Object(const char* name) {
        return dynamic_cast<T*>(root->FindComponent(name));
    }
    // Chooses an item of the design menu opened on the object.
    void Choose(TsgObject* on, const char16_t* menu, const char16_t* item) {
        design->SetSelected(on->Visual());
        design->OpenDesignPopup();
        TMenuItem* items = design->DesignPopup()->Items();
        Find(menu ? Find(items, menu) : items, item)->Click();
    }
    void Copy(TsgObject* o) { Choose(o, u"Edit", u"Copy to clipboard"); }
    void Delete(TsgObject* o) { Choose(o, nullptr, u"Delete object"); }
    // Pastes under the root; answers what came.
    TsgObject* Paste() {
        const int before = root->ChildrenCount();
        Choose(root, u"Edit", u"Paste from clipboard");
        EXPECT_EQ(root->ChildrenCount(), before + 1);
        return root->GetChild(root->ChildrenCount() - 1);
    }

    TsgDesignDocument document;
    TsgObject* root = nullptr;
    std::vector<std::string> notices;
};

// Copy a bar, delete it and paste: the pasted bar is bound to the bar it was bound to, follows
// it, and shows the scene's popup menu; nothing is said.
TEST_F(PastedLinks, APastedBarKeepsItsLinksToObjectsOfTheScene) {
    auto* source = Object<TsgScrollBar>("Source");
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(Object<TsgScrollBar>("Bound")->BindingSource(), source);
    Copy(Object("Bound"));
    Delete(Object("Bound"));
    ASSERT_EQ(Object("Bound"), nullptr);
    auto* pasted = dynamic_cast<TsgScrollBar*>(Paste());
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->BindingSource(), source);
    EXPECT_EQ(pasted->PopupMenu(), Object<TPopupMenu>("Menu"));
    source->SetValue(55);
    EXPECT_EQ(pasted->Value(), 55);
    EXPECT_EQ(notices, std::vector<std::string>{});
}

// References inside a pasted or loaded group stay inside it, though the scene still holds the
// objects of those names; every object of the group gets a name of its own.
TEST_F(PastedLinks, ReferencesInsideThePartFindThePartsOwnObjects) {
    testsupport::ScratchFolder work;
    const std::string file = work / "group.txt";
    auto* inner1 = Object<TsgScrollBar>("Inner1");
    auto* inner2 = Object<TsgScrollBar>("Inner2");
    Copy(Object("Group"));
    {
        std::ofstream out(file);
        out << TsgSceneDesign::DesignClipboard().str();
    }
    for (const char* way : {"paste", "load"}) {
        SCOPED_TRACE(way);
        TsgObject* group;
        if (std::string(way) == "paste") {
            group = Paste();
        } else {
            design->SetSelected(root->Visual());
            design->LoadTreeFromFile(UnicodeString::FromUtf8(file));
            group = root->GetChild(root->ChildrenCount() - 1);
        }
        ASSERT_NE(dynamic_cast<TsgLayout*>(group), nullptr);
        ASSERT_EQ(group->ChildrenCount(), 2);
        auto* copy1 = dynamic_cast<TsgScrollBar*>(group->GetChild(0));
        auto* copy2 = dynamic_cast<TsgScrollBar*>(group->GetChild(1));
        ASSERT_NE(copy1, nullptr);
        ASSERT_NE(copy2, nullptr);
        EXPECT_EQ(copy2->BindingSource(), copy1);
        copy1->SetValue(12);
        EXPECT_EQ(copy2->Value(), 12);
        EXPECT_EQ(inner2->Value(), 70);
        EXPECT_EQ(inner2->BindingSource(), inner1);
        for (TsgObject* o : {group, static_cast<TsgObject*>(copy1), static_cast<TsgObject*>(copy2)})
            for (const char* taken : {"Group", "Inner1", "Inner2"})
                EXPECT_NE(o->Name(), AnsiString(taken));
        EXPECT_NE(copy1->Name(), copy2->Name());
    }
    EXPECT_EQ(notices, std::vector<std::string>{});
}

// A pasted bar whose partner went is read with no binding, and that is said once, naming the
// pasted bar by its new name, as opening a scene says it; so for a bar inside a pasted group.
TEST_F(PastedLinks, AReferenceToNothingIsSaidAsOpeningSaysIt) {
    for (const char* copied : {"Bound", "Panel"}) {
        SCOPED_TRACE(copied);
        Reopen();
        notices.clear();
        Copy(Object(copied));
        Delete(Object(copied));
        Delete(Object("Source"));
        TsgObject* pasted = Paste();
        auto* bar =
            dynamic_cast<TsgScrollBar*>(pasted->ChildrenCount() ? pasted->GetChild(0) : pasted);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->BindingSource(), nullptr);
        EXPECT_FALSE(bar->Name().IsEmpty());
        const std::string said = std::string(bar->Name().c_str()) +
                                 ".BindingSource names Source, which the scene does not hold; "
                                 "the reference is left empty";
        EXPECT_EQ(notices, std::vector<std::string>{said});

        // Opening a scene whose bar of that name names nothing says the same.
        notices.clear();
        TStringStream opened{AnsiString("object Other: TsgVisualObject\n  object ") + bar->Name() +
                             ": TsgScrollBar\n    BindingSource = Source\n  end\nend\n"};
        std::unique_ptr<TComponent> read(sgReadSceneFile(opened, nullptr));
        EXPECT_EQ(notices, std::vector<std::string>{said});
    }
}

// A bar 40 wide whose width an enabled animation takes to 300, with a delay or without.
std::string AnimatedBar(bool Delay) {
    return std::string("object Bar: TsgPreviewShape\n  Width = 40\n  Height = 20\n"
                       "  object Grow: TsgFloatAnimation\n") +
           (Delay ? "    Delay = 0.5\n" : "") +
           "    Duration = 5\n    Enabled = True\n    StartValue = 40\n    StopValue = 300\n"
           "    PropertyName = 'Width'\n  end\nend\n";
}

// The bar's lines moved in under a root, as a scene file holds them.
std::string SceneWith(const std::string& Bar) {
    std::string scene = "object Root: TsgVisualObject\n  Width = 400\n  Height = 300\n";
    size_t from = 0;
    for (size_t end; (end = Bar.find('\n', from)) != std::string::npos; from = end + 1)
        scene += "  " + Bar.substr(from, end + 1 - from);
    return scene + "end\n";
}

// However the designer reads a tree (the file opened, a paste of a copy made elsewhere or in the
// design, a file loaded under the selection), an animation the text enables is neither started
// nor moved to its end, as the design scene starts nothing: the bar keeps the width the text
// gives and the animation stays enabled, in the design and in the saved file, with a delay as
// without.
TEST_F(PastedLinks, EveryWayOfReadingKeepsAnEnabledAnimationAsTheTextHasIt) {
    testsupport::ScratchFolder work;
    const std::string file = work / "bar.txt";
    const std::string saved = work / "saved.txt";
    const std::string empty = "object Root: TsgVisualObject\n  Width = 400\n  Height = 300\nend\n";
    struct TWay {
        const char* Name;
        // Reads the bar's text into the design; answers the bar read.
        std::function<TsgObject*(const std::string& Bar)> Read;
    };
    const TWay ways[] = {
        {"open",
         [&](const std::string& Bar) {
             Reopen(SceneWith(Bar));
             return root->GetChild(0);
         }},
        {"paste",
         [&](const std::string& Bar) {
             Reopen(empty);
             TsgSceneDesign::DesignClipboard() = AnsiString(Bar.c_str());
             return Paste();
         }},
        {"copy and paste",
         [&](const std::string& Bar) {
             Reopen(SceneWith(Bar));
             Copy(Object("Bar"));
             Delete(Object("Bar"));
             return Paste();
         }},
        {"load under the selection",
         [&](const std::string& Bar) {
             Reopen(empty);
             {
                 std::ofstream out(file);
                 out << Bar;
             }
             design->SetSelected(root->Visual());
             design->LoadTreeFromFile(UnicodeString::FromUtf8(file));
             return root->GetChild(root->ChildrenCount() - 1);
         }},
    };
    for (const TWay& way : ways)
        for (bool delay : {false, true}) {
            SCOPED_TRACE(std::string(way.Name) + (delay ? ", with a delay" : ", without a delay"));
            auto* bar = dynamic_cast<TsgVisualObject*>(way.Read(AnimatedBar(delay)));
            ASSERT_NE(bar, nullptr);
            ASSERT_EQ(bar->ChildrenCount(), 1);
            auto* grow = dynamic_cast<TsgAnimation*>(bar->GetChild(0));
            ASSERT_NE(grow, nullptr);
            EXPECT_EQ(bar->Width(), 40);
            EXPECT_TRUE(grow->Enabled());
            EXPECT_FALSE(grow->Running());
            ASSERT_NO_THROW(document.Save(root, saved, false));
            const std::string text = testsupport::ReadFile(saved);
            EXPECT_NE(text.find("    Width = 40.0\n"), std::string::npos) << text;
            EXPECT_EQ(text.find("Width = 300"), std::string::npos) << text;
            EXPECT_NE(text.find("      Enabled = True\n"), std::string::npos) << text;
        }
    EXPECT_EQ(notices, std::vector<std::string>{});
}

} // namespace
