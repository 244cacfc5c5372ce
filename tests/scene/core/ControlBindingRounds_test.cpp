// Values handed round a ring of bound controls that never settle: each control takes a value and
// hands on another. The hand-ons stop after a few rounds, with one notice naming the control they
// started from and the one that handed them back; a chain or a star of the same controls, which
// has no way back, hands each control its value once.
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_control.h"
#include "scene/core/Sg_scene_notice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A control that holds a number and, like a bar, hands on what it takes; it never takes a
// value as it is given but one more, so a ring of them never agrees.
class TsgRestlessControl : public TsgControl {
public:
    explicit TsgRestlessControl(TComponent* AOwner) : TsgControl(AOwner) {}

    TsgVariant GetData() override { return UnicodeString(std::to_string(Value).c_str()); }
    void SetData(const TsgVariant& Value) override {
        ++Handed;
        SetValue(std::stoll(AnsiString(Value).c_str()) + 1);
    }
    void SetValue(long long AValue) {
        Value = AValue;
        ToBindingObjects();
    }

    long long Value = 0;
    int Handed = 0;
};

class ControlBindingRounds : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSgSceneUnit();
        sgSetNoticeHandler([this](const AnsiString& reason) { notices.push_back(reason.c_str()); });
    }
    void TearDown() override { sgSetNoticeHandler(nullptr); }

    std::vector<std::unique_ptr<TsgRestlessControl>> Make(int Count) {
        std::vector<std::unique_ptr<TsgRestlessControl>> controls;
        for (int i = 0; i < Count; ++i) {
            controls.push_back(std::make_unique<TsgRestlessControl>(nullptr));
            controls.back()->SetName(AnsiString(("C" + std::to_string(i)).c_str()));
        }
        return controls;
    }

    std::vector<std::string> notices;
};

} // namespace

TEST_F(ControlBindingRounds, ARingThatNeverSettlesStopsWithOneNoticeNamingTwoOfIt) {
    for (int count : {2, 3, 10000}) {
        SCOPED_TRACE(std::to_string(count) + " controls round the ring");
        notices.clear();
        auto ring = Make(count);
        // Bound one after another: the last binding closes the ring, and its hand-on is the
        // first to come back.
        for (int i = 0; i < count; ++i)
            ring[static_cast<size_t>(i)]->SetBindingSource(
                ring[static_cast<size_t>((i + count - 1) % count)].get());
        ASSERT_EQ(notices.size(), 1u);
        // The control the hand-ons started from and its source, the one that handed them back.
        const std::string closing = "C" + std::to_string(count - 2 < 0 ? 0 : count - 2);
        const std::string back = "C" + std::to_string(count == 2 ? 1 : count - 3);
        EXPECT_NE(notices[0].find(closing), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find(back), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find("cannot agree"), std::string::npos) << notices[0];
        // A few rounds, not more: each control was handed a value a bounded number of times.
        for (const auto& c : ring)
            EXPECT_LE(c->Handed, 20);
        // A later change goes round again and stops again, with one more notice.
        notices.clear();
        ring[0]->SetValue(1000);
        EXPECT_EQ(notices.size(), 1u);
        ring.clear();
    }
}

TEST_F(ControlBindingRounds, ChainsAndStarsHandEachControlItsValueOnce) {
    constexpr int kCount = 100000;
    auto chain = Make(kCount);
    for (int i = 1; i < kCount; ++i)
        chain[static_cast<size_t>(i)]->SetBindingSource(chain[static_cast<size_t>(i - 1)].get());
    auto star = Make(kCount);
    for (int i = 1; i < kCount; ++i)
        star[static_cast<size_t>(i)]->SetBindingSource(star[0].get());
    for (auto* controls : {&chain, &star}) {
        for (const auto& c : *controls)
            c->Handed = 0;
        (*controls)[0]->SetValue(5);
        for (int i = 1; i < kCount; ++i)
            ASSERT_EQ((*controls)[static_cast<size_t>(i)]->Handed, 1) << i;
    }
    EXPECT_EQ(chain.back()->Value, 5 + kCount - 1);
    EXPECT_EQ(star.back()->Value, 6);
    EXPECT_TRUE(notices.empty());
    // Freed from the source's end.
    chain.clear();
    star.clear();
}
