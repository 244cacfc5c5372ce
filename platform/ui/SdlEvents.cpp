#include "platform/ui/SdlEvents.h"

#include "platform/ui/Activation.h"
#include "platform/ui/DesktopDrop.h"
#include "platform/ui/FocusSettling.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HintWindow.h"
#include "platform/ui/InputTrace.h"
#include "platform/ui/KeyMap.h"
#include "platform/ui/KeyboardHolder.h"
#include "platform/ui/PointerPosition.h"
#include "platform/ui/SdlVideo.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/X11DragTarget.h"
#include "platform/ui/X11PressTimes.h"
#include "platform/win/Environment.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

namespace {
// The buttons held as of the event being translated (SDL's own state is that after the whole
// batch of pending events).
WPARAM buttonsHeld = 0;
// The modifiers as of the last key event translated. Mouse and text events carry none, and
// SDL's live state does not follow pushed events.
Uint16 keyMod = KMOD_NONE;
// Whether an input-method composition is showing, so its start is announced once.
bool composing = false;
// Which window holds the keyboard as the focus events read so far leave it (a popup shown
// without a window manager takes the focus and is made to give it back at once: no change).
TFocusSettling focus;

// The last press, for counting clicks: the display's count knows the time between presses but
// allows a radius far wider than the desktops do. A press after one far away in the same window
// starts a new series; after a drag, any press does. Where the X server's time of each press is
// known, the time between two presses is the server's: SDL's count goes by when the program
// read them, and a program busy between the presses of a double click would see two clicks.
struct TLastPress {
    Uint32 windowId = 0;
    Uint8 button = 0;
    int x = 0;
    int y = 0;
    int count = 0;
    bool endsSeries = false;
    bool timed = false;
    uint32_t time = 0;
};
TLastPress lastPress;

// The longest time between two presses of a series, in ms: SDL's, which a hint may set.
uint32_t DoubleClickTime() {
    const char* hint = SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME);
    return hint && *hint ? static_cast<uint32_t>(std::max(0, SDL_atoi(hint))) : 500u;
}

// How many presses the series has with this one.
int CountClicks(const SDL_MouseButtonEvent& e) {
    const bool known =
        lastPress.count > 0 && lastPress.windowId == e.windowID && lastPress.button == e.button;
    const bool near = known && std::abs(e.x - lastPress.x) <= DoubleClickRadius &&
                      std::abs(e.y - lastPress.y) <= DoubleClickRadius;
    uint32_t time = 0;
    const bool timed = x11::TakePressTime(time);
    int count = 1;
    if (timed && lastPress.timed) {
        // Unsigned: a server time that wrapped round still gives the time between.
        if (near && !lastPress.endsSeries && time - lastPress.time <= DoubleClickTime())
            count = lastPress.count + 1;
    } else if (e.clicks >= 2 && !lastPress.endsSeries) {
        count = !known ? e.clicks : near ? lastPress.count + 1 : 1;
    }
    lastPress = TLastPress{e.windowID, e.button, e.x, e.y, count, false, timed, time};
    return count;
}

// The window holding the keyboard now, 0 when none of ours does (pushed events leave it alone):
// as the display has it after every request made so far, where it can be asked; else once
// every event read so far is counted.
Uint32 FocusNow() {
    SDL_Window* now = KeyboardHolderWindow();
    return now ? SDL_GetWindowID(now) : 0;
}

// For the trace: the display's name of the window (its X window id), 0 for none.
std::string Named(SDL_Window* window) {
    return std::to_string(window ? DisplayWindowId(window) : 0);
}

std::string NamedById(Uint32 windowId) {
    return Named(windowId ? SDL_GetWindowFromID(windowId) : nullptr);
}

// For the trace: the window holding the keyboard as SDL has read it and as the display has it.
std::string KeyboardSeen() {
    std::string seen = "keyboard read " + Named(SDL_GetKeyboardFocus());
    if (const TKeyboardHolder holder = DisplayKeyboardHolder(); holder.known)
        seen += ", display " + std::to_string(holder.id);
    return seen;
}

// Tests: the events read from the display are all translated before it is read again, as a
// program too busy to keep up with its input reads them; the focus changes it asks for meanwhile
// are then read only after the input read with them.
bool InputInBatches() {
    static const bool on = win::env::IsOn(win::env::kInputInBatches);
    return on;
}

// Reads what the display has sent (in batches: only once the events read before are taken).
void ReadDisplay() {
    if (!InputInBatches() ||
        SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0)
        SDL_PumpEvents();
}

bool NextEvent(SDL_Event& e) {
    if (!InputInBatches())
        return SDL_PollEvent(&e) == 1;
    return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}

// Without a window manager nothing gives a window the keyboard when it is pressed: the click
// does, once its buttons are let go (SDL lets go of the pointer whenever the keyboard moves, and
// a release outside the window would no longer come to it). A popup never takes the keyboard
// (its owner keeps it, or would close the popup), nor does a window a question has disabled
// meanwhile, nor one whose click opened a popup (moving the keyboard would close it again).
// Whether the pressed window holds the keyboard is asked of the display: SDL's answer may be
// older than a focus change asked for the click before, read together with this press.
TForm* pressedWithoutKeyboard = nullptr;
// The window given the keyboard for a click, until the tool reads that it gained it; 0 for none.
Uint32 keyboardOnItsWay = 0;

void NotePressWithoutKeyboard(TForm* form) {
    SDL_Window* window = form->PlatformWindow();
    pressedWithoutKeyboard = nullptr;
    if (!window || form->PopupWindow() || IsHeadless())
        return;
    if (KeyboardHolderWindow() != window)
        pressedWithoutKeyboard = form;
}

void GiveKeyboardToPressed() {
    TForm* form = pressedWithoutKeyboard;
    pressedWithoutKeyboard = nullptr;
    if (!form || !TWindowRegistry::Contains(form) || !form->Visible() || !form->Enabled())
        return;
    if (TForm* active = LogicalActiveForm(); active && active->PopupWindow())
        return;
    SDL_Window* window = form->PlatformWindow();
    if (window && KeyboardHolderWindow() != window) {
        SDL_SetWindowInputFocus(window);
        keyboardOnItsWay = SDL_GetWindowID(window);
        if (InputTraced())
            TraceInput("keyboard given to window " + Named(window));
    }
}

// The window a key read for `windowId` belongs to. A key typed right after a click, before the
// display had the click's change of keyboard, went to the window that held the keyboard then,
// though it comes after the click: while the change is on its way (the display has made it, the
// tool has not yet read that the window gained the keyboard), such a key belongs to the clicked
// window.
Uint32 KeyWindow(Uint32 windowId) {
    if (keyboardOnItsWay == 0 || windowId == keyboardOnItsWay)
        return windowId;
    if (FocusNow() != keyboardOnItsWay) {
        // The change failed or the keyboard has moved on since: keys go where they were sent.
        keyboardOnItsWay = 0;
        return windowId;
    }
    if (InputTraced())
        TraceInput("key for window " + NamedById(windowId) + " goes to window " +
                   NamedById(keyboardOnItsWay) + ", given the keyboard before it");
    return keyboardOnItsWay;
}

WPARAM ButtonFlag(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MK_LBUTTON;
    case SDL_BUTTON_RIGHT:
        return MK_RBUTTON;
    case SDL_BUTTON_MIDDLE:
        return MK_MBUTTON;
    default:
        return 0;
    }
}

WPARAM MouseKeyState() {
    WPARAM state = buttonsHeld;
    if (keyMod & KMOD_SHIFT)
        state |= MK_SHIFT;
    if (keyMod & KMOD_CTRL)
        state |= MK_CONTROL;
    return state;
}

TPoint FormToClient(TWinControl* window, TPoint formPoint) {
    TPoint origin = window->OriginInForm();
    return TPoint{formPoint.X - origin.X, formPoint.Y - origin.Y};
}

TCursor EffectiveCursor(TWinControl* window) {
    if (Screen->Cursor() != crDefault)
        return Screen->Cursor();
    for (TWinControl* w = window; w; w = w->Parent()) {
        if (w->Cursor() != crDefault)
            return w->Cursor();
    }
    return crDefault;
}
} // namespace

TForm* FormOfSdlWindow(uint32_t windowId) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window)
        return nullptr;
    auto* form = static_cast<TForm*>(SDL_GetWindowData(window, "dbi.form"));
    return TWindowRegistry::Contains(form) ? form : nullptr;
}

TWinControl* DeepestChildAt(TWinControl* window, TPoint p) {
    const auto& children = window->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        TWinControl* child = *it;
        if (child->Visible() && child->HandleAllocated() && child->BoundsRect().Contains(p))
            return DeepestChildAt(child, TPoint{p.X - child->Left(), p.Y - child->Top()});
    }
    return window;
}

class TSdlEventTranslator {
public:
    static TForm* FormOf(Uint32 windowId) { return FormOfSdlWindow(windowId); }

    // The form of a mouse event and the point in it. An event the display gives no window
    // (the pointer left the window that held it without a grab of its own) belongs to the
    // window holding the capture, at the pointer's place on the screen.
    static TForm* MouseForm(Uint32 windowId, TPoint& formPoint) {
        if (TForm* form = FormOf(windowId))
            return form;
        HWND capture = GetCapture();
        TForm* form =
            capture && TWindowRegistry::Contains(capture) ? capture->ParentForm() : nullptr;
        TPoint screen;
        if (!form || !PointerOnScreen(&screen))
            return nullptr;
        formPoint = form->ScreenToClient(screen);
        return form;
    }

    // The display reports no moves outside the form of the window holding the capture unless
    // it grabbed the pointer itself (which it does only for the window holding the keyboard),
    // and none inside it while the window follows the pointer (a window dragged by the mouse
    // keeps the pointer at the same place in it); the holder still learns where the pointer
    // went, from its place on the screen.
    static inline TPoint followed{INT_MIN, INT_MIN};

    static void FollowCapturedPointer() {
        HWND capture = GetCapture();
        TForm* form =
            capture && TWindowRegistry::Contains(capture) ? capture->ParentForm() : nullptr;
        TPoint screen;
        if (!form || !form->Enabled() || IsHeadless() || !PointerOnScreen(&screen))
            return;
        // Moves the display did report come in order; one made up here from where the pointer
        // is now would overtake them. Everything the display sent before the pointer was asked
        // for is read by the pump.
        ReadDisplay();
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION) > 0) {
            followed = screen;
            return;
        }
        if (screen.X == followed.X && screen.Y == followed.Y)
            return;
        followed = screen;
        const TPoint client = capture->ScreenToClient(screen);
        PostMessage(capture, WM_MOUSEMOVE, MouseKeyState(), MakeMouseLParam(client.X, client.Y));
    }

    static void Hover(TForm* form, TWinControl* target) {
        if (form->hovered_ == target)
            return;
        if (form->hovered_)
            PostMessage(form->hovered_, CM_MOUSELEAVE, 0, 0);
        form->hovered_ = target;
        if (target)
            PostMessage(target, CM_MOUSEENTER, 0, 0);
    }

    // The window a mouse event at `formPoint` of `form` goes to, and the point in its client
    // coordinates.
    static TWinControl* MouseTarget(TForm* form, TPoint formPoint, TPoint& client) {
        if (HWND capture = GetCapture()) {
            if (capture->ParentForm() == form) {
                client = FormToClient(capture, formPoint);
            } else {
                client = capture->ScreenToClient(form->ClientToScreen(formPoint));
            }
            return capture;
        }
        TWinControl* target = DeepestChildAt(form, formPoint);
        client = FormToClient(target, formPoint);
        return target;
    }

    static void Motion(const SDL_MouseMotionEvent& e) {
        TPoint formPoint{e.x, e.y};
        TForm* form = MouseForm(e.windowID, formPoint);
        if (!form || !form->Enabled())
            return;
        TPoint client;
        TWinControl* target = MouseTarget(form, formPoint, client);
        followed = form->ClientToScreen(formPoint);
        if (!GetCapture()) {
            Hover(form, target);
            ShowPlatformCursor(EffectiveCursor(target));
            HintPointerMoved(target, client);
        }
        PostMessage(target, WM_MOUSEMOVE, MouseKeyState(), MakeMouseLParam(client.X, client.Y));
    }

    // True when a message was posted.
    static bool Button(const SDL_MouseButtonEvent& e) {
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // The buttons are held or let go whichever window hears of it.
        if (down)
            buttonsHeld |= ButtonFlag(e.button);
        else
            buttonsHeld &= ~ButtonFlag(e.button);
        if (InputTraced())
            TraceInput(std::string(down ? "press " : "release ") + std::to_string(e.button) +
                       " in window " + NamedById(e.windowID) + "; " + KeyboardSeen());
        if (!down && buttonsHeld == 0)
            GiveKeyboardToPressed();
        TPoint formPoint{e.x, e.y};
        TForm* form = down ? FormOf(e.windowID) : MouseForm(e.windowID, formPoint);
        if (!form || !form->Enabled())
            return false;
        if (down) {
            CancelHint();
            ActivateLogically(form);
            NotePressWithoutKeyboard(form);
        }
        bool twice = down && CountClicks(e) % 2 == 0;
        UINT message = 0;
        switch (e.button) {
        case SDL_BUTTON_LEFT:
            message = down ? (twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
            break;
        case SDL_BUTTON_RIGHT:
            message = down ? (twice ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
            break;
        case SDL_BUTTON_MIDDLE:
            message = down ? (twice ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
            break;
        default:
            return false;
        }
        TPoint client;
        TWinControl* target = MouseTarget(form, formPoint, client);
        PostMessage(target, message, MouseKeyState(), MakeMouseLParam(client.X, client.Y));
        return true;
    }

    static void Wheel(const SDL_MouseWheelEvent& e) {
        TForm* form = FormOf(e.windowID);
        if (!form || !form->Enabled() || e.y == 0)
            return;
        // The pointer position travels with the event (SDL 2.26 and later).
        TPoint client;
        TWinControl* target = MouseTarget(form, TPoint{e.mouseX, e.mouseY}, client);
        int delta = e.y * 120 * (e.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
        TPoint screen = target->ClientToScreen(client);
        WPARAM w = (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16) | MouseKeyState();
        PostMessage(target, WM_MOUSEWHEEL, w, MakeMouseLParam(screen.X, screen.Y));
    }

    // The form passes key messages on to its focused window when it handles them. A form with
    // an open popup hands its keys to the popup's window (popups never have the system focus).
    static TWinControl* KeyTarget(Uint32 windowId) {
        TForm* form = FormOf(windowId);
        if (!form || !form->Enabled())
            return nullptr;
        for (int depth = 0; depth < 16; ++depth) {
            TForm* next = form->KeyForm();
            if (!next || next == form || !TWindowRegistry::Contains(next) || !next->Visible())
                break;
            form = next;
        }
        return form;
    }

    // True when a key press was posted.
    static bool Key(const SDL_KeyboardEvent& e) {
        keyMod = e.keysym.mod;
        if (InputTraced() && e.type == SDL_KEYDOWN)
            TraceInput(std::string("key ") + SDL_GetKeyName(e.keysym.sym) +
                       (e.repeat ? " (repeat)" : "") + " in window " + NamedById(e.windowID) +
                       "; " + KeyboardSeen());
        TWinControl* target = KeyTarget(KeyWindow(e.windowID));
        uint16_t vk = VirtualKeyOfSdlKey(e.keysym.sym);
        if (!target || vk == 0)
            return false;
        LPARAM data = KeyDataOfSdlMod(e.keysym.mod);
        if (e.repeat)
            data |= 1 << 30;
        if (e.type == SDL_KEYUP) {
            PostMessage(target, WM_KEYUP, vk, data | (static_cast<LPARAM>(1) << 30));
            return false;
        }
        CancelHint();
        PostMessage(target, WM_KEYDOWN, vk, data);
        if (char16_t c = ControlCharacterOfKey(vk, e.keysym.mod))
            PostMessage(target, WM_CHAR, c, data);
        return true;
    }

    static void Text(const SDL_TextInputEvent& e) {
        TWinControl* target = KeyTarget(KeyWindow(e.windowID));
        if (!target)
            return;
        composing = false;
        // Ctrl combinations already made their control character from the key.
        if (keyMod & KMOD_CTRL)
            return;
        UnicodeString typed = UnicodeString::FromUtf8(e.text);
        for (char16_t unit : typed.str())
            PostMessage(target, WM_CHAR, unit, KeyDataOfSdlMod(keyMod));
    }

    // A composition starting is announced once, so the window can place the input method's
    // rectangle; its result arrives as text input.
    static void Editing(const SDL_TextEditingEvent& e) {
        TWinControl* target = KeyTarget(KeyWindow(e.windowID));
        if (!target)
            return;
        bool showing = e.text[0] != 0;
        if (showing && !composing)
            PostMessage(target, WM_IME_STARTCOMPOSITION, 0, 0);
        composing = showing;
    }

    // The drop goes to the deepest window under the pointer of the form it was dropped on.
    static void Drop(const SDL_DropEvent& e) {
        switch (e.type) {
        case SDL_DROPBEGIN:
            DesktopDropBegin();
            return;
        case SDL_DROPFILE:
            if (e.file)
                DesktopDropFile(UnicodeString::FromUtf8(e.file));
            return;
        case SDL_DROPTEXT:
            if (e.file)
                DesktopDropText(UnicodeString::FromUtf8(e.file));
            return;
        case SDL_DROPCOMPLETE:
            break;
        default:
            return;
        }
        TForm* form = FormOf(e.windowID);
        if (!form || !form->Enabled()) {
            DesktopDropComplete(nullptr, TPoint{});
            return;
        }
        TPoint screen;
        TPoint formPoint{};
        if (GetCursorPos(&screen))
            formPoint = form->ScreenToClient(screen);
        TWinControl* target = DeepestChildAt(form, formPoint);
        DesktopDropComplete(target, FormToClient(target, formPoint));
    }

    static void InvalidateAll(TWinControl* window) {
        InvalidateRect(window, nullptr, false);
        for (TWinControl* child : window->Children())
            InvalidateAll(child);
    }

    static void Window(const SDL_WindowEvent& e) {
        TForm* form = FormOf(e.windowID);
        if (!form)
            return;
        switch (e.event) {
        case SDL_WINDOWEVENT_CLOSE:
            if (form->Enabled())
                PostMessage(form, WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            InvalidateAll(form);
            break;
        case SDL_WINDOWEVENT_MOVED:
            form->TWinControl::SetBounds(e.data1, e.data2, form->Width(), form->Height());
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (e.data1 != form->Width() || e.data2 != form->Height()) {
                form->TWinControl::SetBounds(form->Left(), form->Top(), e.data1, e.data2);
                PostMessage(form, WM_SIZE, 0, 0);
            }
            InvalidateAll(form);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            form->windowState_ = wsMinimized;
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            form->windowState_ = wsMaximized;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            form->windowState_ = wsNormal;
            InvalidateAll(form);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            CancelHint();
            if (!GetCapture())
                Hover(form, nullptr);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (InputTraced())
                TraceInput("window " + NamedById(e.windowID) + " gained the keyboard; " +
                           KeyboardSeen());
            if (e.windowID == keyboardOnItsWay)
                keyboardOnItsWay = 0;
            if (!focus.Gained(e.windowID, FocusNow()))
                break;
            ActivateLogically(form);
            PostMessage(form, WM_ACTIVATE, 1, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (InputTraced())
                TraceInput("window " + NamedById(e.windowID) + " lost the keyboard; " +
                           KeyboardSeen());
            if (!focus.Lost(e.windowID, FocusNow()))
                break;
            keyMod = KMOD_NONE;
            SystemFocusLost(form);
            PostMessage(form, WM_ACTIVATE, 0, 0);
            break;
        default:
            break;
        }
    }
};

WPARAM MouseButtonsHeld() {
    return buttonsHeld & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON);
}

void ForgetLastPress() {
    lastPress = TLastPress{};
    lastPress.endsSeries = true;
}

void PumpSdlEvents() {
    if (!VideoStarted())
        return;
    TSdlEventTranslator::FollowCapturedPointer();
    if (InputInBatches())
        ReadDisplay();
    SDL_Event e;
    while (NextEvent(e)) {
        switch (e.type) {
        case SDL_MOUSEMOTION:
            TSdlEventTranslator::Motion(e.motion);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // What follows is translated once this has been handled (PeekMessage).
            if (TSdlEventTranslator::Button(e.button))
                return;
            break;
        case SDL_MOUSEWHEEL:
            TSdlEventTranslator::Wheel(e.wheel);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A key answering a question frees the windows below it; what follows goes to them
            // only once the question has closed.
            if (TSdlEventTranslator::Key(e.key))
                return;
            break;
        case SDL_TEXTINPUT:
            TSdlEventTranslator::Text(e.text);
            break;
        case SDL_TEXTEDITING:
            TSdlEventTranslator::Editing(e.edit);
            break;
        case SDL_WINDOWEVENT:
            TSdlEventTranslator::Window(e.window);
            break;
        case SDL_DROPBEGIN:
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
        case SDL_DROPCOMPLETE:
            TSdlEventTranslator::Drop(e.drop);
            // SDL hands the text over to the receiver of the event.
            if (e.drop.file)
                SDL_free(e.drop.file);
            break;
        case SDL_SYSWMEVENT:
            x11::NoteDisplayEvent(e.syswm.msg);
            break;
        default:
            if (x11::DesktopDragEventType() != 0 && e.type == x11::DesktopDragEventType())
                x11::PumpDesktopDrags();
            break;
        }
    }
}
