// Every test program asks for SDL's offscreen driver before anything starts video, unless its
// caller asked for a driver of its own: without a display named, the platform makes no window
// at all, and the window tests need windows nobody sees.
#include <cstdlib>

namespace {
const bool offscreenVideoAsked = (setenv("DBI_VIDEO_DRIVER", "offscreen", 0), true);
} // namespace
