// The X server's time of each mouse press, so that clicks are counted by when the user pressed.
// SDL counts a double click by when the program reads the second press: a program busy between
// the two presses of a quick double click (a repaint on a loaded machine) would take it for two
// single clicks. The server's own events reach the program behind SDL's (SDL_SYSWMEVENT) just
// before the press SDL makes of them, so the time noted last belongs to the press read next.
#pragma once

#include <cstdint>

struct SDL_SysWMmsg;

namespace x11 {

// Has SDL pass on the server's events; called once the X11 video driver has started.
void WatchPressTimes();

// Notes the time of the server's event behind `msg` when it is a button press, and forgets
// any time noted before.
void NoteDisplayEvent(const SDL_SysWMmsg* msg);

// The server's time, in milliseconds, of the press SDL reports next, when it was noted: true
// with `time` set, once (the time is forgotten as it is taken).
bool TakePressTime(uint32_t& time);

} // namespace x11
