// Which focus events change the window holding the keyboard, read as SDL hands them over: each
// step of a change comes with the focus as it is once every event read so far is counted.
#include "platform/ui/FocusSettling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Windows by their ids: the wizard, a question over it, a popup of the wizard's, another window
// of the program.
constexpr uint32_t Wizard = 3;
constexpr uint32_t Question = 5;
constexpr uint32_t Popup = 8;
constexpr uint32_t Other = 9;

struct TStep {
    bool gained;
    uint32_t window;
    uint32_t now; // the window holding the focus when the step is read (0: none of ours)
    bool change;
};

// The steps in order, each checked; answers the holder they leave.
uint32_t Play(TFocusSettling& focus, const std::vector<TStep>& steps, const std::string& what) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const TStep& s = steps[i];
        const bool change = s.gained ? focus.Gained(s.window, s.now) : focus.Lost(s.window, s.now);
        EXPECT_EQ(change, s.change) << what << ", step " << i + 1 << ": window " << s.window
                                    << (s.gained ? " gained" : " lost") << ", held by " << s.now;
    }
    return focus.Holder();
}

TStep Gain(uint32_t window, uint32_t now, bool change) {
    return {true, window, now, change};
}
TStep Loss(uint32_t window, uint32_t now, bool change) {
    return {false, window, now, change};
}

TEST(FocusSettling, StepsCountWhereTheyAgreeWithTheEndTheyLedTo) {
    const struct {
        const char* what;
        std::vector<TStep> steps; // from the wizard holding the focus
        uint32_t holder;
    } cases[] = {
        {"a question takes the keyboard and gives it back, twice in a row",
         {Loss(Wizard, Question, true), Gain(Question, Question, true),
          Loss(Question, Wizard, true), Gain(Wizard, Wizard, true), Loss(Wizard, Question, true),
          Gain(Question, Question, true), Loss(Question, Wizard, true), Gain(Wizard, Wizard, true)},
         Wizard},
        {"a popup takes the keyboard and is made to give it back at once",
         {Loss(Wizard, Wizard, false), Gain(Popup, Wizard, false), Loss(Popup, Wizard, false),
          Gain(Wizard, Wizard, false)},
         Wizard},
        {"the focus moves on past a window before the first step is read",
         {Loss(Wizard, Other, true), Gain(Question, Other, false), Loss(Question, Other, false),
          Gain(Other, Other, true)},
         Other},
        {"another program takes the keyboard, a click brings it back",
         {Loss(Wizard, 0, true), Gain(Wizard, Wizard, true)},
         Wizard},
        {"the window holding it loses it to nobody a second time",
         {Loss(Wizard, 0, true), Loss(Wizard, 0, false)},
         0},
    };
    for (const auto& c : cases) {
        TFocusSettling focus;
        ASSERT_TRUE(focus.Gained(Wizard, Wizard));
        EXPECT_EQ(Play(focus, c.steps, c.what), c.holder) << c.what;
    }
}

TEST(FocusSettling, PushedStepsWithNoFocusOfTheDisplayCountAsTheyCome) {
    TFocusSettling focus;
    const uint32_t holder =
        Play(focus,
             {Gain(Wizard, 0, true), Gain(Wizard, 0, false), Loss(Question, 0, false),
              Loss(Wizard, 0, true), Gain(Question, 0, true), Gain(Wizard, 0, true)},
             "pushed");
    EXPECT_EQ(holder, Wizard);
}

} // namespace
