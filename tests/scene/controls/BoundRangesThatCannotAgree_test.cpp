// Bars bound to each other whose ranges share no value: scroll bars and track bars, two bound to
// each other and ten thousand round a ring. Read from a stream, or bound in code and then given a
// range that cannot agree, they settle each at the end of its own range, and one notice names
// the controls that cannot agree. Two whose ranges overlap agree, silently: a value one of them
// takes that the other cannot is handed back as the other's nearest; and so does a ring of three
// whose ranges overlap, and two tracks whose steps meet, given a value at run time.
#include "scene/controls/Sg_controls_library.h"
#include "scene/controls/Sg_controls_scrollbar.h"
#include "scene/controls/Sg_controls_track.h"
#include "scene/controls/Sg_layouts.h"
#include "scene/core/Sg_scene_notice.h"
#include "support/ComponentText.h"

#include "platform/rtl/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

float ValueOf(TsgControl* C) {
    if (auto* bar = dynamic_cast<TsgScrollBar*>(C))
        return bar->Value();
    return static_cast<TsgCustomTrack*>(C)->Value();
}

void SetMinOf(TsgControl* C, float Min) {
    if (auto* bar = dynamic_cast<TsgScrollBar*>(C))
        bar->SetMin(Min);
    else
        static_cast<TsgCustomTrack*>(C)->SetMin(Min);
}

void SetValueOf(TsgControl* C, float Value) {
    if (auto* bar = dynamic_cast<TsgScrollBar*>(C))
        bar->SetValue(Value);
    else
        static_cast<TsgCustomTrack*>(C)->SetValue(Value);
}

void ReadInto(const std::string& Text, TComponent* Root) {
    testsupport::ReadComponentTextInto(AnsiString(Text), Root);
}

// A bar of Class named Name, of the range Min to Max, holding Value, bound to Source.
std::string BarAt(const std::string& Class, const std::string& Name, int Min, int Max, int Value,
                  const std::string& Source) {
    return "  object " + Name + ": " + Class + "\n    Min = " + std::to_string(Min) +
           "\n    Max = " + std::to_string(Max) + "\n    Value = " + std::to_string(Value) +
           "\n    BindingSource = " + Source + "\n  end\n";
}

// A bar of Class named Name, of the range Min to Max, holding Min, bound to Source.
std::string Bar(const std::string& Class, const std::string& Name, int Min, int Max,
                const std::string& Source) {
    return BarAt(Class, Name, Min, Max, Min, Source);
}

// A track bar named Name of the range 0 to 100 at Value, stepped by Frequency, bound to Source.
std::string Stepped(const std::string& Name, int Frequency, int Value, const std::string& Source) {
    return "  object " + Name +
           ": TsgTrackBar\n    Min = 0\n    Max = 100\n    Value = " + std::to_string(Value) +
           "\n    Frequency = " + std::to_string(Frequency) + "\n    BindingSource = " + Source +
           "\n  end\n";
}

const char* const kPairs[][2] = {
    {"TsgScrollBar", "TsgScrollBar"},
    {"TsgTrackBar", "TsgTrackBar"},
    {"TsgScrollBar", "TsgTrackBar"},
    {"TsgTrackBar", "TsgScrollBar"},
};

class BoundRangesThatCannotAgree : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSgControlsLibrary();
        sgSetNoticeHandler([this](const AnsiString& reason) { notices.push_back(reason.c_str()); });
    }
    void TearDown() override { sgSetNoticeHandler(nullptr); }

    // The one notice said, which names each of Names.
    void ExpectOneNoticeNaming(const std::vector<std::string>& Names) {
        ASSERT_EQ(notices.size(), 1u);
        for (const std::string& name : Names)
            EXPECT_NE(notices[0].find(name), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find("cannot agree"), std::string::npos) << notices[0];
    }

    std::vector<std::string> notices;
};

} // namespace

TEST_F(BoundRangesThatCannotAgree, TwoPartnersReadFromAStreamSettleWithOneNotice) {
    for (const auto& pair : kPairs) {
        SCOPED_TRACE(std::string(pair[0]) + " and " + pair[1]);
        notices.clear();
        auto root = std::make_unique<TsgLayout>(nullptr);
        ReadInto("object Root: TsgLayout\n" + Bar(pair[0], "Low", 0, 100, "High") +
                     Bar(pair[1], "High", 200, 300, "Low") + "end\n",
                 root.get());
        ASSERT_EQ(root->ChildrenCount(), 2);
        auto* low = static_cast<TsgControl*>(root->GetChild(0));
        auto* high = static_cast<TsgControl*>(root->GetChild(1));
        // Low was handed High's 200 and stops at its end; High keeps its own start.
        EXPECT_EQ(ValueOf(low), 100.0f);
        EXPECT_EQ(ValueOf(high), 200.0f);
        ExpectOneNoticeNaming({"Low", "High"});
    }
}

// As a user does in the designer: two bars of one range bound to each other, then one of them
// given a range above the other's and a value in it (a track keeps its value below a new Min).
TEST_F(BoundRangesThatCannotAgree, TwoPartnersGivenRangesApartSettleWithOneNotice) {
    for (const auto& pair : kPairs) {
        SCOPED_TRACE(std::string(pair[0]) + " and " + pair[1]);
        notices.clear();
        auto root = std::make_unique<TsgLayout>(nullptr);
        ReadInto("object Root: TsgLayout\n" + Bar(pair[0], "Low", 0, 100, "High") +
                     Bar(pair[1], "High", 0, 300, "Low") + "end\n",
                 root.get());
        ASSERT_TRUE(notices.empty()) << notices[0];
        auto* low = static_cast<TsgControl*>(root->GetChild(0));
        auto* high = static_cast<TsgControl*>(root->GetChild(1));
        // A scroll bar given a Min above its value takes it and hands it on, and Low hands back
        // its end: that edit may already say that the two cannot agree, once.
        SetMinOf(high, 200);
        ASSERT_LE(notices.size(), 1u);
        if (!notices.empty())
            ExpectOneNoticeNaming({"Low", "High"});
        notices.clear();
        SetValueOf(high, 250);
        EXPECT_EQ(ValueOf(low), 100.0f);
        EXPECT_EQ(ValueOf(high), 200.0f);
        ExpectOneNoticeNaming({"Low", "High"});
        // They are still bound, and a value both can hold is taken by both.
        notices.clear();
        SetMinOf(high, 0);
        SetValueOf(low, 50);
        EXPECT_EQ(ValueOf(high), 50.0f);
        EXPECT_TRUE(notices.empty()) << notices[0];
    }
}

TEST_F(BoundRangesThatCannotAgree, ARingOfTenThousandSettlesWithOneNotice) {
    constexpr int kBars = 10000;
    for (const char* cls : {"TsgScrollBar", "TsgTrackBar"}) {
        SCOPED_TRACE(cls);
        notices.clear();
        std::string text = "object Root: TsgLayout\n";
        for (int i = 0; i < kBars; ++i)
            text += Bar(cls, "Bar" + std::to_string(i), i % 2 ? 200 : 0, i % 2 ? 300 : 100,
                        "Bar" + std::to_string((i + kBars - 1) % kBars));
        auto root = std::make_unique<TsgLayout>(nullptr);
        ReadInto(text + "end\n", root.get());
        ASSERT_EQ(root->ChildrenCount(), kBars);
        for (int i = 0; i < kBars; ++i)
            ASSERT_EQ(ValueOf(static_cast<TsgControl*>(root->GetChild(i))), i % 2 ? 200 : 100) << i;
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find("cannot agree"), std::string::npos) << notices[0];
        // A value set on one of them is handed round the ring: the next cannot take it and
        // hands on its own start, and so on round; the first is handed back the last one's 200
        // and ends at the end of its range, as it was, with one notice.
        notices.clear();
        auto* first = static_cast<TsgControl*>(root->GetChild(0));
        SetValueOf(first, 40);
        for (int i = 0; i < kBars; ++i)
            ASSERT_EQ(ValueOf(static_cast<TsgControl*>(root->GetChild(i))), i % 2 ? 200 : 100) << i;
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find("cannot agree"), std::string::npos) << notices[0];
    }
}

// Two bars bound to each other, one of 0 to 100 and one of 0 to 50, both at 50: the first set to
// 80 hands it to the second, which can hold no more than 50 and hands that back, and both read
// 50. Read from a stream that holds them at 80 and 50, they read 50 and 50 too. No notice.
TEST_F(BoundRangesThatCannotAgree, TwoPartnersWhoseRangesOverlapAgree) {
    for (const auto& pair : kPairs) {
        SCOPED_TRACE(std::string(pair[0]) + " and " + pair[1]);
        for (bool apartInTheStream : {false, true}) {
            SCOPED_TRACE(apartInTheStream ? "read at 80 and 50" : "read at 50, A set to 80");
            notices.clear();
            auto root = std::make_unique<TsgLayout>(nullptr);
            ReadInto("object Root: TsgLayout\n" +
                         BarAt(pair[0], "A", 0, 100, apartInTheStream ? 80 : 50, "B") +
                         BarAt(pair[1], "B", 0, 50, 50, "A") + "end\n",
                     root.get());
            ASSERT_EQ(root->ChildrenCount(), 2);
            auto* a = static_cast<TsgControl*>(root->GetChild(0));
            auto* b = static_cast<TsgControl*>(root->GetChild(1));
            if (!apartInTheStream) {
                EXPECT_EQ(ValueOf(a), 50.0f);
                SetValueOf(a, 80);
            }
            EXPECT_EQ(ValueOf(a), 50.0f);
            EXPECT_EQ(ValueOf(b), 50.0f);
            EXPECT_TRUE(notices.empty()) << notices[0];
            // Still bound both ways: a value both can hold is taken by both, from either side.
            SetValueOf(a, 20);
            EXPECT_EQ(ValueOf(b), 20.0f);
            SetValueOf(b, 30);
            EXPECT_EQ(ValueOf(a), 30.0f);
            EXPECT_TRUE(notices.empty()) << notices[0];
        }
    }
}

// Controls bound to a pair that cannot agree, which are no part of it, take their source's
// value whatever ends the pair's hand-ons: a chain C to G hanging off A (A 0 to 100 and B 200 to
// 300 bound to each other), C named first, with A set to 80; and a bar L bound to the second of
// two tracks stepped by 7 and by 10, read from a stream and with the first track set to 63.
TEST_F(BoundRangesThatCannotAgree, ControlsBoundToAPairThatCannotAgreeTakeItsValue) {
    const std::string chain =
        BarAt("TsgScrollBar", "C", 0, 300, 0, "A") + BarAt("TsgScrollBar", "D", 0, 300, 0, "C") +
        BarAt("TsgScrollBar", "E", 0, 300, 0, "D") + BarAt("TsgScrollBar", "F", 0, 300, 0, "E") +
        BarAt("TsgScrollBar", "G", 0, 300, 0, "F");
    const auto stepped = [](const std::string& Name, int Frequency, const std::string& Source) {
        return Stepped(Name, Frequency, 0, Source);
    };
    const struct {
        const char* Name;
        std::string Body;
        // The control set at run time, and the value.
        const char* Set;
        float Value;
        // The controls outside the pair, and their source.
        std::vector<std::string> Outside;
        const char* Source;
    } scenes[] = {
        {"a chain off a pair of ranges apart",
         chain + Bar("TsgScrollBar", "A", 0, 100, "B") + Bar("TsgScrollBar", "B", 200, 300, "A"),
         "A",
         80,
         {"C", "D", "E", "F", "G"},
         "A"},
        {"a bar bound to a pair of steps apart",
         stepped("A", 7, "B") + stepped("B", 10, "A") + BarAt("TsgScrollBar", "L", 0, 100, 0, "B"),
         "A",
         63,
         {"L"},
         "B"},
    };
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.Name);
        auto root = std::make_unique<TsgLayout>(nullptr);
        ReadInto("object Root: TsgLayout\n" + scene.Body + "end\n", root.get());
        const auto named = [&](const std::string& Name) {
            return static_cast<TsgControl*>(root->FindComponent(AnsiString(Name)));
        };
        for (const bool set : {false, true}) {
            SCOPED_TRACE(set ? "set at run time" : "as read");
            notices.clear();
            if (set)
                SetValueOf(named(scene.Set), scene.Value);
            const float source = ValueOf(named(scene.Source));
            for (const std::string& name : scene.Outside)
                EXPECT_EQ(ValueOf(named(name)), source) << name;
            EXPECT_LE(notices.size(), 1u);
        }
    }
}

// Rings whose members can agree end agreeing after a value set at run time, as they do once
// read, and nothing is said: three bars round a ring, the middle one of half the range of the
// others, all at 50, the first asked for 80 (by its setter or, on a track bar, by the End key):
// the middle one holds 50 and the value goes on round to the first, which takes it; and two
// tracks stepped by 2 and by 7 bound to each other, one asked for 229: both end at 98.
TEST_F(BoundRangesThatCannotAgree, RingsThatCanAgreeEndAgreeingWithoutANotice) {
    const auto ringOfThree = [](const char* AClass, const char* BClass, const char* CClass,
                                int AValue) {
        return BarAt(AClass, "A", 0, 100, AValue, "C") + BarAt(BClass, "B", 0, 50, 50, "A") +
               BarAt(CClass, "C", 0, 100, 50, "B");
    };
    const struct {
        const char* Name;
        std::string Body;
        // The control given a value at run time (none: as read), the value, or the key.
        const char* Set;
        float Value;
        uint16_t Key;
        std::vector<std::pair<std::string, float>> Ends;
    } cases[] = {
        {"three scroll bars, the first set to 80",
         ringOfThree("TsgScrollBar", "TsgScrollBar", "TsgScrollBar", 50),
         "A",
         80,
         0,
         {{"A", 50}, {"B", 50}, {"C", 50}}},
        {"three track bars, the first set to 80",
         ringOfThree("TsgTrackBar", "TsgTrackBar", "TsgTrackBar", 50),
         "A",
         80,
         0,
         {{"A", 50}, {"B", 50}, {"C", 50}}},
        {"a track bar and two scroll bars, the End key on the track",
         ringOfThree("TsgTrackBar", "TsgScrollBar", "TsgScrollBar", 50),
         "A",
         0,
         35,
         {{"A", 50}, {"B", 50}, {"C", 50}}},
        {"three scroll bars read with the first at 80",
         ringOfThree("TsgScrollBar", "TsgScrollBar", "TsgScrollBar", 80),
         nullptr,
         0,
         0,
         {{"A", 50}, {"B", 50}, {"C", 50}}},
        {"tracks stepped by 2 and 7, the one of 7 set to 229",
         Stepped("X", 2, 0, "Y") + Stepped("Y", 7, 0, "X"),
         "Y",
         229,
         0,
         {{"X", 98}, {"Y", 98}}},
        {"tracks stepped by 2 and 7, the one of 2 set to 229",
         Stepped("X", 2, 0, "Y") + Stepped("Y", 7, 0, "X"),
         "X",
         229,
         0,
         {{"X", 98}, {"Y", 98}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        notices.clear();
        auto root = std::make_unique<TsgLayout>(nullptr);
        ReadInto("object Root: TsgLayout\n" + c.Body + "end\n", root.get());
        const auto named = [&](const std::string& Name) {
            return static_cast<TsgControl*>(root->FindComponent(AnsiString(Name)));
        };
        if (c.Set && c.Key) {
            uint16_t key = c.Key;
            char16_t ch = 0;
            static_cast<TsgCustomTrack*>(named(c.Set))->KeyDown(key, ch, {});
        } else if (c.Set) {
            SetValueOf(named(c.Set), c.Value);
        }
        for (const auto& [name, value] : c.Ends)
            EXPECT_EQ(ValueOf(named(name)), value) << name;
        EXPECT_TRUE(notices.empty()) << notices[0];
    }
}
