#include "platform/ui/X11KeyboardFocus.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace x11 {

namespace {

struct TX11Window {
    Display* display = nullptr;
    Window window = 0;
};

TX11Window X11WindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

} // namespace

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
