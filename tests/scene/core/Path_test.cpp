// Path data: building, the text form, the "Path" stream block, bounds, arcs and flattening.
#include "OracleData.h"
#include "SceneTestClasses.h"

#include "platform/rtl/MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

namespace {

using K = TsgPathPointKind;
// Short names for the point kinds keep the expected point tables readable.
constexpr K M = sgPathPointMoveTo, L = sgPathPointLineTo, C = sgPathPointCurveTo,
            Z = sgPathPointClose;

struct TextCase {
    const char* name;
    const char* text;
    std::vector<TsgPathPoint> expected;
};

class PathText : public ::testing::TestWithParam<TextCase> {};

// On failure the path is written back as text, which shows what the parser actually built.
TEST_P(PathText, Parses) {
    TsgPathData path;
    path.SetPathString(GetParam().text);
    EXPECT_EQ(path.PathData, GetParam().expected) << path.GetPathString().str();
}

// In SmoothReflects the S's first control point mirrors the previous second control (2,1) about
// the end point (2,0), giving (2,-1); in SmoothWithoutCurve there is no earlier curve, and the
// first control equals the second, (1+2, 1+2) = (3,3); a bad number drops only its own command,
// while a letter missing where one is needed ends the parse.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathText,
    ::testing::Values(
        TextCase{
            "RepeatedMoves", "M 10,10 20,20 30,10", {{M, {10, 10}}, {M, {20, 20}}, {M, {30, 10}}}},
        TextCase{"RelativeAfterClose",
                 "M0,0L10,0L10,10z m5,5 l1,1",
                 {{M, {0, 0}}, {L, {10, 0}}, {L, {10, 10}}, {Z, {}}, {M, {5, 5}}, {L, {6, 6}}}},
        TextCase{"HorizontalVertical",
                 "M 0,0 h 10 v 10 H 0 Z",
                 {{M, {0, 0}}, {L, {10, 0}}, {L, {10, 10}}, {L, {0, 10}}, {Z, {}}}},
        TextCase{"SpacesForCommas",
                 "M 0 0 C 1 2 3 4 5 6",
                 {{M, {0, 0}}, {C, {1, 2}}, {C, {3, 4}}, {C, {5, 6}}}},
        TextCase{"LettersInOneToken", "ML10,10", {{M, {10, 10}}, {L, {0, 0}}}},
        TextCase{"ControlCharactersRemoved", "M\t1,\r\n2 L 3,4", {{M, {1, 2}}, {L, {3, 4}}}},
        TextCase{"BadNumberDropsOnlyItsCommand", "M 1,2 L . L 3,4", {{M, {1, 2}}, {L, {3, 4}}}},
        TextCase{"NoCommandWhereOneIsDueStops", "M 1,2 L x,5 L 3,4", {{M, {1, 2}}}},
        TextCase{"DotNumberEndsRepetition", "L 1,1 .5,.5", {{L, {1, 1}}}},
        TextCase{"QuadraticsIgnored", "M 1,1 Q 2,2 3,3 T 4,4 L 5,5", {{M, {1, 1}}, {L, {5, 5}}}},
        TextCase{"SmoothReflects",
                 "M 0,0 C 0,1 2,1 2,0 S 4,-1 4,0",
                 {{M, {0, 0}},
                  {C, {0, 1}},
                  {C, {2, 1}},
                  {C, {2, 0}},
                  {C, {2, -1}},
                  {C, {4, -1}},
                  {C, {4, 0}}}},
        TextCase{"SmoothWithoutCurve",
                 "M 1,1 s 2,2 3,3",
                 {{M, {1, 1}}, {C, {3, 3}}, {C, {3, 3}}, {C, {4, 4}}}},
        TextCase{"CommaDecimal", "M 1.5,2.25", {{M, {1.5f, 2.25f}}}},
        TextCase{"LeadingNumberStops", "10 M 1,1", {}}, TextCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Whole numbers are written without decimals and fractions with three; the ellipse therefore reads
// back only within 5e-4 of what was written.
TEST(Path, TextIsWrittenWithThreeDecimalsAndReadBack) {
    TsgPathData path;
    path.MoveTo({0, 0});
    path.LineTo({10.5f, 20});
    path.ClosePath();
    EXPECT_EQ(path.GetPathString(), AnsiString("M 0,0 L 10.500,20 Z "));
    path.Clear();
    path.AddEllipse({0, 0, 20, 10});
    path.ClosePath();
    TsgPathData back;
    back.SetPathString(path.GetPathString());
    ASSERT_EQ(back.PathData.size(), path.PathData.size());
    for (size_t i = 0; i < path.PathData.size(); ++i) {
        EXPECT_EQ(back.PathData[i].Kind, path.PathData[i].Kind);
        EXPECT_NEAR(back.PathData[i].Point.X, path.PathData[i].Point.X, 5e-4);
        EXPECT_NEAR(back.PathData[i].Point.Y, path.PathData[i].Point.Y, 5e-4);
    }
}

// MoveTo, LineTo and AddArc send no notice, while SetPathString, Flatten and Clear send one each,
// for a total of 3.
TEST(Path, ChangeNoticesComeFromTheWholeOperationsOnly) {
    TsgPathData path;
    int changes = 0;
    struct Hit {
        int* n;
        void On(TObject*) { ++*n; }
    } hit{&changes};
    path.OnChanged = TNotifyEvent::Bind<&Hit::On>(&hit);
    path.MoveTo({1, 1});
    path.LineTo({2, 2});
    path.AddArc({0, 0}, {1, 1}, 0, 90);
    EXPECT_EQ(changes, 0);
    path.SetPathString("M 1,1");
    path.Flatten();
    path.Clear();
    EXPECT_EQ(changes, 3);
}

// The block holds a 4-byte count followed by records with the kind in the first byte and x and y
// in the last eight bytes, so one writer serves 12- and 9-byte records; record i holds (i+1,
// 10(i+1)), and the last point read therefore tells how many records were taken.
std::vector<uint8_t> PathBlock(int32_t count, int recordSize, int records) {
    std::vector<uint8_t> b(4 + size_t(recordSize) * size_t(records));
    std::memcpy(b.data(), &count, 4);
    for (int i = 0; i < records; ++i) {
        uint8_t* r = b.data() + 4 + i * recordSize;
        const float x = float(i + 1), y = float(10 * (i + 1));
        r[0] = uint8_t(i == 0 ? M : L);
        std::memcpy(r + recordSize - 8, &x, 4);
        std::memcpy(r + recordSize - 4, &y, 4);
    }
    return b;
}

struct BlockCase {
    const char* name;
    int32_t count;
    int recordSize;
    int records;
    size_t expected;
};

class PathBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(PathBlocks, ReadWithinTheBytesPresent) {
    TBytesStream block(PathBlock(GetParam().count, GetParam().recordSize, GetParam().records));
    TsgPathData path;
    path.ReadPath(block);
    // With n points read the last must be (n, 10n), which shows the records were read in order
    // with none skipped or doubled.
    ASSERT_EQ(path.PathData.size(), GetParam().expected);
    if (!path.PathData.empty()) {
        EXPECT_EQ(path.PathData.back().Point,
                  (TsgPoint{float(GetParam().expected), float(10 * GetParam().expected)}));
    }
}

// The count is capped by the bytes present: a count of a billion over two records reads 2,
// INT32_MAX over one reads 1, a header alone reads none, a zero or negative count reads nothing,
// and 9-byte records read as well as 12-byte ones.
INSTANTIATE_TEST_SUITE_P(Cases, PathBlocks,
                         ::testing::Values(BlockCase{"Current", 3, 12, 3, 3},
                                           BlockCase{"Older9Byte", 2, 9, 2, 2},
                                           BlockCase{"ZeroCount", 0, 12, 2, 0},
                                           BlockCase{"NegativeCount", -5, 12, 2, 0},
                                           BlockCase{"CountBeyondBytes", 1000000000, 12, 2, 2},
                                           BlockCase{"MaxCount", INT32_MAX, 12, 1, 1},
                                           BlockCase{"HeaderOnly", 7, 12, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Path, BlockRoundTripsThroughAShapeStream) {
    RegisterSgSceneUnit();
    RegisterClass(TsgTestShape::StaticClassInfo());
    TsgTestShape shape(nullptr);
    shape.Path()->AddRectangle({0, 0, 10, 4}, 3, 3, AllCorners, sgCornerInnerLine);
    TMemoryStream bin;
    shape.SaveToBinStream(bin);
    bin.SetPosition(0);
    std::unique_ptr<TsgObject> back(CreateObjectFromBinStream(nullptr, bin));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(static_cast<TsgTestShape*>(back.get())->Path()->PathData, shape.Path()->PathData);
    // Unknown point kinds in a block are no points.
    std::vector<uint8_t> b = PathBlock(2, 12, 2);
    // Byte 4 is the first record's kind; an unknown kind there drops that point, leaving only the
    // second.
    b[4] = 9;
    TBytesStream damaged(b);
    TsgPathData path;
    path.ReadPath(damaged);
    EXPECT_EQ(path.PathData.size(), 1u);
}

// A point that is not a number or is infinite makes the block damaged: reading it raises, and a
// shape stream holding it is refused as a whole instead of keeping a path nothing can draw.
TEST(Path, BlocksWithPointsThatAreNoNumbersAreRefused) {
    RegisterSgSceneUnit();
    RegisterClass(TsgTestShape::StaticClassInfo());
    TsgTestShape shape(nullptr);
    shape.Path()->AddRectangle({3, 7, 10, 14}, 0, 0, AllCorners, sgCornerRound);
    TMemoryStream good;
    shape.SaveToBinStream(good);
    const auto* bytes = static_cast<const uint8_t*>(good.Memory());
    const std::vector<uint8_t> stream(bytes, bytes + good.Size());
    const std::vector<uint8_t> block = PathBlock(2, 12, 2);
    uint8_t corner[8]; // the rectangle's first point, (3, 7)
    const float x = 3, y = 7;
    std::memcpy(corner, &x, 4);
    std::memcpy(corner + 4, &y, 4);
    // The rectangle's first corner is found in the saved stream by its eight bytes of x and y, so
    // it can be overwritten there.
    const auto where = std::search(stream.begin(), stream.end(), corner, corner + 8);
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        for (int coordinate : {0, 1}) {
            std::vector<uint8_t> b = block;
            // Offset 4 skips the count and 12 the first record, and the next 4 skip the kind
            // byte's slot, so this writes the second record's x (coordinate 0) or y (coordinate
            // 1).
            std::memcpy(b.data() + 4 + 12 + 4 + 4 * coordinate, &bad, 4);
            TBytesStream damaged(b);
            TsgPathData path;
            EXPECT_THROW(path.ReadPath(damaged), EReadError);
        }
    }
    // The same through a whole shape stream: the rectangle's first corner made infinite.
    ASSERT_NE(where, stream.end());
    std::vector<uint8_t> damaged = stream;
    const float inf = std::numeric_limits<float>::infinity();
    // Only the corner's x becomes infinite; the loader is expected to return null for the whole
    // stream.
    std::memcpy(damaged.data() + (where - stream.begin()), &inf, 4);
    TBytesStream bin(damaged);
    std::unique_ptr<TsgObject> back(CreateObjectFromBinStream(nullptr, bin));
    EXPECT_EQ(back, nullptr);
}

// An empty path has the empty rectangle as bounds; a single point is widened by 0.001 so the
// bounds never have zero size, and a curve's bounds take in its control points (-5,0) and (10,20).
TEST(Path, BoundsIncludeControlPointsAndNeverCollapse) {
    TsgPathData path;
    EXPECT_EQ(path.GetBounds(), (TsgRect{}));
    path.MoveTo({3, 4});
    const TsgRect r = path.GetBounds();
    EXPECT_FLOAT_EQ(r.Left, 3);
    EXPECT_FLOAT_EQ(r.Right, 3.001f);
    EXPECT_FLOAT_EQ(r.Bottom, 4.001f);
    path.CurveTo({-5, 0}, {10, 20}, {4, 4});
    path.ClosePath();
    EXPECT_EQ(path.GetBounds(), (TsgRect{-5, 0, 10, 20}));
}

TEST(Path, ArcsFollowTheSegmentRule) {
    TsgPathData path;
    path.AddArc({0, 0}, {10, 10}, 0, 90);
    // A 90 degree sweep is one cubic: the move to the start and three curve points.
    ASSERT_EQ(path.PathData.size(), 4u);
    EXPECT_EQ(path.PathData[0].Kind, M);
    EXPECT_NEAR(path.PathData[0].Point.X, 10, 1e-5);
    EXPECT_NEAR(path.PathData[0].Point.Y, 0, 1e-5);
    EXPECT_NEAR(path.PathData[3].Point.X, 0, 1e-5);
    EXPECT_NEAR(path.PathData[3].Point.Y, 10, 1e-5);
    // The midpoint of the cubic lies on the circle within the usual approximation error.
    const TsgPoint mid = {(path.PathData[0].Point.X + 3 * path.PathData[1].Point.X +
                           3 * path.PathData[2].Point.X + path.PathData[3].Point.X) /
                              8,
                          (path.PathData[0].Point.Y + 3 * path.PathData[1].Point.Y +
                           3 * path.PathData[2].Point.Y + path.PathData[3].Point.Y) /
                              8};
    EXPECT_NEAR(std::hypot(mid.X, mid.Y), 10, 0.01);

    TsgPathData two;
    two.LineTo({1, 1});
    // A sweep just over 180 degrees needs two curves; the path already has a point, so the arc
    // starts with a line to its start point: 1 + 1 + 2 * 3 = 8 points.
    two.AddArc({0, 0}, {10, 10}, 0, 180.005f);
    ASSERT_EQ(two.PathData.size(), 8u); // line, line to the start, two curves
    EXPECT_EQ(two.PathData[1].Kind, L);
    const TsgPoint end = two.PathData.back().Point;
    const float a = 180.005f * 3.14159265f / 180;
    EXPECT_NEAR(end.X, 10 * std::cos(a), 1e-4);
    EXPECT_NEAR(end.Y, 10 * std::sin(a), 1e-4);

    // A zero sweep adds nothing at all, not even a move.
    TsgPathData none;
    none.AddArc({0, 0}, {1, 1}, 0, 0);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(Path, RectangleRadiiAreCorrectedToTheSides) {
    TsgPathData path;
    // Radii of 3 are cut to half the height of 4, that is 2, so the path starts at (0,2) and the
    // first corner ends at (3,0).
    path.AddRectangle({0, 0, 10, 4}, 3, 3, AllCorners, sgCornerRound);
    // Move to the top-left entry (L, T + ry) with ry cut to 2; the first corner ends at (3, 0).
    EXPECT_EQ(path.PathData[0].Point, (TsgPoint{0, 2}));
    EXPECT_EQ(path.PathData[3].Point, (TsgPoint{3, 0}));
    EXPECT_EQ(path.PathData[1].Point, (TsgPoint{0, 1})); // A + 0.5 (K - A)
    EXPECT_EQ(path.PathData.back().Kind, Z);
    TsgPathData square;
    // Only the top-left corner is bevelled here; the other corners keep sharp vertices.
    square.AddRectangle({0, 0, 10, 10}, 2, 2, sgCornerTopLeft, sgCornerBevel);
    // The top-right corner is not in the set: lines through the vertex.
    EXPECT_EQ(square.PathData[3].Point, (TsgPoint{10, 0}));
}

TEST(Path, FlattenUsesTheToleranceOfTheSmallerSide) {
    TsgPathData path;
    path.MoveTo({0, 0});
    path.CurveTo({0, 50}, {200, 50}, {200, 0});
    path.MoveTo({0, 50});
    // Tolerance 1 % of 50 = 0.5; |P3 - P1| = hypot(200, 50) = 206.2 gives 412 samples.
    TsgPolygon polygon;
    // FlattenToPolygon returns the size of the bounds, 200 by 50, and the polygon holds the first
    // move, the 412 samples and the second move.
    const TsgPoint size = path.FlattenToPolygon(polygon, 1);
    EXPECT_EQ(size, (TsgPoint{200, 50}));
    EXPECT_EQ(polygon.size(), 1u + 412u + 1u);
    path.Flatten(1);
    ASSERT_EQ(path.PathData.size(), 414u);
    // Every sample is the curve's point at its parameter (de Casteljau).
    for (size_t i = 1; i <= 412; ++i) {
        // The samples run from u = 0 at the first to u = 1 at the 412th, so the start point is
        // repeated as the first sample.
        const double u = double(i - 1) / 411;
        auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
        const double p[4][2] = {{0, 0}, {0, 50}, {200, 50}, {200, 0}};
        double q[4][2];
        std::memcpy(q, p, sizeof p);
        for (int level = 3; level > 0; --level)
            for (int k = 0; k < level; ++k)
                for (int d = 0; d < 2; ++d)
                    q[k][d] = lerp(q[k][d], q[k + 1][d], u);
        EXPECT_EQ(path.PathData[i].Kind, L);
        EXPECT_NEAR(path.PathData[i].Point.X, q[0][0], 1e-3);
        EXPECT_NEAR(path.PathData[i].Point.Y, q[0][1], 1e-3);
    }
}

TEST(Path, FlattenToPolygonClosesFigures) {
    TsgPathData path;
    path.SetPathString("M 1,1 L 5,1 L 5,5 Z M 7,7 L 8,8");
    TsgPolygon polygon;
    path.FlattenToPolygon(polygon);
    // A closed figure repeats its first point and then takes the ClosePolygon marker, while an
    // open figure ends at its last point.
    const TsgPolygon expected = {{1, 1}, {5, 1}, {5, 5}, {1, 1}, ClosePolygon, {7, 7}, {8, 8}};
    EXPECT_EQ(polygon, expected);
}

TEST(Path, HugeCurvesFlattenToABoundedNumberOfLines) {
    TsgPathData path;
    // A curve with coordinates near 1e30 flattened at tolerance 0 still must yield fewer than
    // 10000 points in total.
    path.SetPathString("M 0,0 C 0,1 1e30,1 1e30,0 M 0,0 C 0,1 1,1 1,0");
    path.Flatten(0);
    EXPECT_LT(path.PathData.size(), 10000u);
}

// SVG endpoint arcs against the svg.path oracle: start, end, and three points of the oracle's
// arc must lie on the flattened path.
TEST(Path, SvgArcsMatchTheOracle) {
    for (const std::string& line : OracleLines("svg_arcs.txt")) {
        std::istringstream in(line);
        // Each oracle line gives the start, the two radii, the rotation, the large-arc and sweep
        // flags, the end and then three points on the oracle's arc, 15 numbers in all.
        float v[15];
        for (float& x : v)
            in >> x;
        ASSERT_FALSE(in.fail()) << line;
        TsgPathData path;
        path.MoveTo({v[0], v[1]});
        path.AddArcSvg({v[0], v[1]}, {v[2], v[3]}, v[4], v[5] == 1, v[6] == 1, {v[7], v[8]});
        const TsgPoint end = path.LastPoint();
        EXPECT_NEAR(end.X, v[7], 0.01) << line;
        EXPECT_NEAR(end.Y, v[8], 0.01) << line;
        TsgPolygon polygon;
        path.FlattenToPolygon(polygon, 0.01f);
        for (int s = 0; s < 3; ++s) {
            const double px = v[9 + 2 * s], py = v[10 + 2 * s];
            double best = 1e30;
            for (const TsgPoint& p : polygon)
                best = std::min(best, std::hypot(p.X - px, p.Y - py));
            // The allowed distance grows with the larger radius but is never below 0.01, so large
            // arcs are held to the same relative accuracy as small ones.
            const double scale = std::max({1.0, double(std::fabs(v[2])), double(std::fabs(v[3]))});
            EXPECT_LT(best, 0.01 * scale) << line << " sample " << s;
        }
    }
}

TEST(Path, DegenerateSvgArcs) {
    TsgPathData same;
    same.MoveTo({1, 1});
    // When the end equals the start, no arc is added; when a radius is zero, the arc becomes a
    // straight line to the end, and a relative a command in text ends at the start plus its
    // offset.
    same.AddArcSvg({1, 1}, {5, 5}, 0, false, true, {1, 1});
    EXPECT_EQ(same.PathData.size(), 1u);
    TsgPathData flat;
    flat.MoveTo({1, 1});
    flat.AddArcSvg({1, 1}, {0, 5}, 0, false, true, {4, 5});
    ASSERT_EQ(flat.PathData.size(), 2u);
    EXPECT_EQ(flat.PathData[1], (TsgPathPoint{L, {4, 5}}));
    TsgPathData text;
    text.SetPathString("M 0,0 a 5,5 0 0,1 10,0");
    EXPECT_NEAR(text.LastPoint().X, 10, 1e-4);
    EXPECT_NEAR(text.LastPoint().Y, 0, 1e-4);
}

TEST(Path, ResourcePathsLinkByNameAndLetGoWhenFreed) {
    RegisterSgSceneUnit();
    auto* resource = new TsgPathObject(nullptr);
    resource->SetResourceName(u"arrow");
    resource->Path()->SetPathString("M 0,0 L 1,1");
    TsgPathData path;
    // The names differ only in case and still link, so the lookup by name is expected to ignore
    // case.
    path.SetResourceName(u"ARROW");
    ASSERT_EQ(path.ResourcePath(), resource->Path());
    TsgPathData copy;
    copy.Assign(&path);
    EXPECT_EQ(copy.Resource(), resource);
    // Deleting the resource clears the link in the path and in its copy made by Assign, while the
    // name is kept.
    delete resource;
    EXPECT_EQ(path.Resource(), nullptr);
    EXPECT_EQ(copy.Resource(), nullptr);
    EXPECT_EQ(path.ResourceName(), UnicodeString(u"ARROW"));
    EXPECT_EQ(path.ResourcePath(), nullptr);
}

} // namespace
