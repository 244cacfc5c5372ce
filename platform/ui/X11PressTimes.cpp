/*
 * Keeps the server time of the last X event SDL passed on when that event was a button press other
 * than a wheel. The time is taken once by the press SDL reports next.
 */
#include "platform/ui/X11PressTimes.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace x11 {

namespace {

bool noted = false;
uint32_t notedTime = 0;

// The X buttons SDL turns into wheel events (4 to 7), not presses.
bool IsWheel(unsigned button) {
    return button >= 4 && button <= 7;
}

} // namespace

void WatchPressTimes() {
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void NoteDisplayEvent(const SDL_SysWMmsg* msg) {
    // Any other display event clears the time, so a time never belongs to a press that came before
    // it.
    noted = false;
    if (!msg || msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& event = msg->msg.x11.event;
    if (event.type != ButtonPress || IsWheel(event.xbutton.button))
        return;
    noted = true;
    notedTime = static_cast<uint32_t>(event.xbutton.time);
}

bool TakePressTime(uint32_t& time) {
    if (!noted)
        return false;
    noted = false;
    time = notedTime;
    return true;
}

} // namespace x11
