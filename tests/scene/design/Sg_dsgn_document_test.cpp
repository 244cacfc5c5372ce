// A designed scene opened and saved with no edit is the same scene: every scene the tools carry
// and the object trees of both installer windows read back with the same tree, names and
// values, and a picture that cannot be decoded keeps its bytes. A file that cannot be read whole is
// refused, and a failed save leaves the file as it was.
#include "scene/controls/Sg_controls_buttons.h"
#include "scene/controls/Sg_controls_scrollbar.h"
#include "scene/controls/Sg_scaledlayout.h"
#include "scene/controls/Sg_tabcontrol.h"
#include "scene/core/Sg_ani.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_notice.h"
#include "scene/core/Sg_scene_preview.h"
#include "scene/design/Sg_design_library.h"
#include "scene/design/Sg_dsgn_document.h"
#include "scene/design/Sg_scene_design.h"
#include "scene/design/Sg_scene_file.h"

#include "platform/classes/ObjectText.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/ui/Menus.h"

#include "support/PngBytes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::ScratchFolder;

// Names every inserted object the way the designer tool does; opening must never ask.
class TCountingDesigner : public TsgDesigner {
public:
    int NamesAsked = 0;
    void SelectObject(TComponent*, TsgObject*, const std::vector<TsgObject*>&) override {}
    void Modified(TComponent*) override {}
    AnsiString UniqueName(TComponent*, const AnsiString& ClassName) override {
        return ClassName + AnsiString(std::to_string(++NamesAsked).c_str());
    }
    bool IsSelected(TComponent*, const TObject*) override { return false; }
};

struct TNoFlush {
    void Flush(TObject*) {}
} noFlush;

// The tree as the stream writer writes it, names included.
std::string Written(TsgObject* root) {
    TMemoryStream binary;
    {
        TWriter writer(binary);
        writer.WriteRootComponent(root);
    }
    binary.SetPosition(0);
    TStringStream text;
    ObjectBinaryToText(binary, text);
    return text.DataString().c_str();
}

// The "object Name: Class" lines of a text form, in order.
std::vector<std::string> ObjectHeaders(const std::string& text) {
    std::vector<std::string> headers;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && line.compare(first, 7, "object ") == 0)
            headers.push_back(line.substr(first));
    }
    return headers;
}

// The object tree of a window layout: the block of its scene's root object, moved to the left
// margin.
std::string SceneTreeOfLayout(const std::string& layout) {
    std::istringstream in(layout);
    std::string line, tree;
    size_t indent = std::string::npos;
    bool inScene = false;
    while (std::getline(in, line)) {
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        if (indent == std::string::npos) {
            if (line.find(": TsgScene") != std::string::npos)
                inScene = true;
            else if (inScene && line.compare(first, 7, "object ") == 0)
                indent = first;
            if (indent == std::string::npos)
                continue;
        }
        if (first < indent)
            break;
        tree += line.substr(indent) + "\n";
        if (first == indent && line.compare(first, 3, "end") == 0)
            break;
    }
    return tree;
}

class DesignedSceneDocument : public testing::Test {
protected:
    void SetUp() override {
        RegisterSgDesignLibrary();
        sgDesigner = &designer;
        owner.SetDesigning(true);
        scene = std::make_unique<TsgScene>(&owner);
        scene->CreateEmbedded(640, 480, TNotifyEvent::Bind<&TNoFlush::Flush>(&noFlush));
    }
    void TearDown() override {
        scene.reset();
        sgDesigner = nullptr;
    }
    TsgObject* Open(const std::string& text) {
        TStringStream in{AnsiString(text.c_str())};
        return document.Open(scene.get(), in);
    }

    TCountingDesigner designer;
    TComponent owner{nullptr};
    std::unique_ptr<TsgScene> scene;
    TsgDesignDocument document;
    ScratchFolder work;
};

// The view tool's load (which reads a scene's parts one by one), the picture tool's reader and
// the designer read the same characters from a scene whose text holds one byte that is not
// UTF-8: that byte is one U+FFFD, and the rest of the file reads as UTF-8 still.
TEST_F(DesignedSceneDocument, EveryReaderOfSceneTextReadsItTheSameWay) {
    const std::string text = "object Root: TsgPreviewShape\n"
                             "  Width = 300\n"
                             "  Height = 80\n"
                             "  object Greeting: TsgText\n"
                             "    Text = 'h\xC3\xA9llo w\xC3\xB6rld \xE2\x82\xAC'\n"
                             "  end\n"
                             "  object Stray: TsgText\n"
                             "    Text = 'bad \xFF byte'\n"
                             "  end\n"
                             "end\n";
    const std::vector<UnicodeString> expected = {UnicodeString(u"h\u00E9llo w\u00F6rld \u20AC"),
                                                 UnicodeString(u"bad \uFFFD byte")};
    auto texts = [](TComponent* Root) {
        std::vector<UnicodeString> out;
        auto* root = dynamic_cast<TsgObject*>(Root);
        for (int i = 0; root && i < root->ChildrenCount(); ++i)
            if (auto* shown = dynamic_cast<TsgText*>(root->GetChild(i)))
                out.push_back(shown->Text());
        return out;
    };
    // The view tool: the scene's own load, by parts, each owned by the scene.
    TComponent view(nullptr);
    TStringStream viewed{AnsiString(text.c_str())};
    EXPECT_EQ(texts(CreateObjectFromStream(&view, viewed)), expected);
    // The picture tool.
    TStringStream rendered{AnsiString(text.c_str())};
    std::unique_ptr<TComponent> picture(sgReadSceneFile(rendered, nullptr));
    EXPECT_EQ(texts(picture.get()), expected);
    // The designer.
    EXPECT_EQ(texts(Open(text)), expected);
}

TEST_F(DesignedSceneDocument, OpenThenSaveGivesTheSameScene) {
    std::vector<std::pair<std::string, std::string>> scenes;
    for (const auto& entry : fs::directory_iterator(testsupport::SourceDir() / "tools/scenes"))
        if (entry.path().extension() == ".txt")
            scenes.emplace_back(entry.path().filename().string(), ReadFile(entry.path()));
    ASSERT_FALSE(scenes.empty());
    const fs::path layouts = fs::path(DBI_BINARY_DIR) / "resources/windows";
    for (const char* layout : {"TFORMMAINDBINSTALL.txt", "TFORMMESSAGE.txt"}) {
        const std::string tree = SceneTreeOfLayout(ReadFile(layouts / layout));
        ASSERT_FALSE(tree.empty()) << layout;
        scenes.emplace_back(layout, tree);
    }
    for (const auto& [name, text] : scenes) {
        SCOPED_TRACE(name);
        scene->DeleteChildren();
        TsgObject* root = nullptr;
        ASSERT_NO_THROW(root = Open(text));
        const std::string saved = work / ("saved-" + name);
        ASSERT_NO_THROW(document.Save(root, saved, false));
        // Every object keeps its name and class (a page may move from under its tab header
        // to beside it, as the tab control holds it).
        std::vector<std::string> before = ObjectHeaders(text),
                                 after = ObjectHeaders(ReadFile(saved));
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
        // Read back, the saved file gives the tree that was opened, value for value.
        const std::string opened = Written(root);
        scene->DeleteChildren();
        TsgObject* reopened = nullptr;
        ASSERT_NO_THROW(reopened = Open(ReadFile(saved)));
        EXPECT_EQ(Written(reopened), opened);
        // The binary form holds the same.
        const std::string binary = work / ("saved-" + name + ".bin");
        ASSERT_NO_THROW(document.Save(reopened, binary, true));
        TMemoryStream binaryIn;
        binaryIn.LoadFromFile(UnicodeString::FromUtf8(binary));
        TStringStream binaryText;
        ObjectBinaryToText(binaryIn, binaryText);
        EXPECT_EQ(std::string(binaryText.DataString().c_str()), ReadFile(saved));
    }
    EXPECT_EQ(designer.NamesAsked, 0);
}

// An animation the file enables is opened as the file has it, neither started nor moved to
// its end (the design scene starts nothing), and saved so: still enabled, what it animates at
// the value the file gives, with a delay as without.
TEST_F(DesignedSceneDocument, AnEnabledAnimationIsOpenedAndSavedAsTheFileHasIt) {
    for (const char* delay : {"", "      Delay = 0.5\n"}) {
        SCOPED_TRACE(*delay ? "with a delay" : "without a delay");
        scene->DeleteChildren();
        TsgObject* root = Open(std::string("object Root: TsgPreviewShape\n  Width = 320\n"
                                           "  Height = 48\n  object Bar: TsgPreviewShape\n"
                                           "    Width = 40\n    Height = 20\n"
                                           "    object Grow: TsgFloatAnimation\n") +
                               delay +
                               "      Duration = 5\n      Enabled = True\n"
                               "      StartValue = 40\n      StopValue = 300\n"
                               "      PropertyName = 'Width'\n    end\n  end\nend\n");
        auto* bar = static_cast<TsgVisualObject*>(root->GetChild(0));
        auto* grow = static_cast<TsgAnimation*>(bar->GetChild(0));
        EXPECT_EQ(bar->Width(), 40);
        EXPECT_TRUE(grow->Enabled());
        EXPECT_FALSE(grow->Running());
        const std::string saved = work / "animated.txt";
        ASSERT_NO_THROW(document.Save(root, saved, false));
        const std::string text = ReadFile(saved);
        EXPECT_NE(text.find("    Width = 40.0\n"), std::string::npos) << text;
        EXPECT_NE(text.find("      Enabled = True\n"), std::string::npos) << text;
    }
}

// Pictures whose rows are damaged, one hidden and one in a style a button wears, are shown and
// tried in the designer and saved with no edit byte for byte as they came.
TEST_F(DesignedSceneDocument, APictureThatCannotBeDecodedIsSavedAsItCame) {
    auto ownPng = [](int Width, int Height) {
        TsgBitmap picture(Width, Height);
        picture.Clear(0xFF3366CC);
        TBytesStream png;
        picture.SaveToStream(png);
        return std::string(png.Bytes().begin(), png.Bytes().end());
    };
    const struct {
        const char* damage;
        std::string (*make)(const std::string&);
    } damages[] = {{"zlib stream damaged", testsupport::WithDamagedZlib},
                   {"IDAT cut in half", testsupport::WithIdatCutInHalf}};
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.damage);
        const std::string hidden = damage.make(ownPng(3, 2)), inStyle = damage.make(ownPng(2, 3));
        scene->DeleteChildren();
        TsgObject* root =
            Open("object Root: TsgVisualObject\n  Width = 200\n  Height = 100\n"
                 "  object Hidden: TsgImage\n    Visible = False\n    Width = 20\n"
                 "    Height = 20\n    Bitmap.PNG = {\n      " +
                 testsupport::Hex(hidden) +
                 "}\n  end\n  object Style: TsgVisualObject\n"
                 "    ResourceName = 'picturestyle'\n    Width = 20\n    Height = 20\n"
                 "    object StylePicture: TsgImage\n      Align = vaClient\n"
                 "      Bitmap.PNG = {\n        " +
                 testsupport::Hex(inStyle) +
                 "}\n    end\n  end\n  object Wearer: TsgButton\n"
                 "    Resource = 'picturestyle'\n    Position.Point = '(40,0)'\n"
                 "    Width = 40\n    Height = 20\n  end\nend\n");
        ASSERT_NE(root, nullptr);
        scene->UpdateBuffer();
        auto* shown = dynamic_cast<TsgImage*>(root->FindComponent("Hidden"));
        auto* wearer = dynamic_cast<TsgButton*>(root->FindComponent("Wearer"));
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(wearer, nullptr);
        EXPECT_EQ(shown->Bitmap()->Width(), 1);
        EXPECT_FALSE(shown->Bitmap()->PictureHeld()) << "tried";
        EXPECT_NE(wearer->StyleClone(), nullptr);
        const std::string saved = work / "pictures.txt";
        ASSERT_NO_THROW(document.Save(root, saved, false));
        EXPECT_EQ(testsupport::PngBlocksOf(ReadFile(saved)),
                  (std::vector<std::string>{testsupport::Hex(hidden), testsupport::Hex(inStyle)}));
    }
}

TEST_F(DesignedSceneDocument, ASavedTabControlSwitchesPagesWhenTheProgramReadsIt) {
    TsgObject* opened = Open(ReadFile(testsupport::SourceDir() / "tools/scenes/containers.txt"));
    const std::string saved = work / "containers.txt";
    ASSERT_NO_THROW(document.Save(opened, saved, false));

    // Read as the program the scene is made for reads it: no designer, no design state.
    TStringStream source{AnsiString(ReadFile(saved).c_str())};
    TMemoryStream binary;
    ObjectTextToBinary(source, binary);
    binary.SetPosition(0);
    auto root = std::make_unique<TsgPreviewShape>(nullptr);
    TReader reader(binary);
    reader.ReadRootComponent(root.get());
    auto* tabs = dynamic_cast<TsgTabControl*>(root->FindComponent("Pages"));
    ASSERT_NE(tabs, nullptr);
    const char* pages[] = {"TreePage", "TextPage", "ScrollPage"};
    for (int chosen = 0; chosen < 3; ++chosen) {
        SCOPED_TRACE(pages[chosen]);
        tabs->SetItemIndex(chosen);
        for (int i = 0; i < 3; ++i) {
            TsgTabItem* item = tabs->TabItem(i);
            ASSERT_NE(item, nullptr);
            ASSERT_NE(item->Layout(), nullptr);
            EXPECT_EQ(item->Layout()->Name(), AnsiString(pages[i]));
            EXPECT_EQ(item->Layout()->Visible(), i == chosen) << pages[i];
        }
    }
}

TEST_F(DesignedSceneDocument, ATabAddedInTheDesignerKeepsItsPageAndOneOwner) {
    TsgObject* opened = Open(ReadFile(testsupport::SourceDir() / "tools/scenes/containers.txt"));
    auto* tabs = dynamic_cast<TsgTabControl*>(opened->FindComponent("Pages"));
    ASSERT_NE(tabs, nullptr);
    TsgSceneDesign* design = TsgSceneDesign::Of(scene.get());
    ASSERT_NE(design, nullptr);
    design->SetSelected(tabs);
    scene->InsertObject("TsgTabItem");
    auto* added = dynamic_cast<TsgTabItem*>(design->Selected());
    ASSERT_NE(added, nullptr);
    ASSERT_NE(added->Layout(), nullptr);
    const AnsiString tabName = added->Name(), pageName = added->Layout()->Name();
    const std::string saved = work / "added-tab.txt";
    ASSERT_NO_THROW(document.Save(opened, saved, false));
    // The root owns what the designer made, as it owns what was read.
    EXPECT_EQ(added->Owner(), opened);
    EXPECT_EQ(added->Layout()->Owner(), opened);
    const std::string text = ReadFile(saved);
    EXPECT_NE(text.find("Layout = " + std::string(pageName.c_str())), std::string::npos) << text;

    // Read as the view tool reads it: names are not kept, so the page is found by its place.
    TStringStream source{AnsiString(text.c_str())};
    TComponent plain{nullptr};
    TsgScene viewer(&plain);
    viewer.CreateEmbedded(480, 360, TNotifyEvent::Bind<&TNoFlush::Flush>(&noFlush));
    TsgObject* root = viewer.LoadObjectFromStream(source);
    ASSERT_NE(root, nullptr);
    tabs = nullptr;
    for (int i = 0; i < root->ChildrenCount() && !tabs; ++i)
        tabs = dynamic_cast<TsgTabControl*>(root->GetChild(i));
    ASSERT_NE(tabs, nullptr);
    for (int chosen = 0; chosen < 4; ++chosen) {
        SCOPED_TRACE(chosen);
        tabs->SetItemIndex(chosen);
        for (int i = 0; i < 4; ++i) {
            TsgTabItem* item = tabs->TabItem(i);
            ASSERT_NE(item, nullptr);
            ASSERT_NE(item->Layout(), nullptr);
            EXPECT_EQ(item->Layout()->Parent(), tabs);
            EXPECT_EQ(item->Layout()->Visible(), i == chosen);
        }
    }
}

TEST_F(DesignedSceneDocument, ASaveOfANumberNoFileCanHoldNamesTheObjectAndProperty) {
    TsgObject* root = Open("object Root: TsgVisualObject\n  Width = 100\n  Height = 100\n"
                           "  object Star: TsgRectangle\n  end\nend\n");
    auto* star = dynamic_cast<TsgRectangle*>(root->FindComponent("Star"));
    ASSERT_NE(star, nullptr);
    const std::string saved = work / "star.txt";
    const struct {
        const char* property;
        std::function<void(float)> set;
    } cases[] = {{"Star.Width", [&](float v) { star->SetWidth(v); }},
                 {"Star.Position.X", [&](float v) { star->Position()->SetX(v); }},
                 {"Star.StrokeThickness", [&](float v) { star->SetStrokeThickness(v); }}};
    for (const auto& c : cases) {
        for (float bad : {INFINITY, NAN}) {
            SCOPED_TRACE(std::string(c.property) + " = " + std::to_string(bad));
            star->SetWidth(50);
            star->Position()->SetX(0);
            star->SetStrokeThickness(1);
            c.set(bad);
            try {
                document.Save(root, saved, false);
                ADD_FAILURE() << "saved";
            } catch (const Exception& e) {
                EXPECT_NE(std::string(AnsiString(e.Message()).c_str()).find(c.property),
                          std::string::npos)
                    << AnsiString(e.Message()).c_str();
            }
            EXPECT_FALSE(fs::exists(saved));
        }
    }
}

// A bar the designer made and bound to a bar of the file still follows that bar once the file's
// root owns it (as a save makes it): the change of owner, which tells the bar's source that the
// bar went, loses neither side of the binding.
TEST_F(DesignedSceneDocument, AnAdoptedBarKeepsItsBinding) {
    TsgObject* root = Open("object Root: TsgVisualObject\n  Width = 200\n  Height = 100\n"
                           "  object Source: TsgScrollBar\n    Width = 100\n    Height = 16\n"
                           "    Max = 100\n    Value = 30\n  end\nend\n");
    auto* source = dynamic_cast<TsgScrollBar*>(root->FindComponent("Source"));
    ASSERT_NE(source, nullptr);
    TsgSceneDesign* design = TsgSceneDesign::Of(scene.get());
    ASSERT_NE(design, nullptr);
    design->SetSelected(root->Visual());
    scene->InsertObject("TsgScrollBar");
    auto* bar = dynamic_cast<TsgScrollBar*>(design->Selected());
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->Owner(), root);
    bar->SetMax(100);
    bar->SetBindingSource(source);
    EXPECT_EQ(bar->Value(), 30);
    TsgDesignDocument::Adopt(root);
    EXPECT_EQ(bar->Owner(), root);
    EXPECT_EQ(bar->BindingSource(), source);
    source->SetValue(64);
    EXPECT_EQ(bar->Value(), 64);
}

// A scene that declares a popup menu beside the tree, named by one button, while another names
// a menu the scene does not have.
const char* const kMenuScene = R"(object Root: TsgPreviewShape
  Width = 200
  Height = 100
  object Menu: TPopupMenu
    object OpenItem: TMenuItem
      Caption = 'Open'
    end
    object CloseItem: TMenuItem
      Caption = 'Close'
    end
  end
  object Button: TsgButton
    Width = 80
    Height = 24
    PopupMenu = Menu
  end
  object Other: TsgButton
    Position.Point = '(0,40)'
    PopupMenu = NoSuchMenu
  end
end
)";

// Every component the reader accepted is saved: the popup menu and its items come back, and
// the button that names it finds it again. A name that resolves to nothing is read as empty and
// said, by the designer as by the picture tool, and the reading goes on.
TEST_F(DesignedSceneDocument, APopupMenuOfTheSceneIsSavedAndANameOfNothingIsSaid) {
    std::vector<std::string> notices;
    sgSetNoticeHandler([&](const AnsiString& reason) { notices.push_back(reason.c_str()); });
    const std::string said = "Other.PopupMenu names NoSuchMenu, which the scene does not hold; "
                             "the reference is left empty";
    TsgObject* root = Open(kMenuScene);
    EXPECT_EQ(notices, std::vector<std::string>{said});
    TStringStream rendered{AnsiString(kMenuScene)};
    std::unique_ptr<TComponent> picture(sgReadSceneFile(rendered, nullptr));
    EXPECT_EQ(notices, (std::vector<std::string>{said, said}));
    sgSetNoticeHandler(nullptr);

    const std::string saved = work / "menu.txt";
    ASSERT_NO_THROW(document.Save(root, saved, false));
    const std::string text = ReadFile(saved);
    EXPECT_EQ(ObjectHeaders(text),
              (std::vector<std::string>{"object Root: TsgPreviewShape", "object Menu: TPopupMenu",
                                        "object OpenItem: TMenuItem", "object CloseItem: TMenuItem",
                                        "object Button: TsgButton", "object Other: TsgButton"}));
    EXPECT_NE(text.find("PopupMenu = Menu\n"), std::string::npos) << text;

    const std::string opened = Written(root);
    scene->DeleteChildren();
    TsgObject* reopened = Open(text);
    auto* button = dynamic_cast<TsgVisualObject*>(reopened->FindComponent("Button"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->PopupMenu(), nullptr);
    EXPECT_EQ(button->PopupMenu()->Name(), AnsiString("Menu"));
    ASSERT_EQ(button->PopupMenu()->Items()->Count(), 2);
    EXPECT_EQ(button->PopupMenu()->Items()->Items(1)->Caption(), UnicodeString(u"Close"));
    EXPECT_EQ(Written(reopened), opened);
}

// A name of an object of the wrong class is refused, with the reason, by every reader.
TEST_F(DesignedSceneDocument, ANameOfTheWrongClassIsRefused) {
    const std::string text = "object Root: TsgPreviewShape\n  object Button: TsgButton\n"
                             "    PopupMenu = Button\n  end\nend\n";
    try {
        Open(text);
        ADD_FAILURE() << "opened";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(AnsiString(e.Message()).c_str()).find("PopupMenu"),
                  std::string::npos);
    }
    EXPECT_EQ(scene->Count(), 0);
    TStringStream rendered{AnsiString(text.c_str())};
    EXPECT_THROW(sgReadSceneFile(rendered, nullptr), Exception);
}

// A chain of nested objects `depth` deep below the root.
std::string NestedScene(int depth) {
    std::string text = "object Root: TsgVisualObject\n  Width = 100\n  Height = 100\n";
    for (int i = 0; i < depth; ++i)
        text += "object O" + std::to_string(i) + ": TsgVisualObject\n";
    for (int i = 0; i <= depth; ++i)
        text += "end\n";
    return text;
}

TEST_F(DesignedSceneDocument, DeepScenesOpenWholeOrAreRefused) {
    // As deep as the stream reader goes: opened whole and saved whole.
    TsgObject* root = nullptr;
    ASSERT_NO_THROW(root = Open(NestedScene(99)));
    const std::string saved = work / "deep.txt";
    document.Save(root, saved, false);
    EXPECT_EQ(ObjectHeaders(ReadFile(saved)), ObjectHeaders(NestedScene(99)));
    // Deeper than the reader takes: refused with the reader's reason, nothing added.
    scene->DeleteChildren();
    EXPECT_THROW(Open(NestedScene(400)), Exception);
    EXPECT_EQ(scene->Count(), 0);
}

TEST_F(DesignedSceneDocument, WhatCannotBeReadWholeIsRefused) {
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"unknown child class", "object R: TsgVisualObject\nobject C: TNoSuchClass\nend\nend\n"},
        {"unknown property", "object R: TsgVisualObject\n  NoSuchProperty = 1\nend\n"},
        {"unknown root class", "object R: TNoSuchClass\nend\n"},
        {"root that is no visual object", "object R: TsgObject\nend\n"},
        {"cut-off text", "object R: TsgVisualObject\n  Width = 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(Open(c.text), Exception);
        EXPECT_EQ(scene->Count(), 0);
    }
}

TEST_F(DesignedSceneDocument, AFailedSaveLeavesTheFileAsItWas) {
    TsgObject* root = Open("object Root: TsgVisualObject\n  Width = 10\nend\n");
    const std::string file = work.Write("scene.txt", "old scene\n");
    EXPECT_THROW(document.Save(nullptr, file, false), Exception);
    // A folder that cannot be written.
    ASSERT_EQ(::chmod(work.Str().c_str(), 0500), 0);
    if (::access(work.Str().c_str(), W_OK) != 0) {
        EXPECT_THROW(document.Save(root, file, false), Exception);
    }
    ::chmod(work.Str().c_str(), 0700);
    EXPECT_EQ(ReadFile(file), "old scene\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(work.Path()), fs::directory_iterator()), 1);
}

} // namespace

TEST_F(DesignedSceneDocument, AScaledLayoutKeepsItsDesignSizeUnlessTheDesignerResizesIt) {
    const struct {
        const char* what;
        float width; // 0: not resized in the designer
        const char* written;
    } cases[] = {
        {"as read", 0, "OriginalWidth = 100"},
        {"resized", 300, "OriginalWidth = 300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TsgObject* root = Open("object Root: TsgVisualObject\n  Width = 400\n  Height = 300\n"
                               "  object Scaled: TsgScaledLayout\n    Width = 200\n"
                               "    Height = 100\n    OriginalWidth = 100\n"
                               "    OriginalHeight = 50\n  end\nend\n");
        auto* layout = dynamic_cast<TsgScaledLayout*>(root->FindComponent("Scaled"));
        ASSERT_NE(layout, nullptr);
        if (c.width > 0)
            layout->SetWidth(c.width);
        // Drawn in the designer at scale 1, whatever the file's design size.
        const TsgMatrix shown = layout->GetChildrenMatrix();
        EXPECT_EQ(shown.m11, 1.0f);
        const std::string saved = work / "scaled.txt";
        ASSERT_NO_THROW(document.Save(root, saved, false));
        const std::string text = ReadFile(saved);
        EXPECT_NE(text.find(c.written), std::string::npos) << text;
        EXPECT_EQ(layout->OriginalWidth(), layout->Width());
        scene->RemoveObject(root);
        root->Free();
    }
}
