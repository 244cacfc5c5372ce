// Text by its properties: measuring grows with the text and counts trailing blanks when asked,
// wrapping keeps lines inside the box, the ink lies inside the measured box, alignment places
// the box, and outlines are made of moves, lines and whole curves.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <strings.h>

#include "GfxTestSupport.h"
#include "platform/gfx/TextLayout.h"
#include "platform/rtl/UnicodeString.h"
#include "support/FontMatch.h"
#include "support/TestSupport.h"

namespace gfx {
namespace {

using testing::UseCanvasSettings;

// Any font the machine has: fontconfig's default sans-serif family.
Font TestFont(float pixels = 16, int style = FontStyleRegular) {
    // The size is in pixels, so it equals the size in world units, as the unit-conversion test
    // shows for 16 px.
    return Font(*FontFamily::GenericSansSerif(), pixels, style, Unit::Pixel);
}

// Each call measures on its own 1×1 scratch bitmap, since measuring does not depend on the target.
// It builds a StringFormat from the flags and both alignments and returns the box
// MeasureCharacterRanges fills. A failing status is recorded as a non-fatal failure, and the
// default box is returned.
RectF Measure(std::u16string_view text, const RectF& layout, int flags = 0,
              StringAlignment align = StringAlignment::Near,
              StringAlignment lineAlign = StringAlignment::Near, float size = 16,
              int style = FontStyleRegular) {
    Bitmap scratch(1, 1);
    Graphics g(&scratch);
    StringFormat format(flags);
    format.SetAlignment(align);
    format.SetLineAlignment(lineAlign);
    RectF box;
    EXPECT_EQ(g.MeasureCharacterRanges(text, TestFont(size, style), layout, &format, &box),
              Status::Ok);
    return box;
}

// No wrapping and trailing blanks counted, so the width is that of the whole text on one line;
// most measurements here use it.
constexpr int kOneLine = StringFormatFlagsNoWrap | StringFormatFlagsMeasureTrailingSpaces;

// A property (FC_FAMILY, FC_FILE) of the font fontconfig picks for sans-serif.
std::optional<std::string> SansSerifMatch(const char* property) {
    return testsupport::MatchedFontProperty("sans-serif", property);
}

// Each text extends the one before it, so the width must strictly increase. Doubling the size from
// 16 to 32 must give more than 1.8 times the width, not exactly twice.
TEST(Text, MeasuredWidthGrowsWithTheText) {
    const RectF layout(0, 0, 0, 0);
    float previous = 0;
    for (std::u16string_view text : {u"i", u"ii", u"iiW", u"iiWWWW"}) {
        const RectF box = Measure(text, layout, kOneLine);
        // Narrowing each char16_t to char is enough for these ASCII texts in the failure message.
        EXPECT_GT(box.Width, previous) << std::string(text.begin(), text.end());
        previous = box.Width;
    }
    EXPECT_GT(
        Measure(u"Hello", layout, kOneLine, StringAlignment::Near, StringAlignment::Near, 32).Width,
        1.8f * Measure(u"Hello", layout, kOneLine).Width);
}

TEST(Text, TrailingBlanksCountOnlyWhenAsked) {
    const RectF layout(0, 0, 0, 0);
    const float bare = Measure(u"abc", layout, kOneLine).Width;
    // Three trailing spaces must add more than 3 px at 16 px; without the flag they must add
    // nothing, within 0.01.
    EXPECT_GT(Measure(u"abc   ", layout, kOneLine).Width, bare + 3);
    EXPECT_NEAR(Measure(u"abc   ", layout, StringFormatFlagsNoWrap).Width, bare, 0.01);
}

TEST(Text, MeasuringAnEmptyTextGivesAnEmptyBoxAtTheOrigin) {
    // Even with a layout 100 wide, an empty text measures to zero size at the layout's origin
    // (5,6).
    const RectF box = Measure(u"", RectF(5, 6, 100, 20), kOneLine);
    EXPECT_EQ(box, RectF(5, 6, 0, 0));
}

TEST(Text, WrappingKeepsEveryLineInsideTheWidth) {
    const std::u16string text = u"the quick brown fox jumps over the lazy dog again and again";
    const RectF oneLine = Measure(text, RectF(0, 0, 0, 0), kOneLine);
    // A height of 1000 leaves room for every line, so only the width of 120 shapes the result; at
    // least three lines must come out, less 0.5 px of slack.
    const RectF wrapped = Measure(text, RectF(0, 0, 120, 1000));
    EXPECT_LE(wrapped.Width, 120.01f);
    EXPECT_GE(wrapped.Height, 3 * oneLine.Height - 0.5f);
    // Without a width there is nothing to wrap to.
    EXPECT_NEAR(Measure(text, RectF(0, 0, 0, 0)).Height, oneLine.Height, 0.01);
}

TEST(Text, AWordBrokenAtTheEdgeGainsNoHyphen) {
    // Lines cut from one word add up to the word's width; a hyphen added at each cut would
    // make every broken line wider by its own width.
    const std::u16string word = u"/tmp/abcdefghijklmnopqrstuvwxyz/ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const StringFormat oneLine(kOneLine);
    const StringFormat wrapping(StringFormatFlagsMeasureTrailingSpaces);
    // TextBlock is built directly from a family name, so the line widths it keeps can be summed.
    const detail::TextBlock whole(word, "sans-serif", 16, FontStyleRegular, RectF(0, 0, 0, 0),
                                  oneLine);
    const detail::TextBlock broken(word, "sans-serif", 16, FontStyleRegular, RectF(0, 0, 90, 1000),
                                   wrapping);
    ASSERT_EQ(whole.Lines().size(), 1u);
    ASSERT_GE(broken.Lines().size(), 3u);
    double sum = 0;
    for (const detail::TextLine& line : broken.Lines())
        sum += line.width;
    // The tolerance grows by 0.5 px for each line, e.g. 2 px for four lines.
    EXPECT_NEAR(sum, whole.Lines()[0].width, 0.5 * double(broken.Lines().size()));
}

TEST(Text, AlignmentPlacesTheBox) {
    // A zero-size layout at (100,50) anchors the alignment on its X: near starts at 100, centre at
    // 100 − w/2 and far at 100 − w.
    const RectF unbounded(100, 50, 0, 0);
    const RectF near = Measure(u"Text", unbounded, kOneLine);
    const float w = near.Width;
    EXPECT_NEAR(near.X, 100, 0.01);
    EXPECT_NEAR(Measure(u"Text", unbounded, kOneLine, StringAlignment::Center).X, 100 - w / 2,
                0.01);
    EXPECT_NEAR(Measure(u"Text", unbounded, kOneLine, StringAlignment::Far).X, 100 - w, 0.01);
    // In a 200×100 box at (10,20), centring puts the middle at 10 + 100 = 110 and 20 + 50 = 70,
    // and far alignment puts the right edge at 210 and the bottom at 120.
    const RectF box(10, 20, 200, 100);
    const RectF centred =
        Measure(u"Text", box, kOneLine, StringAlignment::Center, StringAlignment::Center);
    EXPECT_NEAR(centred.X + centred.Width / 2, 110, 0.01);
    EXPECT_NEAR(centred.Y + centred.Height / 2, 70, 0.01);
    const RectF far = Measure(u"Text", box, kOneLine, StringAlignment::Far, StringAlignment::Far);
    EXPECT_NEAR(far.GetRight(), 210, 0.01);
    EXPECT_NEAR(far.GetBottom(), 120, 0.01);
}

TEST(Text, InkLiesInsideTheMeasuredBox) {
    Bitmap bitmap(200, 60);
    Graphics g(&bitmap);
    UseCanvasSettings(g);
    StringFormat format(StringFormatFlagsNoWrap | StringFormatFlagsNoClip);
    format.SetAlignment(StringAlignment::Center);
    format.SetLineAlignment(StringAlignment::Center);
    const RectF layout(0, 0, 200, 60);
    // Descenders (g, j, y) and an accented capital carry ink above and below the plain letters.
    // NoClip keeps all of it drawn, and each pixel centre may lie up to 1 px outside the box.
    const std::u16string text = u"Mgjy Ågot";
    ASSERT_EQ(g.DrawString(text, TestFont(20), layout, &format, SolidBrush(Color(0xFF000000))),
              Status::Ok);
    RectF box;
    g.MeasureCharacterRanges(text, TestFont(20), layout, &format, &box);
    // Flush comes before Scan0 is read, as in each test here that reads pixels directly.
    bitmap.Flush();
    int ink = 0, outside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            // Any nonzero word counts as ink.
            if (!bitmap.Scan0()[y * 200 + x])
                continue;
            ++ink;
            if (x + 0.5f < box.X - 1 || x + 0.5f > box.GetRight() + 1 || y + 0.5f < box.Y - 1 ||
                y + 0.5f > box.GetBottom() + 1)
                ++outside;
        }
    EXPECT_GT(ink, 100);
    EXPECT_EQ(outside, 0);
}

TEST(Text, DrawingUsesTheBrushAndTheClipOfTheLayout) {
    Bitmap bitmap(100, 40);
    Graphics g(&bitmap);
    UseCanvasSettings(g);
    // Clipped to a box too small for the text: nothing lands below row 10.
    StringFormat clipped(StringFormatFlagsNoWrap);
    // A 30 px font in a layout only 10 high, without the NoClip flag, so every row from 10 down
    // must stay zero.
    g.DrawString(u"WWWW", TestFont(30), RectF(0, 0, 100, 10), &clipped,
                 SolidBrush(Color(0xFFFF0000)));
    bitmap.Flush();
    int inside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            const uint32_t p = bitmap.Scan0()[y * 100 + x];
            if (!p)
                continue;
            EXPECT_LT(y, 10);
            // The low 16 bits are zero in the brush colour 0xFFFF0000, and every inked pixel must
            // keep them zero.
            EXPECT_EQ(p & 0xFFFF, 0u) << "only red ink";
            ++inside;
        }
    EXPECT_GT(inside, 0);
}

TEST(Text, MeasuringDoesNotDependOnTheTransformOrTarget) {
    Bitmap small(1, 1), large(300, 300);
    Graphics a(&small), b(&large);
    // Only b is scaled, and it draws onto a larger bitmap. The boxes must still be exactly equal,
    // so measurement happens in layout units.
    b.ScaleTransform(2.5f, 2.5f);
    StringFormat format(kOneLine);
    RectF boxA, boxB;
    a.MeasureCharacterRanges(u"Scaled text", TestFont(13), RectF(0, 0, 0, 0), &format, &boxA);
    b.MeasureCharacterRanges(u"Scaled text", TestFont(13), RectF(0, 0, 0, 0), &format, &boxB);
    EXPECT_EQ(boxA, boxB);
}

TEST(Text, OutlinesAreMovesLinesAndWholeCurves) {
    GraphicsPath path;
    auto family = FontFamily::GenericSansSerif();
    ASSERT_EQ(path.AddString(u"S", *family, FontStyleRegular, 40, RectF(0, 0, 0, 0),
                             StringFormat(kOneLine)),
              Status::Ok);
    const auto& types = path.Types();
    ASSERT_GT(types.size(), 4u);
    EXPECT_EQ(types[0], PathPointTypeStart);
    for (size_t i = 0; i < types.size(); ++i) {
        // The mask drops flag bits such as the close flag, leaving only the kind of point.
        const uint8_t kind = types[i] & PathPointTypePathTypeMask;
        ASSERT_TRUE(kind == PathPointTypeStart || kind == PathPointTypeLine ||
                    kind == PathPointTypeBezier);
        // Bezier points must come in threes, the two control points and the end point; skipping
        // two lands on the next segment.
        if (kind == PathPointTypeBezier) {
            ASSERT_LT(i + 2, types.size());
            EXPECT_EQ(types[i + 1] & PathPointTypePathTypeMask, PathPointTypeBezier);
            EXPECT_EQ(types[i + 2] & PathPointTypePathTypeMask, PathPointTypeBezier);
            i += 2;
        }
    }
    EXPECT_TRUE(types.back() & PathPointTypeCloseSubpath);
    // The outline sits where DrawString would put the glyph.
    RectF bounds;
    path.GetBounds(&bounds);
    const RectF box = Measure(u"S", RectF(0, 0, 0, 0), kOneLine, StringAlignment::Near,
                              StringAlignment::Near, 40);
    // Horizontally the outline may stray 1 px past the measured box; vertically it must lie inside
    // it.
    EXPECT_GE(bounds.X, box.X - 1);
    EXPECT_LE(bounds.GetRight(), box.GetRight() + 1);
    EXPECT_GE(bounds.Y, box.Y);
    EXPECT_LE(bounds.GetBottom(), box.GetBottom());
}

TEST(Text, BoldIsWider) {
    Bitmap scratch(1, 1);
    Graphics g(&scratch);
    StringFormat format(kOneLine);
    RectF regular, bold;
    // A default RectF gives an empty layout, so nothing wraps.
    g.MeasureCharacterRanges(u"Wide words", TestFont(20), RectF(), &format, &regular);
    g.MeasureCharacterRanges(u"Wide words", TestFont(20, FontStyleBold), RectF(), &format, &bold);
    EXPECT_GT(bold.Width, regular.Width);
}

// A line's advance, taken from its shaped glyphs, is what the laid-out line measures: for plain
// ASCII (taken as one run) and for texts the itemizer cuts, in turn in fonts of other sizes and
// styles, so that nothing of one font is kept for the next.
TEST(Text, ALineAdvanceIsTheWidthOfTheLaidOutLine) {
    const std::u16string_view texts[] = {
        u"The quick brown fox jumps over a lazy dog again.",
        u"  AV To Wa Yo ff fi  ",
        u"12 + 7 = 19; (ok) {x} [y] <z> ~!@#$%^&*_|\\/?'\"`",
        u"12345 67890",
        u"h\u00E9llo w\u00F6rld \u20AC",
        u"abc \u05D0\u05D1\u05D2 def",
        u"Latin and \u0F00\u0F01 signs",
    };
    // The sizes and styles change from one font to the next, and 16 px regular comes back after
    // bold and italic, so a width kept from an earlier font would show as a mismatch.
    const std::pair<float, int> fonts[] = {{16, FontStyleRegular},
                                           {16, FontStyleBold},
                                           {13.5f, FontStyleItalic},
                                           {16, FontStyleRegular},
                                           {31, FontStyleBoldItalic}};
    for (const auto& [size, style] : fonts)
        for (std::u16string_view text : texts) {
            const Font font = TestFont(size, style);
            // The size in world units is what Measure works with, because TestFont takes pixels;
            // EXPECT_FLOAT_EQ allows only a few units in the last place.
            const double advance =
                detail::LineAdvance(text, font.FamilyName(), font.SizeInWorldUnits(), style);
            EXPECT_FLOAT_EQ(advance, Measure(text, RectF(), kOneLine, StringAlignment::Near,
                                             StringAlignment::Near, size, style)
                                         .Width)
                << Utf16ToUtf8(text) << " at " << size << " style " << style;
        }
}

TEST(FontFamily, UnknownNamesAreReportedAndGenericOnesFound) {
    // Both an unknown name and an empty name report FontFamilyNotFound, and a Font built from an
    // unknown family carries the same status.
    EXPECT_EQ(FontFamily(u"No Such Family Anywhere 42").GetLastStatus(),
              Status::FontFamilyNotFound);
    EXPECT_EQ(FontFamily::GenericSansSerif()->GetLastStatus(), Status::Ok);
    EXPECT_EQ(FontFamily(u"").GetLastStatus(), Status::FontFamilyNotFound);
    const Font font(FontFamily(u"No Such Family Anywhere 42"), 12);
    EXPECT_EQ(font.GetLastStatus(), Status::FontFamilyNotFound);
}

TEST(FontFamily, InstalledFamiliesAndAliasesAreFoundByName) {
    // The family fontconfig picks for sans-serif is installed, whatever it is here.
    const std::optional<std::string> family = SansSerifMatch(FC_FAMILY);
    ASSERT_TRUE(family);
    const std::string& installed = *family;
    std::u16string wide(installed.begin(), installed.end());
    EXPECT_EQ(FontFamily(wide).GetLastStatus(), Status::Ok) << installed;
    // Only code units below 128 are upper-cased; the others are left as they are.
    for (char16_t& c : wide)
        c = c < 128 ? char16_t(std::toupper(int(c))) : c;
    EXPECT_EQ(FontFamily(wide).GetLastStatus(), Status::Ok) << "names are case-insensitive";

    // A family name that only a configuration rule maps onto an installed font.
    const std::string rule = "<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">"
                             "<fontconfig><alias><family>Dbi Test Alias</family><prefer><family>" +
                             installed + "</family></prefer></alias></fontconfig>";
    // Before the rule is loaded, the alias must not resolve.
    EXPECT_EQ(FontFamily(u"Dbi Test Alias").GetLastStatus(), Status::FontFamilyNotFound);
    // The rule is added to the current fontconfig configuration; FcTrue asks for parse errors to
    // be reported.
    ASSERT_TRUE(FcConfigParseAndLoadFromMemory(
        FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(rule.c_str()), FcTrue));
    // The library is told of the new configuration before the alias is looked up again.
    NotifyFontConfigurationChanged();
    EXPECT_EQ(FontFamily(u"Dbi Test Alias").GetLastStatus(), Status::Ok);
}

TEST(FontFamily, TheInstalledFamiliesAreListedOnceEachSortedAndFoundByName) {
    const std::vector<std::string> names = InstalledFontFamilies();
    ASSERT_FALSE(names.empty());
    // Neighbours must be in non-decreasing case-insensitive order.
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LE(strcasecmp(names[i - 1].c_str(), names[i].c_str()), 0)
            << names[i - 1] << " / " << names[i];
    const std::optional<std::string> family = SansSerifMatch(FC_FAMILY);
    ASSERT_TRUE(family);
    EXPECT_NE(std::find(names.begin(), names.end(), *family), names.end()) << *family;
    for (const std::string& name : names) {
        EXPECT_FALSE(name.empty());
        // Each name must appear exactly once and resolve to a family by itself.
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
        EXPECT_EQ(FontFamily(UnicodeString::FromUtf8(name).str()).GetLastStatus(), Status::Ok)
            << name;
    }
}

TEST(PrivateFontCollection, FontsFromMemoryBecomeFamilies) {
    const std::optional<std::string> file = SansSerifMatch(FC_FILE);
    ASSERT_TRUE(file);
    // The bytes of the very file fontconfig matched for sans-serif, so the memory font is a real,
    // well-formed font.
    const std::string bytes = testsupport::ReadFile(*file);

    PrivateFontCollection collection;
    ASSERT_EQ(collection.AddMemoryFont(bytes.data(), bytes.size()), Status::Ok);
    ASSERT_FALSE(collection.FamilyNames().empty());
    const std::string& name = collection.FamilyNames().front();
    const FontFamily family(std::u16string(name.begin(), name.end()), &collection);
    EXPECT_EQ(family.GetLastStatus(), Status::Ok);
    // Text still lays out after the font configuration changed.
    EXPECT_GT(Measure(u"after", RectF(), kOneLine).Width, 0);

    const char garbage[] = "not a font at all";
    // sizeof includes the terminating zero, so all 18 bytes are offered and rejected as not a
    // font.
    EXPECT_EQ(collection.AddMemoryFont(garbage, sizeof garbage), Status::InvalidParameter);
}

TEST(Font, SizesConvertToWorldUnits) {
    const auto family = FontFamily::GenericSansSerif();
    // At 96 units per inch, 12 pt is 12 · 96 / 72 = 16 and 1 inch is 96.
    EXPECT_FLOAT_EQ(Font(*family, 12, FontStyleRegular, Unit::Point).SizeInWorldUnits(), 16);
    EXPECT_FLOAT_EQ(Font(*family, 16, FontStyleRegular, Unit::Pixel).SizeInWorldUnits(), 16);
    EXPECT_FLOAT_EQ(Font(*family, 1, FontStyleRegular, Unit::Inch).SizeInWorldUnits(), 96);
}

TEST(Text, ExtremeSizesStayFinite) {
    // A layout 1e12 wide, a font of 1e9 px and one of 1e-6 px must all give finite sizes; only the
    // tiny font may measure zero high.
    const RectF wide = Measure(u"wide layout", RectF(0, 0, 1e12f, 1e12f));
    EXPECT_TRUE(std::isfinite(wide.Width) && wide.Width > 0);
    const RectF huge =
        Measure(u"x", RectF(), kOneLine, StringAlignment::Near, StringAlignment::Near, 1e9f);
    EXPECT_TRUE(std::isfinite(huge.Height) && huge.Height > 0);
    const RectF tiny =
        Measure(u"x", RectF(), kOneLine, StringAlignment::Near, StringAlignment::Near, 1e-6f);
    EXPECT_TRUE(std::isfinite(tiny.Height) && tiny.Height >= 0);
}

TEST(Text, LoneSurrogatesDoNotBreakLayout) {
    // 0xD800 opens a surrogate pair, but 'b' follows instead of a low surrogate, so it stands
    // alone; the final zero ends the three-unit text.
    const char16_t broken[] = {u'a', char16_t(0xD800), u'b', 0};
    EXPECT_GT(Measure(broken, RectF(), kOneLine).Width, 0);
}

} // namespace
} // namespace gfx
