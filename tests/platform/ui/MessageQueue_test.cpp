/*
 * Checks how the message queue orders, filters and drops messages. LoggingForm records the
 * user-range, paint and timer messages that reach its procedure, and the record is what each test
 * compares against. Tests post messages, start timers or advance the fixture's clock. They then
 * pump with PeekMessage, ProcessMessages or HandleMessage and compare the log, the message
 * returned or PendingPostedMessageCount. The expected order is posted messages first, then paint,
 * then timers, and the quit message comes after the posted messages whatever filter is used. A
 * deleted window takes its messages and timers with it, and a throwing handler does not stop the
 * pump.
 */
#include "platform/ui/Forms.h"
#include "platform/ui/Timer.h"

#include "UiTestSupport.h"

#include <vector>

namespace {
class MessageQueue : public UiTest {};

// A form that logs the messages its procedure receives.
class LoggingForm : public TForm {
public:
    // Message numbers in the order the procedure got them; only the three kinds filtered below are
    // kept.
    std::vector<UINT> received;

protected:
    void WndProc(TMessage& m) override {
        // Other traffic the form gets, such as showing or sizing, is left out so the expected
        // vectors can list exact sequences.
        if (m.Msg >= WM_USER || m.Msg == WM_PAINT || m.Msg == WM_TIMER)
            received.push_back(m.Msg);
        // Passing every message on keeps the base class's own handling; Stubborn below shows that
        // skipping it leaves a paint unvalidated.
        TForm::WndProc(m);
    }
};

// Five messages go out: a gets +1, +123 (3) and +123 (4), b gets +123 (2), and one has no window
// (5).
TEST_F(MessageQueue, PeekRemovesOnlyMatchingMessagesAndKeepsTheOrderOfTheRest) {
    LoggingForm a, b;
    PostMessage(&a, WM_USER + 1, 1, 0);
    PostMessage(&b, WM_USER + 123, 2, 0);
    PostMessage(&a, WM_USER + 123, 3, 0);
    PostMessage(&a, WM_USER + 123, 4, 0);
    PostMessage(nullptr, WM_USER + 5, 5, 0);

    // found and wParam are what the peek is expected to return for that filter.
    struct Case {
        HWND hwnd;
        UINT min, max;
        UINT flags;
        bool found;
        WPARAM wParam;
    } cases[] = {
        {&a, WM_USER + 123, WM_USER + 123, PM_NOREMOVE, true, 3},
        {&a, WM_USER + 123, WM_USER + 123, PM_REMOVE, true, 3},
        {&a, WM_USER + 123, WM_USER + 123, PM_REMOVE, true, 4},
        {&a, WM_USER + 123, WM_USER + 123, PM_REMOVE, false, 0},
        {nullptr, WM_USER + 100, WM_USER + 200, PM_REMOVE, true, 2},
        {nullptr, 0, 0, PM_REMOVE, true, 1},
        {nullptr, 0, 0, PM_REMOVE, true, 5},
    };
    // Cases run in order and share one queue. The first peek leaves wParam 3 in place, so the next
    // finds it again. After 3 and 4 are removed, a has no +123 left, and b's is not matched. The
    // 100..200 range with no window then takes b's 2, and 0,0 takes 1 and then the windowless 5.
    for (const Case& c : cases) {
        TMsg msg;
        // Windows created by the test are never painted here: they are not shown.
        bool found = PeekMessage(&msg, c.hwnd, c.min, c.max, c.flags);
        EXPECT_EQ(found, c.found);
        // wParam is compared only when a message was both expected and returned.
        if (found && c.found) {
            EXPECT_EQ(msg.wParam, c.wParam);
        }
    }
    // All five posted messages must have been taken by the cases above.
    EXPECT_EQ(PendingPostedMessageCount(), 0);
}

// The quit message is matched even by a filter for one window and one message number, but only
// once the matching posted message is gone.
TEST_F(MessageQueue, QuitComesOutWhateverTheFilterAfterThePostedMessages) {
    LoggingForm form;
    PostMessage(&form, WM_USER + 123, 0, 0);
    PostQuitMessage(7);
    TMsg msg;
    ASSERT_TRUE(PeekMessage(&msg, &form, WM_USER + 123, WM_USER + 123, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 123);
    ASSERT_TRUE(PeekMessage(&msg, &form, WM_USER + 123, WM_USER + 123, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    // Quit is handed out once, so a later unfiltered peek finds nothing.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueue, PostedMessagesComeBeforePaintAndPaintBeforeTimers) {
    LoggingForm form;
    form.Show();
    // Clears the paint that showing queued, so the later Invalidate is the only source of
    // WM_PAINT.
    ValidateRect(&form, nullptr);
    SetTimer(&form, 1, 10, nullptr);
    // The 10 ms timer is due before anything is posted or invalidated, yet it is expected to come
    // last.
    clock.Advance(10);
    form.Invalidate();
    PostMessage(&form, WM_USER + 1, 0, 0);
    PostMessage(&form, WM_USER + 2, 0, 0);
    Application->ProcessMessages();
    EXPECT_EQ(form.received, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_PAINT, WM_TIMER}));
}

// The form is deleted while a posted message and a timer for its handle are still pending.
TEST_F(MessageQueue, MessagesOfAWindowThatGoesAreDroppedAndItsHandleIsDead) {
    auto* form = new LoggingForm();
    HWND handle = form->Handle();
    PostMessage(handle, WM_USER + 1, 0, 0);
    SetTimer(handle, 3, 10, nullptr);
    delete form;
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(PendingPostedMessageCount(), 0);
    EXPECT_FALSE(PostMessage(handle, WM_USER + 1, 0, 0));
    // A dead handle accepts no posts, sends return 0 and its timer is gone from the heap.
    EXPECT_EQ(SendMessage(handle, WM_USER + 1), 0);
    EXPECT_FALSE(TTimerHeap::Instance().Exists(handle, 3));
}

// Each tick advances the clock by 25, past the next 10 ms deadline. Each ProcessMessages call must
// still return after exactly one tick rather than chase the timer forever.
TEST_F(MessageQueue, ProcessMessagesReturnsEvenWhenAHandlerOutrunsItsTimer) {
    int ticks = 0;
    TTimer slow;
    slow.SetInterval(10);
    slow.SetOnTimer([&](TTimer&) {
        ++ticks;
        clock.Advance(25);
    });
    clock.Advance(10);
    Application->ProcessMessages();
    EXPECT_EQ(ticks, 1);
    Application->ProcessMessages();
    EXPECT_EQ(ticks, 2);
}

// Stubborn swallows WM_PAINT without calling the base, so the window stays invalid. Each pump must
// deliver exactly one paint and then return.
TEST_F(MessageQueue, AWindowThatNeverValidatesGetsOnePaintPerPump) {
    struct Stubborn : TForm {
        int paints = 0;
        void WndProc(TMessage& m) override {
            if (m.Msg == WM_PAINT)
                ++paints; // and never validated, as a scene does while it is drawing
            else
                TForm::WndProc(m);
        }
    } form;
    form.Show();
    Application->ProcessMessages();
    EXPECT_EQ(form.paints, 1);
    Application->ProcessMessages();
    EXPECT_EQ(form.paints, 2);
    Application->HandleMessage();
    EXPECT_EQ(form.paints, 3) << "the paint comes again as long as it is not validated";
}

// Two EInvalidOperation messages reach OnException. EAbort is expected to pass silently, and the
// queue still drains completely.
TEST_F(MessageQueue, AnExceptionFromAHandlerIsShownAndTheLoopGoesOn) {
    struct Throwing : TForm {
        void WndProc(TMessage& m) override {
            if (m.Msg == WM_USER + 1)
                throw EInvalidOperation("broken handler");
            if (m.Msg == WM_USER + 2)
                throw EAbort("silent");
            TForm::WndProc(m);
        }
    } form;
    std::vector<std::string> shown;
    Application->OnException = [&](const std::exception& e) { shown.push_back(e.what()); };
    PostMessage(&form, WM_USER + 1, 0, 0);
    PostMessage(&form, WM_USER + 2, 0, 0);
    PostMessage(&form, WM_USER + 1, 0, 0);
    Application->ProcessMessages();
    // Cleared so the handler, which captures the local vector, cannot run after the test.
    Application->OnException = nullptr;
    EXPECT_EQ(shown, (std::vector<std::string>{"broken handler", "broken handler"}));
    EXPECT_EQ(PendingPostedMessageCount(), 0);
}
} // namespace
