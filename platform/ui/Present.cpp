/*
 * Copies pixel buffers drawn by windows onto the SDL surfaces of their forms, and reads those
 * surfaces back. PresentBuffer places a window's buffer at its origin in the form. It clips the
 * buffer to the client rectangle, to the surface and to the sibling windows stacked in front.
 * PresentLayer writes the whole window as an alpha layer; on a surface without alpha it shapes the
 * window instead and falls back to PresentBuffer. PaintChildWindows sets a temporary paint target,
 * so its descendants' PresentBuffer calls land in the caller's buffer rather than on screen.
 * ReadWindowPixels turns a window's area back into opaque ARGB words.
 */
#include "platform/ui/Present.h"

#include "platform/ui/Forms.h"
#include "platform/ui/WindowRegistry.h"
#include "platform/ui/X11Layered.h"

#include <SDL.h>

#include <algorithm>

namespace {
// A buffer that the child windows of `root` paint into instead of the screen
// (PaintChildWindows).
struct PaintTarget {
    HWND root;
    uint32_t* pixels;
    int width;
    int height;
    // Bytes from one row to the next. It may be more than 4 × width.
    int strideBytes;
};
// Non-null only while PaintChildWindows runs, pointing at its stack object. A nested call saves
// the outer target and restores it afterwards.
PaintTarget* paintTarget = nullptr;

bool Within(const TWinControl* window, const TWinControl* root) {
    // The window itself counts as within root.
    for (; window; window = window->Parent())
        if (window == root)
            return true;
    return false;
}

// PresentBuffer into the paint target: the part lands where the window lies in the root's
// client area, clipped to the window and each window between it and the root.
bool PresentToTarget(const PaintTarget& target, HWND hwnd, const uint32_t* pixels, int width,
                     int height, int strideBytes, const TRect& rect) {
    // Positions are taken relative to the root. A root at form (10,20) and a window at (15,30)
    // place the window at (5,10) in the root's area.
    const TPoint rootOrigin = target.root->OriginInForm();
    const auto inRoot = [&](const TWinControl* window) {
        const TPoint o = window->OriginInForm();
        return Bounds(o.X - rootOrigin.X, o.Y - rootOrigin.Y, window->Width(), window->Height());
    };
    const TRect placed = inRoot(hwnd);
    // The rectangle is clipped in window coordinates to the buffer and the client area. It is then
    // moved by the placement and clipped by every window up to the root, the root itself excluded.
    TRect area =
        IntersectRects(IntersectRects(rect, TRect{0, 0, width, height}), hwnd->ClientRect());
    area = TRect{area.Left + placed.Left, area.Top + placed.Top, area.Right + placed.Left,
                 area.Bottom + placed.Top};
    // Callers pass only descendants of root (checked by Within), so this walk always ends at root.
    for (const TWinControl* w = hwnd; w != target.root; w = w->Parent())
        area = IntersectRects(area, inRoot(w));
    area = IntersectRects(area, TRect{0, 0, target.width, target.height});
    // An area with nothing to copy still counts as success.
    if (area.IsEmpty())
        return true;
    // Subtracting the placement turns root coordinates back into a position inside the caller's
    // buffer.
    const auto* source = reinterpret_cast<const uint8_t*>(pixels) +
                         static_cast<ptrdiff_t>(area.Top - placed.Top) * strideBytes +
                         4 * (area.Left - placed.Left);
    auto* destination = reinterpret_cast<uint8_t*>(target.pixels) +
                        static_cast<ptrdiff_t>(area.Top) * target.strideBytes + 4 * area.Left;
    // Read as XRGB, the copy is opaque, as the window shows on the screen.
    return SDL_ConvertPixels(area.Width(), area.Height(), SDL_PIXELFORMAT_XRGB8888, source,
                             strideBytes, SDL_PIXELFORMAT_ARGB8888, destination,
                             target.strideBytes) == 0;
}

// The window whole, then its children in stacking order, each painted as the loop would.
void PaintWindowTree(TWinControl* window) {
    if (!window->Visible() || !window->HandleAllocated())
        return;
    // The whole window is invalidated and painted at once through Perform, not through the queue,
    // so its PresentBuffer calls happen inside this walk.
    InvalidateRect(window, nullptr, false);
    window->Perform(WM_PAINT);
    // A copy: painting may add or remove windows.
    const std::vector<TWinControl*> children = window->Children();
    for (TWinControl* child : children)
        PaintWindowTree(child);
}

// Returns null for a window that has gone or a form with no platform window; origin is set only
// when it succeeds.
SDL_Surface* SurfaceOf(HWND hwnd, TPoint& origin) {
    if (!IsWindow(hwnd))
        return nullptr;
    TForm* form = hwnd->ParentForm();
    if (!form || !form->PlatformWindow())
        return nullptr;
    origin = hwnd->OriginInForm();
    return SDL_GetWindowSurface(form->PlatformWindow());
}

// The parts of `area` (form coordinates) that `hwnd` may paint: windows stacked in front of it
// or of one of its parents keep their pixels, as a native control hosted over the scene does.
std::vector<TRect> UncoveredParts(HWND hwnd, const TRect& area) {
    std::vector<TRect> parts{area};
    // At each level up, siblings that come after w in its parent's list count as in front. Each
    // visible one with a handle has its rectangle cut out of every part. An area 100 columns wide
    // with such a sibling over its right 40 columns keeps the left 60.
    for (const TWinControl* w = hwnd; w->Parent(); w = w->Parent()) {
        const auto& siblings = w->Parent()->Children();
        auto it = std::find(siblings.begin(), siblings.end(), w);
        // A window missing from its parent's list has nothing counted in front of it at that
        // level.
        if (it == siblings.end())
            continue;
        for (++it; it != siblings.end(); ++it) {
            const TWinControl* above = *it;
            if (!above->Visible() || !above->HandleAllocated())
                continue;
            const TPoint o = above->OriginInForm();
            const TRect hole = Bounds(o.X, o.Y, above->Width(), above->Height());
            std::vector<TRect> next;
            for (const TRect& part : parts)
                for (const TRect& piece : SubtractRect(part, hole))
                    if (!piece.IsEmpty())
                        next.push_back(piece);
            parts.swap(next);
        }
    }
    return parts;
}
} // namespace

bool PresentBuffer(HWND hwnd, const uint32_t* pixels, int width, int height, int strideBytes,
                   const TRect& rect) {
    // Only descendants of the target root, never the root itself, are sent to the paint target.
    // Every other window goes to its form's surface.
    if (paintTarget && pixels && hwnd != paintTarget->root && Within(hwnd, paintTarget->root))
        return PresentToTarget(*paintTarget, hwnd, pixels, width, height, strideBytes, rect);
    TPoint origin;
    SDL_Surface* surface = SurfaceOf(hwnd, origin);
    if (!surface || !pixels)
        return false;
    TRect area = IntersectRects(rect, TRect{0, 0, width, height});
    area = IntersectRects(area, hwnd->ClientRect());
    // The window may be smaller than the control thinks while a resize is under way.
    TRect onSurface = IntersectRects(TRect{area.Left + origin.X, area.Top + origin.Y,
                                           area.Right + origin.X, area.Bottom + origin.Y},
                                     TRect{0, 0, surface->w, surface->h});
    if (onSurface.IsEmpty())
        return true;
    std::vector<SDL_Rect> updates;
    int converted = 0;
    // All parts are converted under one lock. Their return codes are ORed together, so any failure
    // gives false and the window is not updated.
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    for (const TRect& part : UncoveredParts(hwnd, onSurface)) {
        const auto* source = reinterpret_cast<const uint8_t*>(pixels) +
                             static_cast<ptrdiff_t>(part.Top - origin.Y) * strideBytes +
                             4 * (part.Left - origin.X);
        auto* target = static_cast<uint8_t*>(surface->pixels) +
                       static_cast<ptrdiff_t>(part.Top) * surface->pitch +
                       static_cast<ptrdiff_t>(part.Left) * surface->format->BytesPerPixel;
        // Read as XRGB, SDL fills the alpha of the target (where it has one) with opaque.
        converted |=
            SDL_ConvertPixels(part.Width(), part.Height(), SDL_PIXELFORMAT_XRGB8888, source,
                              strideBytes, surface->format->format, target, surface->pitch);
        updates.push_back(SDL_Rect{part.Left, part.Top, part.Width(), part.Height()});
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    if (converted != 0)
        return false;
    // When windows in front cover everything, nothing is sent, and that is still success.
    if (updates.empty())
        return true;
    return SDL_UpdateWindowSurfaceRects(hwnd->ParentForm()->PlatformWindow(), updates.data(),
                                        static_cast<int>(updates.size())) == 0;
}

bool PresentLayer(HWND hwnd, const uint32_t* pixels, int width, int height, int strideBytes) {
    TPoint origin;
    SDL_Surface* surface = SurfaceOf(hwnd, origin);
    if (!surface || !pixels)
        return false;
    SDL_Window* window = hwnd->ParentForm()->PlatformWindow();
    // Without an alpha channel, the window's shape is cut from the buffer's alpha first. The
    // pixels then go through the usual opaque path as a single rectangle.
    if (!surface->format->Amask) {
        x11::ShapeFromAlpha(window, pixels, width, height, strideBytes, origin.X, origin.Y);
        return PresentBuffer(hwnd, pixels, width, height, strideBytes, TRect{0, 0, width, height});
    }
    // The whole window is the layer: what the buffer does not cover is transparent.
    const TRect area = IntersectRects(Bounds(origin.X, origin.Y, width, height),
                                      TRect{0, 0, surface->w, surface->h});
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    // The whole surface is cleared to zero first, so everything outside the buffer shows as
    // transparent.
    SDL_memset(surface->pixels, 0, static_cast<size_t>(surface->pitch) * surface->h);
    int converted = 0;
    if (!area.IsEmpty()) {
        const auto* source = reinterpret_cast<const uint8_t*>(pixels) +
                             static_cast<ptrdiff_t>(area.Top - origin.Y) * strideBytes +
                             4 * (area.Left - origin.X);
        auto* target = static_cast<uint8_t*>(surface->pixels) +
                       static_cast<ptrdiff_t>(area.Top) * surface->pitch +
                       static_cast<ptrdiff_t>(area.Left) * surface->format->BytesPerPixel;
        // Read as ARGB rather than XRGB, so the buffer's alpha is kept.
        converted = SDL_ConvertPixels(area.Width(), area.Height(), SDL_PIXELFORMAT_ARGB8888, source,
                                      strideBytes, surface->format->format, target, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    return converted == 0 && SDL_UpdateWindowSurface(window) == 0;
}

void PaintChildWindows(HWND hwnd, uint32_t* pixels, int width, int height, int strideBytes) {
    if (!IsWindow(hwnd) || !pixels)
        return;
    PaintTarget target{hwnd, pixels, width, height, strideBytes};
    PaintTarget* const outer = paintTarget;
    paintTarget = &target;
    // The destructor restores the outer target even when painting throws.
    struct Restore {
        PaintTarget* outer;
        ~Restore() { paintTarget = outer; }
    } restore{outer};
    const std::vector<TWinControl*> children = hwnd->Children();
    // Only the children are painted, each with its subtree. The root's own pixels are the
    // caller's.
    for (TWinControl* child : children)
        PaintWindowTree(child);
}

bool ReadWindowPixels(HWND hwnd, std::vector<uint32_t>& pixels, int& width, int& height) {
    // The outputs are cleared first, so every failure leaves an empty 0×0 result.
    pixels.clear();
    width = height = 0;
    TPoint origin;
    SDL_Surface* surface = SurfaceOf(hwnd, origin);
    if (!surface)
        return false;
    TRect area = IntersectRects(Bounds(origin.X, origin.Y, hwnd->Width(), hwnd->Height()),
                                TRect{0, 0, surface->w, surface->h});
    // A window lying wholly off its surface gives true with no pixels.
    if (area.IsEmpty())
        return true;
    width = area.Width();
    height = area.Height();
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (SDL_MUSTLOCK(surface))
        SDL_LockSurface(surface);
    const auto* source = static_cast<const uint8_t*>(surface->pixels) +
                         static_cast<ptrdiff_t>(area.Top) * surface->pitch +
                         static_cast<ptrdiff_t>(area.Left) * surface->format->BytesPerPixel;
    int converted =
        SDL_ConvertPixels(width, height, surface->format->format, source, surface->pitch,
                          SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
    if (SDL_MUSTLOCK(surface))
        SDL_UnlockSurface(surface);
    if (converted != 0) {
        pixels.clear();
        width = height = 0;
        return false;
    }
    for (uint32_t& p : pixels)
        p |= 0xFF000000u;
    return true;
}
