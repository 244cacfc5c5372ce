// Which window holds the keyboard: as the display has it now where it can be asked (an X
// server), else as SDL has read it.
//
// SDL answers from the focus events it has read so far. A busy program reads its input late and
// in batches: a press, its release and the focus events around them come together, and the
// events of a focus change the program asked for itself (for the click before) may still be on
// their way, so that SDL names the window that held the keyboard before that change. The X
// server answers after every request the program made before asking, its own focus changes
// included.
#pragma once

#include <cstdint>

struct SDL_Window;

// The display's answer: `known` is false where the display cannot be asked (another video
// driver, no window shown yet); `window` is this program's window holding the keyboard, nullptr
// when none of them does; `id` is the display's own name of the window holding it (an X window
// id, 0 when none does, 1 when the keyboard follows the pointer).
struct TKeyboardHolder {
    bool known = false;
    SDL_Window* window = nullptr;
    unsigned long id = 0;
};

// What the display says now.
TKeyboardHolder DisplayKeyboardHolder();

// This program's window holding the keyboard, nullptr when none does: the display's answer
// where it has one, else SDL's.
SDL_Window* KeyboardHolderWindow();

// The display's own name of the window (its X window id), 0 for a window of another driver.
unsigned long DisplayWindowId(SDL_Window* window);
