// Solid fills, clears, clipping, saved states and pens, checked pixel by pixel where the pixels
// are fully determined (integer edges, opaque colours).
#include <gtest/gtest.h>

#include <cmath>

#include "GfxTestSupport.h"

namespace gfx {
namespace {

using testing::CountPixels;
using testing::PixelAt;
using testing::UseCanvasSettings;

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

// The fixture gives each test a fresh 20 x 20 transparent bitmap and a Graphics prepared by
// UseCanvasSettings. ExpectOnly checks every pixel, so a stray pixel anywhere fails the test.
class GraphicsFill : public ::testing::Test {
protected:
    GraphicsFill() : bitmap(20, 20), g(&bitmap) { UseCanvasSettings(g); }
    // Every pixel of the rectangle has `inside`, every other pixel `outside`.
    void ExpectOnly(int x, int y, int w, int h, uint32_t inside, uint32_t outside = 0) {
        for (int py = 0; py < bitmap.GetHeight(); ++py)
            for (int px = 0; px < bitmap.GetWidth(); ++px) {
                const bool in = px >= x && px < x + w && py >= y && py < y + h;
                ASSERT_EQ(PixelAt(bitmap, px, py), in ? inside : outside)
                    << "pixel " << px << "," << py;
            }
    }
    // g's constructor receives &bitmap, and members are built in declaration order, so bitmap must
    // stay declared before g.
    Bitmap bitmap;
    Graphics g;
};

// 400 is 20 * 20. A clear with alpha 0x80 stores red as 255 * 128 / 255 = 0x80.
TEST_F(GraphicsFill, NewBitmapIsTransparentAndClearFillsEveryPixel) {
    EXPECT_EQ(CountPixels(bitmap, 0), 400);
    g.Clear(Color(0x80FF0000));
    // Clear stores the premultiplied word.
    EXPECT_EQ(CountPixels(bitmap, 0x80800000), 400);
}

// Integer edges give full coverage on x 3..7 and y 4..9 with no antialiased fringe, so exact
// equality holds on every pixel.
TEST_F(GraphicsFill, IntegerRectangleIsPixelExact) {
    g.FillRectangle(SolidBrush(Color(kRed)), RectF(3, 4, 5, 6));
    ExpectOnly(3, 4, 5, 6, kRed);
}

TEST_F(GraphicsFill, PixelOffsetNoneShiftsByHalfAPixel) {
    // Without the half-pixel offset, a rectangle from 3.5 to 8.5 covers pixels 4..8 exactly.
    g.SetPixelOffsetMode(PixelOffsetMode::None);
    g.FillRectangle(SolidBrush(Color(kRed)), RectF(3.5f, 4.5f, 5, 6));
    ExpectOnly(4, 5, 5, 6, kRed);
}

// Half-transparent red over opaque blue stays opaque. Red becomes 255 * 128 / 255 = 128, and blue
// keeps 255 * (255 - 128) / 255 = 127.
TEST_F(GraphicsFill, TranslucentFillBlendsOver) {
    g.Clear(Color(kBlue));
    g.FillRectangle(SolidBrush(Color(0x80FF0000)), RectF(0, 0, 20, 20));
    const uint32_t p = PixelAt(bitmap, 5, 5);
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_NEAR(testing::Channel(p, 16), 128, 1);
    EXPECT_NEAR(testing::Channel(p, 0), 127, 1);
}

// SourceCopy writes the brush's fully transparent word in place of the blue. Blending a
// transparent colour would instead have left the blue unchanged.
TEST_F(GraphicsFill, SourceCopyReplacesInsteadOfBlending) {
    g.Clear(Color(kBlue));
    g.SetCompositingMode(CompositingMode::SourceCopy);
    g.FillRectangle(SolidBrush(Color(0x00000000)), RectF(2, 2, 4, 4));
    ExpectOnly(2, 2, 4, 4, 0, kBlue);
}

TEST_F(GraphicsFill, TransformMovesAndScalesFills) {
    // Matrix(2, 0, 0, 3, 4, 1) scales x by 2 and y by 3, then moves by (4, 1). The 3 x 2 rectangle
    // maps to x 4..10 and y 1..7, which is 6 x 6 pixels at (4, 1).
    Matrix m(2, 0, 0, 3, 4, 1);
    g.SetTransform(m);
    g.FillRectangle(SolidBrush(Color(kRed)), RectF(0, 0, 3, 2));
    ExpectOnly(4, 1, 6, 6, kRed);
}

// A zero scale collapses everything onto one point. The fill still reports Ok and paints nothing,
// and ResetTransform makes later drawing work again.
TEST_F(GraphicsFill, SingularTransformDrawsNothingAndLeavesGraphicsUsable) {
    g.SetTransform(Matrix(0, 0, 0, 0, 5, 5));
    EXPECT_EQ(g.FillRectangle(SolidBrush(Color(kRed)), RectF(0, 0, 10, 10)), Status::Ok);
    EXPECT_EQ(CountPixels(bitmap, 0), 400);
    g.ResetTransform();
    g.FillRectangle(SolidBrush(Color(kRed)), RectF(0, 0, 1, 1));
    EXPECT_EQ(PixelAt(bitmap, 0, 0), kRed);
}

// NaN coordinates, a point at 1e30, a NaN pen width and dash offset, and a NaN matrix entry are
// each passed in. Only the final ordinary fill is checked, so the test asserts that the Graphics
// still paints afterwards, not what these calls produced.
TEST_F(GraphicsFill, NonFiniteCoordinatesLeaveTheGraphicsUsable) {
    const float nan = std::nanf("");
    g.FillRectangle(SolidBrush(Color(kRed)), RectF(nan, 0, 5, 5));
    g.DrawLine(Pen(Color(kRed), 1), PointF(0, nan), PointF(1e30f, 1e30f));
    Pen odd(Color(kRed), nan);
    odd.SetDashStyle(DashStyle::Dash);
    odd.SetDashOffset(nan);
    g.DrawLine(odd, PointF(0, 0), PointF(5, 5));
    g.SetTransform(Matrix(nan, 0, 0, 1, 0, 0));
    g.FillRectangle(SolidBrush(Color(kRed)), RectF(0, 0, 5, 5));
    g.ResetTransform();
    g.FillRectangle(SolidBrush(Color(kBlue)), RectF(1, 1, 2, 2));
    EXPECT_EQ(PixelAt(bitmap, 1, 1), kBlue);
    EXPECT_EQ(PixelAt(bitmap, 2, 2), kBlue);
}

// The left edge at x = 2.5 covers half of pixel 2, giving alpha near 127.5, and the right edge at
// 7.5 half-covers pixel 7. Pixel 3 lies fully inside and must be exact.
TEST_F(GraphicsFill, HalfPixelEdgesCoverHalfAPixel) {
    g.FillRectangle(SolidBrush(Color(0xFFFFFFFF)), RectF(2.5f, 2, 5, 5));
    EXPECT_NEAR(double(PixelAt(bitmap, 2, 4) >> 24), 127.5, 1.5);
    EXPECT_EQ(PixelAt(bitmap, 3, 4), 0xFFFFFFFFu);
    EXPECT_NEAR(double(PixelAt(bitmap, 7, 4) >> 24), 127.5, 1.5);
}

// The sum of alpha / 255 over all pixels measures the covered area. It must equal pi * r^2 within
// 1 % plus half a pixel, for example 28.3 +- 0.78 for r = 3. The off-grid centre keeps the disc
// from lining up with pixel edges.
TEST(GraphicsCoverage, DiscCoverageMatchesItsArea) {
    for (float radius : {3.0f, 7.5f, 20.0f}) {
        Bitmap b(48, 48);
        Graphics g(&b);
        UseCanvasSettings(g);
        g.FillEllipse(SolidBrush(Color(0xFFFFFFFF)),
                      RectF(24.3f - radius, 23.6f - radius, 2 * radius, 2 * radius));
        // Scan0 is read directly below, so pending drawing is flushed first.
        b.Flush();
        double covered = 0;
        for (int i = 0; i < 48 * 48; ++i)
            covered += (b.Scan0()[i] >> 24) / 255.0;
        EXPECT_NEAR(covered, M_PI * radius * radius, 0.01 * M_PI * radius * radius + 0.5) << radius;
    }
}

TEST_F(GraphicsFill, PathsFillEvenOdd) {
    // Two nested squares in one path: the inner one is a hole under the even-odd rule.
    GraphicsPath path;
    path.AddRectangle(RectF(2, 2, 12, 12));
    path.AddRectangle(RectF(6, 6, 4, 4));
    // Under the default rule the inner square is a hole, so pixel (7, 7) stays 0 while pixel (3,
    // 3) in the frame is red.
    g.FillPath(SolidBrush(Color(kRed)), path);
    EXPECT_EQ(PixelAt(bitmap, 3, 3), kRed);
    EXPECT_EQ(PixelAt(bitmap, 7, 7), 0u);
    // Under winding, points inside the inner square count as inside, so the same path now paints
    // the hole blue.
    path.SetFillMode(FillMode::Winding);
    g.FillPath(SolidBrush(Color(kBlue)), path);
    EXPECT_EQ(PixelAt(bitmap, 7, 7), kBlue);
}

// Each ClipCase pairs a named clip setup with the single device rectangle that a full-bitmap fill
// should still reach.
struct ClipCase {
    const char* name;
    void (*apply)(Graphics&);
    Rect visible; // the one rectangle left visible (of a fill of the whole bitmap)
};

const ClipCase kClipCases[] = {
    {"set rect", [](Graphics& g) { g.SetClip(RectF(2, 3, 5, 4)); }, {2, 3, 5, 4}},
    {"intersect",
     [](Graphics& g) {
         g.SetClip(RectF(2, 2, 10, 10));
         // The intersection of x 2..12, y 2..12 with x 6..26, y 0..8 is x 6..12, y 2..8, which is
         // 6 x 6 at (6, 2).
         g.IntersectClip(RectF(6, 0, 20, 8));
     },
     {6, 2, 6, 6}},
    {"replace drops the earlier clip",
     [](Graphics& g) {
         g.SetClip(RectF(0, 0, 2, 2));
         g.SetClip(RectF(10, 10, 3, 3), CombineMode::Replace);
     },
     {10, 10, 3, 3}},
    {"clip is fixed in world coordinates at the time of the call",
     [](Graphics& g) {
         g.TranslateTransform(5, 5);
         // Under the translation by (5, 5), this clip lands on device pixels 5..8. Resetting the
         // transform afterwards does not move it.
         g.SetClip(RectF(0, 0, 4, 4));
         g.ResetTransform();
     },
     {5, 5, 4, 4}},
    {"region union of touching rects",
     [](Graphics& g) {
         Region r;
         // The unions start from an empty region. The two rectangles share the edge x = 4, so
         // together they form one 6 x 5 rectangle at (1, 1).
         r.MakeEmpty();
         r.Union(RectF(1, 1, 3, 5));
         r.Union(RectF(4, 1, 3, 5));
         g.SetClip(r);
     },
     {1, 1, 6, 5}},
    {"reset",
     [](Graphics& g) {
         g.SetClip(RectF(1, 1, 1, 1));
         g.ResetClip();
     },
     {0, 0, 20, 20}},
};

TEST_F(GraphicsFill, ClipsByTable) {
    // Each case gets its own bitmap and Graphics, so no clip carries over from one case to the
    // next.
    for (const ClipCase& c : kClipCases) {
        SCOPED_TRACE(c.name);
        Bitmap b(20, 20);
        Graphics gg(&b);
        UseCanvasSettings(gg);
        c.apply(gg);
        gg.FillRectangle(SolidBrush(Color(kRed)), RectF(0, 0, 20, 20));
        // The count proves the area, and the two opposite corners below prove the position.
        EXPECT_EQ(CountPixels(b, kRed), c.visible.Width * c.visible.Height);
        EXPECT_EQ(PixelAt(b, c.visible.X, c.visible.Y), kRed);
        EXPECT_EQ(PixelAt(b, c.visible.X + c.visible.Width - 1, c.visible.Y + c.visible.Height - 1),
                  kRed);
    }
}

TEST_F(GraphicsFill, ExcludeClipLeavesAHole) {
    g.ExcludeClip(RectF(5, 5, 4, 3));
    g.FillRectangle(SolidBrush(Color(kRed)), RectF(0, 0, 20, 20));
    ExpectOnly(5, 5, 4, 3, 0, kRed);
}

TEST_F(GraphicsFill, EmptyRegionClipsEverything) {
    Region none;
    none.MakeEmpty();
    g.SetClip(none);
    g.FillRectangle(SolidBrush(Color(kRed)), RectF(0, 0, 20, 20));
    EXPECT_EQ(CountPixels(bitmap, 0), 400);
}

// A rectangle with negative width has no area. Excluding it removes nothing, so all 400 pixels
// turn blue; intersecting with it leaves nothing visible, so the red fill changes no pixel.
TEST_F(GraphicsFill, RectanglesWithoutAreaClipEverythingAndExcludeNothing) {
    g.ExcludeClip(RectF(5, 5, -3, 4));
    g.FillRectangle(SolidBrush(Color(kBlue)), RectF(0, 0, 20, 20));
    EXPECT_EQ(CountPixels(bitmap, kBlue), 400);
    g.IntersectClip(RectF(10, 10, -5, 5));
    g.FillRectangle(SolidBrush(Color(kRed)), RectF(0, 0, 20, 20));
    EXPECT_EQ(CountPixels(bitmap, kBlue), 400);
}

// Clear obeys the clip, so only the left 10 x 20 = 200 pixels turn blue.
TEST_F(GraphicsFill, ClearRespectsTheClip) {
    g.SetClip(RectF(0, 0, 10, 20));
    g.Clear(Color(kBlue));
    EXPECT_EQ(CountPixels(bitmap, kBlue), 200);
}

// Restore brings back clip, transform and smoothing mode as they were at Save, including the
// HighQuality smoothing in force then. The fill therefore lands unclipped and unmoved.
TEST_F(GraphicsFill, RestoreBringsBackTransformAndClip) {
    const GraphicsState s = g.Save();
    g.SetClip(RectF(0, 0, 2, 2));
    g.TranslateTransform(7, 7);
    g.SetSmoothingMode(SmoothingMode::None);
    ASSERT_EQ(g.Restore(s), Status::Ok);
    EXPECT_EQ(g.GetSmoothingMode(), SmoothingMode::HighQuality);
    g.FillRectangle(SolidBrush(Color(kRed)), RectF(3, 4, 5, 6));
    ExpectOnly(3, 4, 5, 6, kRed);
}

// Saved states form a stack. Restoring first also discards second, so the clip returns to 10 x 10
// = 100 visible pixels and second can no longer be restored.
TEST_F(GraphicsFill, RestoringAnEarlierStateDropsTheLaterOnes) {
    g.SetClip(RectF(0, 0, 10, 10));
    const GraphicsState first = g.Save();
    g.IntersectClip(RectF(0, 0, 5, 5));
    const GraphicsState second = g.Save();
    g.IntersectClip(RectF(0, 0, 1, 1));
    EXPECT_EQ(g.Restore(first), Status::Ok);
    // `second` was saved after `first` and went with it.
    EXPECT_EQ(g.Restore(second), Status::InvalidParameter);
    g.FillRectangle(SolidBrush(Color(kRed)), RectF(0, 0, 20, 20));
    EXPECT_EQ(CountPixels(bitmap, kRed), 100);
}

// Restoring the later state leaves the earlier one saved, so first can still be restored
// afterwards and brings back the identity transform.
TEST_F(GraphicsFill, RestoringALaterStateKeepsTheEarlierOne) {
    const GraphicsState first = g.Save();
    g.TranslateTransform(10, 0);
    const GraphicsState second = g.Save();
    g.TranslateTransform(0, 10);
    EXPECT_EQ(g.Restore(second), Status::Ok);
    Matrix m;
    g.GetTransform(&m);
    EXPECT_EQ(m.Transform(PointF(0, 0)), PointF(10, 0));
    EXPECT_EQ(g.Restore(first), Status::Ok);
    g.GetTransform(&m);
    EXPECT_TRUE(m.IsIdentity());
    EXPECT_NE(g.Save(), 0xFFFFFFFFu);
}

TEST_F(GraphicsFill, ZeroWidthPenDrawsOnePixelWhateverTheScale) {
    g.ScaleTransform(4, 4);
    Pen pen(Color(kRed), 0);
    // A horizontal line through pixel centres (y = 2.625 * 4 = 10.5).
    g.DrawLine(pen, PointF(0.5f, 2.625f), PointF(4.5f, 2.625f));
    bitmap.Flush();
    int rows = 0;
    for (int y = 0; y < 20; ++y)
        rows += PixelAt(bitmap, 10, y) != 0;
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(PixelAt(bitmap, 10, 10), kRed);
    EXPECT_EQ(CountPixels(bitmap, kRed), 16);
}

// A 4-wide pen centred on y = 10 covers rows 8..11, and the line spans x 2..17 with nothing beyond
// its ends.
TEST_F(GraphicsFill, WidePenCoversItsWidth) {
    g.DrawLine(Pen(Color(kRed), 4), PointF(2, 10), PointF(18, 10));
    ExpectOnly(2, 8, 16, 4, kRed);
}

// The Dash pattern {3, 1} scaled by width 2 gives 6 on and 2 off, so 20 pixels read 6 + 2 + 6 + 2
// + 4.
TEST_F(GraphicsFill, DashesRunInMultiplesOfTheWidth) {
    Pen pen(Color(kRed), 2);
    pen.SetDashStyle(DashStyle::Dash); // 6 on, 2 off at width 2
    g.DrawLine(pen, PointF(0, 10), PointF(20, 10));
    std::string runs;
    for (int x = 0; x < 20; ++x)
        runs += PixelAt(bitmap, x, 10) == kRed ? '#' : '.';
    EXPECT_EQ(runs, "######..######..####");
}

// Outlines under a transform that only moves them, with a gradient pen that is locked to the
// moved space and dashes, land on exactly the pixels of the same outlines drawn in place.
TEST(GraphicsStroke, AMovedOutlineIsTheOutlineDrawnInPlace) {
    // Fractional offsets keep the move off whole pixels, yet every pixel must still match the
    // outlines drawn in place.
    const float dx = 7.25f, dy = 5.5f;
    // draw places the gradient, the dashed ellipse and the Bezier relative to (x, y), so a
    // transform move and a coordinate move describe the same geometry.
    auto draw = [](Graphics& g, float x, float y) {
        Pen pen(LinearGradientBrush(PointF(x, y), PointF(x + 20, y + 9), Color(0xFFFF0000),
                                    Color(0x800000FF)),
                2.5f);
        pen.SetDashStyle(DashStyle::DashDot);
        g.DrawEllipse(pen, RectF(x + 1.5f, y + 2, 21, 17));
        g.DrawBezier(Pen(Color(0xC000A000), 1.25f), PointF(x, y + 25), PointF(x + 8, y + 12),
                     PointF(x + 16, y + 38), PointF(x + 26, y + 22));
    };
    Bitmap moved(40, 40), inPlace(40, 40);
    Graphics gm(&moved), gp(&inPlace);
    UseCanvasSettings(gm);
    UseCanvasSettings(gp);
    gm.TranslateTransform(dx, dy);
    draw(gm, 0, 0);
    draw(gp, dx, dy);
    int painted = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(PixelAt(moved, x, y), PixelAt(inPlace, x, y)) << "pixel " << x << "," << y;
            painted += PixelAt(moved, x, y) != 0;
        }
    // Requiring more than 100 painted pixels stops two empty bitmaps from passing as equal.
    EXPECT_GT(painted, 100);

    // A transform that scales keeps the scaled pen: a 1-wide line three times over.
    Bitmap scaled(40, 20);
    Graphics gs(&scaled);
    UseCanvasSettings(gs);
    gs.ScaleTransform(3, 3);
    gs.DrawLine(Pen(Color(0xFFFF0000), 1), PointF(1, 3), PointF(12, 3));
    for (int y : {8, 9})
        EXPECT_EQ(PixelAt(scaled, 20, y), 0xFFFF0000u) << "row " << y;
}

// Dash patterns are in multiples of the pen width; Solid has an empty pattern, and a pattern
// containing a zero-length entry is refused.
TEST(Pen, DashStylesSetTheirPatterns) {
    Pen pen(Color(0xFF000000), 1);
    const std::pair<DashStyle, std::vector<float>> table[] = {
        {DashStyle::Dash, {3, 1}},
        {DashStyle::Dot, {1, 1}},
        {DashStyle::DashDot, {3, 1, 1, 1}},
        {DashStyle::DashDotDot, {3, 1, 1, 1, 1, 1}},
        {DashStyle::Solid, {}},
    };
    for (const auto& [style, pattern] : table) {
        pen.SetDashStyle(style);
        EXPECT_EQ(pen.GetDashPattern(), pattern);
    }
    const float bad[] = {1, 0};
    EXPECT_EQ(pen.SetDashPattern(bad, 2), Status::InvalidParameter);
}

// A zero-width bitmap fails at construction. A Graphics on it records InvalidParameter, and later
// drawing through it returns WrongState.
TEST(Graphics, TargetWithoutPixelsIsRefused) {
    Bitmap broken(0, 5);
    EXPECT_EQ(broken.GetLastStatus(), Status::InvalidParameter);
    Graphics g(&broken);
    EXPECT_EQ(g.GetLastStatus(), Status::InvalidParameter);
    EXPECT_EQ(g.FillRectangle(SolidBrush(Color(kRed)), RectF(0, 0, 1, 1)), Status::WrongState);
}

// The Graphics outlives the wrapped bitmap, and the later fill must leave the caller's words at
// their fill value.
TEST(Graphics, OutlivingAWrappedBitmapDoesNotTouchItsMemory) {
    std::vector<uint32_t> memory(16, 0x12345678);
    auto bitmap = std::make_unique<Bitmap>(4, 4, 16, PixelFormat::Format32bppPArgb,
                                           reinterpret_cast<uint8_t*>(memory.data()));
    Graphics g(bitmap.get());
    bitmap.reset();
    g.FillRectangle(SolidBrush(Color(kRed)), RectF(0, 0, 4, 4));
    EXPECT_EQ(memory[5], 0x12345678u);
}

} // namespace
} // namespace gfx
