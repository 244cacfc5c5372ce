// Windows with per-pixel transparency on an X11 display, where SDL offers none.
//
// Where a compositing manager runs, a window made with a 32-bit visual that has an alpha channel
// is blended by it over whatever lies behind (its pixels are premultiplied, as the drawing
// buffers are). Where none runs, the X server shows every window opaque; the window's shape
// (the shape extension) is then cut from the picture's alpha, so that what lies behind shows
// through the fully transparent parts, and the rest is shown as it is.
//
// Every call does nothing (or answers "no") for a window of another video driver.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace x11 {

// Whether a compositing manager holds its selection on the window's screen.
bool CompositorRunning(SDL_Window* window);

// A visual of depth 32 with an alpha channel on the window's screen, for
// SDL_HINT_VIDEO_X11_WINDOW_VISUALID; 0 when the screen has none.
unsigned long ArgbVisualId(SDL_Window* window);

// Sets the window's shape to the pixels of the width x height picture (placed at (left, top)
// in the window) whose alpha is not 0; everything outside the picture is cut away. A shape
// equal to the last one set is not sent again.
void ShapeFromAlpha(SDL_Window* window, const uint32_t* pixels, int width, int height,
                    int strideBytes, int left, int top);

// Forgets what ShapeFromAlpha remembers of a window that goes away.
void ForgetShape(SDL_Window* window);

} // namespace x11
