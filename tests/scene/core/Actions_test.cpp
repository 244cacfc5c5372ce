// Controls linked to actions: the action's caption, enabled state, hint, visibility and execute
// handler flow into the control while it still shows the action's value, and the defaults a
// control already has survive linking a loaded action.
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_actions.h"

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/TimerHeap.h"
#include "support/SceneWindowTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class TCaptionedControl : public TsgControl {
    DBI_PERSISTENT(TCaptionedControl, TsgControl)

    explicit TCaptionedControl(TComponent* AOwner) : TsgControl(AOwner) {}
    const UnicodeString& Text() const { return FText; }
    void SetText(const UnicodeString& Value) { FText = Value; }

private:
    UnicodeString FText;
};

struct Updates : TObject {
    std::vector<TObject*> seen;
    void Update(TObject* Sender) { seen.push_back(Sender); }
};

struct Clicks : TObject {
    int executed = 0;
    int other = 0;
    void Execute(TObject*) { ++executed; }
    void Other(TObject*) { ++other; }
};

} // namespace

DBI_PUBLISH(TCaptionedControl) {
    p.String("Text", &TCaptionedControl::Text, &TCaptionedControl::SetText);
}

namespace {

TEST(ControlActions, ActionValuesFlowIntoTheControlWhileItFollowsThem) {
    Clicks clicks;
    TCustomAction action(nullptr);
    action.SetCaption(u"Open");
    action.SetHint(u"Opens a file");
    action.SetOnExecute(TNotifyEvent::Bind<&Clicks::Execute>(&clicks));
    TCaptionedControl control(nullptr);
    control.SetAction(&action);
    EXPECT_EQ(control.Action(), &action);
    EXPECT_EQ(control.Text(), UnicodeString(u"Open"));
    EXPECT_EQ(control.Hint(), UnicodeString(u"Opens a file"));
    ASSERT_TRUE(control.Events().OnClick);
    control.Events().OnClick(&control);
    EXPECT_EQ(clicks.executed, 1);

    action.SetCaption(u"Open...");
    action.SetEnabled(false);
    action.SetVisible(false);
    EXPECT_EQ(control.Text(), UnicodeString(u"Open..."));
    EXPECT_FALSE(control.Enabled());
    EXPECT_FALSE(control.Visible());
}

TEST(ControlActions, CheckDefaultsKeepsWhatTheControlAlreadyHas) {
    struct Case {
        const char16_t* text;
        const char* name;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"OK", "button1", u"OK"},
        {u"", "button1", u"Go"},
        {u"button1", "button1", u"Go"},
    };
    for (const Case& c : cases) {
        TCustomAction action(nullptr);
        action.SetCaption(u"Go");
        TCaptionedControl control(nullptr);
        control.SetName(c.name);
        control.SetText(c.text);
        control.SetEnabled(false);
        control.ActionChange(&action, true);
        EXPECT_EQ(control.Text(), UnicodeString(c.expected)) << c.name;
        EXPECT_FALSE(control.Enabled());
    }
}

TEST(ControlActions, FreeingEitherSideUnlinks) {
    TCaptionedControl control(nullptr);
    {
        TCustomAction action(nullptr);
        control.SetAction(&action);
    }
    EXPECT_EQ(control.Action(), nullptr);

    TCustomAction action(nullptr);
    {
        TCaptionedControl linked(nullptr);
        linked.SetAction(&action);
    }
    action.SetCaption(u"still fine");
    EXPECT_EQ(action.Caption(), UnicodeString(u"still fine"));
}

TEST(ControlActions, LinkTakesOnlyToolkitControls) {
    TsgControlActionLink link;
    TCustomAction notAControl(nullptr);
    EXPECT_THROW(link.AssignClient(&notAControl), EInvalidOperation);
}

// A window whose controls follow actions; the actions outlive the window.
class ControlActionsWindow : public testsupport::TSceneWindowTest {
protected:
    Updates updates;
    std::vector<std::unique_ptr<TCustomAction>> actions;
};

// The loop, finding nothing to do, lets every visible control with an action update it; a
// control hidden itself or under a hidden parent is left alone.
TEST_F(ControlActionsWindow, IdleLoopUpdatesTheActionsOfVisibleControls) {
    RegisterSgSceneUnit();
    struct Linked {
        const char16_t* action;
        bool visible;
        bool underHiddenParent;
    };
    const Linked linked[] = {
        {u"shown", true, false}, {u"hidden", false, false}, {u"inHiddenParent", true, true}};
    OpenWindow({.Left = 50, .Top = 50, .Width = 160, .Height = 120});
    auto* root = AddRoot<TsgVisualObject>();
    auto* hiddenParent = new TsgVisualObject(nullptr);
    hiddenParent->SetVisible(false);
    root->AddObject(hiddenParent);
    for (const Linked& l : linked) {
        auto action = std::make_unique<TCustomAction>(nullptr);
        action->SetCaption(l.action);
        action->OnUpdate = TNotifyEvent::Bind<&Updates::Update>(&updates);
        auto* control = new TCaptionedControl(nullptr);
        control->SetAction(action.get());
        control->SetVisible(l.visible);
        (l.underHiddenParent ? hiddenParent : root)->AddObject(control);
        actions.push_back(std::move(action));
    }
    ShowWindow(false);
    EXPECT_TRUE(updates.seen.empty());
    // Nothing is pending: the loop goes idle until the timer is due.
    SetTimer(form.get(), 1, 50, nullptr);
    Application->HandleMessage();
    KillTimer(form.get(), 1);
    ASSERT_FALSE(updates.seen.empty());
    for (TObject* sender : updates.seen)
        EXPECT_EQ(sender, actions[0].get());
}

// A control that counts how often anyone asks for its action.
class TAskedControl : public TsgControl {
public:
    explicit TAskedControl(TComponent* AOwner) : TsgControl(AOwner) {}
    TBasicAction* GetAction() override {
        ++asked;
        return TsgControl::GetAction();
    }
    int asked = 0;
};

// The idle update costs what the controls with actions cost: a list of thousands of shown
// controls without one is not walked. A control of a tree outside the window is left alone, and
// an update that frees another linked control does not reach the freed one.
TEST_F(ControlActionsWindow, IdleUpdateGoesOnlyThroughControlsWithActionsOfItsOwnTree) {
    RegisterSgSceneUnit();
    OpenWindow({.Left = 50, .Top = 50, .Width = 160, .Height = 120});
    auto* root = AddRoot<TsgVisualObject>();
    std::vector<TAskedControl*> plain;
    for (int i = 0; i < 2000; ++i) {
        plain.push_back(new TAskedControl(nullptr));
        root->AddObject(plain.back());
    }
    struct Freeing : TObject {
        TsgControl* victim = nullptr;
        std::vector<TObject*> seen;
        void Update(TObject* Sender) {
            seen.push_back(Sender);
            delete victim;
            victim = nullptr;
        }
    } freeing;
    const char16_t* names[] = {u"frees", u"freed", u"elsewhere"};
    std::vector<TCaptionedControl*> linked;
    for (const char16_t* name : names) {
        auto action = std::make_unique<TCustomAction>(nullptr);
        action->SetCaption(name);
        action->OnUpdate = TNotifyEvent::Bind<&Freeing::Update>(&freeing);
        linked.push_back(new TCaptionedControl(nullptr));
        linked.back()->SetAction(action.get());
        actions.push_back(std::move(action));
    }
    root->AddObject(linked[0]);
    root->AddObject(linked[1]);
    std::unique_ptr<TCaptionedControl> elsewhere(linked[2]);
    freeing.victim = linked[1];
    ShowWindow(false);
    SetTimer(form.get(), 1, 50, nullptr);
    Application->HandleMessage();
    KillTimer(form.get(), 1);
    EXPECT_EQ(freeing.seen, std::vector<TObject*>{actions[0].get()});
    for (TAskedControl* control : plain)
        ASSERT_EQ(control->asked, 0);
}

} // namespace
