// Controls bound to each other: two whose BindingSource names the other, and three bound in a
// ring, of every class that publishes BindingSource. Whichever goes first, nothing that stays
// refers to it, neither as its source nor in its list of bound controls; a scene that reads such
// a ring and is freed, with the root as its owner's first component or with no owner, frees each
// control once (the sanitizer build sees a use after the end at once).
#include "DefaultSheetControls.h"

#include "scene/controls/Sg_controls_library.h"
#include "scene/controls/Sg_layouts.h"
#include "scene/core/Sg_scene_registry.h"

#include "support/ComponentText.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace {

// Every registered toolkit class that publishes BindingSource and can be made, by name.
std::vector<const TClassInfo*> BindingClasses() {
    RegisterSgControlsLibrary();
    std::set<std::string> seen;
    std::vector<const TClassInfo*> classes;
    for (int i = 0; i < ObjectList->Count(); ++i) {
        const auto* info = static_cast<const TClassInfo*>(ObjectList->Objects(i));
        if (info->FindProperty("BindingSource") && info->CreateComponent &&
            seen.insert(info->ClassName().c_str()).second)
            classes.push_back(info);
    }
    std::sort(classes.begin(), classes.end(), [](const TClassInfo* a, const TClassInfo* b) {
        return a->ClassName().str() < b->ClassName().str();
    });
    return classes;
}

class ControlBindingRings : public ::testing::Test {
protected:
    void SetUp() override {
        rangetest::UseBuiltSheet();
        Classes = BindingClasses();
    }
    void TearDown() override { FreeDefaultStyles(); }

    std::vector<const TClassInfo*> Classes;
};

// Each control's source, and each entry of its list, is a control that is still there.
void ExpectNothingDangles(const std::vector<TsgControl*>& Alive) {
    auto alive = [&](TsgControl* c) {
        return std::find(Alive.begin(), Alive.end(), c) != Alive.end();
    };
    for (TsgControl* c : Alive) {
        if (c->BindingSource()) {
            EXPECT_TRUE(alive(c->BindingSource())) << "a source that went is still named";
        }
        for (TsgControl* bound : c->BindingObjects())
            EXPECT_TRUE(alive(bound)) << "a bound control that went is still listed";
    }
}

// The text of a root holding Count controls of Class, each bound to the next, the last to the
// first.
std::string RingText(const TClassInfo& Class, int Count) {
    std::string text = "object Root: TsgLayout\n  Width = 300\n  Height = 200\n";
    for (int i = 0; i < Count; ++i)
        text += "  object C" + std::to_string(i) + ": " + Class.ClassName().c_str() +
                "\n    Position.Point = '(0," + std::to_string(i * 40) +
                ")'\n    Width = 150\n    Height = 24\n    BindingSource = C" +
                std::to_string((i + 1) % Count) + "\n  end\n";
    return text + "end\n";
}

} // namespace

TEST_F(ControlBindingRings, EveryBindingClassIsTried) {
    std::set<std::string> names;
    for (const TClassInfo* info : Classes)
        names.insert(info->ClassName().c_str());
    for (const char* name : {"TsgScrollBar", "TsgSmallScrollBar", "TsgTrackBar", "TsgProgressBar",
                             "TsgListBox", "TsgComboBox", "TsgTextBox", "TsgNumberBox", "TsgLabel",
                             "TsgCheckBox", "TsgAngleButton", "TsgPopupBox"})
        EXPECT_TRUE(names.count(name)) << name;
}

// Rings of two and three, freed one by one in every order: after each, what stays refers to
// nothing that went. The controls are owned by nobody (only their parent holds them), or by the
// scene, whose other components hear of each one that goes.
TEST_F(ControlBindingRings, FreedInAnyOrderLeaveNothingDangling) {
    for (const TClassInfo* info : Classes) {
        for (int count : {2, 3})
            for (bool owned : {false, true}) {
                std::vector<int> order(static_cast<size_t>(count));
                std::iota(order.begin(), order.end(), 0);
                do {
                    std::string freed;
                    for (int index : order)
                        freed += " C" + std::to_string(index);
                    SCOPED_TRACE(std::string(info->ClassName().c_str()) + ", ring of " +
                                 std::to_string(count) + (owned ? ", owned" : ", not owned") +
                                 ", freed" + freed);
                    TsgOffscreenScene scene(nullptr, 300, 200);
                    auto* root = new TsgLayout(&scene);
                    scene.AddObject(root);
                    std::vector<TsgControl*> ring;
                    for (int i = 0; i < count; ++i) {
                        auto* c = dynamic_cast<TsgControl*>(
                            info->CreateComponent(owned ? &scene : nullptr));
                        ASSERT_NE(c, nullptr);
                        root->AddObject(c);
                        c->SetBounds(0, static_cast<float>(i * 40), 150, 24);
                        ring.push_back(c);
                    }
                    for (int i = 0; i < count; ++i)
                        ring[static_cast<size_t>(i)]->SetBindingSource(
                            ring[static_cast<size_t>((i + 1) % count)]);
                    for (int i = 0; i < count; ++i) {
                        TsgControl* source = ring[static_cast<size_t>((i + 1) % count)];
                        EXPECT_EQ(ring[static_cast<size_t>(i)]->BindingSource(), source);
                        EXPECT_EQ(source->BindingObjects(),
                                  std::vector<TsgControl*>{ring[static_cast<size_t>(i)]});
                    }
                    // Owned by the scene, styled as painted: each holds the copy of its style
                    // too, which goes with it.
                    if (owned)
                        rangetest::ApplyStyles(root);
                    std::vector<TsgControl*> alive = ring;
                    for (int index : order) {
                        TsgControl* gone = ring[static_cast<size_t>(index)];
                        alive.erase(std::find(alive.begin(), alive.end(), gone));
                        gone->Free();
                        ExpectNothingDangles(alive);
                    }
                } while (std::next_permutation(order.begin(), order.end()));
            }
    }
}

// A ring read from a stream, as the tools read a scene: into a root owned by a scene (the
// root the first of its owner's components, the controls after it, freed first to last with the
// scene), and into a root owned by nobody, freed on its own.
TEST_F(ControlBindingRings, ReadRingsAreFreedWithTheirScene) {
    for (const TClassInfo* info : Classes) {
        for (int count : {2, 3}) {
            SCOPED_TRACE(std::string(info->ClassName().c_str()) + ", ring of " +
                         std::to_string(count));
            const std::string text = RingText(*info, count);
            {
                auto scene = std::make_unique<TsgOffscreenScene>(nullptr, 300, 200);
                auto* root = new TsgLayout(scene.get());
                scene->AddObject(root);
                testsupport::ReadComponentTextInto(AnsiString(text), root);
                ASSERT_EQ(root->ChildrenCount(), count);
                for (int i = 0; i < count; ++i) {
                    auto* c = dynamic_cast<TsgControl*>(root->GetChild(i));
                    ASSERT_NE(c, nullptr);
                    EXPECT_EQ(c->BindingSource(), root->GetChild((i + 1) % count));
                }
                scene->InvalidateAll();
                scene->PaintScene(0xFFFFFFFF);
            }
            {
                auto* root = new TsgLayout(nullptr);
                testsupport::ReadComponentTextInto(AnsiString(text), root);
                EXPECT_EQ(root->ChildrenCount(), count);
                root->Free();
            }
        }
    }
}
