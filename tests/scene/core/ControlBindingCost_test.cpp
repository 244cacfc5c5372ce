// What binding many controls to one costs: a new binding hands the source's data to the new
// control alone, the bound controls hear a value in the order they were bound whatever left the
// list between them, and binding, unbinding and freeing take a few steps per control however many
// are bound to one source and in whatever order they go.
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_bindinglist.h"
#include "scene/core/Sg_scene_control.h"
#include "scene/core/Sg_scene_freenotifylist.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A control whose data is a text, counting what is handed to it.
class TsgCountingControl : public TsgControl {
public:
    explicit TsgCountingControl(TComponent* AOwner) : TsgControl(AOwner) {}

    TsgVariant GetData() override { return Data; }
    void SetData(const TsgVariant& Value) override {
        ++Handed;
        Data = Value;
        if (Heard)
            Heard->push_back(this);
    }

    UnicodeString Data;
    int Handed = 0;
    std::vector<TsgControl*>* Heard = nullptr;
};

uint64_t ListSteps() {
    return TsgBindingList::Steps() + TsgFreeNotifyList::Steps();
}

} // namespace

TEST(ControlBindingCost, ANewBindingHandsTheDataToTheNewControlOnly) {
    RegisterSgSceneUnit();
    constexpr int kBound = 1000;
    TsgCountingControl source(nullptr);
    source.Data = u"42";
    std::vector<std::unique_ptr<TsgCountingControl>> bound;
    for (int i = 0; i < kBound; ++i) {
        bound.push_back(std::make_unique<TsgCountingControl>(nullptr));
        bound.back()->SetBindingSource(&source);
    }
    for (const auto& c : bound) {
        EXPECT_EQ(c->Data, u"42");
        EXPECT_EQ(c->Handed, 1) << "a control bound earlier was handed the data again";
    }
    // A change of the source reaches every bound control once.
    source.Data = u"7";
    source.ToBindingObjects();
    for (const auto& c : bound) {
        EXPECT_EQ(c->Data, u"7");
        EXPECT_EQ(c->Handed, 2);
    }
}

// Controls that leave from the middle, a control bound again and one bound afresh: the rest
// hear the value in the order they were bound, the newcomers last.
TEST(ControlBindingCost, BoundControlsHearInTheOrderTheyWereBound) {
    RegisterSgSceneUnit();
    TsgCountingControl source(nullptr);
    std::vector<std::unique_ptr<TsgCountingControl>> bound;
    std::vector<TsgControl*> heard;
    for (int i = 0; i < 40; ++i) {
        bound.push_back(std::make_unique<TsgCountingControl>(nullptr));
        bound.back()->Heard = &heard;
        bound.back()->SetBindingSource(&source);
    }
    std::vector<TsgControl*> expected;
    for (int i = 0; i < 40; ++i)
        if (i % 3 != 1)
            expected.push_back(bound[static_cast<size_t>(i)].get());
    // Every third leaves: unbound, or freed, by turns; then the second one binds again.
    for (int i = 1; i < 40; i += 3) {
        if (i % 2 == 0)
            bound[static_cast<size_t>(i)]->SetBindingSource(nullptr);
        else
            bound[static_cast<size_t>(i)].reset();
    }
    bound[1] = std::make_unique<TsgCountingControl>(nullptr);
    bound[1]->Heard = &heard;
    bound[1]->SetBindingSource(&source);
    expected.push_back(bound[1].get());
    EXPECT_EQ(source.BindingObjects(), expected);
    heard.clear();
    source.Data = u"1";
    source.ToBindingObjects();
    EXPECT_EQ(heard, expected);
}

// One source with many bound controls: binding each, unbinding every other one from the middle
// outwards, then freeing the source and the rest, takes a few steps per control. Searching the
// lists instead would take as many steps as controls for each.
TEST(ControlBindingCost, BindingAndUnbindingTakeAFewStepsEach) {
    RegisterSgSceneUnit();
    constexpr int kBound = 20000;
    constexpr uint64_t kStepsPerControl = 24;
    auto source = std::make_unique<TsgCountingControl>(nullptr);
    std::vector<std::unique_ptr<TsgCountingControl>> bound;
    for (int i = 0; i < kBound; ++i)
        bound.push_back(std::make_unique<TsgCountingControl>(nullptr));
    const uint64_t before = ListSteps();
    for (const auto& c : bound)
        c->SetBindingSource(source.get());
    for (int i = 0; i < kBound / 2; i += 2) {
        bound[static_cast<size_t>(kBound / 2 + i)]->SetBindingSource(nullptr);
        bound[static_cast<size_t>(kBound / 2 - 1 - i)].reset();
    }
    source.reset();
    for (const auto& c : bound) {
        if (c) {
            EXPECT_EQ(c->BindingSource(), nullptr);
        }
    }
    bound.clear();
    EXPECT_LE(ListSteps() - before, kStepsPerControl * kBound);
}
