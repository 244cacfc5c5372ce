// The platform image list: pictures of the list's size only, the mask colour made transparent,
// the size streamed and a size change emptying the list.
#include "platform/classes/ObjectText.h"
#include "platform/classes/Writer.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/ui/ImageList.h"
#include "support/ComponentText.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Straight colours.
constexpr uint32_t kOpaqueRed = 0xFFFF0000;
// The top byte is alpha: kHalfGreen carries half alpha over pure green, and kTransparent is all
// zero, so a masked pixel reads the same as it.
constexpr uint32_t kOpaqueBlack = 0xFF000000;
constexpr uint32_t kHalfGreen = 0x8000FF00;
constexpr uint32_t kTransparent = 0x00000000;

// A 4 x 1 picture: red, black, half-transparent green, transparent.
std::unique_ptr<gfx::Bitmap> Strip() {
    // Four by one matches the size that the tests set on the list, which AddMasked requires.
    auto b = std::make_unique<gfx::Bitmap>(4, 1);
    b->SetPixel(0, 0, gfx::Color(kOpaqueRed));
    b->SetPixel(1, 0, gfx::Color(kOpaqueBlack));
    b->SetPixel(2, 0, gfx::Color(kHalfGreen));
    b->SetPixel(3, 0, gfx::Color(kTransparent));
    return b;
}

// Reads row 0 only, which is enough for the one-row strip; a failed read is reported but still
// returns the colour's value.
uint32_t PixelAt(const gfx::Bitmap* b, int x) {
    gfx::Color c;
    EXPECT_EQ(b->GetPixel(x, 0, &c), gfx::Status::Ok);
    return c.GetValue();
}

AnsiString Save(TComponent& c) {
    return testsupport::ComponentText(&c);
}

TEST(PlatformImageList, MaskColourPixelsBecomeTransparentOthersKeepColourAndAlpha) {
    struct Case {
        const char* name;
        TColor mask;
        uint32_t expected[4];
    };
    // The half-transparent green is compared by its straight colour, so a green mask takes it.
    const Case cases[] = {
        {"black", clBlack, {kOpaqueRed, 0, kHalfGreen, 0}},
        {"red", clRed, {0, kOpaqueBlack, kHalfGreen, kTransparent}},
        {"green", clLime, {kOpaqueRed, kOpaqueBlack, 0, kTransparent}},
        {"no colour", clNone, {kOpaqueRed, kOpaqueBlack, kHalfGreen, kTransparent}},
        {"system colour", clBtnFace, {kOpaqueRed, kOpaqueBlack, kHalfGreen, kTransparent}},
    };
    // Each case uses a fresh list, so the first picture is always index 0. clNone and a system
    // colour leave every pixel as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCustomImageList list(nullptr);
        list.SetWidth(4);
        list.SetHeight(1);
        auto source = Strip();
        EXPECT_EQ(list.AddMasked(*source, c.mask), 0);
        const gfx::Bitmap* stored = list.Image(0);
        ASSERT_NE(stored, nullptr);
        // The list keeps its own copy, not the caller's bitmap.
        ASSERT_NE(stored, source.get());
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(stored, x), c.expected[x]) << "pixel " << x;
        // The caller's picture is left alone.
        EXPECT_EQ(PixelAt(source.get(), 1), kOpaqueBlack);
    }
}

TEST(PlatformImageList, OnlyPicturesOfTheListSizeAreTaken) {
    TCustomImageList list(nullptr);
    // A new list is 32 by 32.
    EXPECT_EQ(list.Width(), 32);
    EXPECT_EQ(list.Height(), 32);
    // Each size differs from 32 by 32 in at least one side, larger ones included; each throws and
    // adds nothing, so Count stays 0.
    const struct { int w, h; } wrong[] = {{16, 32}, {32, 16}, {64, 32}, {33, 33}};
    for (const auto& size : wrong) {
        gfx::Bitmap b(size.w, size.h);
        EXPECT_THROW(list.AddMasked(b, clBlack), EInvalidOperation) << size.w << "x" << size.h;
    }
    EXPECT_EQ(list.Count(), 0);

    gfx::Bitmap fits(32, 32);
    EXPECT_EQ(list.AddMasked(fits, clBlack), 0);
    EXPECT_EQ(list.AddMasked(fits, clBlack), 1);
    EXPECT_EQ(list.Count(), 2);
    // Indices out of range on either side give nullptr rather than throwing.
    EXPECT_EQ(list.Image(-1), nullptr);
    EXPECT_EQ(list.Image(2), nullptr);

    // A list of no size takes nothing at all.
    TCustomImageList none(nullptr);
    // Only the width becomes zero; the height stays at 32.
    none.SetWidth(0);
    EXPECT_THROW(none.AddMasked(fits, clBlack), EInvalidOperation);
}

TEST(PlatformImageList, ClearAndSizeChangesEmptyTheList) {
    TCustomImageList list(nullptr);
    list.SetWidth(4);
    list.SetHeight(1);
    auto strip = Strip();
    list.AddMasked(*strip, clBlack);
    // Setting the same size again is not a change.
    list.SetWidth(4); // unchanged: the pictures stay
    list.SetHeight(1);
    EXPECT_EQ(list.Count(), 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);

    list.AddMasked(*strip, clBlack);
    // Any real change of width or height empties the list.
    list.SetWidth(8);
    EXPECT_EQ(list.Count(), 0);
    list.SetWidth(4);
    list.AddMasked(*strip, clBlack);
    list.SetHeight(2);
    EXPECT_EQ(list.Count(), 0);
}

TEST(PlatformImageList, StreamsItsSizeButNotItsPictures) {
    TCustomImageList list(nullptr);
    list.SetName("Pictures");
    // Pos returns 0 when the text is absent.
    EXPECT_EQ(Save(list).Pos("Width"), 0); // the default size is not written
    list.SetWidth(4);
    list.SetHeight(1);
    auto strip = Strip();
    list.AddMasked(*strip, clBlack);
    // Only the changed sizes are written; the picture added above is not streamed.
    EXPECT_EQ(Save(list), AnsiString("object Pictures: TCustomImageList\n"
                                     "  Width = 4\n"
                                     "  Height = 1\n"
                                     "end\n"));
}

} // namespace
