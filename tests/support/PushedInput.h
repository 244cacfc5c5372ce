// Pointer, wheel and keyboard input pushed into SDL's queue as a user makes it, addressed to one
// window, so a press, a key or typed text reaches the program by the road a user's does. The
// pointer is followed: a press where the pointer is not moves it there first, and a move while a
// button is held carries that button, as a real pointer's events do.
#pragma once

#include "platform/ui/Application.h"

#include <SDL.h>

#include <cstdio>
#include <utility>

namespace testsupport {

class TPushedInput {
public:
    // The window the input is addressed to.
    Uint32 id = 0;
    // Pump the message loop after each press, click, key or text, for tests that look at the
    // program between two inputs; otherwise the test runs the loop when it wants to.
    bool PumpEachInput = false;

    // Input addressed to a window of its own (a menu's, a dialog's).
    static TPushedInput For(Uint32 window) {
        TPushedInput input;
        input.id = window;
        return input;
    }

    static void Push(SDL_Event e) { SDL_PushEvent(&e); }
    static void Run() { Application->ProcessMessages(); }

    void Motion(int x, int y) {
        PushMotion(x, y);
        Pumped();
    }
    void Button(bool down, int x, int y, Uint8 clicks = 1, Uint8 button = SDL_BUTTON_LEFT) {
        PushButton(down, x, y, clicks, button);
        Pumped();
    }
    void Click(int x, int y, Uint8 clicks = 1, Uint8 button = SDL_BUTTON_LEFT) {
        PushButton(true, x, y, clicks, button);
        PushButton(false, x, y, clicks, button);
        Pumped();
    }
    void KeyEvent(bool down, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = id;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        Push(e);
    }
    // A key pressed and released.
    void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        KeyEvent(true, key, mod);
        KeyEvent(false, key, mod);
        Pumped();
    }
    // Text as the input method commits it.
    void Text(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = id;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
        Push(e);
        Pumped();
    }
    // A composition under way in the input method.
    void Editing(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        e.edit.windowID = id;
        std::snprintf(e.edit.text, sizeof e.edit.text, "%s", utf8);
        Push(e);
        Pumped();
    }
    // Notches of the wheel at (x, y); positive turns away from the user.
    void Wheel(int notches, int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = id;
        e.wheel.y = notches;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        Push(e);
        Pumped();
    }

    // Where the pointer is, as far as the input pushed so far moved it.
    std::pair<int, int> pointer{-1, -1};

private:
    void PushMotion(int x, int y) {
        pointer = {x, y};
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = held;
        Push(e);
    }
    void PushButton(bool down, int x, int y, Uint8 clicks, Uint8 button) {
        if (pointer != std::pair{x, y})
            PushMotion(x, y);
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = id;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        Push(e);
        held = down ? held | SDL_BUTTON(button) : held & ~SDL_BUTTON(button);
    }
    void Pumped() {
        if (PumpEachInput)
            Run();
    }

    Uint32 held = 0;
};

} // namespace testsupport
