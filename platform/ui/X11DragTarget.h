// Drags from other programs on an X11 display, taken in the display's drag-and-drop protocol
// (XDND) directly: SDL would report only the drop, and the object under the pointer is to hear
// of the drag while it moves.
//
// The protocol's messages to our windows (enter, position, leave, drop) are taken out of the
// display connection's event stream as it is read, before SDL sees them, and handled on the next
// pump. The first move of a drag reads what it carries (files as a URI list, else UTF-8 text)
// from the source; every move goes to the window under the pointer (DesktopDragOver) and the
// source hears whether an object there takes it (the "link" action) or not; the drop is handed
// over and the source told it finished. A silent or hostile source costs at most the selection
// reader's time limit per drag.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace x11 {

// Makes the window a target of drags from other programs; nothing for another video driver.
void AcceptDesktopDrags(SDL_Window* window);

// The SDL event type that tells the pump protocol messages wait (0 while no window takes drags).
uint32_t DesktopDragEventType();

// Handles the protocol messages taken since the last call.
void PumpDesktopDrags();

} // namespace x11
