/*
 * Supplies the X11 pieces for transparent windows. It reports whether a compositing manager runs,
 * finds a 32-bit TrueColor visual for SDL to make the window with, and builds a bounding shape
 * from a picture's alpha. ShapeFromAlpha keeps the last mask sent for each SDL window id in
 * LastMasks, so an unchanged shape costs no requests. ForgetShape drops that entry when the window
 * goes.
 */
#include "platform/ui/X11Layered.h"

#include "platform/ui/X11Window.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <map>
#include <string>
#include <vector>

namespace x11 {

namespace {

int ScreenOf(const TX11Window& w) {
    XWindowAttributes attributes;
    // A failed query falls back to the connection's default screen.
    if (!XGetWindowAttributes(w.display, w.window, &attributes))
        return DefaultScreen(w.display);
    return XScreenNumberOfScreen(attributes.screen);
}

// The last mask set per window (SDL window ids are never reused within a run).
std::map<Uint32, std::vector<uint8_t>>& LastMasks() {
    static std::map<Uint32, std::vector<uint8_t>> masks;
    return masks;
}

} // namespace

bool CompositorRunning(SDL_Window* window) {
    const TX11Window w = X11WindowOf(window);
    if (!w.display)
        return false;
    // The selection is named per screen, e.g. _NET_WM_CM_S0 for screen 0.
    const std::string name = "_NET_WM_CM_S" + std::to_string(ScreenOf(w));
    const Atom selection = XInternAtom(w.display, name.c_str(), False);
    return selection != None && XGetSelectionOwner(w.display, selection) != None;
}

unsigned long ArgbVisualId(SDL_Window* window) {
    const TX11Window w = X11WindowOf(window);
    if (!w.display)
        return 0;
    XVisualInfo found;
    if (!XMatchVisualInfo(w.display, ScreenOf(w), 32, TrueColor, &found))
        return 0;
    return found.visualid;
}

void ShapeFromAlpha(SDL_Window* window, const uint32_t* pixels, int width, int height,
                    int strideBytes, int left, int top) {
    const TX11Window w = X11WindowOf(window);
    int eventBase = 0, errorBase = 0;
    if (!w.display || !pixels || !XShapeQueryExtension(w.display, &eventBase, &errorBase))
        return;
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    if (windowWidth <= 0 || windowHeight <= 0)
        return;
    // One bit a pixel, the first pixel of a byte in its lowest bit.
    const int bytesPerLine = (windowWidth + 7) / 8;
    // The mask spans the whole window and starts cleared, so every part the picture does not cover
    // is cut away.
    std::vector<uint8_t> mask(static_cast<size_t>(bytesPerLine) *
                              static_cast<size_t>(windowHeight));
    for (int y = 0; y < height; ++y) {
        const int wy = y + top;
        if (wy < 0 || wy >= windowHeight)
            continue;
        // Rows are stepped by strideBytes, which may be more than width * 4.
        const auto* row = reinterpret_cast<const uint32_t*>(
            reinterpret_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * strideBytes);
        uint8_t* bits = mask.data() + static_cast<ptrdiff_t>(wy) * bytesPerLine;
        for (int x = 0; x < width; ++x) {
            const int wx = x + left;
            // Alpha is each pixel's top byte; window column wx = 10 sets bit 2 of byte 1 in its
            // row.
            if (wx >= 0 && wx < windowWidth && (row[x] >> 24) != 0)
                bits[wx / 8] |= static_cast<uint8_t>(1u << (wx % 8));
        }
    }
    // operator[] makes an empty entry on the first call, and that never equals a window-sized
    // mask, so the first shape is always sent.
    std::vector<uint8_t>& last = LastMasks()[SDL_GetWindowID(window)];
    if (last == mask)
        return;
    Pixmap bitmap = XCreatePixmap(w.display, w.window, static_cast<unsigned>(windowWidth),
                                  static_cast<unsigned>(windowHeight), 1);
    // A bitmap image puts its set bits in the foreground and the others in the background.
    XGCValues colours;
    colours.foreground = 1;
    colours.background = 0;
    GC gc = XCreateGC(w.display, bitmap, GCForeground | GCBackground, &colours);
    XImage* image =
        XCreateImage(w.display, DefaultVisual(w.display, DefaultScreen(w.display)), 1, XYBitmap, 0,
                     reinterpret_cast<char*>(mask.data()), static_cast<unsigned>(windowWidth),
                     static_cast<unsigned>(windowHeight), 8, bytesPerLine);
    // When the image cannot be made, last keeps its old value, so the next call tries again.
    if (image) {
        image->byte_order = LSBFirst;
        image->bitmap_bit_order = LSBFirst;
        XPutImage(w.display, bitmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(windowWidth),
                  static_cast<unsigned>(windowHeight));
        // The pixels are ours.
        image->data = nullptr;
        XDestroyImage(image);
        // ShapeSet replaces the bounding shape with the bitmap, whose set bits are the parts
        // shown.
        XShapeCombineMask(w.display, w.window, ShapeBounding, 0, 0, bitmap, ShapeSet);
        last = std::move(mask);
    }
    XFreeGC(w.display, gc);
    XFreePixmap(w.display, bitmap);
    // Flushing sends the requests now rather than with the next ones on the connection.
    XFlush(w.display);
}

void ForgetShape(SDL_Window* window) {
    LastMasks().erase(SDL_GetWindowID(window));
}

} // namespace x11
