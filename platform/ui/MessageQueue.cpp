/*
 * Runs the one message queue of the user-interface thread. Posted messages wait in a deque, quit
 * is a flag, and paint and timer messages are made only when asked for. PeekMessage is the centre:
 * it calls PumpSdlEvents unless pointer or key input is still queued, then searches posted
 * messages, quit, paint and timers in that order. WaitMessage and GetMessage loop on it, sleeping
 * until the next timer deadline. A TPumpHorizon scope sets which paints and timers a nested pump
 * may see; scopes nest through saved values. DispatchMessage and SendMessage reach a window's
 * procedure only while the window is still registered.
 */
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PumpHorizon.h"
#include "platform/ui/SdlEvents.h"
#include "platform/ui/SdlVideo.h"
#include "platform/ui/TimerHeap.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WindowRegistry.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

namespace {
// Quit is a flag rather than a queued entry. It is therefore seen only once no matching posted
// message is left, and a second request replaces the first code.
struct QueueState {
    std::deque<TMsg> posted;
    bool quitPending = false;
    int quitCode = 0;
};

// Never destroyed: windows freed at exit still purge their messages here.
QueueState& Queue() {
    static auto* queue = new QueueState();
    return *queue;
}

bool InRange(UINT message, UINT filterMin, UINT filterMax) {
    // Both bounds at zero mean no filter. Otherwise both ends count: a filter of
    // WM_KEYDOWN..WM_CHAR admits 0x100 through 0x102.
    if (filterMin == 0 && filterMax == 0)
        return true;
    return message >= filterMin && message <= filterMax;
}

bool ForWindow(const TMsg& msg, HWND hwnd) {
    // A null filter matches every message, including those posted for the application. A window
    // filter matches that window and its descendants, never the application's null-hwnd messages.
    return !hwnd || (msg.hwnd && IsSelfOrChild(hwnd, msg.hwnd));
}

TMsg Stamp(TMsg msg) {
    msg.time = UiTickCount();
    return msg;
}

// The longest single wait on the event queue; the loop looks at the timers again after it, so
// a clock swapped by a test or a deadline moved by a handler is never missed for long.
constexpr uint64_t MaxWaitSliceMs = 100;
} // namespace

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null hwnd is allowed and means the message is for the application. A window that has gone
    // is refused, so nothing is ever queued for a dead handle.
    if (hwnd && !TWindowRegistry::Contains(hwnd))
        return false;
    TMsg msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    Queue().posted.push_back(Stamp(msg));
    return true;
}

void PostQuitMessage(int exitCode) {
    Queue().quitPending = true;
    Queue().quitCode = exitCode;
}

// Removes every message of the window in one pass, and the remaining messages keep their order.
void PurgeMessagesOf(HWND hwnd) {
    auto& posted = Queue().posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(),
                                [hwnd](const TMsg& msg) { return msg.hwnd == hwnd; }),
                 posted.end());
}

int PendingPostedMessageCount() {
    return static_cast<int>(Queue().posted.size());
}

bool PeekMessage(TMsg* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    bool remove = (removeFlags & PM_REMOVE) != 0;
    QueueState& queue = Queue();
    // A press or release moves the capture and the focus that decide where later input goes,
    // and a key may answer a question, which gives the windows below it their input back:
    // nothing more is translated until it has been handled.
    bool inputWaiting = std::any_of(queue.posted.begin(), queue.posted.end(), [](const TMsg& m) {
        return (m.message >= WM_LBUTTONDOWN && m.message <= WM_MBUTTONDBLCLK) ||
               m.message == WM_KEYDOWN;
    });
    if (!inputWaiting)
        PumpSdlEvents();
    // Takes the first match in arrival order. The function returns right after erase, so the
    // invalidated iterator is never touched again.
    for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
        if (!ForWindow(*it, hwnd) || !InRange(it->message, filterMin, filterMax))
            continue;
        if (msg)
            *msg = *it;
        if (remove)
            queue.posted.erase(it);
        return true;
    }
    // The hwnd and number filters are not applied here, so quit comes out whatever the caller
    // asked for. PM_NOREMOVE leaves the flag set for the next peek.
    if (queue.quitPending) {
        if (msg) {
            *msg = TMsg{};
            msg->message = WM_QUIT;
            msg->wParam = static_cast<WPARAM>(queue.quitCode);
            *msg = Stamp(*msg);
        }
        if (remove)
            queue.quitPending = false;
        return true;
    }
    if (InRange(WM_PAINT, filterMin, filterMax)) {
        // Paint stays until the window validates itself; taking it removes nothing.
        auto paintedAlready = [](HWND w) {
            TPumpHorizon* horizon = TPumpHorizon::Current();
            return horizon && horizon->Painted(w);
        };
        if (TWinControl* window = TWindowRegistry::FirstNeedingPaint(hwnd, paintedAlready)) {
            // Only a removing peek marks the window, so looking with PM_NOREMOVE does not hide it
            // from the next take.
            if (remove && TPumpHorizon::Current())
                TPumpHorizon::Current()->MarkPainted(window);
            if (msg) {
                *msg = TMsg{};
                msg->hwnd = window;
                msg->message = WM_PAINT;
                *msg = Stamp(*msg);
            }
            return true;
        }
    }
    if (InRange(WM_TIMER, filterMin, filterMax)) {
        TMsg timer;
        // The heap is asked for a timer due at the current UiClock time. Whether it is taken
        // depends on the remove flag.
        if (TTimerHeap::Instance().TakeDue(UiClock().NowMs(), hwnd, remove, timer)) {
            if (msg)
                *msg = timer;
            return true;
        }
    }
    return false;
}

void WaitMessage() {
    // Waiting is for every timer, also when the wait happens inside a pump's handler.
    TPumpHorizon everything(true);
    for (;;) {
        // The check uses no filters. A caller that has a filter, such as GetMessage, must peek
        // again itself.
        if (PeekMessage(nullptr, nullptr, 0, 0, PM_NOREMOVE))
            return;
        std::optional<uint64_t> deadline = TTimerHeap::Instance().NextDeadline();
        uint64_t now = UiClock().NowMs();
        uint64_t wait = MaxWaitSliceMs;
        if (deadline) {
            // A deadline already past gives 0. If PassTime reports the span as passed, the loop
            // checks again without sleeping. Otherwise the wait is capped: a deadline 250 ms away
            // sleeps 100 ms and then loops.
            wait = *deadline > now ? *deadline - now : 0;
            if (UiClock().PassTime(wait))
                continue;
            wait = std::min(wait, MaxWaitSliceMs);
        }
        // A wait of at least 1 ms keeps the loop from spinning. SDL_WaitEventTimeout with nullptr
        // wakes on a new event without taking it. Without video, the thread simply sleeps.
        if (EnsureVideo())
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max<uint64_t>(wait, 1)));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(std::max<uint64_t>(wait, 1)));
    }
}

bool GetMessage(TMsg* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    TPumpHorizon everything(true);
    TMsg taken;
    // WaitMessage may return for a message that the filter rejects, so the loop peeks again until
    // a match is taken.
    while (!PeekMessage(&taken, hwnd, filterMin, filterMax, PM_REMOVE))
        WaitMessage();
    if (msg)
        *msg = taken;
    // The WM_QUIT message is still copied out; only the return value marks it.
    return taken.message != WM_QUIT;
}

namespace {
TPumpHorizon* currentHorizon = nullptr;
} // namespace

// Saves the current horizon and the heap's horizon before replacing them. An unlimited scope
// clears both. A limited scope makes itself current and sets the timer horizon to now. The
// destructor restores the saved values, so scopes must end in reverse order of creation.
TPumpHorizon::TPumpHorizon(bool unlimited)
    : saved_(currentHorizon), savedTimerHorizon_(TTimerHeap::Instance().Horizon()) {
    currentHorizon = unlimited ? nullptr : this;
    TTimerHeap::Instance().SetHorizon(unlimited ? std::nullopt
                                                : std::optional<uint64_t>(UiClock().NowMs()));
}

TPumpHorizon::~TPumpHorizon() {
    currentHorizon = saved_;
    TTimerHeap::Instance().SetHorizon(savedTimerHorizon_);
}

TPumpHorizon* TPumpHorizon::Current() {
    return currentHorizon;
}

LRESULT DispatchMessage(const TMsg* msg) {
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER) {
        // Timers run through the heap by window and id (wParam), even when hwnd is null.
        TTimerHeap::Instance().Fire(msg->hwnd, msg->wParam);
        return 0;
    }
    // Any other message without a window has no procedure to go to, and gives 0.
    if (!msg->hwnd)
        return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!TWindowRegistry::Contains(hwnd))
        return 0;
    // Result starts at 0, so a procedure that sets nothing returns 0.
    TMessage m;
    m.Msg = message;
    m.WParam = wParam;
    m.LParam = lParam;
    hwnd->WndProc(m);
    return m.Result;
}

bool IsWindow(HWND hwnd) {
    return TWindowRegistry::Contains(hwnd);
}
