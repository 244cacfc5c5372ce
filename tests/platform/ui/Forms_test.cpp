/*
 * Exercises forms and the application object: modal loops driven by posted messages and timers,
 * close queries and close actions, nested loops, termination, forms created through the
 * application with the first form becoming main, deferred release, and the order of teardown at
 * exit. AnsweringForm turns a private posted message into a modal result, so a test can answer a
 * dialog before ShowModal is entered. Timers fire only while a message loop runs, so ShowModal,
 * ProcessMessages or Run must be running for them to act.
 */
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"

#include "UiTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
class Forms : public UiTest {};

// Posts `result` for `form` once the modal loop runs, as a button click would set it.
void AnswerLater(TForm& form, TModalResult result) {
    // The result travels in WPARAM and waits in the queue until ShowModal's loop dispatches it, so
    // this must be called before ShowModal.
    PostMessage(&form, WM_USER + 50, static_cast<WPARAM>(result), 0);
}

class AnsweringForm : public TForm {
public:
    using TForm::TForm;
    std::function<void()> onAnswer;

protected:
    void WndProc(TMessage& m) override {
        // Handled before TForm::WndProc so the base handler never sees the private message; every
        // other message passes through unchanged.
        if (m.Msg == WM_USER + 50) {
            SetModalResult(static_cast<TModalResult>(m.WParam));
            if (onAnswer)
                onAnswer();
            return;
        }
        TForm::WndProc(m);
    }
};

TEST_F(Forms, TheModalLoopReturnsItsModalResultAndRestoresTheOtherForms) {
    TForm main;
    main.Show();
    AnsweringForm dialog(&main);
    // 42 checks that a result outside the named constants comes back unchanged.
    for (TModalResult expected : {mrOk, mrYes, mrNo, 42}) {
        bool mainDisabledMeanwhile = false;
        // Runs inside the loop while the dialog is still modal, so it records whether main was
        // disabled at that moment.
        dialog.onAnswer = [&] { mainDisabledMeanwhile = !main.Enabled(); };
        AnswerLater(dialog, expected);
        EXPECT_EQ(dialog.ShowModal(), expected);
        EXPECT_TRUE(mainDisabledMeanwhile);
        EXPECT_TRUE(main.Enabled());
        EXPECT_FALSE(dialog.Visible());
        EXPECT_FALSE(dialog.Modal());
    }
}

TEST_F(Forms, CloseOnAModalFormAnswersCancelAndTimersRunInsideTheLoop) {
    AnsweringForm dialog;
    int ticks = 0;
    TTimer timer;
    timer.SetInterval(250);
    // ShowModal returning mrCancel with ticks at 3 shows that the timer ran inside the modal loop
    // and that Close on a modal form ends it with mrCancel.
    timer.SetOnTimer([&](TTimer&) {
        if (++ticks == 3)
            dialog.Close();
    });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(ticks, 3);
}

TEST_F(Forms, ACloseQueryVetoKeepsTheFormOpen) {
    AnsweringForm dialog;
    int asked = 0;
    // The first two calls refuse, because asked is 1 and then 2, so the loop keeps going; the
    // third allows the close.
    dialog.OnCloseQuery = [&](TForm&, bool& canClose) { canClose = ++asked >= 3; };
    TTimer clicker;
    clicker.SetInterval(100);
    clicker.SetOnTimer([&](TTimer&) { dialog.SetModalResult(mrYes); });
    EXPECT_EQ(dialog.ShowModal(), mrYes);
    EXPECT_EQ(asked, 3) << "the first two answers were refused and the loop went on";

    TForm plain;
    plain.Show();
    plain.OnCloseQuery = [](TForm&, bool& canClose) { canClose = false; };
    plain.Close();
    EXPECT_TRUE(plain.Visible());
    plain.OnCloseQuery = nullptr;
    TCloseAction seen = caNone;
    plain.OnClose = [&](TForm&, TCloseAction& action) { seen = action; };
    plain.Close();
    EXPECT_EQ(seen, caHide);
    EXPECT_FALSE(plain.Visible());
}

TEST_F(Forms, ModalLoopsNestAndTheInnerOneEndsFirst) {
    std::string order;
    AnsweringForm outer, inner;
    TTimer opener;
    opener.SetInterval(10);
    // Disabled first so it fires only once, even though timers keep running inside the nested
    // ShowModal. The inner loop returns mrNo (7) before outer is answered with mrOk (1), so the
    // string lists the inner result first.
    opener.SetOnTimer([&](TTimer& self) {
        self.SetEnabled(false);
        order += "open-inner ";
        AnswerLater(inner, mrNo);
        order += std::to_string(inner.ShowModal()) + " ";
        outer.SetModalResult(mrOk);
    });
    order += std::to_string(outer.ShowModal());
    EXPECT_EQ(order, "open-inner 7 1");
}

TEST_F(Forms, AVisibleOrDisabledFormCannotBeShownModally) {
    AnsweringForm dialog;
    dialog.Show();
    EXPECT_THROW(dialog.ShowModal(), EInvalidOperation);
    dialog.Hide();
    dialog.SetEnabled(false);
    EXPECT_THROW(dialog.ShowModal(), EInvalidOperation);
}

TEST_F(Forms, TerminatingEndsEveryModalLoopWithCancel) {
    AnsweringForm dialog;
    TTimer quitter;
    quitter.SetInterval(10);
    // Terminate ends the modal loop with mrCancel and leaves Terminated set.
    quitter.SetOnTimer([&](TTimer&) { Application->Terminate(); });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_TRUE(Application->Terminated());
}

struct Module {
    static Module* seenInConstructor;
    static Module** reference;
    // Reads through reference during construction, so seenInConstructor matches module only if
    // CreateForm wrote the new address before the constructor ran.
    Module() { seenInConstructor = *reference; }
};
Module* Module::seenInConstructor = nullptr;
Module** Module::reference = nullptr;

struct OwnedModule {
    explicit OwnedModule(void* owner) : createdWithOwner(owner) {}
    // Starts as 1, so a null afterwards shows that the owner constructor ran with a null owner.
    void* createdWithOwner = reinterpret_cast<void*>(1);
};

struct FailingForm : TForm {
    // Throws during construction, so CreateForm's failure path is checked: the exception passes
    // out and the reference is set to null.
    FailingForm() { throw EInvalidOperation("no databases"); }
};

// By class information: the class's own factory makes the object; a class that cannot be made
// without arguments is refused and leaves the reference empty.
TEST_F(Forms, CreateFormByClassInformation) {
    // Seeded non-null, so the cast below can only succeed if CreateForm wrote a real form here.
    TComponent* made = reinterpret_cast<TComponent*>(1);
    Application->CreateForm(TForm::StaticClassInfo(), made);
    auto* form = dynamic_cast<TForm*>(made);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Application->MainForm(), form);
    // Destroying the main form clears MainForm.
    Application->DestroyForm(form);
    EXPECT_EQ(Application->MainForm(), nullptr);

    TComponent* none = reinterpret_cast<TComponent*>(1);
    EXPECT_THROW(Application->CreateForm(TPersistent::StaticClassInfo(), none), EInvalidOperation);
    EXPECT_EQ(none, nullptr);
}

TEST_F(Forms, CreateFormSetsTheReferenceFirstAndTheFirstFormBecomesMain) {
    Module* module = nullptr;
    // Must be set before CreateForm, because Module's constructor reads through it.
    Module::reference = &module;
    Application->CreateForm(module);
    EXPECT_EQ(Module::seenInConstructor, module);
    EXPECT_EQ(Application->MainForm(), nullptr) << "a data module is not a form";

    TForm* first = nullptr;
    TForm* second = nullptr;
    Application->CreateForm(first);
    Application->CreateForm(second);
    EXPECT_EQ(Application->MainForm(), first);

    OwnedModule* owned = nullptr;
    Application->CreateForm(owned);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->createdWithOwner, nullptr);

    // Seeded with 1, so the later null proves CreateForm cleared it on failure.
    FailingForm* failing = reinterpret_cast<FailingForm*>(1);
    EXPECT_THROW(Application->CreateForm(failing), EInvalidOperation);
    EXPECT_EQ(failing, nullptr);

    // Closing the main form asks the application to end, once the loop gets there.
    first->Show();
    first->Close();
    Application->ProcessMessages();
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(Forms, ReleaseFreesTheFormAfterTheMessagesBeforeIt) {
    AnsweringForm* created = nullptr;
    Application->CreateForm(created);
    // Taken before Release, so the window can still be checked once the form object is gone.
    HWND handle = created->Handle();
    created->Release();
    // Release only queues the destruction; the window survives until the queued messages are
    // processed.
    EXPECT_TRUE(IsWindow(handle));
    Application->ProcessMessages();
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(Application->MainForm(), nullptr);
}
// A list that a unit makes the first time it is used while the program runs, as the toolkit's
// lists of scenes, timers and popups are. The flag is plain data, so it can be read at any
// point of the exit.
bool unitListGone = false;
struct UnitList {
    // Runs when the function static in UseUnitList is destroyed during exit, and sets the flag
    // that ListUser checks.
    ~UnitList() { unitListGone = true; }
};
void UseUnitList() {
    static UnitList list;
    (void)list;
}

// Owned by a form; its teardown works on the unit's list.
struct ListUser : TComponent {
    using TComponent::TComponent;
    ~ListUser() override {
        if (unitListGone) {
            std::fputs("freed after the unit's list had gone\n", stderr);
            // Exit code 3 fails EXPECT_EXIT when the list went first; otherwise the marker line
            // goes to stderr.
            std::_Exit(3);
        }
        std::fputs("freed with the unit's list whole\n", stderr);
    }
};

// Leaves a form to the application, runs the loop and exits: from a handler inside the loop, or
// after the loop has returned.
void RunThenExit(bool fromInsideTheLoop) {
    TForm* form = nullptr;
    // The form belongs to the application and owns the ListUser, which is freed only when the
    // application frees its forms at exit.
    Application->CreateForm(form);
    new ListUser(form);
    if (fromInsideTheLoop)
        UseUnitList();
    TTimer quit;
    quit.SetInterval(10);
    // Either exits from inside the handler with the loop still on the stack, or makes the static
    // and ends the loop so that Run returns and the final std::exit is reached.
    quit.SetOnTimer([fromInsideTheLoop](TTimer&) {
        if (fromInsideTheLoop)
            std::exit(0);
        UseUnitList();
        Application->Terminate();
    });
    Application->Run();
    std::exit(0);
}

TEST_F(Forms, FormsLeftToTheApplicationGoAtExitBeforeTheStaticsMadeUpToThen) {
    // Each case runs in a child process; it passes only on exit code 0 with ListUser's marker,
    // which means the application's forms were freed before the unit's list.
    for (bool fromInsideTheLoop : {false, true})
        EXPECT_EXIT(RunThenExit(fromInsideTheLoop), ::testing::ExitedWithCode(0),
                    "freed with the unit's list whole")
            << (fromInsideTheLoop ? "exit inside the loop" : "exit after the loop");
}

} // namespace
