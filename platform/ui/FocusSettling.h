// Which of the display's focus events change the window that holds the keyboard.
//
// SDL reports every step of a focus change, and the steps are read after the change has gone
// on: a popup shown without a window manager takes the focus and gives it straight back, a
// question takes it from its owner, and the focus may have moved again by the time the first
// step is read. A step counts only where it agrees with the end it led to: a window gains the
// focus when it holds it now and did not hold it before; the window that held it loses it when
// it no longer holds it. The steps of a round trip (the window holding the focus before holds it
// again) and those of windows that held it only in passing are no change at all.
#pragma once

#include <cstdint>

class TFocusSettling {
public:
    // The window `window` (an SDL window id) gained the focus; `now` is the window holding it
    // once every event read so far has been counted (0: none of this program's, or input that
    // was pushed, which leaves the display's focus as it was). True when it is a change: the
    // window holds the focus from now on.
    bool Gained(uint32_t window, uint32_t now);
    // The window `window` lost the focus; true when it is a change: the window that held the
    // focus holds it no longer (and nobody does until a gain counts).
    bool Lost(uint32_t window, uint32_t now);
    // The window holding the focus as the changes so far leave it, 0 when none.
    uint32_t Holder() const { return holder_; }

private:
    uint32_t holder_ = 0;
};
