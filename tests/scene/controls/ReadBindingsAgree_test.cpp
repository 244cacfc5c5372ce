// Scenes read from a stream whose bound controls pass through controls that take a value without
// handing it on: a progress bar, a check box, a track bar with Tracking off. Whatever order the
// stream names them in, once the scene is read every bound control holds its source's value;
// a ring of bars, which has no first source, reads as its bindings left it.
#include "scene/controls/Sg_controls_checks.h"
#include "scene/controls/Sg_controls_library.h"
#include "scene/controls/Sg_controls_scrollbar.h"
#include "scene/controls/Sg_layouts.h"
#include "scene/controls/Sg_progressbar.h"
#include "scene/core/Sg_scene_notice.h"

#include "platform/rtl/MemoryStream.h"
#include "support/ComponentText.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<TsgLayout> Read(const std::string& Body) {
    auto root = std::make_unique<TsgLayout>(nullptr);
    testsupport::ReadComponentTextInto(AnsiString("object Root: TsgLayout\n" + Body + "end\n"),
                                       root.get());
    return root;
}

std::string Control(const std::string& Name, const std::string& Class, const std::string& Props,
                    const std::string& Source = "") {
    std::string text = "  object " + Name + ": " + Class + "\n" + Props;
    if (!Source.empty())
        text += "    BindingSource = " + Source + "\n";
    return text + "  end\n";
}

std::string ScrollBar(const std::string& Name, int Value, const std::string& Source = "") {
    return Control(Name, "TsgScrollBar",
                   "    Max = 100\n    Value = " + std::to_string(Value) + "\n", Source);
}

std::string Progress(const std::string& Name, int Value, const std::string& Source = "") {
    return Control(Name, "TsgProgressBar",
                   "    Max = 100\n    Value = " + std::to_string(Value) + "\n", Source);
}

std::string Check(const std::string& Name, bool Checked, const std::string& Source = "") {
    return Control(Name, "TsgCheckBox",
                   std::string("    IsChecked = ") + (Checked ? "True" : "False") + "\n", Source);
}

std::string QuietTrack(const std::string& Name, int Value, const std::string& Source = "") {
    return Control(Name, "TsgTrackBar",
                   "    Min = 0\n    Max = 100\n    Value = " + std::to_string(Value) +
                       "\n    Tracking = False\n",
                   Source);
}

// Each control of Root by name, with the data it holds.
std::map<std::string, std::string> Data(TsgLayout& Root) {
    std::map<std::string, std::string> data;
    for (int i = 0; i < Root.ChildrenCount(); ++i) {
        auto* c = static_cast<TsgControl*>(Root.GetChild(i));
        data[c->Name().c_str()] = AnsiString(c->GetData()).c_str();
    }
    return data;
}

class ReadBindingsAgree : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSgControlsLibrary();
        sgSetNoticeHandler([this](const AnsiString& reason) { notices.push_back(reason.c_str()); });
    }
    void TearDown() override { sgSetNoticeHandler(nullptr); }

    std::vector<std::string> notices;
};

} // namespace

TEST_F(ReadBindingsAgree, EveryBoundControlHoldsItsSourcesValueWhateverStandsBetween) {
    const struct {
        const char* Name;
        std::string Body;
        std::map<std::string, std::string> Expected;
    } scenes[] = {
        // A progress bar between a scroll bar and two bound to it, one named before it.
        {"progress bar",
         ScrollBar("S", 80) + ScrollBar("X", 0, "P") + Progress("P", 20, "S") +
             ScrollBar("Y", 0, "P"),
         {{"S", "80"}, {"X", "80"}, {"P", "80"}, {"Y", "80"}}},
        // Each bound control named before its source.
        {"progress bars, last source first",
         ScrollBar("X", 10, "P1") + Progress("P1", 20, "Q") + Progress("Q", 30, "P2") +
             Progress("P2", 40, "S") + ScrollBar("S", 65),
         {{"X", "65"}, {"P1", "65"}, {"Q", "65"}, {"P2", "65"}, {"S", "65"}}},
        {"check boxes",
         Check("Z", false, "M") + Check("M", false, "T") + Check("T", true),
         {{"Z", "True"}, {"M", "True"}, {"T", "True"}}},
        // A check box bound to a scroll bar at 1 takes it as ticked.
        {"check box after a scroll bar",
         Check("Z", false, "M") + Check("M", false, "S") + ScrollBar("S", 1),
         {{"Z", "True"}, {"M", "True"}, {"S", "1"}}},
        {"track bar with Tracking off",
         ScrollBar("X", 0, "T") + QuietTrack("T", 20, "S") + ScrollBar("S", 80) +
             ScrollBar("Y", 5, "X"),
         {{"X", "80"}, {"T", "80"}, {"S", "80"}, {"Y", "80"}}},
        // Bound to a ring: the ring keeps what its bindings left it, the progress bar bound to
        // it and the bar bound to that take the ring's value.
        {"bound to a ring",
         ScrollBar("X", 0, "P") + Progress("P", 20, "R1") + ScrollBar("R1", 30, "R2") +
             ScrollBar("R2", 70, "R1"),
         {{"X", "70"}, {"P", "70"}, {"R1", "70"}, {"R2", "70"}}},
    };
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.Name);
        notices.clear();
        auto root = Read(scene.Body);
        EXPECT_EQ(Data(*root), scene.Expected);
        EXPECT_TRUE(notices.empty()) << notices[0];
    }
}

// A long chain of progress bars and scroll bars by turns, each named before its source: every
// one holds the value of the bar at its end.
TEST_F(ReadBindingsAgree, ALongChainReadFromItsEndHoldsItsSourcesValue) {
    constexpr int kLength = 20000;
    std::string body;
    for (int i = 0; i < kLength; ++i) {
        const std::string name = "C" + std::to_string(i);
        const std::string source = i + 1 < kLength ? "C" + std::to_string(i + 1) : "";
        body += i % 2 ? Progress(name, i % 90, source) : ScrollBar(name, i % 90, source);
    }
    auto root = Read(body);
    ASSERT_EQ(root->ChildrenCount(), kLength);
    const UnicodeString end = static_cast<TsgControl*>(root->GetChild(kLength - 1))->GetData();
    for (int i = 0; i < kLength; ++i)
        ASSERT_EQ(static_cast<TsgControl*>(root->GetChild(i))->GetData(), end) << i;
    EXPECT_TRUE(notices.empty());
}
