// The X server's own answer to which window holds the keyboard (XGetInputFocus), asked on the
// connection SDL's windows were made on, so that it comes after every request sent on it
// before. Every call does nothing (or answers "no") for a window of another video driver.
#pragma once

struct SDL_Window;

namespace x11 {

// Sets `focus` to the X window holding the keyboard (0 for none, 1 when it follows the pointer)
// as the server of `asking` has it now; false when `asking` is not an X11 window.
bool KeyboardFocus(SDL_Window* asking, unsigned long& focus);

// The X window of an SDL window, 0 for a window of another driver.
unsigned long WindowId(SDL_Window* window);

} // namespace x11
