// The pixel operations of TsgBitmap that effects and editors use.
#include "scene/core/Sg_bitmap.h"

#include "scene/core/Sg_scene_canvas.h"
#include "scene/core/Sg_scene_color.h"
#include "scene/core/Sg_scene_geometry.h"

#include <algorithm>
#include <cmath>

// Rows are swapped pairwise from the outside in: with height 5, row 0 swaps with 4 and row 1 with
// 3, and row 2 stays; with height 1 the loop never runs.
void TsgBitmap::FlipHorizontal() {
    DecodeHeldPicture();
    if (!HasPixels())
        return;
    SyncPixels();
    // OwnPixels copies a block shared with other bitmaps or a stored picture, so those keep the
    // unflipped image.
    uint32_t* bits = OwnPixels();
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(bits + ptrdiff_t(top) * width_, bits + ptrdiff_t(top + 1) * width_,
                         bits + ptrdiff_t(bottom) * width_);
    NeedUpdate = true;
    BitmapChanged();
}

void TsgBitmap::FlipVertical() {
    DecodeHeldPicture();
    if (!HasPixels())
        return;
    SyncPixels();
    uint32_t* bits = OwnPixels();
    for (int y = 0; y < height_; ++y)
        std::reverse(bits + ptrdiff_t(y) * width_, bits + ptrdiff_t(y + 1) * width_);
    NeedUpdate = true;
    BitmapChanged();
}

namespace {

// Every channel of a premultiplied pixel times Factor (0 to 1): the colour keeps its proportion
// to the alpha, so it never exceeds it.
uint32_t ScalePremultiplied(uint32_t Pixel, float Factor) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Each byte is truncated after scaling: 0x80402010 at factor 0.5 gives 0x40201008.
        const double channel = std::trunc(static_cast<double>(Factor) * ((Pixel >> shift) & 255u));
        result |= static_cast<uint32_t>(channel) << shift;
    }
    return result;
}

} // namespace

void TsgBitmap::InvertAlpha() {
    DecodeHeldPicture();
    SyncPixels();
    // The straight colour stays, premultiplied by the new alpha; a pixel that had no coverage
    // has no colour to keep and becomes black.
    for (uint32_t& p : OwnedWords()) {
        // Example: p = 0x40201008 has alpha 64, so the new alpha is 191, and the channel 0x20
        // becomes (32 * 191 + 32) / 64 = 96; an opaque pixel (alpha 255) becomes 0.
        const uint32_t alpha = p >> 24, inverted = 255u - alpha;
        uint32_t result = inverted << 24;
        if (alpha != 0)
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t channel = (p >> shift) & 255u;
                // Adding alpha / 2 rounds the quotient to the nearest integer instead of down.
                const uint32_t scaled = (channel * inverted + alpha / 2) / alpha;
                // Capping at the new alpha keeps every colour channel no greater than the alpha,
                // as premultiplied words require.
                result |= std::min(scaled, inverted) << shift;
            }
        p = result;
    }
    NeedUpdate = true;
    BitmapChanged();
}

void TsgBitmap::FillColor(TsgColor color) {
    DecodeHeldPicture();
    SyncPixels();
    for (uint32_t& p : OwnedWords()) {
        const uint32_t a = p >> 24;
        // Pixels with alpha 0 are skipped, so transparent areas stay transparent while every
        // covered pixel takes the new colour at its own alpha.
        if (a != 0)
            p = sgPremultyAlpha(sgOpacity(color, static_cast<float>(a) / 255.0f));
    }
    NeedUpdate = true;
    BitmapChanged();
}

// One byte for each pixel, in the same row-major order, so the mask fits ApplyMask on a bitmap of
// the same width; without pixels it is empty, and the transform runs over an empty range.
std::vector<uint8_t> TsgBitmap::CreateMask() const {
    DecodeHeldPicture();
    SyncPixels();
    const size_t count = HasPixels() ? pixels_->size() : 0;
    std::vector<uint8_t> mask(count);
    std::transform(Words(), Words() + count, mask.begin(),
                   [](uint32_t p) { return static_cast<uint8_t>(p >> 24); });
    return mask;
}

void TsgBitmap::ApplyMask(const std::vector<uint8_t>& mask, int dstX, int dstY) {
    DecodeHeldPicture();
    if (!HasPixels() || mask.size() < pixels_->size())
        return;
    SyncPixels();
    uint32_t* bits = OwnPixels();
    for (int y = 0; y < height_; ++y) {
        // Pixel (x, y) reads the mask at (x - dstX, y - dstY): with dstX = 2, columns 0 and 1 are
        // left alone and column 2 reads mask column 0.
        const int my = y - dstY;
        if (my < 0 || my >= height_)
            continue;
        for (int x = 0; x < width_; ++x) {
            const int mx = x - dstX;
            if (mx < 0 || mx >= width_)
                continue;
            const uint8_t m = mask[size_t(my) * width_ + mx];
            if (m != 0) {
                uint32_t& p = bits[size_t(y) * width_ + x];
                // m = 255 clears the pixel to 0; m = 128 scales it by 127 / 255.
                p = ScalePremultiplied(p, static_cast<float>(255 - m) / 255.0f);
            }
        }
    }
    BitmapChanged();
    NeedUpdate = true;
}

void TsgBitmap::Rotate(float angle) {
    DecodeHeldPicture();
    if (angle == 0 || !HasPixels())
        return;
    TsgRect r;
    // r receives the extent of the turned picture; its width and height, truncated, size the new
    // bitmap.
    const TsgMatrix m = sgTurnAboutCentreMatrix(float(width_), float(height_), angle, r);

    TsgBitmap turned(static_cast<int>(std::trunc(sgRectWidth(r))),
                     static_cast<int>(std::trunc(sgRectHeight(r))), true);
    TsgCanvas* canvas = turned.Canvas();
    // Without a canvas the bitmap stays as it was.
    if (!canvas)
        return;
    canvas->SetMatrix(m);
    const TsgRect whole{0, 0, float(width_), float(height_)};
    canvas->DrawBitmap(this, whole, whole, 1, false);
    // The turned pixels replace this bitmap's, and its size becomes the turned size.
    Assign(&turned);
    BitmapChanged();
}

std::unique_ptr<TsgBitmap> TsgBitmap::CreateThumbnail(int width, int height) {
    DecodeHeldPicture();
    // Without a canvas for the thumbnail, the caller receives it cleared at the requested size.
    auto thumbnail = std::make_unique<TsgBitmap>(width, height, true);
    if (TsgCanvas* canvas = thumbnail->Canvas())
        canvas->DrawThumbnail(this, static_cast<float>(width), static_cast<float>(height));
    return thumbnail;
}
