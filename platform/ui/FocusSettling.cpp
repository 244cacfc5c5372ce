#include "platform/ui/FocusSettling.h"

bool TFocusSettling::Gained(uint32_t window, uint32_t now) {
    // A window that lost the focus again later in the events read is not gaining it; pushed
    // events come with no focus of the display's, and count as they come.
    if (window == 0 || (now != 0 && now != window) || window == holder_)
        return false;
    holder_ = window;
    return true;
}

bool TFocusSettling::Lost(uint32_t window, uint32_t now) {
    if (window == 0 || window != holder_ || now == window)
        return false;
    holder_ = 0;
    return true;
}
