// The input side of the event layer, fed with events pushed into SDL's queue: every field a
// message carries comes from the event itself (modifiers, click counts, the wheel's pointer),
// the cursor query answers the last pointer position, compositions are announced once, and
// hints show after the pointer rests.
#include "platform/ui/Forms.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/InputMethod.h"
#include "platform/ui/PointerPosition.h"
#include "platform/ui/Present.h"
#include "platform/ui/SdlEvents.h"
#include "platform/ui/SdlVideo.h"

#include "UiTestSupport.h"
#include "support/PushedInput.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

std::string ShiftText(TShiftState s) {
    std::string t;
    if (s.Contains(ssShift))
        t += "S";
    if (s.Contains(ssCtrl))
        t += "C";
    if (s.Contains(ssAlt))
        t += "A";
    if (s.Contains(ssDouble))
        t += "D";
    return t.empty() ? "-" : t;
}

// Writes what reaches it; answers hints with its own text.
class Recorder : public TWinControl {
public:
    Lines log;
    UnicodeString hint;

protected:
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
        log.push_back("down " + std::to_string(b) + " " + ShiftText(s) + " " + std::to_string(x) +
                      "," + std::to_string(y));
    }
    void MouseUp(TMouseButton b, TShiftState, int, int) override {
        log.push_back("up " + std::to_string(b));
    }
    bool DoMouseWheel(TShiftState, int delta, TPoint p) override {
        log.push_back("wheel " + std::to_string(delta) + " at " + std::to_string(p.X) + "," +
                      std::to_string(p.Y));
        return true;
    }
    void KeyDown(uint16_t& key, TShiftState s) override {
        log.push_back("keydown " + std::to_string(key) + " " + ShiftText(s));
    }
    void KeyPress(char16_t& c) override { log.push_back("char " + std::to_string(int(c))); }
    void MouseLeave() override { log.push_back("leave"); }
    void WndProc(TMessage& m) override {
        if (m.Msg == WM_IME_STARTCOMPOSITION) {
            log.push_back("composition");
            return;
        }
        if (m.Msg == CM_HINTSHOW) {
            auto* info = reinterpret_cast<THintInfo*>(m.LParam);
            info->HintStr = hint;
            info->CursorRect = TRect{0, 0, 20, 20};
            return;
        }
        TWinControl::WndProc(m);
    }
};

class RecorderForm : public TForm {
public:
    Recorder child;
    RecorderForm() {
        SetBounds(100, 50, 160, 120);
        child.SetParent(this);
        child.SetBounds(40, 30, 100, 80);
    }
    ~RecorderForm() override { child.SetParent(nullptr); }
};

class SdlInput : public UiTest, public testsupport::TPushedInput {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(EnsureVideo());
        ResetPointerPosition();
        CancelHint();
        form.Show();
        Run();
        id = SDL_GetWindowID(form.PlatformWindow());
        form.child.SetFocus();
    }
    void TearDown() override {
        CancelHint();
        ResetPointerPosition();
        UiTest::TearDown();
    }
    // (testing::Test has a Run of its own)
    using TPushedInput::Run;

    RecorderForm form;
};

// A form just shown, before anything has reached it: a label window first, then a window that
// takes Tab.
class FreshForm : public UiTest, public testsupport::TPushedInput {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(EnsureVideo());
        ResetPointerPosition();
        form.SetBounds(100, 50, 200, 120);
        label.SetParent(&form);
        label.SetBounds(0, 0, 200, 20);
        field.SetParent(&form);
        field.SetBounds(40, 30, 100, 80);
        field.SetTabStop(true);
        form.Show();
        id = SDL_GetWindowID(form.PlatformWindow());
    }
    void TearDown() override {
        ResetPointerPosition();
        UiTest::TearDown();
    }
    using TPushedInput::Run;

    TForm form;
    Recorder label;
    Recorder field;
};

TEST_F(FreshForm, TheFirstKeysReachTheWindowThatTakesTab) {
    Key(SDLK_RETURN);
    Key(SDLK_TAB);
    Key(SDLK_SPACE);
    Run();
    EXPECT_TRUE(field.Focused());
    EXPECT_EQ(field.log,
              (Lines{"keydown 13 -", "char 13", "keydown 9 -", "char 9", "keydown 32 -"}));
    EXPECT_TRUE(label.log.empty());
}

TEST_F(FreshForm, TheFirstPressAndReleaseActWhereTheyAreMade) {
    Button(true, 50, 40);
    Button(false, 50, 40);
    Run();
    EXPECT_EQ(field.log, (Lines{"down 0 - 10,10", "up 0"}));
    Button(true, 20, 10);
    Button(false, 20, 10);
    Run();
    EXPECT_EQ(label.log, (Lines{"down 0 - 20,10", "up 0"}));
}

TEST_F(SdlInput, ModifiersComeFromTheKeyEventsNotFromTheKeyboardNow) {
    KeyEvent(true, SDLK_TAB, KMOD_LSHIFT);
    KeyEvent(true, SDLK_a, KMOD_LCTRL | KMOD_LALT);
    KeyEvent(true, SDLK_LCTRL, KMOD_LCTRL);
    Text("x"); // typed with Ctrl held: the key made its character already
    Button(true, 50, 40);
    Button(false, 50, 40);
    KeyEvent(false, SDLK_LCTRL, KMOD_NONE);
    Text("y");
    Run();
    EXPECT_EQ(form.child.log, (Lines{"keydown 9 S", "char 9", "keydown 65 CA", "keydown 17 C",
                                     "down 0 C 10,10", "up 0", "char 121"}));
}

TEST_F(SdlInput, EvenClickCountsAreDoubleClicksAndTheThirdPressIsPlain) {
    for (Uint8 clicks = 1; clicks <= 4; ++clicks) {
        Button(true, 45, 35, clicks);
        Button(false, 45, 35, clicks);
    }
    Run();
    EXPECT_EQ(form.child.log, (Lines{"down 0 - 5,5", "up 0", "down 0 D 5,5", "up 0", "down 0 - 5,5",
                                     "up 0", "down 0 D 5,5", "up 0"}));
}

// The display counts presses within a wide radius as one spot; a second press counts as a
// double click only a few pixels from the first, as on the desktops.
TEST_F(SdlInput, ADoubleClickNeedsTheSecondPressWithinAFewPixels) {
    struct Press {
        int x, y;
        Uint8 clicks;
        const char* expected;
    };
    const Press presses[] = {
        {45, 35, 1, "down 0 - 5,5"},  {65, 35, 2, "down 0 - 25,5"}, // 20 px away: single
        {67, 38, 3, "down 0 D 27,8"},                               // 3 px away: double
        {67, 38, 4, "down 0 - 27,8"},                               // the third press of it
        {45, 35, 5, "down 0 - 5,5"},  {45, 55, 6, "down 0 - 5,25"},
    };
    Lines expected;
    for (const Press& p : presses) {
        Button(true, p.x, p.y, p.clicks);
        Button(false, p.x, p.y, p.clicks);
        expected.push_back(p.expected);
        expected.push_back("up 0");
    }
    Run();
    EXPECT_EQ(form.child.log, expected);
}

TEST_F(SdlInput, TheWheelActsAtThePointerTheEventCarriesInStepsOf120) {
    const struct {
        int y;
        Uint32 direction;
        int mouseX, mouseY;
        const char* expected;
    } cases[] = {
        {1, SDL_MOUSEWHEEL_NORMAL, 60, 50, "wheel 120 at 160,100"},
        {-2, SDL_MOUSEWHEEL_NORMAL, 41, 31, "wheel -240 at 141,81"},
        {1, SDL_MOUSEWHEEL_FLIPPED, 60, 50, "wheel -120 at 160,100"},
    };
    for (const auto& c : cases) {
        form.child.log.clear();
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = id;
        e.wheel.y = c.y;
        e.wheel.direction = c.direction;
        e.wheel.mouseX = c.mouseX;
        e.wheel.mouseY = c.mouseY;
        Push(e);
        Run();
        EXPECT_EQ(form.child.log, (Lines{c.expected}));
    }
}

TEST_F(SdlInput, TheCursorQueryAnswersTheLastPointerPosition) {
    Motion(70, 60);
    Run();
    TPoint p;
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p, (TPoint{170, 110}));
    Button(true, 12, 8);
    Button(false, 12, 8);
    Run();
    ASSERT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p, (TPoint{112, 58}));
}

TEST_F(SdlInput, LeavingTheFormLeavesTheHoveredWindow) {
    Motion(70, 60);
    Run();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_LEAVE;
    Push(e);
    Run();
    EXPECT_EQ(form.child.log, (Lines{"leave"}));
}

// A dialog that Enter answers, as a question's focused button does.
class EnterAnswers : public TForm {
public:
    using TForm::TForm;

protected:
    void KeyDown(uint16_t& key, TShiftState) override {
        if (key == VK_RETURN)
            SetModalResult(mrOk);
    }
};

TEST_F(SdlInput, InputThatCameWithTheKeyEndingAQuestionReachesTheWindowItFreed) {
    // A busy program reads the key answering the question, its release and the next click on
    // the window below in one go; that click is made after the question closed and counts.
    for (bool pointerFirst : {false, true}) {
        SCOPED_TRACE(pointerFirst ? "the pointer already over the button" : "the pointer moves");
        EnterAnswers question(&form);
        question.SetBounds(120, 60, 80, 60);
        form.child.log.clear();
        if (pointerFirst) {
            Motion(50, 40);
            Run();
        }
        question.OnShow = [&](TForm& shown) {
            TPushedInput keys = For(SDL_GetWindowID(shown.PlatformWindow()));
            keys.Key(SDLK_RETURN);
            Click(50, 40);
        };
        EXPECT_EQ(question.ShowModal(), mrOk);
        Run();
        EXPECT_EQ(form.child.log, (Lines{"down 0 - 10,10", "up 0"}));
    }
}

TEST_F(SdlInput, AButtonLetGoOverADisabledWindowIsNoLongerHeld) {
    Button(true, 50, 40);
    Run();
    EXPECT_EQ(MouseButtonsHeld(), WPARAM{MK_LBUTTON});
    form.SetEnabled(false);
    Button(false, 50, 40);
    Run();
    form.SetEnabled(true);
    EXPECT_EQ(MouseButtonsHeld(), WPARAM{0}) << "later moves do not carry a held button";
    EXPECT_EQ(form.child.log, (Lines{"down 0 - 10,10"}));
}

TEST_F(SdlInput, ACompositionIsAnnouncedOnceAndItsRectangleIsPlacedInTheForm) {
    auto editing = [&](const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        e.edit.windowID = id;
        std::snprintf(e.edit.text, sizeof e.edit.text, "%s", text);
        Push(e);
    };
    editing("k");
    editing("ka");
    editing("");
    editing("n");
    Text("\xE3\x81\xAA"); // the composed result comes as text
    editing("x");
    Run();
    EXPECT_EQ(form.child.log, (Lines{"composition", "composition", "char 12394", "composition"}));

    SetInputMethodRect(&form.child, form.child.ClientRect(), TPoint{7, 9});
    EXPECT_EQ(InputMethodRect(), (TRect{47, 39, 140, 110}));
}

TEST_F(SdlInput, AHintShowsAfterThePointerRestsAndGoesOnAPress) {
    form.child.hint = u"Browse for a folder";
    Motion(50, 40);
    Run();
    EXPECT_EQ(ShownHint(), nullptr);
    clock.Advance(HintPause - 1);
    Run();
    EXPECT_EQ(ShownHint(), nullptr) << "not before the pause";
    clock.Advance(1);
    Run();
    THintWindow* hint = ShownHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->Text(), u"Browse for a folder");
    EXPECT_EQ(hint->Left(), 150);
    EXPECT_EQ(hint->Top(), 90 + 20);
    EXPECT_GT(hint->Width(), 40);

    // The text is drawn: dark pixels on the light ground.
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadWindowPixels(hint, pixels, w, h));
    int dark = 0;
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x)
            if ((pixels[size_t(y * w + x)] & 0xFF) < 0x60)
                ++dark;
    EXPECT_GT(dark, 10);

    Motion(52, 41); // still inside the hint's rectangle
    Run();
    EXPECT_NE(ShownHint(), nullptr);
    Button(true, 52, 41);
    Run();
    EXPECT_EQ(ShownHint(), nullptr);

    // A window that gives no text shows no hint.
    form.child.hint = UnicodeString();
    Motion(60, 50);
    Run();
    clock.Advance(HintPause);
    Run();
    EXPECT_EQ(ShownHint(), nullptr);
}

} // namespace
