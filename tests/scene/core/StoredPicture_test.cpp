// Pictures read with a scene: one that cannot be decoded is said once and saved again byte for
// byte, wherever it stands; copies of a picture, the wearers of one style among them, share one
// block of pixels decoded once until one of them changes its own; and a picture whose pixels find
// no memory says so.
#include "CanvasTestSupport.h"

#include "scene/core/Sg_bitmap_picture.h"
#include "scene/core/Sg_library.h"
#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_scene.h"
#include "scene/core/Sg_scene_notice.h"
#include "scene/core/Sg_scene_offscreen.h"
#include "scene/core/Sg_scene_preview.h"
#include "support/PngBytes.h"

#include "platform/rtl/MemoryStream.h"
#include "platform/ui/Pictures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

using testsupport::Hex;
using testsupport::PngBlocksOf;

// A control that wears the style its Resource names.
class TsgPictureWearer : public TsgControl {
    DBI_PERSISTENT(TsgPictureWearer, TsgControl)
    explicit TsgPictureWearer(TComponent* AOwner) : TsgControl(AOwner) {}
};
DBI_PUBLISH(TsgPictureWearer) {}

namespace {

// A PNG of the size written by the project's own encoder, every pixel different.
std::string OwnPng(int Width, int Height) {
    TsgBitmap picture(Width, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            picture.SetPixels(x, y, 0xFF000000u | uint32_t(y * 40) << 8 | uint32_t(x * 30));
    TBytesStream png;
    picture.SaveToStream(png);
    return std::string(png.Bytes().begin(), png.Bytes().end());
}

// A scene with a hidden picture, and a style holding a picture (ResourceName 'picture') that
// Wearers controls wear.
std::string SceneWithPictures(const std::string& Hidden, const std::string& InStyle, int Wearers) {
    std::string text = "object Root: TsgVisualObject\n  Width = 200\n  Height = 100\n"
                       "  object Hidden: TsgImage\n    Visible = False\n    Width = 20\n"
                       "    Height = 20\n    Bitmap.PNG = {\n      " +
                       Hex(Hidden) +
                       "}\n  end\n"
                       "  object Style: TsgVisualObject\n    ResourceName = 'picturestyle'\n"
                       "    Width = 20\n    Height = 20\n"
                       "    object StylePicture: TsgImage\n      ResourceName = 'picture'\n"
                       "      Align = vaClient\n      Bitmap.PNG = {\n        " +
                       Hex(InStyle) + "}\n    end\n  end\n";
    for (int i = 0; i < Wearers; ++i)
        text += "  object Wearer" + std::to_string(i) +
                ": TsgPictureWearer\n    Resource = 'picturestyle'\n    Position.Point = '(" +
                std::to_string(30 + 20 * i) + ",0)'\n    Width = 20\n    Height = 20\n  end\n";
    return text + "end\n";
}

class StoredPictures : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSgCoreLibrary();
        RegisterClass(TsgPreviewShape::StaticClassInfo());
        RegisterClass(TsgPictureWearer::StaticClassInfo());
        sgSetNoticeHandler([this](const AnsiString& Reason) { Said.push_back(Reason.str()); });
    }
    void TearDown() override {
        sgSetNoticeHandler({});
        sgBeforePixelBlock = nullptr;
    }

    // The scene read and painted twice, so that every wearer has worn its style.
    TsgObject* Show(const std::string& Text) {
        TStringStream stream{AnsiString(Text)};
        TsgObject* root = CreateObjectFromStream(&Offscreen, stream);
        if (!root)
            return nullptr;
        Offscreen.AddObject(root);
        for (int i = 0; i < 2; ++i) {
            Offscreen.InvalidateAll();
            Offscreen.PaintScene(0xFFFFFFFF);
        }
        return root;
    }
    // The hidden picture (names read from a stream are dropped: the objects go by their place).
    static TsgBitmap* HiddenPicture(TsgObject* Root) {
        auto* image = dynamic_cast<TsgImage*>(Root->GetChild(0));
        return image ? image->Bitmap() : nullptr;
    }
    // The picture of the copy of the style that the wearer wears.
    static TsgBitmap* Worn(TsgObject* Root, int Wearer) {
        auto* control = dynamic_cast<TsgControl*>(Root->GetChild(2 + Wearer));
        auto* image =
            control ? dynamic_cast<TsgImage*>(control->FindResource(u"picture")) : nullptr;
        return image ? image->Bitmap() : nullptr;
    }
    static TsgBitmap* StylePicture(TsgObject* Root) {
        TsgObject* style = Root->GetChild(1);
        auto* image =
            style->ChildrenCount() ? dynamic_cast<TsgImage*>(style->GetChild(0)) : nullptr;
        return image ? image->Bitmap() : nullptr;
    }
    static std::string Saved(TsgObject* Root) {
        TStringStream text;
        Root->SaveToStream(text);
        return text.DataString().str();
    }

    std::vector<std::string> Said;
    TsgOffscreenScene Offscreen{nullptr, 200, 100};
};

std::vector<uint32_t> PixelsOf(const TsgBitmap& B) {
    std::vector<uint32_t> words;
    for (int y = 0; y < B.Height(); ++y)
        for (int x = 0; x < B.Width(); ++x)
            words.push_back(B.GetPixels(x, y));
    return words;
}

const uint32_t* Storage(const TsgBitmap& B) {
    return B.Scanline(0);
}

} // namespace

// A picture whose header reads but whose rows are damaged (its zlib stream, or its IDAT cut in
// half) shows nothing, is said once however often and by however many it is used, and the scene
// saved again holds its bytes as they came: the hidden picture and the one in the style alike.
TEST_F(StoredPictures, APictureThatCannotBeDecodedIsSaidOnceAndSavedAsItCame) {
    const struct {
        const char* Damage;
        std::string (*Make)(const std::string&);
    } damages[] = {{"zlib stream damaged", testsupport::WithDamagedZlib},
                   {"IDAT cut in half", testsupport::WithIdatCutInHalf}};
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.Damage);
        Said.clear();
        const std::string hidden = damage.Make(OwnPng(3, 2)), inStyle = damage.Make(OwnPng(2, 3));
        ASSERT_NE(hidden, OwnPng(3, 2));
        TsgObject* root = Show(SceneWithPictures(hidden, inStyle, 3));
        ASSERT_NE(root, nullptr);
        TsgBitmap* shown = HiddenPicture(root);
        ASSERT_NE(shown, nullptr);
        // Used again and again: its size, its pixels, its wrapper, an encoding of what it shows,
        // a copy of it, and each wearer's copy of the style.
        for (int use = 0; use < 3; ++use) {
            EXPECT_EQ(shown->Width(), 1);
            EXPECT_EQ(shown->GetPixels(0, 0), 0u);
            EXPECT_NE(std::as_const(*shown).Scanline(0), nullptr);
            (void)shown->Handle();
            TBytesStream encoded;
            shown->SaveToStream(encoded);
            TsgBitmap copy(1, 1);
            copy.Assign(shown);
            EXPECT_EQ(copy.Width(), 1);
            for (int wearer = 0; wearer < 3; ++wearer) {
                TsgBitmap* worn = Worn(root, wearer);
                ASSERT_NE(worn, nullptr) << wearer;
                EXPECT_EQ(worn->Width(), 1) << wearer;
            }
            Offscreen.InvalidateAll();
            Offscreen.PaintScene(0xFFFFFFFF);
        }
        ASSERT_EQ(Said.size(), 2u);
        for (const std::string& reason : Said)
            EXPECT_EQ(reason.find("A picture of the scene cannot be read (damaged"), 0u) << reason;
        EXPECT_FALSE(shown->PictureHeld());
        const std::vector<std::string> blocks = PngBlocksOf(Saved(root));
        ASSERT_EQ(blocks.size(), 2u);
        EXPECT_EQ(blocks[0], Hex(hidden));
        EXPECT_EQ(blocks[1], Hex(inStyle));
        Offscreen.RemoveObject(root);
        root->Free();
    }
}

// Every wearer of a style shows the one block of pixels of its picture, decoded once; a write
// to one wearer's copy leaves the others, and the scene's save, as they were.
TEST_F(StoredPictures, TheWearersOfAStyleShareItsPictureDecodedOnce) {
    const std::string png = OwnPng(6, 4);
    for (const int wearers : {1, 4}) {
        SCOPED_TRACE(wearers);
        const int decodesBefore = sgStoredPictureDecodes();
        TsgObject* root = Show(SceneWithPictures(OwnPng(2, 2), png, wearers));
        ASSERT_NE(root, nullptr);
        TsgBitmap* style = StylePicture(root);
        ASSERT_NE(style, nullptr);
        ASSERT_EQ(style->Width(), 6);
        const std::vector<uint32_t> pixels = PixelsOf(*style);
        for (int i = 0; i < wearers; ++i) {
            TsgBitmap* worn = Worn(root, i);
            ASSERT_NE(worn, nullptr) << i;
            EXPECT_EQ(Storage(*worn), Storage(*style)) << i;
            EXPECT_EQ(PixelsOf(*worn), pixels) << i;
        }
        // The hidden picture is never used; the style's picture once for all its wearers.
        EXPECT_EQ(sgStoredPictureDecodes() - decodesBefore, 1);
        TsgBitmap* changed = Worn(root, 0);
        changed->SetPixels(0, 0, 0xFF123456u);
        EXPECT_EQ(changed->GetPixels(0, 0), 0xFF123456u);
        EXPECT_NE(Storage(*changed), Storage(*style));
        EXPECT_EQ(PixelsOf(*style), pixels);
        for (int i = 1; i < wearers; ++i)
            EXPECT_EQ(Storage(*Worn(root, i)), Storage(*style)) << i;
        EXPECT_EQ(PngBlocksOf(Saved(root)),
                  (std::vector<std::string>{Hex(OwnPng(2, 2)), Hex(png)}));
        EXPECT_TRUE(Said.empty());
        Offscreen.RemoveObject(root);
        root->Free();
    }
}

// A copy made by Assign shows the same block of pixels, and keeps the bytes it came from to save
// them as they came; every member that writes the pixels, or hands out a way to write them, makes
// them the writer's own first, whichever of the two writes, and the writer's save is what it now
// shows.
TEST_F(StoredPictures, CopiesShareThePixelsUntilOneOfThemWrites) {
    const std::string png = OwnPng(4, 3);
    TBitmap graphic;
    graphic.SetPixelFormat(pf32bit);
    graphic.SetHandleType(bmDIB);
    graphic.SetSize(4, 3);
    const std::string other = OwnPng(2, 5);
    const std::vector<std::pair<const char*, std::function<void(TsgBitmap&)>>> writes = {
        {"SetPixels", [](TsgBitmap& b) { b.SetPixels(1, 1, 0xFF0000FFu); }},
        {"Clear", [](TsgBitmap& b) { b.Clear(0xFF00FF00u); }},
        {"ClearRect",
         [](TsgBitmap& b) {
             b.ClearRect({0, 0, 2, 2}, 0xFF00FF00u);
         }},
        {"Scanline", [](TsgBitmap& b) { b.Scanline(1)[0] = 0xFF0000FFu; }},
        {"StartLine", [](TsgBitmap& b) { b.StartLine()[0] = 0xFF0000FFu; }},
        {"Canvas",
         [](TsgBitmap& b) {
             TsgCanvas* canvas = b.Canvas();
             ASSERT_NE(canvas, nullptr);
             SetSolidFill(*canvas, 0xFFFF0000);
             canvas->FillRect({0, 0, 4, 3}, 0, 0, 0, 1);
         }},
        {"FlipHorizontal", [](TsgBitmap& b) { b.FlipHorizontal(); }},
        {"FlipVertical", [](TsgBitmap& b) { b.FlipVertical(); }},
        {"InvertAlpha", [](TsgBitmap& b) { b.InvertAlpha(); }},
        {"FillColor", [](TsgBitmap& b) { b.FillColor(0xFF808080u); }},
        {"ApplyMask", [](TsgBitmap& b) { b.ApplyMask(std::vector<uint8_t>(12, 200), 0, 0); }},
        {"Rotate", [](TsgBitmap& b) { b.Rotate(90); }},
        {"SetSize", [](TsgBitmap& b) { b.SetSize(5, 5); }},
        {"SetWidth", [](TsgBitmap& b) { b.SetWidth(7); }},
        {"Recreate", [](TsgBitmap& b) { b.Recreate(); }},
        {"LoadFromStream",
         [&](TsgBitmap& b) {
             TBytesStream in(std::vector<uint8_t>(other.begin(), other.end()));
             ASSERT_TRUE(b.LoadFromStream(in));
         }},
        {"DrawGraphic",
         [&](TsgBitmap& b) {
             b.DrawGraphic(&graphic, {0, 0, 4, 3});
         }},
        {"Assign of a platform picture", [&](TsgBitmap& b) { b.Assign(&graphic); }},
    };
    for (const auto& [name, write] : writes)
        for (const bool writeTheCopy : {true, false}) {
            SCOPED_TRACE(std::string(name) + (writeTheCopy ? " on the copy" : " on the original"));
            TStringStream text{AnsiString("object TsgPreviewShape\n  Bitmap.PNG = {\n    " +
                                          Hex(png) + "}\nend\n")};
            TsgPreviewShape read(nullptr);
            read.LoadFromStream(text);
            TsgBitmap& original = *read.Bitmap();
            ASSERT_EQ(original.Width(), 4);
            TsgBitmap copy(1, 1);
            copy.Assign(&original);
            ASSERT_EQ(Storage(copy), Storage(original));
            ASSERT_EQ(copy.StoredPicture(), original.StoredPicture());
            TsgBitmap& written = writeTheCopy ? copy : original;
            TsgBitmap& kept = writeTheCopy ? original : copy;
            const std::vector<uint32_t> before = PixelsOf(kept);
            const uint32_t* keptStorage = Storage(kept);
            write(written);
            EXPECT_EQ(Storage(kept), keptStorage);
            EXPECT_EQ(PixelsOf(kept), before);
            EXPECT_NE(Storage(written), Storage(kept));
            EXPECT_NE(kept.StoredPicture(), nullptr);
            EXPECT_EQ(written.StoredPicture(), nullptr);
            // What the writer's save holds is what it shows.
            TBytesStream saved;
            ASSERT_TRUE(written.SaveToStream(saved));
            saved.SetPosition(0);
            TsgBitmap back(saved);
            EXPECT_EQ(PixelsOf(back), PixelsOf(written));
        }
}

// A picture whose pixels find no memory says that, not that it is damaged; it shows what it
// showed before and is saved as it came.
TEST_F(StoredPictures, APictureWithoutMemoryForItsPixelsSaysSo) {
    const std::string png = OwnPng(64, 64);
    sgBeforePixelBlock = [](size_t Bytes) {
        if (Bytes >= 64 * 64 * 4)
            throw std::bad_alloc();
    };
    TStringStream text{
        AnsiString("object TsgPreviewShape\n  Bitmap.PNG = {\n    " + Hex(png) + "}\nend\n")};
    TsgPreviewShape read(nullptr);
    read.LoadFromStream(text);
    EXPECT_TRUE(Said.empty());
    EXPECT_EQ(read.Bitmap()->Width(), 1);
    EXPECT_EQ(read.Bitmap()->GetPixels(0, 0), 0u);
    EXPECT_EQ(read.Bitmap()->Height(), 1);
    ASSERT_EQ(Said.size(), 1u);
    EXPECT_EQ(Said[0], "A picture of the scene cannot be read: there is not enough memory for its "
                       "pixels; it stays empty");
    sgBeforePixelBlock = nullptr;
    TStringStream saved;
    read.SaveToStream(saved);
    EXPECT_EQ(PngBlocksOf(saved.DataString().str()), std::vector<std::string>{Hex(png)});
}
