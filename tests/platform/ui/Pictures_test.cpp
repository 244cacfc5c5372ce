// The class library's pictures: a bitmap's formats, its canvas's fills and stretch-draws read
// back by pixels, and a picture that holds its own copy of a graphic.
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Pictures.h"

#include <gtest/gtest.h>

namespace {

// The pixel format is set before the size, so each ScanLine entry is one 32-bit pixel word.
std::unique_ptr<TBitmap> Bitmap32(int w, int h) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(w, h);
    return b;
}

} // namespace

// A new bitmap is a device bitmap. Choosing pf24bit makes it a DIB, and going back to bmDDB resets
// the format to pfDevice. With no size set it stays empty and has no scan lines.
TEST(Pictures, PixelFormatAndHandleTypeGoTogether) {
    TBitmap b;
    EXPECT_EQ(b.PixelFormat(), pfDevice);
    EXPECT_EQ(b.HandleType(), bmDDB);
    b.SetPixelFormat(pf24bit);
    EXPECT_EQ(b.HandleType(), bmDIB);
    b.SetHandleType(bmDDB);
    EXPECT_EQ(b.PixelFormat(), pfDevice);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.ScanLine(0), nullptr);
}

// TColor keeps red in the low byte, while the pixel word reads alpha, red, green, blue from the
// top, so clRed arrives as 0xFFFF0000 with alpha set. The rectangle reaching x=9 is clipped to the
// 4-pixel width. Column 0 and row 1 lie outside it and stay 0.
TEST(Pictures, FillRectPaintsTheBrushColourOpaqueInsideTheBitmap) {
    auto b = Bitmap32(4, 2);
    b->Canvas()->Brush.Color = clRed; // $00BBGGRR
    b->Canvas()->FillRect(TRect{1, 0, 9, 1});
    EXPECT_EQ(b->ScanLine(0)[0], 0u);
    for (int x = 1; x < 4; ++x)
        EXPECT_EQ(b->ScanLine(0)[x], 0xFFFF0000u) << x;
    EXPECT_EQ(b->ScanLine(1)[2], 0u);
}

// The 2x1 source fills the 4x2 target rectangle at (1,1). Each source pixel covers two columns on
// both rows, and the alpha byte of 0x80402010 is kept as is. The border column and top row keep
// the blue fill, 0xFF0000FF.
TEST(Pictures, StretchDrawCopiesWordsByNearestNeighbour) {
    auto source = Bitmap32(2, 1);
    source->ScanLine(0)[0] = 0x80402010; // half transparent: copied, not blended
    source->ScanLine(0)[1] = 0xFF00FF00;
    auto target = Bitmap32(5, 3);
    target->Canvas()->Brush.Color = clBlue;
    target->Canvas()->FillRect(TRect{0, 0, 5, 3});
    target->Canvas()->StretchDraw(TRect{1, 1, 5, 3}, source.get());
    const uint32_t blue = 0xFF0000FF;
    const uint32_t expected[3][5] = {
        {blue, blue, blue, blue, blue},
        {blue, 0x80402010, 0x80402010, 0xFF00FF00, 0xFF00FF00},
        {blue, 0x80402010, 0x80402010, 0xFF00FF00, 0xFF00FF00},
    };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(target->ScanLine(y)[x], expected[y][x]) << x << "," << y;
}

// Changing the source after Assign must not reach the held bitmap. The held bitmap is a different
// object that keeps pf32bit.
TEST(Pictures, APictureHoldsItsOwnCopy) {
    auto source = Bitmap32(1, 1);
    source->ScanLine(0)[0] = 0xFF123456;
    TPicture picture;
    EXPECT_EQ(picture.Graphic(), nullptr);
    picture.Assign(source.get());
    source->ScanLine(0)[0] = 0;
    auto* held = dynamic_cast<TBitmap*>(picture.Graphic());
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, source.get());
    EXPECT_EQ(held->ScanLine(0)[0], 0xFF123456u);
    EXPECT_EQ(held->PixelFormat(), pf32bit);

    // A picture assigned from another picture gets its own copy of the same pixel.
    TPicture other;
    other.Assign(&picture);
    EXPECT_EQ(other.Width(), 1);
    EXPECT_EQ(dynamic_cast<TBitmap*>(other.Graphic())->ScanLine(0)[0], 0xFF123456u);

    TFont font;
    // A font is not a graphic, so Assign rejects it with EConvertError.
    EXPECT_THROW(picture.Assign(&font), EConvertError);
}
