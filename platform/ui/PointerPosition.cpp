#include "platform/ui/PointerPosition.h"

#include "platform/ui/SdlVideo.h"

#include <SDL.h>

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

bool PointerOnScreen(TPoint* screen) {
    if (!VideoStarted() || IsHeadless())
        return LastPointerPosition(screen);
    TPoint p;
    SDL_GetGlobalMouseState(&p.X, &p.Y);
    if (screen)
        *screen = p;
    return true;
}
