// The pointer position as the last mouse message handled reported it, in screen coordinates.
// The cursor query answers it, so a pointer driven by events alone (pushed ones included) reads
// back the same as a real one, in step with the messages.
#pragma once

#include "platform/ui/Geometry.h"

void NotePointerPosition(TPoint screen);
// False until a mouse event has been seen.
bool LastPointerPosition(TPoint* screen);
// Forgets the position (tests start from no pointer).
void ResetPointerPosition();
// Where the pointer is now, in screen coordinates: the display's own answer on a display
// somebody sees (mouse events lag behind a window that is being moved), else the last position
// the messages reported. False when neither is known.
bool PointerOnScreen(TPoint* screen);
