// TsgBitmap: pixels, notifications, pixel operations, and image files through the codec, with
// PNG fixtures of several pixel formats made by Pillow.
#include "CanvasTestSupport.h"

#include "scene/core/Sg_scene_notice.h"
#include "scene/core/Sg_scene_preview.h"
#include "support/PngBytes.h"

#include "platform/rtl/FileStream.h"
#include "platform/rtl/MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Counts each of the bitmap's three notifications separately, so a test can check which ones an
// operation fires; Attach binds all three handlers of one bitmap to this object.
struct Events : TObject {
    int change = 0, create = 0, destroy = 0;
    void Change(TObject*) { ++change; }
    void Create(TObject*) { ++create; }
    void Destroy(TObject*) { ++destroy; }
    void Attach(TsgBitmap& b) {
        b.OnChange = TNotifyEvent::Bind<&Events::Change>(this);
        b.OnBitmapCreate = TNotifyEvent::Bind<&Events::Create>(this);
        b.OnBitmapDestroy = TNotifyEvent::Bind<&Events::Destroy>(this);
    }
};

// Gives every test of the suite one scratch folder of PNG fixtures. SetUpTestSuite creates the
// folder and runs the Pillow script that writes the files into it, TearDownTestSuite deletes it,
// and File and UFile turn a fixture name into a path inside it.
class Fixtures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new testsupport::ScratchFolder("sg-bitmap-");
        ASSERT_TRUE(RunPillow("fixtures " + folder_->Str()));
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static std::string File(const std::string& name) { return *folder_ / name; }
    static UnicodeString UFile(const std::string& name) {
        return UnicodeString::FromUtf8(File(name));
    }
    static testsupport::ScratchFolder* folder_;
};
// Stays null until the suite is set up, and is set back to null when the suite is torn down.
testsupport::ScratchFolder* Fixtures::folder_ = nullptr;

} // namespace

using testsupport::Hex;
using testsupport::PngOf;
using testsupport::StoredZlib;

TEST(Bitmap, SizesPixelsAndClearing) {
    // A size of 0 x 0 still gives a 1 x 1 bitmap, and its one pixel is 0.
    TsgBitmap tiny(0, 0, true);
    EXPECT_EQ(tiny.Width(), 1);
    EXPECT_EQ(tiny.Height(), 1);
    EXPECT_EQ(tiny.GetPixels(0, 0), 0u);

    TsgBitmap b(4, 3);
    // Clear stores premultiplied words. Alpha 0 drops the colour, so 0x00FFFFFF stores 0.
    // 0x80FF8040 scales each channel by 128/255, so 0xFF becomes 0x80, 0x80 becomes 0x40 and 0x40
    // becomes 0x20.
    const std::pair<TsgColor, uint32_t> clears[] = {
        {0x00FFFFFF, 0}, {0xFF123456, 0xFF123456}, {0x80FF8040, 0x80804020}};
    for (const auto& [color, stored] : clears) {
        b.Clear(color);
        EXPECT_EQ(b.GetPixels(3, 2), stored);
    }
    // A read outside the bitmap answers 0. The two writes just past the edges (x 4 of width 4, y 3
    // of height 3) change nothing, as the full scan below shows.
    EXPECT_EQ(b.GetPixels(-1, 0), 0u);
    b.SetPixels(4, 0, 0xFFFFFFFF);
    b.SetPixels(0, 3, 0xFFFFFFFF);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(b.GetPixels(x, y), 0x80804020u);
    b.ClearRect({-3.5f, 1, 2.5f, 2.5f}, 0xFF0000FF); // columns 0-1 of row 1 (2.5 rounds to 2)
    EXPECT_EQ(b.GetPixels(1, 1), 0xFF0000FFu);
    // Column 2, and all of row 2, keep the colour of the last Clear.
    EXPECT_EQ(b.GetPixels(2, 1), 0x80804020u);
    EXPECT_EQ(b.GetPixels(0, 2), 0x80804020u);
}

TEST(Bitmap, SizeChangesAnnounceNewPixelsNotContent) {
    TsgBitmap b(2, 2);
    Events e;
    e.Attach(b);
    b.SetPixels(1, 1, 7);
    // Resizing to the current size keeps the pixels and fires no notification at all.
    b.SetSize(2, 2);
    EXPECT_EQ(b.GetPixels(1, 1), 7u);
    EXPECT_EQ(e.create + e.destroy + e.change, 0);
    // A real resize replaces the pixels with zeroed ones. It fires one destroy and one create, but
    // no change.
    b.SetSize(3, 2);
    EXPECT_EQ(b.GetPixels(1, 1), 0u);
    EXPECT_EQ(e.create, 1);
    EXPECT_EQ(e.destroy, 1);
    EXPECT_EQ(e.change, 0);
}

TEST(Bitmap, FlipsRotationAndMasks) {
    TsgBitmap column(1, 3);
    for (int y = 0; y < 3; ++y)
        column.SetPixels(0, y, 0xFF000000u + uint32_t(y));
    // FlipHorizontal reverses the order of rows here: in the 1 x 3 column, row 2's word 0xFF000002
    // comes to row 0 and row 0's word goes to row 2.
    column.FlipHorizontal();
    EXPECT_EQ(column.GetPixels(0, 0), 0xFF000002u);
    EXPECT_EQ(column.GetPixels(0, 2), 0xFF000000u);

    TsgBitmap row(3, 1);
    for (int x = 0; x < 3; ++x)
        row.SetPixels(x, 0, 0xFF000000u + uint32_t(x));
    // FlipVertical reverses the columns of the 3 x 1 row in the same way.
    row.FlipVertical();
    EXPECT_EQ(row.GetPixels(0, 0), 0xFF000002u);

    TsgBitmap wide(4, 2);
    wide.Clear(0xFFFF0000);
    Events e;
    e.Attach(wide);
    // A turn of 0 leaves the bitmap as it is and fires no change.
    wide.Rotate(0);
    EXPECT_EQ(e.change, 0);
    // A turn of 90 swaps width and height, so 4 x 2 becomes 2 x 4, and it fires at least one
    // change.
    wide.Rotate(90);
    EXPECT_EQ(wide.Width(), 2);
    EXPECT_EQ(wide.Height(), 4);
    EXPECT_EQ(wide.GetPixels(1, 2), 0xFFFF0000u);
    EXPECT_GE(e.change, 1);

    std::unique_ptr<TsgBitmap> thumbnail = wide.CreateThumbnail(1, 2); // scale 1/2 of 2 x 4
    EXPECT_EQ(thumbnail->Width(), 1);
    EXPECT_EQ(thumbnail->GetPixels(0, 1), 0xFFFF0000u);

    TsgBitmap masked(2, 2);
    masked.Clear(0xFFFFFFFF);
    // The mask has one byte per pixel, row by row, from the given origin. 255 clears the alpha and
    // 0 keeps it, so only pixel (1, 0) turns transparent.
    const std::vector<uint8_t> mask = {0, 255, 0, 0};
    masked.ApplyMask(mask, 0, 0);
    EXPECT_EQ(masked.GetPixels(1, 0) >> 24, 0u);
    EXPECT_EQ(masked.GetPixels(0, 0), 0xFFFFFFFFu);
    masked.ApplyMask({1, 2}, 0, 0); // too short a mask is refused
    EXPECT_EQ(masked.GetPixels(0, 0), 0xFFFFFFFFu);
    // CreateMask answers the alpha of each pixel, row by row. InvertAlpha then turns the masked
    // pixel's 0 into 255.
    EXPECT_EQ(masked.CreateMask(), (std::vector<uint8_t>{255, 0, 255, 255}));
    masked.InvertAlpha();
    EXPECT_EQ(masked.GetPixels(1, 0) >> 24, 255u);
}

// Shadows and glows mask and invert premultiplied pictures: the colour must follow the alpha, or
// the pixel composes as more light than its coverage allows.
TEST(Bitmap, MaskAndInvertKeepTheColourWithinTheAlpha) {
    struct Case {
        TsgColor pixel;
        uint8_t mask;
        TsgColor masked;
        TsgColor inverted;
    };
    // Masking scales alpha and colour by (255 - mask) / 255 and truncates. For 0x80402010 with
    // mask 64, alpha is 128 x 191 / 255 = 95.9, stored 0x5F, and red is 0x40 x 191 / 255 = 47.9,
    // stored 0x2F. Inverting sets alpha to 255 - alpha and rescales the colour to it. So
    // 0x40404040, white at a quarter cover, becomes 0xBFBFBFBF, and a fully transparent pixel
    // becomes opaque black.
    const Case cases[] = {
        {0xFFFFFFFF, 128, 0x7F7F7F7F, 0x00000000}, {0xFFFFFFFF, 0, 0xFFFFFFFF, 0x00000000},
        {0x80402010, 255, 0x00000000, 0x7F402010}, {0x80402010, 64, 0x5F2F170B, 0x7F402010},
        {0x00000000, 100, 0x00000000, 0xFF000000}, {0x40404040, 0, 0x40404040, 0xBFBFBFBF},
    };
    for (const Case& c : cases) {
        // Tags each failure with the case's pixel, in hex, and its mask.
        SCOPED_TRACE(testing::Message() << std::hex << c.pixel << " mask " << int(c.mask));
        TsgBitmap masked(1, 1);
        masked.SetPixels(0, 0, c.pixel);
        masked.ApplyMask({c.mask}, 0, 0);
        EXPECT_EQ(masked.GetPixels(0, 0), c.masked);
        TsgBitmap inverted(1, 1);
        inverted.SetPixels(0, 0, c.pixel);
        inverted.InvertAlpha();
        EXPECT_EQ(inverted.GetPixels(0, 0), c.inverted);
    }

    // White masked to half, drawn over black: half grey, not full white.
    TsgBitmap white(4, 4);
    white.Clear(0xFFFFFFFF);
    // A mask of 128 on all 16 pixels leaves each one 0x7F7F7F7F.
    white.ApplyMask(std::vector<uint8_t>(16, 128), 0, 0);
    TsgBitmap black(4, 4);
    black.Clear(0xFF000000);
    // The identity matrix puts the 4 x 4 bitmap on the same 4 x 4 pixels of the black one.
    black.Canvas()->SetMatrix(IdentityMatrix);
    black.Canvas()->DrawBitmap(&white, {0, 0, 4, 4}, {0, 0, 4, 4}, 1, true);
    EXPECT_NEAR(int(black.GetPixels(1, 1) & 0xFF), 0x7F, 1);
    EXPECT_EQ(black.GetPixels(1, 1) >> 24, 0xFFu);
}

TEST(Bitmap, CanvasDrawsIntoThePixels) {
    TsgBitmap b(6, 4);
    TsgCanvas* canvas = b.Canvas();
    ASSERT_NE(canvas, nullptr);
    SetSolidFill(*canvas, 0xFF00FF00);
    // FillRect's right and bottom edges are exclusive. {1, 1, 3, 3} covers pixels 1 and 2 on each
    // axis, so (3, 3) stays 0.
    canvas->FillRect({1, 1, 3, 3}, 0, 0, 0, 1);
    EXPECT_EQ(b.GetPixels(1, 1), 0xFF00FF00u);
    EXPECT_EQ(b.GetPixels(3, 3), 0u);
    b.SetSize(8, 8); // new pixels drop the canvas and its wrapper
    EXPECT_EQ(b.Handle(), nullptr);
    // Canvas() makes a fresh canvas over the 8 x 8 pixels, and a fill of the whole area reaches
    // (7, 7).
    canvas = b.Canvas();
    SetSolidFill(*canvas, 0xFF00FF00);
    canvas->FillRect({0, 0, 8, 8}, 0, 0, 0, 1);
    EXPECT_EQ(b.GetPixels(7, 7), 0xFF00FF00u);
}

TEST(Bitmap, StreamsAsPngAndOnlyWhenItHasPixels) {
    TsgBitmap b(3, 2);
    // 0x80FF0000 is stored premultiplied as 0x80800000, and the PNG round trip must give back that
    // same word.
    b.Clear(0x80FF0000);
    TMemoryStream png;
    ASSERT_TRUE(b.SaveToStream(png));
    // A stream standing after a header decodes from its position on.
    TMemoryStream shifted;
    shifted.WriteBuffer("HEADER", 6);
    shifted.CopyFrom(png, 0);
    // Six header bytes precede the PNG, and the position set here makes the constructor start at
    // the first PNG byte.
    shifted.SetPosition(6);
    TsgBitmap back(shifted);
    ASSERT_EQ(back.Width(), 3);
    EXPECT_EQ(back.GetPixels(2, 1), 0x80800000u);

    TMemoryStream junk;
    junk.WriteBuffer("not a picture", 13);
    junk.SetPosition(0);
    // Bytes that do not decode leave a constructed bitmap empty, with width 0, unlike the 1 x 1
    // given for a size of 0 x 0.
    TsgBitmap broken(junk);
    EXPECT_TRUE(broken.IsEmpty());
    EXPECT_EQ(broken.Width(), 0);
    Events e;
    e.Attach(b);
    junk.SetPosition(0);
    // A failed load into an existing bitmap answers false, keeps its 3 x 2 pixels and fires no
    // change.
    EXPECT_FALSE(b.LoadFromStream(junk));
    EXPECT_EQ(e.change, 0);
    EXPECT_EQ(b.Width(), 3);
}

TEST(Bitmap, TravelsInComponentStreamsAsPng) {
    RegisterSgSceneUnit();
    RegisterClass(TsgPreviewShape::StaticClassInfo());
    TsgPreviewShape source(nullptr);
    source.Bitmap()->SetSize(3, 2);
    source.Bitmap()->SetPixels(2, 1, 0x80402010);
    TStringStream text;
    source.SaveToStream(text);
    // The bitmap is written as a Bitmap.PNG property holding a brace block. Pos answers 0 when the
    // text is absent.
    EXPECT_GT(text.DataString().Pos("Bitmap.PNG = {"), 0);
    text.SetPosition(0);
    TsgPreviewShape copy(nullptr);
    copy.LoadFromStream(text);
    ASSERT_EQ(copy.Bitmap()->Width(), 3);
    EXPECT_EQ(copy.Bitmap()->GetPixels(2, 1), 0x80402010u);
    // The copy holds the same premultiplied word at (2, 1) and zero elsewhere.
    EXPECT_EQ(copy.Bitmap()->GetPixels(0, 0), 0u);
}

// A preview shape whose picture is the PNG, as a scene's text carries it.
std::string ShapeWithPicture(const std::string& Png) {
    // Builds the scene text of a preview shape whose Bitmap.PNG property holds the hex of the
    // given bytes.
    return "object TsgPreviewShape\n  Bitmap.PNG = {\n    " + Hex(Png) + "}\nend\n";
}

// A picture in a scene that cannot be read (here one declaring 100,000 x 100,000 pixels) stays
// empty and says so; one that reads says nothing.
TEST(Bitmap, APictureOfAStreamThatCannotBeReadIsSaid) {
    RegisterSgSceneUnit();
    RegisterClass(TsgPreviewShape::StaticClassInfo());
    const std::string png =
        PngOf(100000, 100000, std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    // A 3 x 2 shape saved in the normal way gives a second scene whose picture does read. So the
    // single notice must come from the 100,000 x 100,000 picture, and no member of either bitmap
    // is used.
    TsgPreviewShape small(nullptr);
    small.Bitmap()->SetSize(3, 2);
    TStringStream smallText;
    small.SaveToStream(smallText);
    std::vector<std::string> said;
    sgSetNoticeHandler([&](const AnsiString& Reason) { said.push_back(Reason.str()); });
    for (const std::string& scene : {ShapeWithPicture(png), smallText.DataString().str()}) {
        TStringStream stream{AnsiString(scene)};
        TsgPreviewShape read(nullptr);
        read.LoadFromStream(stream);
    }
    // The handler is cleared before the assertions, so nothing later can write into `said` after
    // this test ends.
    sgSetNoticeHandler({});
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].find("A picture of the scene cannot be read"), 0u) << said[0];
}

// A picture read with a scene is decoded when it is first used, not when it is read: a form
// reads the pictures of every page and shows one. A picture whose header reads but whose rows
// are damaged is therefore said at its first use, by whichever member that is, and the bitmap
// stays as it was (the shape's 1 x 1).
TEST(Bitmap, APictureOfAStreamIsDecodedAtItsFirstUseAndItsDamageSaidThen) {
    RegisterSgSceneUnit();
    RegisterClass(TsgPreviewShape::StaticClassInfo());
    // The 2 x 1 header reads, but the data block after it does not decode.
    const std::string damaged = ShapeWithPicture(PngOf(2, 1, "\x78\x9c\xff\xff\xff\xff"));
    // Each use answers the bitmap it used: a copy holds the same bytes and decodes them itself.
    using Use = std::function<TsgBitmap&(TsgBitmap&, TsgBitmap & Spare)>;
    // Each entry names a member and calls it once on the freshly read bitmap. The lambda answers
    // the bitmap that the call made decode, which for every entry but the last is the read bitmap
    // itself.
    const std::pair<const char*, Use> uses[] = {
        {"Width", [](TsgBitmap& b, TsgBitmap&) -> TsgBitmap& { return (void)b.Width(), b; }},
        {"Height", [](TsgBitmap& b, TsgBitmap&) -> TsgBitmap& { return (void)b.Height(), b; }},
        {"IsEmpty", [](TsgBitmap& b, TsgBitmap&) -> TsgBitmap& { return (void)b.IsEmpty(), b; }},
        {"GetPixels",
         [](TsgBitmap& b, TsgBitmap&) -> TsgBitmap& { return (void)b.GetPixels(0, 0), b; }},
        {"Scanline", [](TsgBitmap& b, TsgBitmap&) -> TsgBitmap& { return (void)b.Scanline(0), b; }},
        {"StartLine",
         [](TsgBitmap& b, TsgBitmap&) -> TsgBitmap& { return (void)b.StartLine(), b; }},
        {"Canvas", [](TsgBitmap& b, TsgBitmap&) -> TsgBitmap& { return (void)b.Canvas(), b; }},
        {"Handle", [](TsgBitmap& b, TsgBitmap&) -> TsgBitmap& { return (void)b.Handle(), b; }},
        {"SetSize", [](TsgBitmap& b, TsgBitmap&) -> TsgBitmap& { return b.SetSize(1, 1), b; }},
        {"FlipHorizontal",
         [](TsgBitmap& b, TsgBitmap&) -> TsgBitmap& { return b.FlipHorizontal(), b; }},
        {"SaveToStream",
         [](TsgBitmap& b, TsgBitmap&) -> TsgBitmap& {
             TBytesStream out;
             b.SaveToStream(out);
             return b;
         }},
        {"a copy's Width",
         [](TsgBitmap& b, TsgBitmap& Spare) -> TsgBitmap& {
             // Assign copies the held bytes without decoding them. The source therefore still
             // holds its picture, and the damage only shows when Spare's Width decodes its own
             // copy.
             Spare.Assign(&b);
             EXPECT_TRUE(b.PictureHeld()) << "copied, not decoded";
             return (void)Spare.Width(), Spare;
         }},
    };
    for (const auto& [name, use] : uses) {
        // Each use gets a new vector and handler, so its notices are counted on their own.
        std::vector<std::string> said;
        sgSetNoticeHandler([&](const AnsiString& Reason) { said.push_back(Reason.str()); });
        TStringStream stream{AnsiString(damaged)};
        TsgPreviewShape read(nullptr);
        read.LoadFromStream(stream);
        // Reading the scene only stores the bytes: no notice yet, and the picture is still held.
        EXPECT_TRUE(said.empty()) << name << ": said when read";
        EXPECT_TRUE(read.Bitmap()->PictureHeld()) << name;
        // Spare starts at 1 x 1 like the shape's bitmap, so the size checks below hold for
        // whichever bitmap the use answers.
        TsgBitmap spare(1, 1);
        TsgBitmap& used = use(*read.Bitmap(), spare);
        // The handler is cleared before the ASSERT, which would leave the loop body. This keeps it
        // from outliving this round's vector.
        sgSetNoticeHandler({});
        ASSERT_EQ(said.size(), 1u) << name;
        EXPECT_EQ(said[0].find("A picture of the scene cannot be read"), 0u) << said[0];
        // After the failed decode, the bitmap drops the held bytes and keeps its former size.
        EXPECT_FALSE(used.PictureHeld()) << name;
        EXPECT_EQ(used.Width(), 1) << name;
        EXPECT_EQ(used.Height(), 1) << name;
    }
}

// A picture read and saved again without being used is written back byte for byte (its bytes
// are not ours to re-encode); used, it shows what the file holds.
TEST(Bitmap, AHeldPictureIsSavedAsItCameAndShowsItsPixelsWhenUsed) {
    RegisterSgSceneUnit();
    RegisterClass(TsgPreviewShape::StaticClassInfo());
    const std::string rows("\x00\xff\x00\x00\xff\x00\x00\xff\x80", 9);
    // StoredZlib packs the rows, and PngOf wraps them as a 2 x 1 PNG.
    const std::string png = PngOf(2, 1, StoredZlib(rows));
    TStringStream stream{AnsiString(ShapeWithPicture(png))};
    TsgPreviewShape read(nullptr);
    read.LoadFromStream(stream);
    TStringStream saved;
    read.SaveToStream(saved);
    std::string text = saved.DataString().str();
    // The saved text breaks the hex over indented lines. Stripping spaces and newlines lets the
    // whole hex of the original PNG be found in one piece.
    text.erase(
        std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; }),
        text.end());
    EXPECT_NE(text.find("Bitmap.PNG={" + Hex(png) + "}"), std::string::npos) << text;
    // Saving wrote the held bytes as they came and decoded nothing.
    ASSERT_TRUE(read.Bitmap()->PictureHeld()) << "a save decodes nothing";
    // Width is the first use, so the bytes decode here, and the words come out premultiplied.
    ASSERT_EQ(read.Bitmap()->Width(), 2);
    EXPECT_EQ(read.Bitmap()->Height(), 1);
    EXPECT_EQ(read.Bitmap()->GetPixels(0, 0), 0xFFFF0000u);
    EXPECT_EQ(read.Bitmap()->GetPixels(1, 0), 0x80000080u);
}

TEST_F(Fixtures, PngFormatsDecodeToPremultipliedWords) {
    struct Case {
        const char* file;
        int x, y;
        uint32_t word;
    };
    // Each load replaces the 1 x 1 bitmap with the fixture's own size. The expected words are
    // premultiplied, and the palette and grey fixtures, 16-bit grey included, decode to opaque
    // words.
    const Case cases[] = {
        {"rgba.png", 0, 0, 0xFFFF0000},
        {"rgba.png", 1, 0, 0x80008000},
        {"rgba.png", 2, 0, 0},
        {"rgba.png", 3, 1, 0x40202020},
        {"rgba.png", 3, 2, 0xFFFAFBFC},
        {"palette.png", 2, 0, 0xFF0000FF},
        {"palette.png", 1, 1, 0xFF00FF00},
        {"grey.png", 1, 0, 0xFF808080},
        {"grey16.png", 1, 0, 0xFF808080},
        {"grey16.png", 2, 0, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        TsgBitmap b(1, 1);
        ASSERT_TRUE(b.LoadFromFile(UFile(c.file))) << c.file;
        EXPECT_EQ(b.GetPixels(c.x, c.y), c.word) << c.file << " " << c.x << "," << c.y;
    }
    TsgBitmap missing(2, 2);
    // A missing file answers false and leaves the bitmap at 2 x 2.
    EXPECT_FALSE(missing.LoadFromFile(UFile("nothing.png")));
    EXPECT_EQ(missing.Width(), 2);
}

TEST_F(Fixtures, RotatedLoading) {
    TsgBitmap b(1, 1);
    // quads.png is 40 x 20. Turned by 90 it is 20 x 40, while -90, which the codec does not turn,
    // leaves it 40 wide.
    ASSERT_TRUE(b.LoadFromFile(UFile("quads.png"), 90));
    EXPECT_EQ(b.Width(), 20);
    EXPECT_EQ(b.Height(), 40);
    // Clockwise: the bottom-left (blue) quadrant comes to the top left.
    EXPECT_EQ(b.GetPixels(2, 2), 0xFF0000FFu);
    EXPECT_EQ(b.GetPixels(17, 2), 0xFFFF0000u);
    ASSERT_TRUE(b.LoadFromFile(UFile("quads.png"), -90)); // not a turn the codec knows
    EXPECT_EQ(b.Width(), 40);
    // A turn of 45 sizes the bitmap to the turned picture's bounding box: 40 x cos 45 + 20 x sin
    // 45 = 42.4, stored as 42 on each side. The corner (0, 0) lies outside the turned picture and
    // stays transparent, while the centre is opaque.
    ASSERT_TRUE(b.LoadFromFile(UFile("quads.png"), 45));
    EXPECT_EQ(b.Width(), 42);
    EXPECT_EQ(b.Height(), 42);
    EXPECT_EQ(b.GetPixels(0, 0), 0u);
    EXPECT_EQ(b.GetPixels(21, 21) >> 24, 255u);
}

TEST_F(Fixtures, ThumbnailsNeverEnlarge) {
    TsgBitmap b(1, 1);
    // wide.png is 100 x 50. A 400 x 400 box would need enlarging, so the picture keeps its own
    // size.
    ASSERT_TRUE(b.LoadThumbnailFromFile(UFile("wide.png"), 400, 400, false));
    EXPECT_EQ(b.Width(), 100);
    EXPECT_EQ(b.Height(), 50);
    // A 50 x 50 box scales by 1/2, keeping the aspect: 100 x 50 becomes 50 x 25.
    ASSERT_TRUE(b.LoadThumbnailFromFile(UFile("wide.png"), 50, 50, false));
    EXPECT_EQ(b.Width(), 50);
    EXPECT_EQ(b.Height(), 25);
    EXPECT_EQ(b.GetPixels(10, 10), 0xFF1E3C5Au);
    ASSERT_TRUE(b.LoadThumbnailFromFile(UFile("wide.png"), 50, 50, true));
    EXPECT_EQ(b.Width(), 50);
    // GetImageSize answers the file's own size, 100 x 50, whatever box the loads above used.
    const TsgPoint size = DefaultFilterClass->GetImageSize(UFile("wide.png"));
    EXPECT_EQ(size.X, 100);
    EXPECT_EQ(size.Y, 50);
}

TEST_F(Fixtures, EncodersFollowFormatAndExtension) {
    TsgBitmap b(4, 4);
    b.Clear(0xFF204060);
    struct Case {
        const char* format;
        std::string signature;
    };
    // Format names match regardless of case. Each encoder is checked only by its leading signature
    // bytes, and "webp" is expected to give the PNG signature.
    const Case cases[] = {
        {"JPG", "\xFF\xD8\xFF"},           {"webp", "\x89PNG"}, {"bmp", "BM"}, {"gif", "GIF8"},
        {"Tiff", std::string("II*\0", 4)}, {"png", "\x89PNG"}};
    for (const Case& c : cases) {
        TBytesStream out;
        ASSERT_TRUE(b.SaveToStreamFormat(out, UnicodeString::FromUtf8(c.format), u"quality=80"))
            << c.format;
        const auto& bytes = out.Bytes();
        ASSERT_GE(bytes.size(), c.signature.size());
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + long(c.signature.size())), c.signature)
            << c.format;
    }
    // Saving to a .webp file answers false and creates no file, unlike the stream save above.
    EXPECT_FALSE(b.SaveToFile(UFile("picture.webp")));
    EXPECT_FALSE(std::filesystem::exists(File("picture.webp")));
    ASSERT_TRUE(b.SaveToFile(UFile("picture.png")));
    TsgBitmap back(1, 1);
    ASSERT_TRUE(back.LoadFromFile(UFile("picture.png")));
    EXPECT_EQ(back.GetPixels(3, 3), 0xFF204060u);
    // A quality value that is not a number throws EConvertError out of the save. The temporary
    // stream lives until the full expression ends.
    EXPECT_THROW(b.SaveToStreamFormat(*std::make_unique<TBytesStream>(), u"jpg", u"quality=x"),
                 EConvertError);
}

TEST(ImageFilter, QualityParameter) {
    const std::pair<const char16_t*, int> table[] = {
        {u"quality=80", 80}, {u"Quality=80 foo=1", 80}, {u"", -1}, {u"foo=1", -1}};
    for (const auto& [params, quality] : table)
        EXPECT_EQ(sgFilterQualityParam(params), quality);
    EXPECT_THROW(sgFilterQualityParam(u"quality=high"), EConvertError);
    EXPECT_EQ(TsgFilterGdiPlus::GetFileTypes(),
              UnicodeString(u"*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.gif;*.ico;*.jps;*.image"));
}

TEST(ImageFilter, StreamAdapterResults) {
    using namespace sgstream;
    TBytesStream stream(std::vector<uint8_t>{1, 2, 3, 4, 5});
    TMyStreamAdapter adapter(&stream, soReference);
    uint32_t count = 0;
    // A null buffer is refused with STG_E_INVALIDPOINTER.
    EXPECT_EQ(adapter.Read(nullptr, 1, &count), STG_E_INVALIDPOINTER);
    EXPECT_EQ(adapter.Write(nullptr, 1, &count), STG_E_INVALIDPOINTER);
    uint64_t position = 0;
    // Origin 3 is refused. Origin 2 counts from the end, so -2 on five bytes lands at 3.
    EXPECT_EQ(adapter.Seek(0, 3, &position), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(adapter.Seek(-2, 2, &position), S_OK);
    EXPECT_EQ(position, 3u);
    uint8_t buffer[8] = {};
    // Asking for 8 bytes from position 3 of 5 answers S_OK with a count of 2, starting with the
    // byte 4.
    EXPECT_EQ(adapter.Read(buffer, 8, &count), S_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(buffer[0], 4);
    TMyStreamAdapter* clone = &adapter;
    // Clone is not supported and sets its out pointer to null. The pointer starts at the adapter
    // so that this reset can be seen.
    EXPECT_EQ(adapter.Clone(&clone), E_NOTIMPL);
    EXPECT_EQ(clone, nullptr);
    EXPECT_EQ(adapter.Revert(), STG_E_REVERTED);
    EXPECT_EQ(adapter.LockRegion(0, 1, 0), STG_E_INVALIDFUNCTION);
    TStatStg stat;
    EXPECT_EQ(adapter.Stat(&stat, 0), S_OK);
    EXPECT_EQ(stat.type, 2u);
    EXPECT_EQ(stat.cbSize, 5u);
    EXPECT_EQ(stat.grfLocksSupported, 1u);

    TBytesStream target;
    TMyStreamAdapter to(&target, soReference);
    // Seek takes a null position pointer. Rewinding to 0 lets CopyTo move all five bytes, even
    // though 100 are asked for.
    adapter.Seek(0, 0, nullptr);
    uint64_t read = 0, written = 0;
    EXPECT_EQ(adapter.CopyTo(&to, 100, &read, &written), S_OK);
    EXPECT_EQ(read, 5u);
    EXPECT_EQ(written, 5u);
    EXPECT_EQ(target.Bytes(), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
}
