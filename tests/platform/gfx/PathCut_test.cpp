// Figures reaching far past what the drawing library's fixed point holds (about 8.4 million
// pixels) draw their visible part as the exact figure would: each pixel whose centre lies more
// than 1.5 pixels inside or outside the exact outline (computed here in double precision) has
// the figure's colour or the background's.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GfxTestSupport.h"

namespace gfx {
namespace {

using testing::PixelAt;
using testing::UseCanvasSettings;

constexpr int kW = 320, kH = 120;
constexpr uint32_t kInk = 0xFF0000FF;

// Signed distance of (x, y) from the outline: negative inside.
using Distance = std::function<double(double x, double y)>;

// Pixels that are clearly inside but not inked or clearly outside but inked; the counts of
// clearly inside and outside pixels must both be large for the case to mean anything.
std::string Mismatches(const Bitmap& bitmap, const Distance& distance) {
    int wrong = 0, inside = 0, outside = 0;
    std::string first;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double d = distance(x + 0.5, y + 0.5);
            if (std::fabs(d) < 1.5)
                continue;
            const bool inked = PixelAt(bitmap, x, y) == kInk;
            (d < 0 ? inside : outside)++;
            if (inked != (d < 0) && wrong++ == 0)
                first = " first at " + std::to_string(x) + "," + std::to_string(y);
        }
    if (inside < 300 || outside < 300)
        return "too few pixels clearly inside or outside";
    return wrong ? std::to_string(wrong) + " pixels wrong" + first : "";
}

// Signed distance from a stroke of half-width Half along the segment from A to B, flat ends.
double Stroke(double x, double y, double ax, double ay, double bx, double by, double half) {
    const double dx = bx - ax, dy = by - ay, length = std::hypot(dx, dy);
    const double along = ((x - ax) * dx + (y - ay) * dy) / length;
    const double across = std::fabs((x - ax) * dy - (y - ay) * dx) / length;
    return std::max({across - half, -along, along - length});
}

// The distance to the line through A and B, positive on its left.
double Side(double x, double y, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    return ((x - ax) * dy - (y - ay) * dx) / std::hypot(dx, dy);
}

// An ellipse ten million pixels wide whose narrow end (curving with a radius of 100 pixels) lies
// on the view, filled and outlined; and the same under a transform that moves it there.
double EllipseDistance(double x, double y, double cx, double cy, double a, double b) {
    const double u = (x - cx) / a, v = (y - cy) / b;
    const double f = u * u + v * v - 1;
    const double gx = 2 * (x - cx) / (a * a), gy = 2 * (y - cy) / (b * b);
    return f / std::hypot(gx, gy);
}

class PathCut : public ::testing::Test {
protected:
    PathCut() : bitmap(kW, kH), g(&bitmap) { UseCanvasSettings(g); }
    Bitmap bitmap;
    Graphics g;
};

constexpr double kA = 5e6, kB = 22360.68; // the end's radius of curvature is B * B / A = 100
constexpr double kTip = 250, kMid = 60;

TEST_F(PathCut, FarEllipseShowsItsEnd) {
    const double cx = kTip - kA;
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved ? "moved by the transform" : "placed by its rectangle");
        g.Clear(Color(0));
        if (moved)
            g.TranslateTransform(float(cx), 0);
        const RectF rect(float(moved ? -kA : cx - kA), float(kMid - kB), float(2 * kA),
                         float(2 * kB));
        SolidBrush ink{Color(kInk)};
        ASSERT_EQ(g.FillEllipse(ink, rect), Status::Ok);
        EXPECT_EQ(
            Mismatches(bitmap,
                       [&](double x, double y) { return EllipseDistance(x, y, cx, kMid, kA, kB); }),
            "");
        g.Clear(Color(0));
        Pen pen(Color(kInk), 8);
        ASSERT_EQ(g.DrawEllipse(pen, rect), Status::Ok);
        EXPECT_EQ(Mismatches(bitmap,
                             [&](double x, double y) {
                                 return std::fabs(EllipseDistance(x, y, cx, kMid, kA, kB)) - 4;
                             }),
                  "");
        g.ResetTransform();
    }
}

// A path through a point hundreds of millions of pixels away: the outline's two visible segments
// are stroked, and a wedge filled to that point covers what it covers.
// A clip set from a figure reaching far past the library's range keeps the figure's visible
// part: a wedge whose tip lies two thousand million pixels away, and an ellipse ten million
// pixels wide whose narrow end is on the view.
TEST_F(PathCut, FarClipFiguresClipToTheirVisiblePart) {
    struct Case {
        const char* name;
        std::function<void(GraphicsPath&)> add;
        Distance distance;
    };
    const Case cases[] = {
        {"wedge",
         [](GraphicsPath& path) {
             const PointF corners[] = {PointF(20, 20), PointF(2e9f, 60), PointF(20, 100)};
             path.AddPolygon(corners, 3);
         },
         [](double x, double y) {
             return std::max({Side(x, y, 20, 20, 2e9, 60), Side(x, y, 2e9, 60, 20, 100),
                              Side(x, y, 20, 100, 20, 20)});
         }},
        {"ellipse",
         [](GraphicsPath& path) {
             path.AddEllipse(
                 RectF(float(kTip - 2 * kA), float(kMid - kB), float(2 * kA), float(2 * kB)));
         },
         [](double x, double y) { return EllipseDistance(x, y, kTip - kA, kMid, kA, kB); }},
    };
    SolidBrush ink{Color(kInk)};
    for (const Case& c : cases) {
        g.Clear(Color(0));
        GraphicsPath path;
        c.add(path);
        ASSERT_EQ(g.SetClip(path, CombineMode::Replace), Status::Ok);
        ASSERT_EQ(g.FillRectangle(ink, RectF(0, 0, kW, kH)), Status::Ok);
        ASSERT_EQ(g.ResetClip(), Status::Ok);
        EXPECT_EQ(Mismatches(bitmap, c.distance), "") << c.name;
    }
}

// A gradient placed ten million pixels away, 256 pixels long, shows on the view the colours its
// repeat puts there: ten million is 128 past a whole number of 256s, and an even number of them,
// so the blue channel rises by one a pixel from x = 128 on (and falls back when mirrored). The
// same holds when the world transform scales a gradient half as far and long.
TEST_F(PathCut, FarGradientsKeepTheirColours) {
    struct Case {
        const char* name;
        float scale;
        WrapMode wrap;
    };
    const Case cases[] = {
        {"repeated", 1, WrapMode::Tile},
        {"mirrored", 1, WrapMode::TileFlipXY},
        {"repeated, scaled by 2", 2, WrapMode::Tile},
    };
    for (const Case& c : cases) {
        const float start = 1e7f / c.scale, length = 256 / c.scale;
        LinearGradientBrush brush(PointF(start, 0), PointF(start + length, 0), Color(255, 0, 0, 0),
                                  Color(255, 0, 0, 255));
        ASSERT_EQ(brush.SetWrapMode(c.wrap), Status::Ok);
        g.ResetTransform();
        g.ScaleTransform(c.scale, c.scale);
        g.Clear(Color(0));
        ASSERT_EQ(g.FillRectangle(brush, RectF(0, 0, kW, kH)), Status::Ok);
        const bool mirrored = c.wrap != WrapMode::Tile;
        int wrong = 0;
        std::string first;
        for (int x = 0; x < kW; ++x) {
            const double period = mirrored ? 512 : 256;
            const double at = std::fmod(x + 0.5 - 128 + 2 * period, period);
            const double t = at <= 256 ? at / 256 : 2 - at / 256;
            const int expected = int(std::lround(t * 255));
            const int blue = int(PixelAt(bitmap, x, kH / 2) & 0xFF);
            // Away from the jump where a period starts again.
            const bool nearJump = !mirrored && (at < 2 || at > 254);
            if (!nearJump && std::abs(blue - expected) > 2 && wrong++ == 0)
                first = " first at " + std::to_string(x) + ": " + std::to_string(blue) + " for " +
                        std::to_string(expected);
        }
        EXPECT_EQ(wrong, 0) << c.name << first;
    }
}

TEST_F(PathCut, PathWithAFarPointDrawsItsVisibleSegments) {
    const double fx = 2e8, fy = 1e8;
    GraphicsPath path;
    const PointF a(20, 30), b(20, 100);
    const PointF far{float(fx), float(fy)};
    path.AddLine(a, far);
    path.AddLine(far, b);
    Pen pen(Color(kInk), 6);
    ASSERT_EQ(g.DrawPath(pen, path), Status::Ok);
    EXPECT_EQ(Mismatches(bitmap,
                         [&](double x, double y) {
                             return std::min(Stroke(x, y, 20, 30, fx, fy, 3),
                                             Stroke(x, y, fx, fy, 20, 100, 3));
                         }),
              "");

    // A single line from the far point is cut alike.
    g.Clear(Color(0));
    ASSERT_EQ(g.DrawLine(pen, a, far), Status::Ok);
    EXPECT_EQ(
        Mismatches(bitmap, [&](double x, double y) { return Stroke(x, y, 20, 30, fx, fy, 3); }),
        "");

    g.Clear(Color(0));
    GraphicsPath wedge;
    const PointF top(20, 20), tip(2e9f, 60), bottom(20, 100);
    const PointF corners[] = {top, tip, bottom};
    wedge.AddPolygon(corners, 3);
    SolidBrush ink{Color(kInk)};
    ASSERT_EQ(g.FillPath(ink, wedge), Status::Ok);
    EXPECT_EQ(Mismatches(bitmap,
                         [&](double x, double y) {
                             return std::max({Side(x, y, 20, 20, 2e9, 60),
                                              Side(x, y, 2e9, 60, 20, 100),
                                              Side(x, y, 20, 100, 20, 20)});
                         }),
              "");
}

} // namespace
} // namespace gfx

namespace gfx {
namespace {

std::vector<uint32_t> Words(const Bitmap& bitmap) {
    bitmap.Flush();
    return std::vector<uint32_t>(bitmap.Scan0(), bitmap.Scan0() + size_t(kW) * kH);
}

// A dashed line starting twenty million pixels off the view shows its dashes where the same
// line shows them when it starts a whole number of dash periods nearer (each period is ten
// units: dashes of 3 and 2 widths of 2): the length the cut drops still counts for its dashes.
TEST_F(PathCut, DashesGoOnAcrossTheCut) {
    struct Case {
        const char* name;
        float scale;     // of the transform, so that the pattern's units are not pixels
        float farStart;  // x where the line starts, in the path's units
        float nearStart; // the same place of the pattern within the range the library holds
        float y, endX;
    };
    const Case cases[] = {
        {"pixels", 1, -20000004, -204, 40, 300},
        {"scaled by 2", 2, -10000002, -102, 20, 150},
        {"scaled by 3", 3, -7000002, -102, 13, 100},
    };
    const float pattern[] = {3, 2};
    for (const Case& c : cases) {
        Pen pen(Color(kInk), 2);
        ASSERT_EQ(pen.SetDashPattern(pattern, 2), Status::Ok);
        const auto draw = [&](float startX) {
            g.Clear(Color(0));
            g.ResetTransform();
            g.ScaleTransform(c.scale, c.scale);
            GraphicsPath path;
            path.AddLine(PointF(startX, c.y), PointF(c.endX, c.y));
            EXPECT_EQ(g.DrawPath(pen, path), Status::Ok) << c.name;
            return Words(bitmap);
        };
        const std::vector<uint32_t> cut = draw(c.farStart);
        const std::vector<uint32_t> reference = draw(c.nearStart);
        int inked = 0, differing = 0;
        for (size_t i = 0; i < cut.size(); ++i) {
            inked += reference[i] != 0;
            differing += cut[i] != reference[i];
        }
        EXPECT_GT(inked, 200) << c.name;
        EXPECT_EQ(differing, 0) << c.name;
    }
}

// Text far off the view draws nothing there, and a line centred in a box far wider than the
// library holds lands where the same line centred in a small box does.
TEST_F(PathCut, TextAtFarPositions) {
    const Font font(*FontFamily::GenericSansSerif(), 20, FontStyleRegular, Unit::Pixel);
    SolidBrush ink{Color(kInk)};
    StringFormat noWrap(StringFormatFlagsNoWrap);
    const std::u16string_view text = u"Far away text 0123456789 far away text";
    for (const float x : {2e7f, -2e7f, 1e9f, -3e38f, 3e38f}) {
        SCOPED_TRACE(x);
        g.Clear(Color(0));
        for (const RectF& box : {RectF(x, 40, 400, 40), RectF(10, x, 400, 40)})
            ASSERT_EQ(g.DrawString(text, font, box, &noWrap, ink), Status::Ok);
        EXPECT_EQ(testing::CountPixels(bitmap, 0), kW * kH);
    }
    StringFormat centred(StringFormatFlagsNoWrap);
    centred.SetAlignment(StringAlignment::Center);
    g.Clear(Color(0));
    ASSERT_EQ(g.DrawString(text, font, RectF(-1e8f, 40, 2e8f + 320, 40), &centred, ink),
              Status::Ok);
    const std::vector<uint32_t> far = Words(bitmap);
    g.Clear(Color(0));
    ASSERT_EQ(g.DrawString(text, font, RectF(0, 40, 320, 40), &centred, ink), Status::Ok);
    EXPECT_GT(kW * kH - testing::CountPixels(bitmap, 0), 500);
    EXPECT_TRUE(Words(bitmap) == far);
}

} // namespace
} // namespace gfx
