/*
 * Gives the self-drawn dialogs a shared font, then fills a window-sized pixel buffer with the face
 * colour before the caller's drawing and presents it.
 */
#include "platform/ui/DialogPaint.h"

#include "platform/ui/Present.h"

namespace {
constexpr float UiFontSize = 9;
constexpr uint32_t FaceColor = 0xFFF0F0F0;
} // namespace

std::unique_ptr<gfx::Font> UiFont() {
    std::unique_ptr<gfx::FontFamily> family = gfx::FontFamily::GenericSansSerif();
    return std::make_unique<gfx::Font>(*family, UiFontSize);
}

gfx::RectF ToRectF(const TRect& r) {
    return gfx::RectF(float(r.Left), float(r.Top), float(r.Width()), float(r.Height()));
}

void PaintDialog(TWinControl& window, std::vector<uint32_t>& pixels,
                 const std::function<void(gfx::Graphics&)>& draw) {
    const int w = window.Width(), h = window.Height();
    if (w < 1 || h < 1)
        return;
    // The buffer is reallocated on each paint as w*h words, and the bitmap wraps it with a stride
    // of four bytes per pixel.
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    gfx::Bitmap target(w, h, w * 4, gfx::PixelFormat::Format32bppPArgb,
                       reinterpret_cast<uint8_t*>(pixels.data()));
    {
        gfx::Graphics g(&target);
        g.FillRectangle(gfx::SolidBrush(gfx::Color(FaceColor)), 0.0f, 0.0f, float(w), float(h));
        draw(g);
        g.Flush();
    }
    // Every update rect is presented from the same whole-window buffer, after the Graphics scope
    // above has flushed and ended.
    for (const TRect& r : GetUpdateRects(&window))
        PresentBuffer(&window, pixels.data(), w, h, w * 4, r);
}
