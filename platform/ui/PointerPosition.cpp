#include "platform/ui/PointerPosition.h"

#include "platform/ui/SdlVideo.h"

#include <SDL.h>
#include <X11/Xlib.h>

namespace {
TPoint last;
bool known = false;
} // namespace

void NotePointerPosition(TPoint screen) {
    last = screen;
    known = true;
}

bool LastPointerPosition(TPoint* screen) {
    if (known && screen)
        *screen = last;
    return known;
}

void ResetPointerPosition() {
    known = false;
    last = TPoint{};
}

namespace {
// SDL answers the pointer's place on an X display from what its events last told; the server
// itself knows where the pointer is now.
bool ServerPointer(TPoint& p) {
    if (VideoDriverName() != "x11")
        return false;
    static Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    Window root = 0, child = 0;
    int x = 0, y = 0, inWindowX = 0, inWindowY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &inWindowX,
                       &inWindowY, &mask))
        return false;
    p = TPoint{x, y};
    return true;
}
} // namespace

bool PointerOnScreen(TPoint* screen) {
    if (!VideoStarted() || IsHeadless())
        return LastPointerPosition(screen);
    TPoint p;
    if (!ServerPointer(p))
        SDL_GetGlobalMouseState(&p.X, &p.Y);
    if (screen)
        *screen = p;
    return true;
}
