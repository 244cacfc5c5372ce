// Whole pixel sizes from the toolkit's float sizes, for the tools that make a picture or a window
// of a root's size read from a file.
#pragma once

#include "platform/rtl/Exceptions.h"

#include <cmath>
#include <string>

// The largest side of a picture or window, in pixels.
constexpr float kSgMaxPixelSide = 32767;

// The pixels a side of Size units takes, rounded up; 0 for a size of 0 or below; -1 when Size is
// not a number or larger than any picture or window can be (a hostile file's 1e30), which would
// not fit an int.
inline int sgPixelSide(float Size) {
    if (!(Size <= kSgMaxPixelSide))
        return -1;
    return Size <= 0 ? 0 : static_cast<int>(std::ceil(Size));
}

// As sgPixelSide for the size of a root read from a file; a size no picture can have raises
// EReadError naming it.
inline int sgRootSide(float Size) {
    const int side = sgPixelSide(Size);
    if (side < 0)
        throw EReadError(AnsiString("The root's size ") + AnsiString(std::to_string(Size).c_str()) +
                         " is larger than any picture or window can be");
    return side;
}
