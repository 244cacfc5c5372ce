// Every file type the image codec lists for file dialogs: the bitmap saved under that extension
// loads back to its pixels, Pillow reads the file to the same picture, and the types the codec
// only reads (icons, ".image") load from files written by Pillow and by the codec.
#include "CanvasTestSupport.h"

#include "platform/gfx/ImageCodec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Premultiplied words: opaque colours, half alpha and fully transparent.
constexpr uint32_t kHalf = 0x80402010; // straight 0x80804020
constexpr uint32_t kClear = 0;

struct TypeCase {
    const char* extension;
    bool saves;
    // Largest channel difference allowed after the round trip, and between the codec's and
    // Pillow's decoding of the same file (JPEG blurs the picture's edges, but the two readers
    // agree on the result).
    int tolerance;
    int oracleTolerance;
    // Whether the format carries half alpha (GIF keeps only transparent or opaque).
    bool halfAlpha;
    bool transparency;
};

void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << c.extension;
}

// The extensions in the order of the codec's list.
const TypeCase kTypes[] = {
    {".bmp", true, 0, 0, true, true},     {".jpg", true, 48, 2, false, false},
    {".jpeg", true, 48, 2, false, false}, {".png", true, 0, 0, true, true},
    {".tif", true, 0, 0, true, true},     {".tiff", true, 0, 0, true, true},
    {".gif", true, 0, 0, false, true},    {".ico", false, 0, 0, true, true},
    {".jps", true, 48, 2, false, false},  {".image", false, 0, 0, true, true},
};

// An 8 x 6 picture of blocks of colour.
void Paint(TsgBitmap& b, const TypeCase& c) {
    const uint32_t colours[] = {0xFFB07060, 0xFF70A080, 0xFF7080B0, 0xFFD0D0D0};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            b.SetPixels(x, y, colours[(x / 4 + y / 3 * 2) % 4]);
    if (c.halfAlpha)
        b.SetPixels(1, 1, kHalf);
    if (c.transparency)
        b.SetPixels(6, 4, kClear);
}

int Difference(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

// Pillow's decoding of the file, as straight $AARRGGBB words.
std::vector<uint32_t> PillowPixels(const std::string& path, int& width, int& height) {
    const std::string command =
        "/usr/bin/python3 '" +
        (testsupport::SourceDir() / "tests/platform/gfx/image_oracle.py").string() + "' decode '" +
        path + "'";
    std::vector<uint32_t> words;
    if (std::system(command.c_str()) != 0)
        return words;
    std::ifstream in(path + ".rgba", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 8)
        return words;
    width = int(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24);
    height = int(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24);
    for (size_t i = 8; i + 3 < bytes.size(); i += 4)
        words.push_back(uint32_t(bytes[i + 3]) << 24 | uint32_t(bytes[i]) << 16 |
                        uint32_t(bytes[i + 1]) << 8 | bytes[i + 2]);
    return words;
}

// The same picture, written by Pillow in a format the codec does not write.
bool PillowWrites(const std::string& from, const std::string& to) {
    const std::string command = "/usr/bin/python3 -c 'import sys; from PIL import Image; "
                                "Image.open(sys.argv[1]).save(sys.argv[2], sizes=[(8, 6)])' '" +
                                from + "' '" + to + "'";
    return std::system(command.c_str()) == 0;
}

class ImageFileTypes : public ::testing::TestWithParam<TypeCase> {
protected:
    static void SetUpTestSuite() { folder_ = new testsupport::ScratchFolder("sg-filetypes-"); }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static testsupport::ScratchFolder* folder_;
};
testsupport::ScratchFolder* ImageFileTypes::folder_ = nullptr;

} // namespace

TEST(ImageFileTypesList, TheTableFollowsTheCodecsList) {
    std::string listed;
    for (const TypeCase& c : kTypes)
        listed += std::string(listed.empty() ? "*" : ";*") + c.extension;
    EXPECT_EQ(TsgFilterGdiPlus::GetFileTypes().ToUtf8(), listed);
}

TEST_P(ImageFileTypes, SavedFilesLoadBackAndPillowAgrees) {
    const TypeCase& c = GetParam();
    TsgBitmap saved(8, 6, true);
    Paint(saved, c);
    const std::string path = *folder_ / (std::string("picture") + c.extension);
    const UnicodeString name = UnicodeString::FromUtf8(path);

    if (c.saves) {
        ASSERT_TRUE(saved.SaveToFile(name, u"quality=95"));
    } else {
        // Not written by the codec: nothing is saved, and the file comes from elsewhere (Pillow
        // for an icon, the codec's own PNG under the other name).
        EXPECT_FALSE(saved.SaveToFile(name));
        EXPECT_FALSE(std::filesystem::exists(path));
        const std::string png = *folder_ / (std::string("source") + c.extension + ".png");
        ASSERT_TRUE(saved.SaveToFile(UnicodeString::FromUtf8(png)));
        if (std::string(c.extension) == ".ico")
            ASSERT_TRUE(PillowWrites(png, path));
        else
            std::filesystem::copy_file(png, path);
    }

    TsgBitmap loaded(1, 1, true);
    ASSERT_TRUE(loaded.LoadFromFile(name));
    ASSERT_EQ(loaded.Width(), 8);
    ASSERT_EQ(loaded.Height(), 6);
    const TsgPoint size = DefaultFilterClass->GetImageSize(name);
    EXPECT_EQ(size.X, 8);
    EXPECT_EQ(size.Y, 6);

    int width = 0, height = 0;
    const std::vector<uint32_t> pillow = PillowPixels(path, width, height);
    ASSERT_EQ(width, 8);
    ASSERT_EQ(height, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            SCOPED_TRACE(::testing::Message() << c.extension << " at " << x << "," << y);
            const uint32_t ours = loaded.GetPixels(x, y);
            EXPECT_LE(Difference(ours, saved.GetPixels(x, y)), c.tolerance);
            // Pillow's words are straight.
            EXPECT_LE(Difference(gfx::Premultiply(pillow[size_t(y) * 8 + x]), ours),
                      c.oracleTolerance);
        }
}

INSTANTIATE_TEST_SUITE_P(Listed, ImageFileTypes, ::testing::ValuesIn(kTypes),
                         [](const auto& info) { return std::string(info.param.extension + 1); });
