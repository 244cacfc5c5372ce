// The toolkit's bitmaps and canvases with the platform's pictures: drawing a graphic with
// magenta as the key, taking pictures over, handing pixels out, and a canvas that draws onto a
// platform canvas. Every case is read back by pixels.
#include "CanvasTestSupport.h"

#include "platform/ui/Pictures.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr uint32_t kMagenta = 0xFFFF00FF;
constexpr uint32_t kA = 0xFF102030;
constexpr uint32_t kB = 0x80402010; // half transparent, premultiplied
constexpr uint32_t kC = 0xFF00C000;
constexpr uint32_t kOld = 0xFF777777; // what the toolkit's bitmap held before

// A platform bitmap of the given words, `width` words a row.
std::unique_ptr<TBitmap> Picture(int width, const std::vector<uint32_t>& words,
                                 TPixelFormat format = pf32bit) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(format);
    const int height = int(words.size()) / width;
    b->SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b->ScanLine(y)[x] = words[size_t(y) * width + x];
    return b;
}

std::vector<uint32_t> Words(TsgBitmap& b) {
    std::vector<uint32_t> out;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            out.push_back(b.GetPixels(x, y));
    return out;
}

std::vector<uint32_t> Words(TBitmap& b) {
    std::vector<uint32_t> out;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            out.push_back(b.ScanLine(y)[x]);
    return out;
}

struct DrawCase {
    const char* name;
    int graphicWidth;
    std::vector<uint32_t> graphic;
    TsgRect dst;
    bool noAlpha;
    std::vector<uint32_t> expected; // the 3 x 3 toolkit bitmap afterwards, filled with kOld before
};

void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.name;
}

const uint32_t O = kOld;

const DrawCase kDrawCases[] = {
    // Magenta in the graphic, and everything the graphic does not cover, keep the old pixels.
    {"magenta_is_the_key",
     2,
     {kA, kMagenta, kB, kC},
     {0, 0, 2, 2},
     false,
     {kA, O, O, kB, kC, O, O, O, O}},
    // The key is the colour alone: magenta of any alpha is left out, a near-magenta is not.
    {"key_ignores_alpha",
     2,
     {0x00FF00FF, 0xFFFF00FE},
     {1, 1, 3, 2},
     false,
     {O, O, O, O, O, 0xFFFF00FE, O, O, O}},
    // Edges round to the nearest integer, halves to even: (0.4, 0.6, 2.5, 3.5) -> (0, 1, 2, 4).
    {"edges_round_half_even",
     1,
     {kA},
     {0.4f, 0.6f, 2.5f, 3.5f},
     false,
     {O, O, O, kA, kA, O, kA, kA, O}},
    // A stretch repeats the graphic's pixels; the words are copied, alpha included.
    {"stretch_copies_words", 1, {kB}, {0, 0, 3, 1}, false, {kB, kB, kB, O, O, O, O, O, O}},
    {"no_alpha_makes_opaque",
     2,
     {kB, kMagenta},
     {0, 0, 2, 1},
     true,
     {0xFF402010, O, O, O, O, O, O, O, O}},
};

class DrawGraphic : public ::testing::TestWithParam<DrawCase> {};

} // namespace

TEST_P(DrawGraphic, KeysMagentaAndCopiesTheRest) {
    const DrawCase& c = GetParam();
    TsgBitmap target(3, 3, true);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            target.SetPixels(x, y, kOld);
    auto graphic = Picture(c.graphicWidth, c.graphic);
    if (c.noAlpha)
        target.DrawGraphicNoAlpha(graphic.get(), c.dst);
    else
        target.DrawGraphic(graphic.get(), c.dst);
    EXPECT_EQ(Words(target), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawGraphic, ::testing::ValuesIn(kDrawCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct AssignCase {
    const char* name;
    std::function<std::unique_ptr<TPersistent>()> source;
    std::vector<uint32_t> expected; // 2 x 1
};

std::unique_ptr<TPersistent> Transparent(TPixelFormat format, TColor key,
                                         std::vector<uint32_t> words) {
    auto b = Picture(2, words, format);
    b->Transparent = true;
    b->TransparentColor = key;
    return b;
}

const AssignCase kAssignCases[] = {
    {"dib32_word_for_word",
     [] {
         return Picture(2, {kB, kMagenta});
     },
     {kB, kMagenta}},
    // The 32-bit word is compared whole with the key's RGB value.
    {"dib32_transparent_key",
     [] {
         return Transparent(pf32bit, clFuchsia, {0x00FF00FF, kMagenta});
     },
     {0, kMagenta}},
    {"rgb24_made_opaque",
     [] {
         return Picture(2, {0x00345678, 0x12ABCDEF}, pf24bit);
     },
     {0xFF345678, 0xFFABCDEF}},
    // A 24-bit pixel is compared by its colour bytes.
    {"rgb24_transparent_key",
     [] {
         return Transparent(pf24bit, TColor(0x345678), {0x7F345678, kA});
     },
     {0, kA}},
    // A system colour has no RGB value here, so nothing is keyed.
    {"system_colour_keys_nothing",
     [] {
         return Transparent(pf32bit, clBtnFace, {0, kA});
     },
     {0, kA}},
    // A device bitmap is drawn: magenta keeps the cleared pixel, and all becomes opaque.
    {"device_bitmap_drawn_opaque",
     [] {
         return Picture(2, {kB, kMagenta}, pfDevice);
     },
     {0xFF402010, 0xFF000000}},
    {"picture_drawn_through_its_graphic",
     [] {
         auto picture = std::make_unique<TPicture>();
         picture->SetGraphic(Picture(2, {kB, kA}).get());
         return picture;
     },
     {0xFF402010, kA}},
};

void PrintTo(const AssignCase& c, std::ostream* os) {
    *os << c.name;
}

class AssignPicture : public ::testing::TestWithParam<AssignCase> {};

} // namespace

TEST_P(AssignPicture, TakesThePixels) {
    const AssignCase& c = GetParam();
    TsgBitmap target(5, 5, true);
    target.Clear(0xFFFFFFFF);
    int changes = 0;
    struct Counter : TObject {
        int* n;
        void Changed(TObject*) { ++*n; }
    } counter;
    counter.n = &changes;
    target.OnChange = TNotifyEvent::Bind<&Counter::Changed>(&counter);
    auto source = c.source();
    target.Assign(source.get());
    EXPECT_EQ(target.Width(), 2);
    EXPECT_EQ(target.Height(), 1);
    EXPECT_EQ(Words(target), c.expected);
    EXPECT_EQ(changes, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, AssignPicture, ::testing::ValuesIn(kAssignCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapInterop, AssignToPictureAndBitmapHandsOutThe32BitWords) {
    TsgBitmap source(2, 2, true);
    const std::vector<uint32_t> words = {kA, kB, kC, 0};
    for (int i = 0; i < 4; ++i)
        source.SetPixels(i % 2, i / 2, words[size_t(i)]);

    TPicture picture;
    picture.Assign(&source);
    auto* held = dynamic_cast<TBitmap*>(picture.Graphic());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->PixelFormat(), pf32bit);
    EXPECT_EQ(held->HandleType(), bmDIB);
    EXPECT_EQ(Words(*held), words);

    TBitmap device; // a device bitmap of another size becomes a 32-bit DIB of this one
    device.SetSize(7, 3);
    device.Assign(&source);
    EXPECT_EQ(device.PixelFormat(), pf32bit);
    EXPECT_EQ(device.HandleType(), bmDIB);
    EXPECT_EQ(Words(device), words);

    TsgFont font;
    EXPECT_THROW(font.Assign(&source), EConvertError);
    EXPECT_THROW(source.Assign(&font), EConvertError);
}

TEST(BitmapInterop, CanvasAssignToCopiesTheBufferIntoEveryKindOfTarget) {
    auto canvas = MakeCanvas(3, 2, 0);
    SetSolidFill(*canvas, 0xFFFF0000);
    canvas->FillRect({1, 0, 3, 2}, 0, 0, {}, 1);
    const std::vector<uint32_t> expected = {0, 0xFFFF0000, 0xFFFF0000, 0, 0xFFFF0000, 0xFFFF0000};

    TsgBitmap bitmap(1, 1, true);
    canvas->AssignTo(&bitmap);
    EXPECT_EQ(Words(bitmap), expected);

    TBitmap native;
    canvas->AssignTo(&native);
    EXPECT_EQ(native.PixelFormat(), pf32bit);
    EXPECT_EQ(native.HandleType(), bmDIB);
    EXPECT_EQ(Words(native), expected);

    TPicture picture;
    canvas->AssignTo(&picture);
    auto* held = dynamic_cast<TBitmap*>(picture.Graphic());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->PixelFormat(), pf32bit);
    EXPECT_EQ(Words(*held), expected);

    TsgFont font;
    EXPECT_THROW(canvas->AssignTo(&font), EConvertError);
}

TEST(BitmapInterop, CanvasFromNativeDrawsOntoThePlatformCanvas) {
    InitSgCanvasUnit();
    TBitmap target;
    target.SetPixelFormat(pf32bit);
    target.SetSize(6, 4);
    auto canvas = DefaultCanvasClass->CreateFromNative(target.Canvas(), 6, 4);
    EXPECT_EQ(canvas->Width(), 6);
    EXPECT_EQ(canvas->Height(), 4);
    EXPECT_FALSE(canvas->Buffered());
    EXPECT_EQ(canvas->BufferBits(), nullptr);
    EXPECT_EQ(canvas->NativeCanvas(), target.Canvas());

    canvas->SetMatrix(IdentityMatrix);
    canvas->Stroke()->SetStyle(sgBrushNone);
    SetSolidFill(*canvas, 0xFF0000FF);
    canvas->FillRect({2, 1, 5, 3}, 0, 0, {}, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(target.ScanLine(y)[x], inside ? 0xFF0000FFu : 0u) << x << "," << y;
        }

    // Without a buffer an AssignTo only sizes the target.
    TsgBitmap copy(1, 1, true);
    canvas->AssignTo(&copy);
    EXPECT_EQ(copy.Width(), 6);
    EXPECT_EQ(copy.Height(), 4);
    EXPECT_EQ(copy.GetPixels(3, 2), 0u);
}
