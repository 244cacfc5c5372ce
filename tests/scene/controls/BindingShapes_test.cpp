// Scenes of many scroll bars bound in the shapes scenes use: all to one source, each to the one
// before it (a chain) and each to the one before it with the first to the last (a ring). Each
// reads with the values the bindings hand on, and reading and freeing it take a few steps of the
// binding lists per bar, whatever its shape.
#include "scene/controls/Sg_controls_library.h"
#include "scene/controls/Sg_controls_scrollbar.h"
#include "scene/controls/Sg_layouts.h"
#include "scene/core/Sg_scene_bindinglist.h"
#include "scene/core/Sg_scene_freenotifylist.h"
#include "scene/core/Sg_scene_offscreen.h"

#include "platform/classes/ObjectText.h"
#include "platform/classes/Reader.h"
#include "platform/rtl/MemoryStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kBars = 6000;

// The text of a root holding kBars bars; SourceOf(i) names the bar bar i is bound to, or -1.
std::string BarsText(const std::function<int(int)>& SourceOf) {
    std::string text = "object Root: TsgLayout\n  Width = 300\n  Height = 200\n";
    for (int i = 0; i < kBars; ++i) {
        text += "  object Bar" + std::to_string(i) + ": TsgScrollBar\n    Max = 100\n";
        text += "    Value = " + std::to_string(i == 0 ? 40 : i % 30) + "\n";
        if (const int source = SourceOf(i); source >= 0)
            text += "    BindingSource = Bar" + std::to_string(source) + "\n";
        text += "  end\n";
    }
    return text + "end\n";
}

uint64_t ListSteps() {
    return TsgBindingList::Steps() + TsgFreeNotifyList::Steps();
}

} // namespace

TEST(BindingShapes, ManyBarsReadAndGoInAFewStepsEach) {
    RegisterSgControlsLibrary();
    constexpr uint64_t kStepsPerBar = 40;
    const struct {
        const char* Shape;
        std::function<int(int)> SourceOf;
    } shapes[] = {
        {"one source", [](int i) { return i == 0 ? -1 : 0; }},
        {"chain", [](int i) { return i - 1; }},
        {"ring", [](int i) { return (i + kBars - 1) % kBars; }},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.Shape);
        const std::string text = BarsText(shape.SourceOf);
        const uint64_t before = ListSteps();
        {
            TsgOffscreenScene scene(nullptr, 300, 200);
            auto* root = new TsgLayout(nullptr);
            scene.AddObject(root);
            TStringStream in{AnsiString(text)};
            TMemoryStream binary;
            ObjectTextToBinary(in, binary);
            binary.SetPosition(0);
            TReader reader(binary);
            reader.ReadRootComponent(root);
            ASSERT_EQ(root->ChildrenCount(), kBars);
            auto bar = [&](int i) { return static_cast<TsgScrollBar*>(root->GetChild(i)); };
            for (int i = 0; i < kBars; ++i)
                ASSERT_EQ(bar(i)->BindingSource(),
                          shape.SourceOf(i) < 0 ? nullptr : bar(shape.SourceOf(i)))
                    << i;
            // Bound to one, or one after another from the first: each holds the first's value.
            // Round the ring, the first was handed the last one's value before the others were
            // bound to it: each holds that.
            const float first = shape.SourceOf(0) < 0 ? 40.0f : float((kBars - 1) % 30);
            for (int i = 0; i < kBars; ++i)
                ASSERT_EQ(bar(i)->Value(), first) << i;
            EXPECT_EQ(bar(0)->BindingObjects().size(),
                      shape.SourceOf(2) == 0 ? size_t(kBars - 1) : size_t(1));
        }
        EXPECT_LE(ListSteps() - before, kStepsPerBar * kBars);
    }
}

// A value set on the first of a long chain of bound bars reaches the last; each bar hands it on
// after the one before has taken it, not from inside its call, so the chain's length is not
// bounded by the stack.
TEST(BindingShapes, AValueRunsDownALongChainOneBarAfterAnother) {
    constexpr int kChain = 200000;
    auto* root = new TsgLayout(nullptr);
    std::vector<TsgScrollBar*> bars;
    bars.reserve(kChain);
    for (int i = 0; i < kChain; ++i) {
        auto* bar = new TsgScrollBar(root);
        bar->SetMax(100);
        if (i > 0)
            bar->SetBindingSource(bars.back());
        bars.push_back(bar);
    }
    bars.front()->SetValue(70);
    EXPECT_EQ(bars.back()->Value(), 70.0f);
    EXPECT_EQ(bars[kChain / 2]->Value(), 70.0f);
    // Freed from the source's end: each bar leaves the chain as it goes.
    delete root;
}
