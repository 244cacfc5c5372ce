/*
 * Answers which X window holds the keyboard by asking the server over the SDL window's own
 * connection, and gives an SDL window's X window id.
 */
#include "platform/ui/X11KeyboardFocus.h"

#include "platform/ui/X11Window.h"

#include <X11/Xlib.h>

namespace x11 {

bool KeyboardFocus(SDL_Window* asking, unsigned long& focus) {
    const TX11Window w = X11WindowOf(asking);
    if (!w.display)
        return false;
    Window holder = None;
    int revertTo = 0;
    XGetInputFocus(w.display, &holder, &revertTo);
    focus = holder;
    return true;
}

unsigned long WindowId(SDL_Window* window) {
    return X11WindowOf(window).window;
}

} // namespace x11
