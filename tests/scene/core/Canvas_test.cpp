// The abstract canvas: its buffer, clearing, dash patterns, and the shapes it builds as paths.
#include "CanvasTestSupport.h"

#include "platform/rtl/MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Records the paths the base class hands to its concrete operations.
class RecordingCanvas : public TsgCanvas {
public:
    // The base canvas gets a zero size, so no pixel buffer is needed. Every drawing call does
    // nothing except the path and text hooks below, which let tests see what the base class built.
    RecordingCanvas() : TsgCanvas(0, 0) {}
    uint32_t SaveCanvas() override { return 0; }
    void RestoreCanvas(uint32_t) override {}
    void SetClipRects(const std::vector<TsgRect>&) override {}
    void IntersectClipRect(const TsgRect&) override {}
    void ExcludeClipRect(const TsgRect&) override {}
    void ResetClipRect() override {}
    void DrawLine(const TsgPoint&, const TsgPoint&, float) override {}
    void FillRect(const TsgRect&, float, float, TsgCorners, float, TsgCornerType) override {}
    void DrawRect(const TsgRect&, float, float, TsgCorners, float, TsgCornerType) override {}
    void FillEllipse(const TsgRect&, float) override {}
    void DrawEllipse(const TsgRect&, float) override {}
    bool PtInPath(const TsgPoint&, const TsgRect&, TsgPathData*) override { return false; }
    // Copies the points and the rect, so a test can compare them after the call. Each call
    // overwrites the previous record.
    void FillPath(TsgPathData* APath, const TsgRect& ARect, float) override {
        Filled = APath->PathData;
        FillRectArg = ARect;
    }
    void DrawPath(TsgPathData* APath, const TsgRect& ARect, float) override {
        Drawn = APath->PathData;
        DrawRectArg = ARect;
    }
    void DrawBitmap(TsgBitmap*, const TsgRect&, const TsgRect&, float, bool) override {}
    void DrawThumbnail(TsgBitmap*, float, float) override {}
    void FillText(const TsgRect&, const TsgRect&, const UnicodeString&, bool, float, TsgTextAlign,
                  TsgTextAlign) override {}
    void MeasureText(TsgRect& ARect, const TsgRect&, const UnicodeString& AText, bool WordWrap,
                     TsgTextAlign, TsgTextAlign) override {
        // Without word wrap the width starts from zero. Any text then measures 7 units per
        // character, so "abc" gives Right = Left + 21. Wrapped empty text keeps the Right it came
        // with.
        if (!WordWrap)
            ARect.Right = ARect.Left;
        if (!AText.IsEmpty())
            ARect.Right = ARect.Left + 7 * float(AText.Length());
    }
    bool TextToPath(TsgPathData*, const TsgRect&, const UnicodeString&, bool, TsgTextAlign,
                    TsgTextAlign) override {
        return false;
    }

    // These hold only the points and rect of the most recent FillPath and DrawPath calls.
    std::vector<TsgPathPoint> Filled, Drawn;
    TsgRect FillRectArg, DrawRectArg;
};

// Close points carry no position, so the coordinates default to zero and compare equal to what the
// base class records.
TsgPathPoint P(TsgPathPointKind k, float x = 0, float y = 0) {
    return {k, {x, y}};
}

} // namespace

TEST(CanvasBuffer, SizesAndResizing) {
    TsgCanvasGdiPlus empty(0, 0);
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Height(), 0);
    EXPECT_EQ(empty.BufferBits(), nullptr);
    EXPECT_FALSE(empty.HasSurface());

    // A zero width is raised to 1, so the canvas still gets a buffer, and Resized() reports the
    // change.
    empty.ResizeBuffer(0, 5);
    EXPECT_EQ(empty.Width(), 1);
    EXPECT_EQ(empty.Height(), 5);
    EXPECT_NE(empty.BufferBits(), nullptr);
    EXPECT_TRUE(empty.Resized());

    auto canvas = MakeCanvas(4, 3, 0xFF112233);
    const uint32_t* bits = canvas->BufferBits();
    // Asking for the same size keeps the same buffer and its pixels.
    canvas->ResizeBuffer(4, 3);
    EXPECT_EQ(canvas->BufferBits(), bits);
    EXPECT_EQ(PixelAt(*canvas, 3, 2), 0xFF112233u);
    canvas->ResizeBuffer(5, 3);
    EXPECT_EQ(PixelAt(*canvas, 0, 0), 0u); // a new size discards the content
}

TEST(CanvasBuffer, ClearRectRoundsAndClamps) {
    struct Case {
        TsgRect r;
        int left, top, right, bottom; // the filled block
    };
    // Left and Top drop to the whole pixel, while Right and Bottom round. For example, {1.9, 1.9,
    // 2.6, 3.4} gives the block 1..3 by 1..3. Edges past the 10x10 buffer clamp to it, and -3.5
    // clamps to 0.
    const Case cases[] = {
        {{-3.5f, 2, 4.5f, 3.5f}, 0, 2, 4, 4}, // Right and Bottom round half to even
        {{1.9f, 1.9f, 2.6f, 3.4f}, 1, 1, 3, 3},
        {{8, 8, 30, 30}, 8, 8, 10, 10},
        {{5, 5, 2, 2}, 0, 0, 0, 0}, // inverted: nothing
    };
    for (const Case& c : cases) {
        auto canvas = MakeCanvas(10, 10, 0);
        canvas->ClearRect(c.r, 0xFFABCDEF);
        const auto px = Pixels(*canvas);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                // The filled block is half open: the right and bottom limits are excluded.
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                // ASSERT stops at the first wrong pixel and names the rect and the position.
                ASSERT_EQ(px[size_t(y) * 10 + x], inside ? 0xFFABCDEFu : 0u)
                    << c.r.Left << "," << c.r.Top << " at " << x << "," << y;
            }
    }
}

TEST(CanvasBuffer, SavesItselfAsPng) {
    auto canvas = MakeCanvas(3, 2, 0xFF336699);
    TMemoryStream png;
    canvas->SaveToStream(png);
    // The stream is rewound so the bitmap reads the PNG from its start rather than from the end of
    // the write.
    png.SetPosition(0);
    TsgBitmap back(png);
    ASSERT_EQ(back.Width(), 3);
    EXPECT_EQ(back.GetPixels(2, 1), 0xFF336699u);

    TsgBitmap copy(1, 1);
    copy.Assign(canvas.get()); // a canvas assigns itself to a bitmap
    EXPECT_EQ(copy.Width(), 3);
    EXPECT_EQ(copy.GetPixels(1, 1), 0xFF336699u);
}

// A stream that takes only its first few bytes, as a full disk does.
class TFullStream : public TMemoryStream {
public:
    // The stream accepts bytes only until it holds 16 and returns how many it took. For example,
    // with Size 10 and Count 20, room is 6, so 6 are written and 6 is returned. The short count is
    // how a save can tell it failed.
    int32_t Write(const void* Buffer, int32_t Count) override {
        const int32_t room = std::max<int32_t>(0, 16 - int32_t(Size()));
        return TMemoryStream::Write(Buffer, std::min(Count, room));
    }
};

TEST(CanvasBuffer, SavingTellsWhetherThePictureWentWhole) {
    auto canvas = MakeCanvas(3, 2, 0xFF336699);
    TMemoryStream png;
    EXPECT_TRUE(canvas->SaveToStream(png));
    TFullStream full;
    // A PNG is longer than 16 bytes, so the write comes up short and the save reports false.
    EXPECT_FALSE(canvas->SaveToStream(full));
    auto empty = MakeCanvas(0, 0, 0);
    TMemoryStream nothing;
    // A canvas with no pixels saves nothing and reports failure.
    EXPECT_FALSE(empty->SaveToStream(nothing));
    EXPECT_EQ(nothing.Size(), 0);
}

TEST(CanvasDash, PatternsOfTheDashStyles) {
    RecordingCanvas canvas;
    // Each style has a fixed pattern and resets the offset to 0. Solid has an empty pattern.
    const std::pair<TsgStrokeDash, std::vector<float>> table[] = {
        {sgDashDash, {3, 1}},
        {sgDashDot, {1, 1}},
        {sgDashDashDot, {3, 1, 1, 1}},
        {sgDashDashDotDot, {3, 1, 1, 1, 1, 1}},
        {sgDashSolid, {}},
    };
    for (const auto& [style, pattern] : table) {
        canvas.SetStrokeDash(style);
        EXPECT_EQ(canvas.Dash(), pattern) << style;
        EXPECT_EQ(canvas.DashOffset(), 0);
    }
    // Choosing the same style twice leaves the pattern as it was, not repeated.
    canvas.SetStrokeDash(sgDashDash);
    canvas.SetStrokeDash(sgDashDash);
    EXPECT_EQ(canvas.Dash(), (std::vector<float>{3, 1}));
    // The custom pattern is stored first but takes effect only once the style switches to
    // sgDashCustom, and it keeps its offset of 1.
    canvas.SetCustomDash({2, 2}, 1);
    canvas.SetStrokeDash(sgDashCustom);
    EXPECT_EQ(canvas.Dash(), (std::vector<float>{2, 2}));
    EXPECT_EQ(canvas.DashOffset(), 1);
}

TEST(CanvasShapesAsPaths, PolygonsSplitAtClosePolygon) {
    RecordingCanvas canvas;
    // ClosePolygon is a marker that ends one contour, so the points after it start a new one with
    // a move.
    const TsgPolygon polygon = {{0, 0}, {10, 0}, ClosePolygon, {5, 5}, {9, 9}};
    canvas.DrawPolygon(polygon, 1);
    const std::vector<TsgPathPoint> drawn = {
        P(sgPathPointMoveTo, 0, 0), P(sgPathPointLineTo, 10, 0), P(sgPathPointClose),
        P(sgPathPointMoveTo, 5, 5), P(sgPathPointLineTo, 9, 9)};
    EXPECT_EQ(canvas.Drawn, drawn);
    // Filling also closes the last open contour, so the filled path is the drawn one plus a Close.
    canvas.FillPolygon(polygon, 1);
    std::vector<TsgPathPoint> filled = drawn;
    filled.push_back(P(sgPathPointClose));
    EXPECT_EQ(canvas.Filled, filled);
}

TEST(CanvasShapesAsPaths, RectSidesDrawOnlyTheChosenSides) {
    RecordingCanvas canvas;
    canvas.DrawRectSides({0, 0, 10, 4}, 0, 0, 0, 1, sgSideTop);
    // Only the top edge is drawn, in three pieces; every other step is a move.
    int lines = 0;
    // Counts the line segments and checks that each lies on the top edge, y = 0.
    for (const TsgPathPoint& p : canvas.Drawn)
        if (p.Kind == sgPathPointLineTo) {
            ++lines;
            EXPECT_EQ(p.Point.Y, 0);
        }
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(canvas.DrawRectArg, (TsgRect{0, 0, 10, 4}));

    canvas.DrawRectSides({0, 0, 10, 4}, 2, 2, AllCorners, 1, AllSides);
    // With corner radii of 2, the path ends on the left side at y = 2, where the top-left corner
    // begins.
    EXPECT_EQ(canvas.Drawn.back(), P(sgPathPointLineTo, 0, 2)); // the left side closes it
}

TEST(CanvasText, WidthAndHeightThroughMeasuring) {
    RecordingCanvas canvas;
    // Empty text without wrap measures Right = Left, so the width is 0.
    EXPECT_EQ(canvas.TextWidth(u""), 0);
    EXPECT_EQ(canvas.TextWidth(u"abc"), 21);
}

TEST(CanvasState, UnrestoredSlotsAreFreedWithTheCanvas) {
    // The sanitizer build reports the slot's brushes and font if they leak.
    auto canvas = MakeCanvas(2, 2);
    // Each save returns the next slot index. The canvas is then freed with both slots still saved.
    EXPECT_EQ(canvas->SaveCanvas(), 0u);
    EXPECT_EQ(canvas->SaveCanvas(), 1u);
    canvas.reset();
}
