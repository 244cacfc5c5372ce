// Buttons, check boxes and radio buttons in a real (offscreen) form, driven by SDL events pushed
// into the queue as a user would make them, with timers on the injected clock.
#include "SmallControlSheet.h"

#include "support/SceneWindowTest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class Buttons : public testsupport::TSceneWindowTest {
protected:
    void SetUp() override {
        controlstest::UseSmallSheet();
        FreeSheetAtTearDown();
        // The click times below are read from a clock that starts at 10 s.
        clock.Advance(9000);
        clock.AutoAdvance = false;
        PumpEachInput = true;
        // The form owns the scene, so buttons find it among the scene's owners.
        OpenWindow({.Width = 300, .Height = 200}, TSceneOwner::Form);
        root = AddRoot<TsgBackground>();
        root->SetAlign(vaClient);
        ShowWindow();
    }
    template <class T>
    T* Add(const char* name, float x, float y) {
        auto* c = new T(nullptr);
        c->SetName(name);
        c->Position()->SetPoint({x, y});
        root->AddObject(c);
        return c;
    }
    // Logs "<name> click" and "<name> change <checked>" lines.
    void WatchClick(TsgVisualObject* o) {
        o->EditEvents().OnClick = TNotifyEvent::Bind<&Buttons::Clicked>(this);
    }
    void WatchChange(TsgCheckControl* o) {
        o->OnChange = TNotifyEvent::Bind<&Buttons::Changed>(this);
    }
    void Clicked(TObject* Sender) {
        log.push_back(static_cast<TComponent*>(static_cast<TsgObject*>(Sender))->Name().c_str() +
                      std::string(" click") +
                      (pressedAt ? " +" + std::to_string(clock.NowMs() - pressedAt) : ""));
    }
    void Changed(TObject* Sender) {
        auto* c = static_cast<TsgCheckControl*>(static_cast<TsgObject*>(Sender));
        log.push_back(std::string(c->Name().c_str()) + " change " + (c->IsChecked() ? "1" : "0"));
    }
    // Moves the clock on by ms at once, where the harness's Advance goes in 10 ms steps: the
    // test moves it to the very times it checks. A due timer's message is posted on one pump
    // and handled on the next.
    void AdvanceInOneJump(uint64_t ms) {
        clock.Advance(ms);
        Run();
        Run();
    }
    // Runs onClick when the watched object is clicked.
    void CallOnClick(TsgVisualObject* o) {
        o->EditEvents().OnClick = TNotifyEvent::Bind<&Buttons::Called>(this);
    }
    void Called(TObject*) { onClick(); }
    TsgBackground* root = nullptr;
    std::function<void()> onClick;
    // With a press time, clicks are logged with the time since the press.
    uint64_t pressedAt = 0;
    Lines log;
};

TEST_F(Buttons, AButtonClicksOnReleaseInsideOnSpaceEnterAndTwiceOnADoubleClick) {
    auto* ok = Add<TsgButton>("ok", 10, 10);
    auto* other = Add<TsgButton>("other", 10, 50);
    WatchClick(ok);
    WatchClick(other);
    Click(20, 20);
    EXPECT_TRUE(ok->IsFocused());
    EXPECT_EQ(form->ModalResult(), mrNone) << "no modal result of its own";
    Key(SDLK_SPACE);
    Key(SDLK_RETURN);
    // Pressed inside, released outside: shown unpressed, no click.
    Button(true, 20, 20);
    Run();
    EXPECT_TRUE(ok->IsPressed());
    Motion(200, 150);
    Run();
    EXPECT_FALSE(ok->IsPressed()) << "the pressed state follows the pointer";
    Motion(20, 20);
    Run();
    EXPECT_TRUE(ok->IsPressed());
    Motion(200, 150);
    Button(false, 200, 150);
    Run();
    EXPECT_FALSE(ok->IsPressed());
    // A double click: one click from the first release, one from the double click.
    Button(true, 20, 60);
    Button(false, 20, 60);
    Button(true, 20, 60, 2);
    Button(false, 20, 60, 2);
    Run();
    EXPECT_EQ(log, (Lines{"ok click", "ok click", "ok click", "other click", "other click"}));
    other->SetModalResult(mrOk);
    Click(20, 60);
    EXPECT_EQ(form->ModalResult(), mrOk);
}

// A question that Enter answers, as a message window's focused button does.
class EnterAnswers : public TForm {
protected:
    void KeyDown(uint16_t& key, TShiftState) override {
        if (key == VK_RETURN)
            SetModalResult(mrOk);
    }
};

TEST_F(Buttons, AQuestionAskedOnADoubleClickLeavesTheNextClickWhole) {
    // The press of a double click asks at once. Its release comes while the question holds the
    // window and never reaches the button, or before the question, to a handler that pumps
    // messages first; the handler may go on working after the answer. The button is let go and
    // the next click is a click all the same.
    auto* ok = Add<TsgButton>("ok", 10, 10);
    CallOnClick(ok);
    enum { ReleaseDuringQuestion, ReleaseBeforeQuestion, HandlerWorksOn };
    for (int road : {ReleaseDuringQuestion, ReleaseBeforeQuestion, HandlerWorksOn}) {
        SCOPED_TRACE("road " + std::to_string(road));
        log.clear();
        EnterAnswers question;
        question.OnShow = [&](TForm& shown) {
            PumpEachInput = false;
            if (road != ReleaseBeforeQuestion)
                Button(false, 20, 20, 2);
            For(SDL_GetWindowID(shown.PlatformWindow())).Key(SDLK_RETURN);
            PumpEachInput = true;
        };
        onClick = [&] {
            log.push_back("asked");
            if (road == ReleaseBeforeQuestion)
                Application->ProcessMessages();
            question.ShowModal();
            if (road == HandlerWorksOn)
                Application->ProcessMessages();
        };
        Motion(20, 20);
        Button(true, 20, 20);
        Button(false, 20, 20);
        PumpEachInput = false;
        Button(true, 20, 20, 2);
        if (road == ReleaseBeforeQuestion)
            Button(false, 20, 20, 2);
        PumpEachInput = true;
        Run();
        EXPECT_EQ(log, (Lines{"asked", "asked"}));
        EXPECT_FALSE(ok->IsPressed()) << "the button is let go with the question";
        Motion(200, 150);
        Click(20, 20);
        EXPECT_EQ(log, (Lines{"asked", "asked", "asked"}));
        Motion(200, 150);
        clock.Advance(1000); // the next round's first press starts a new series
    }
}

TEST_F(Buttons, EnterAndEscapeReachTheDefaultAndCancelButtonsWhereverTheFocusIs) {
    auto* ok = Add<TsgButton>("ok", 10, 10);
    auto* cancel = Add<TsgButton>("cancel", 10, 50);
    auto* box = Add<TsgCheckBox>("box", 10, 90);
    ok->SetDefault(true);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    WatchClick(ok);
    WatchClick(cancel);
    box->SetFocus();
    Key(SDLK_RETURN);
    Key(SDLK_ESCAPE);
    EXPECT_EQ(log, (Lines{"ok click", "cancel click"}));
    EXPECT_EQ(form->ModalResult(), mrCancel);
    EXPECT_FALSE(box->IsChecked()) << "the default button took Enter";
}

TEST_F(Buttons, EnterPressesTheFocusedButtonAndEscapeStillReachesTheCancelButton) {
    auto* next = Add<TsgButton>("next", 10, 10);
    auto* back = Add<TsgButton>("back", 100, 10);
    auto* cancel = Add<TsgButton>("cancel", 190, 10);
    next->SetDefault(true);
    cancel->SetCancel(true);
    for (TsgButton* b : {next, back, cancel})
        WatchClick(b);
    for (TsgButton* focused : {back, cancel, next}) {
        SCOPED_TRACE(focused->Name().c_str());
        log.clear();
        focused->SetFocus();
        Key(SDLK_RETURN);
        Key(SDLK_ESCAPE);
        EXPECT_EQ(log, (Lines{focused->Name().c_str() + std::string(" click"), "cancel click"}));
    }
}

TEST_F(Buttons, AHeldButtonRepeatsOnTheClockAndWaitsTheFullDelayAtEveryPress) {
    auto* arrow = Add<TsgSpeedButton>("arrow", 10, 10);
    WatchClick(arrow);
    for (int press = 0; press < 2; ++press) {
        SCOPED_TRACE(press == 0 ? "first press" : "second press");
        log.clear();
        Button(true, 15, 15);
        Run();
        pressedAt = clock.NowMs();
        // Held for 750 ms: clicks 600 and 700 ms after the press, then one on the release.
        for (uint64_t at : {500, 599, 600, 699, 700, 750})
            AdvanceInOneJump(pressedAt + at - clock.NowMs());
        Button(false, 15, 15);
        Run();
        AdvanceInOneJump(1000);
        EXPECT_EQ(log, (Lines{"arrow click +600", "arrow click +700", "arrow click +750"}));
    }
}

TEST_F(Buttons, ToggleAndLatchedButtonsKeepTheirState) {
    auto* toggle = Add<TsgButton>("toggle", 10, 10);
    auto* latch = Add<TsgButton>("latch", 10, 50);
    toggle->SetStaysPressed(true);
    latch->SetStaysPressedDown(true);
    Click(20, 20);
    EXPECT_TRUE(toggle->IsPressed());
    Button(true, 20, 20);
    Motion(200, 150);
    Run();
    EXPECT_FALSE(toggle->IsPressed()) << "the second press flips it back";
    Motion(20, 20);
    Run();
    EXPECT_FALSE(toggle->IsPressed()) << "a toggle does not follow the pointer";
    Button(false, 20, 20);
    Run();
    Click(20, 60);
    Click(20, 60);
    EXPECT_TRUE(latch->IsPressed());
    latch->SetIsPressed(false);
    EXPECT_TRUE(latch->IsPressed()) << "only a toggle takes IsPressed from code";
    toggle->SetIsPressed(true);
    EXPECT_TRUE(toggle->IsPressed());
}

TEST_F(Buttons, ACheckBoxTogglesByClickSpaceAndEnterButNotWhenReleasedOutside) {
    auto* box = Add<TsgCheckBox>("box", 10, 10);
    WatchClick(box);
    WatchChange(box);
    Click(20, 20);
    Key(SDLK_SPACE);
    Key(SDLK_RETURN);
    Button(true, 20, 20);
    Run();
    EXPECT_TRUE(box->IsPressed());
    Motion(250, 150);
    Run();
    EXPECT_FALSE(box->IsPressed());
    Button(false, 250, 150);
    Run();
    EXPECT_EQ(log, (Lines{"box click", "box change 1", "box change 0", "box change 1"}));
    EXPECT_TRUE(box->IsChecked());
}

TEST_F(Buttons, ClickingARadioButtonChecksItAndUnchecksItsGroup) {
    auto* a = Add<TsgRadioButton>("a", 10, 10);
    auto* b = Add<TsgRadioButton>("b", 10, 40);
    auto* c = Add<TsgRadioButton>("c", 10, 70);
    for (TsgRadioButton* r : {a, b, c})
        WatchChange(r);
    Click(20, 20);
    Click(20, 50);
    Click(20, 50); // clicking the checked one changes nothing
    EXPECT_EQ(log, (Lines{"a change 1", "a change 0", "b change 1"}));
    EXPECT_FALSE(a->IsChecked());
    EXPECT_TRUE(b->IsChecked());
    EXPECT_FALSE(c->IsChecked());
}

TEST_F(Buttons, TheCloseButtonClosesTheHostingForm) {
    auto* close = Add<TsgCloseButton>("close", 250, 10);
    bool clicked = false;
    struct TFlag {
        bool* Flag;
        void Set(TObject*) { *Flag = true; }
    } flag{&clicked};
    close->OnCloseClick = TNotifyEvent::Bind<&TFlag::Set>(&flag);
    ASSERT_TRUE(form->Visible());
    Click(255, 15);
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(form->Visible());
}

} // namespace
