// Drawing bitmaps: unscaled copies are exact, opacity scales alpha, the source rectangle is
// honoured, and pixel access converts between straight and premultiplied words.
#include <gtest/gtest.h>

#include "GfxTestSupport.h"

namespace gfx {
namespace {

using testing::PixelAt;
using testing::UseCanvasSettings;

// Checker alternates by the parity of x + y, so neighbouring pixels differ and both an opaque and
// a half-transparent colour appear in every copy: odd sums get 0xFF00FF00 and even sums get
// 0x80FF0000.
std::unique_ptr<Bitmap> Checker(int w, int h) {
    auto b = std::make_unique<Bitmap>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b->SetPixel(x, y, Color((x + y) % 2 ? 0xFF00FF00 : 0x80FF0000));
    return b;
}

// The destination is exactly the 5 x 4 source size, so both interpolation modes must reproduce
// every source pixel unchanged at offset (3, 2). Any filtering or blending at the edges would
// change a pixel inside the rectangle or leave a non-zero pixel outside it.
TEST(DrawImage, UnscaledDrawCopiesEveryPixel) {
    auto src = Checker(5, 4);
    for (InterpolationMode mode :
         {InterpolationMode::HighQuality, InterpolationMode::NearestNeighbor}) {
        Bitmap out(10, 10);
        Graphics g(&out);
        UseCanvasSettings(g);
        g.SetInterpolationMode(mode);
        g.DrawImage(src.get(), RectF(3, 2, 5, 4), 0, 0, 5, 4);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                // in covers x 3..7 and y 2..5, which is the 5 x 4 destination rectangle starting
                // at (3, 2).
                const bool in = x >= 3 && x < 8 && y >= 2 && y < 6;
                ASSERT_EQ(PixelAt(out, x, y), in ? PixelAt(*src, x - 3, y - 2) : 0u)
                    << x << "," << y;
            }
    }
}

// Pixel (2, 2) becomes opaque blue while its checker neighbours stay green or red. Sampling even
// slightly outside the 1 x 1 source rectangle would mix those neighbours in and drop the count
// below 12 * 12 = 144.
TEST(DrawImage, SourceRectangleIsHonouredAndNotSampledBeyond) {
    auto src = Checker(6, 6);
    src->SetPixel(2, 2, Color(0xFF0000FF));
    Bitmap out(12, 12);
    Graphics g(&out);
    UseCanvasSettings(g);
    // One pixel stretched over 12 x 12: every output pixel is that pixel.
    g.DrawImage(src.get(), RectF(0, 0, 12, 12), 2, 2, 1, 1);
    EXPECT_EQ(testing::CountPixels(out, 0xFF0000FF), 144);
}

TEST(DrawImage, OpacityScalesAlpha) {
    Bitmap src(4, 4);
    Graphics(&src).Clear(Color(0xFFFF0000));
    // Each row pairs a colour-matrix alpha factor with the expected output alpha, for example 0.5
    // * 255 = 127.5, which is checked as 128 within 1.
    const std::pair<float, uint32_t> table[] = {{1.0f, 255}, {0.5f, 128}, {0.0f, 0}};
    for (const auto& [opacity, alpha] : table) {
        Bitmap out(4, 4);
        Graphics g(&out);
        UseCanvasSettings(g);
        ImageAttributes attributes;
        ColorMatrix cm;
        // Only the alpha-to-alpha entry changes between rows, so the alpha of the opaque red
        // source is the only thing the rows vary.
        cm.m[3][3] = opacity;
        attributes.SetColorMatrix(&cm);
        g.DrawImage(&src, RectF(0, 0, 4, 4), 0, 0, 4, 4, Unit::Pixel, &attributes);
        EXPECT_NEAR(double(PixelAt(out, 1, 1) >> 24), alpha, 1) << opacity;
    }
}

TEST(DrawImage, GeneralColourMatrixRecolours) {
    Bitmap src(2, 2);
    Graphics(&src).Clear(Color(0xFFFF0000));
    ImageAttributes attributes;
    ColorMatrix swap; // red into blue
    // With row 0 feeding column 2, source red lands in blue, and the zeroed diagonal entries stop
    // red from staying in red and blue from passing through. Opaque red 0xFFFF0000 therefore comes
    // out as 0xFF0000FF.
    swap.m[0][0] = 0;
    swap.m[0][2] = 1;
    swap.m[2][2] = 0;
    attributes.SetColorMatrix(&swap);
    Bitmap out(2, 2);
    Graphics g(&out);
    UseCanvasSettings(g);
    g.DrawImage(&src, RectF(0, 0, 2, 2), 0, 0, 2, 2, Unit::Pixel, &attributes);
    EXPECT_EQ(PixelAt(out, 0, 0), 0xFF0000FFu);
}

// DrawImage without a size draws at physical size, so pixel counts scale with the ratio of
// resolutions. The expected 25 = 5 x 5 red pixels mean that the 10 x 10 source covers half as many
// pixels on this 48 dpi target.
TEST(DrawImage, PhysicalSizeFollowsResolutions) {
    Bitmap src(10, 10);
    Graphics(&src).Clear(Color(0xFFFF0000));
    Bitmap out(20, 20);
    out.SetResolution(48, 48); // the target counts half the dots per inch
    Graphics g(&out);
    UseCanvasSettings(g);
    g.DrawImage(&src, 0, 0);
    EXPECT_EQ(testing::CountPixels(out, 0xFFFF0000), 25);
}

// SetPixel stores a straight colour premultiplied. For 0x80FF8000, alpha is 128, so red becomes
// 255 * 128 / 255 = 0x80 and green becomes 128 * 128 / 255 = 0x40, giving the word 0x80804000.
// GetPixel divides the alpha back out, and any coordinate outside 0..w-1 or 0..h-1 is refused.
TEST(Bitmap, PixelAccessConvertsBetweenStraightAndPremultiplied) {
    Bitmap b(3, 3);
    ASSERT_EQ(b.SetPixel(1, 1, Color(0x80FF8000)), Status::Ok);
    EXPECT_EQ(PixelAt(b, 1, 1), 0x80804000u);
    Color c;
    b.GetPixel(1, 1, &c);
    EXPECT_EQ(c.GetValue(), 0x80FF8000u);
    EXPECT_EQ(b.SetPixel(3, 0, Color(0xFFFFFFFF)), Status::InvalidParameter);
    EXPECT_EQ(b.GetPixel(-1, 0, &c), Status::InvalidParameter);
}

// The Argb lock hands out straight words for a rectangle that starts at column 1, so words[0] is
// pixel (1, 0) exactly as it was set. words[1] is pixel (2, 0), and its straight 0x40FFFFFF is
// premultiplied on UnlockBits to 0x40404040.
TEST(Bitmap, LockBitsHandsOutWordsOrAStraightCopy) {
    Bitmap b(4, 2);
    b.SetPixel(1, 0, Color(0x80FF0000));
    BitmapData data;
    Rect r(1, 0, 2, 2);
    ASSERT_EQ(
        b.LockBits(&r, ImageLockModeRead | ImageLockModeWrite, PixelFormat::Format32bppArgb, &data),
        Status::Ok);
    auto* words = static_cast<uint32_t*>(data.Scan0);
    EXPECT_EQ(words[0], 0x80FF0000u);
    words[1] = 0x40FFFFFF;
    ASSERT_EQ(b.UnlockBits(&data), Status::Ok);
    EXPECT_EQ(PixelAt(b, 2, 0), 0x40404040u);

    // A null rectangle locks the whole 4 x 2 image. The stride is 4 pixels * 4 bytes = 16, and
    // PArgb exposes the stored word of pixel (1, 0), which is 0x80FF0000 premultiplied to
    // 0x80800000.
    ASSERT_EQ(b.LockBits(nullptr, ImageLockModeRead, PixelFormat::Format32bppPArgb, &data),
              Status::Ok);
    EXPECT_EQ(data.Stride, 16);
    EXPECT_EQ(static_cast<uint32_t*>(data.Scan0)[1], 0x80800000u);
    b.UnlockBits(&data);
    // Columns 3..4 run past the 4-pixel width, so this lock is refused.
    Rect outside(3, 0, 2, 1);
    EXPECT_EQ(b.LockBits(&outside, ImageLockModeRead, PixelFormat::Format32bppPArgb, &data),
              Status::InvalidParameter);
}

// Stride 12 is 3 pixels * 4 bytes, so pixel (1, 1) lives at memory[1 * 3 + 1] = memory[4]. After
// Flush, the fill must appear there, showing that drawing goes into the caller's vector. A stride
// of 16 for 3-pixel rows is rejected at construction and reported through GetLastStatus.
TEST(Bitmap, WrapsCallerMemoryInPlace) {
    std::vector<uint32_t> memory(6, 0);
    Bitmap b(3, 2, 12, PixelFormat::Format32bppPArgb, reinterpret_cast<uint8_t*>(memory.data()));
    Graphics g(&b);
    UseCanvasSettings(g);
    g.FillRectangle(SolidBrush(Color(0xFF112233)), RectF(1, 1, 1, 1));
    g.Flush();
    EXPECT_EQ(memory[4], 0xFF112233u);
    Bitmap badStride(3, 2, 16, PixelFormat::Format32bppPArgb,
                     reinterpret_cast<uint8_t*>(memory.data()));
    EXPECT_EQ(badStride.GetLastStatus(), Status::InvalidParameter);
}

// A 3 x 2 image with pixels a..f (row by row) turned and mirrored.
TEST(Bitmap, RotateFlipByTable) {
    // Each case gives the size after the operation and the expected letters row by row, with '/'
    // between rows. Quarter turns swap 3 x 2 into 2 x 3; for Rotate90 the first row "da" is the
    // old left column read from bottom to top.
    const struct {
        RotateFlipType type;
        int w, h;
        const char* rows;
    } table[] = {
        {RotateFlipType::RotateNoneFlipNone, 3, 2, "abc/def"},
        {RotateFlipType::Rotate90FlipNone, 2, 3, "da/eb/fc"},
        {RotateFlipType::Rotate180FlipNone, 3, 2, "fed/cba"},
        {RotateFlipType::Rotate270FlipNone, 2, 3, "cf/be/ad"},
        {RotateFlipType::RotateNoneFlipX, 3, 2, "cba/fed"},
        {RotateFlipType::Rotate90FlipX, 2, 3, "ad/be/cf"},
    };
    for (const auto& c : table) {
        std::vector<uint32_t> memory(6);
        // Each pixel is opaque, so its premultiplied word equals its straight word, and the low
        // byte holds the letter 'a' + i that the loop below reads back.
        for (int i = 0; i < 6; ++i)
            memory[i] = 0xFF000000u + 'a' + i;
        // Wrapped memory turns in place too.
        Bitmap b(3, 2, 12, PixelFormat::Format32bppPArgb,
                 reinterpret_cast<uint8_t*>(memory.data()));
        ASSERT_EQ(b.RotateFlip(c.type), Status::Ok);
        ASSERT_EQ(b.GetWidth(), c.w);
        ASSERT_EQ(b.GetHeight(), c.h);
        std::string rows;
        for (int y = 0; y < c.h; ++y) {
            if (y)
                rows += '/';
            for (int x = 0; x < c.w; ++x)
                rows += char(PixelAt(b, x, y) & 0xFF);
        }
        EXPECT_EQ(rows, c.rows) << int(c.type);
    }
}

// A uniformly green 40 x 20 image shrunk to 10 x 5 must keep that exact colour in all 50 thumbnail
// pixels, so edge samples may not blend toward anything outside the image.
TEST(Bitmap, ThumbnailScalesTheImage) {
    Bitmap b(40, 20);
    Graphics(&b).Clear(Color(0xFF00FF00));
    auto thumb = b.GetThumbnailImage(10, 5);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->GetWidth(), 10);
    EXPECT_EQ(testing::CountPixels(*thumb, 0xFF00FF00), 50);
}

} // namespace
} // namespace gfx
