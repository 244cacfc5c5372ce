#include "platform/ui/KeyboardHolder.h"

#include "platform/ui/Forms.h"
#include "platform/ui/SdlVideo.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/X11KeyboardFocus.h"

#include <SDL.h>

namespace {

// The first of the program's shown windows for which visit(window) answers true, or nullptr.
template <typename Visit>
SDL_Window* FindWindow(Visit visit) {
    for (TWinControl* control : TWindowRegistry::All()) {
        auto* form = dynamic_cast<TForm*>(control);
        SDL_Window* window = form ? form->PlatformWindow() : nullptr;
        if (window && visit(window))
            return window;
    }
    return nullptr;
}

} // namespace

TKeyboardHolder DisplayKeyboardHolder() {
    TKeyboardHolder holder;
    if (!VideoStarted() || IsHeadless())
        return holder;
    // Any of the program's windows leads to SDL's connection to the server.
    unsigned long focus = 0;
    if (!FindWindow([&](SDL_Window* window) { return x11::KeyboardFocus(window, focus); }))
        return holder;
    holder.known = true;
    holder.id = focus;
    // None and the pointer's window are no window of ours.
    if (focus > 1)
        holder.window =
            FindWindow([&](SDL_Window* window) { return x11::WindowId(window) == focus; });
    return holder;
}

SDL_Window* KeyboardHolderWindow() {
    if (const TKeyboardHolder holder = DisplayKeyboardHolder(); holder.known)
        return holder.window;
    return SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetKeyboardFocus() : nullptr;
}

unsigned long DisplayWindowId(SDL_Window* window) {
    return x11::WindowId(window);
}
