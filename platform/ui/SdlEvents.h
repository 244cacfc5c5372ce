// Turns pending SDL events into window messages on the posted queue.
//
// Mouse messages go to the window holding the capture, else to the deepest showing child under
// the pointer, in that window's client coordinates; key messages go to the form, which hands
// them to its focused window, followed by WM_CHAR for the characters typed (control characters
// included, as the callers' key handling expects: Ctrl+A is 1, Return 13). Input for a disabled
// form (one behind a modal form) is dropped. A press is a double click when it comes within
// the double-click time of the press before it (timed by the X server where it tells the
// presses' times, else as the display counts them) and lies within DoubleClickRadius pixels of
// it. Closing a window posts WM_CLOSE to its form.
#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Messages.h"

#include <cstdint>

class TForm;
class TWinControl;

// Moves the SDL events waiting now into the message queue, up to and including the first mouse
// press or release or key press (later input depends on how that is handled); nothing when
// video is not started.
void PumpSdlEvents();

// The MK_ flags of the mouse buttons held as of the last input translated.
WPARAM MouseButtonsHeld();

constexpr int DoubleClickRadius = 4;
// The next press starts a new series of clicks (a drag ran since the last one).
void ForgetLastPress();

// The live form behind an SDL window, or nullptr.
TForm* FormOfSdlWindow(uint32_t windowId);
// The deepest showing child of `window` at `p` (in `window`'s client coordinates), or `window`.
TWinControl* DeepestChildAt(TWinControl* window, TPoint p);
