// Long unwrapped lines of a text object: a paint draws the pieces that reach the canvas, and they
// land on the pixels the whole line, drawn by the canvas at once, gives.
#include "CanvasTestSupport.h"

#include "scene/core/Sg_objects.h"
#include "scene/core/Sg_objects_text.h"
#include "scene/core/Sg_scene_geometry.h"
#include "scene/core/Sg_scene_offscreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kW = 320, kH = 60;

// Words that differ along the line, so that a piece drawn at the wrong place shows.
std::u16string Numbered(int units, const std::u16string& prefix) {
    std::u16string text;
    for (int i = 0; int(text.size()) < units; ++i) {
        const std::string word = "w" + std::to_string(i * 7919 % 100000) + (i % 5 ? " " : "  ");
        text += prefix + std::u16string(word.begin(), word.end());
    }
    text.resize(size_t(units));
    return text;
}

// Pixels with a channel more than 48 levels apart.
int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs(int(a[i] >> shift & 255) - int(b[i] >> shift & 255)) > 48) {
                ++count;
                break;
            }
    return count;
}

int Inked(const std::vector<uint32_t>& a) {
    int count = 0;
    for (uint32_t p : a)
        count += (p & 0xFFFFFF) != 0xFFFFFF;
    return count;
}

} // namespace

// One line of 30,000 units and two such lines with an empty one between, placed so that their
// start, middle or end is on the canvas, with each alignment: the object draws a few pieces, and
// the canvas shows what the whole text drawn at once shows.
TEST(TextLines, VisiblePiecesLandWhereTheWholeLineDraws) {
    RegisterSgObjectsUnit();
    struct Case {
        const char* what;
        TsgTextAlign align;
        float x, width;
        bool twoLines;
    };
    const Case cases[] = {
        {"start, near", sgTextAlignNear, 10, 300, false},
        {"middle, near", sgTextAlignNear, -100000, 300, false},
        {"middle, centred in a narrow box", sgTextAlignCenter, 10, 300, false},
        {"left part, centred in a wide box", sgTextAlignCenter, -60000, 120000, false},
        {"end, far", sgTextAlignFar, 10, 300, false},
        {"middle, far", sgTextAlignFar, 90000, 300, false},
        {"two lines, middle, near", sgTextAlignNear, -100000, 300, true},
        {"two lines, middle, far", sgTextAlignFar, 90000, 300, true},
        {"two lines, middle, centred", sgTextAlignCenter, 10, 300, true},
        {"two lines, left part, centred in a wide box", sgTextAlignCenter, -60000, 120000, true},
    };
    const std::u16string one = Numbered(30000, u"");
    const std::u16string two = one + u"\n\n" + Numbered(30000, u"x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string& text = c.twoLines ? two : one;
        TsgOffscreenScene scene(nullptr, kW, kH);
        auto* t = new TsgText(&scene);
        scene.AddObject(t);
        t->SetBounds(c.x, 5, c.width, 50);
        t->SetWordWrap(false);
        t->SetHorzTextAlign(c.align);
        t->Font()->SetSize(14);
        t->SetText(UnicodeString(text));
        scene.InvalidateAll();
        scene.PaintScene(0xFFFFFFFF);
        const std::vector<uint32_t> drawn = Pixels(*scene.Canvas());

        auto reference = MakeCanvas(kW, kH, 0xFFFFFFFF);
        reference->Font()->Assign(t->Font());
        SetSolidFill(*reference, 0xFF000000);
        TsgMatrix move = IdentityMatrix;
        move.m31 = c.x;
        move.m32 = 5;
        reference->SetMatrix(move);
        const TsgRect box{0, 0, c.width, 50};
        reference->FillText(box, box, UnicodeString(text), false, 1, c.align, sgTextAlignCenter);
        const std::vector<uint32_t> whole = Pixels(*reference);

        EXPECT_GT(Inked(whole), 1000) << "the case shows text";
        EXPECT_EQ(Differing(drawn, whole), 0);
    }
}

// What the object hands the canvas is about a view's width of the line, and only the pieces
// are measured again when the object moves along a line it has measured.
TEST(TextLines, DrawsAndMeasuresAboutAViewOfALongLine) {
    RegisterSgObjectsUnit();
    const std::u16string text = Numbered(200000, u"");
    TsgTextLines lines;
    auto canvas = MakeCanvas(kW, kH, 0xFFFFFFFF);
    canvas->Font()->SetSize(14);
    lines.Reset(UnicodeString(text), TsgRect{0, 0, 300, 50});
    ASSERT_TRUE(lines.HasLongLine());
    for (const float x : {0.f, -5000.f, -400000.f}) {
        TsgMatrix move = IdentityMatrix;
        move.m31 = x;
        canvas->SetMatrix(move);
        std::vector<TsgTextLines::Part> parts;
        ASSERT_TRUE(lines.Visible(canvas.get(), sgTextAlignNear, sgTextAlignCenter, parts));
        ASSERT_EQ(parts.size(), 1u);
        const UnicodeString& out = parts[0].Text;
        EXPECT_LE(out.Length(), 3 * 1024) << x;
        EXPECT_GT(out.Length(), 0) << x;
        const std::u16string_view whole(text);
        EXPECT_NE(whole.find(std::u16string_view(out.c_str(), size_t(out.Length()))),
                  std::u16string_view::npos);
    }
    // Centred lines are drawn a part each, of about a view each.
    lines.Reset(UnicodeString(text + u"\n\n" + text), TsgRect{0, 0, 300, 50});
    std::vector<TsgTextLines::Part> parts;
    ASSERT_TRUE(lines.Visible(canvas.get(), sgTextAlignCenter, sgTextAlignCenter, parts));
    ASSERT_EQ(parts.size(), 3u);
    for (const TsgTextLines::Part& part : parts)
        EXPECT_LE(part.Text.Length(), 3 * 1024);
    // Text written right to left is drawn whole.
    lines.Reset(UnicodeString(Numbered(10000, u"\u05D0")), TsgRect{0, 0, 300, 50});
    EXPECT_FALSE(lines.HasLongLine());
}
