// The X11 side of an SDL window: the connection it was made on and its X window, for the few
// requests SDL does not make itself.
#pragma once

#include <X11/Xlib.h>

struct SDL_Window;

namespace x11 {

struct TX11Window {
    Display* display = nullptr;
    Window window = 0;
};

// The connection and X window of `window`; both empty for a window of another video driver.
TX11Window X11WindowOf(SDL_Window* window);

} // namespace x11
