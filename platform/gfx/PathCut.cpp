#include "platform/gfx/PathCut.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gfx::detail {

namespace {

// Within this many pixels of the origin cairo's fixed point is exact enough; the cut square.
constexpr double kSafe = double(1 << 21);
constexpr double kSquare = double(1 << 20);
// Halving a curve more often than this only happens to curves too large to be meaningful.
constexpr int kMaxDepth = 160;

struct P {
    double x, y;
};

P Place(const Matrix& m, PointF p) {
    return {m.M11() * p.X + m.M21() * p.Y + m.OffsetX(),
            m.M12() * p.X + m.M22() * p.Y + m.OffsetY()};
}

P Mid(P a, P b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// One edge of a figure in device space: a line, or a cubic curve that fits the square. A line
// that stands for a curve off the view keeps the curve's control points, for its length.
struct Edge {
    P from, c1, c2, to;
    bool curve;
    bool chord = false;
};

bool Inside(P p, double limit) {
    return std::fabs(p.x) <= limit && std::fabs(p.y) <= limit;
}

bool HullOutside(const P (&q)[4], const DeviceBox& view) {
    double x1 = q[0].x, x2 = q[0].x, y1 = q[0].y, y2 = q[0].y;
    for (const P& p : q) {
        x1 = std::min(x1, p.x);
        x2 = std::max(x2, p.x);
        y1 = std::min(y1, p.y);
        y2 = std::max(y2, p.y);
    }
    return x2 < view.x1 || x1 > view.x2 || y2 < view.y1 || y1 > view.y2;
}

// A curve as edges: curves that fit the square, chords of parts off the view, halves of the rest.
void AddCurve(std::vector<Edge>& out, const P (&q)[4], const DeviceBox& view, int depth) {
    const bool fits = Inside(q[0], kSquare) && Inside(q[1], kSquare) && Inside(q[2], kSquare) &&
                      Inside(q[3], kSquare);
    if (fits) {
        out.push_back({q[0], q[1], q[2], q[3], true});
        return;
    }
    if (depth >= kMaxDepth || HullOutside(q, view)) {
        out.push_back({q[0], q[1], q[2], q[3], false, true});
        return;
    }
    const P ab = Mid(q[0], q[1]), bc = Mid(q[1], q[2]), cd = Mid(q[2], q[3]);
    const P abc = Mid(ab, bc), bcd = Mid(bc, cd), m = Mid(abc, bcd);
    const P left[4] = {q[0], ab, abc, m};
    const P right[4] = {m, bcd, cd, q[3]};
    AddCurve(out, left, view, depth + 1);
    AddCurve(out, right, view, depth + 1);
}

// The part of the line from A to B inside the square (Liang-Barsky), as parameters T0 <= T1.
bool CutLine(P a, P b, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x + kSquare, kSquare - a.x, a.y + kSquare, kSquare - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t0 <= t1;
}

P At(P a, P b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Lengths of device steps in the path's own units and in pixels.
struct Ruler {
    double i11, i12, i21, i22; // the device matrix's inverse, without its offset

    explicit Ruler(const Matrix& device) {
        const double det = device.M11() * device.M22() - device.M12() * device.M21();
        i11 = device.M22() / det;
        i12 = -device.M12() / det;
        i21 = -device.M21() / det;
        i22 = device.M11() / det;
    }
    RunStart Step(P a, P b) const {
        const double dx = b.x - a.x, dy = b.y - a.y;
        return {std::hypot(dx * i11 + dy * i21, dx * i12 + dy * i22), std::hypot(dx, dy)};
    }
    // A curve's length, along as many chords as a dash needs to keep its place.
    RunStart Curve(const Edge& e) const {
        constexpr int kChords = 64;
        RunStart sum{0, 0};
        P at = e.from;
        for (int i = 1; i <= kChords; ++i) {
            const double t = double(i) / kChords, u = 1 - t;
            const P next{u * u * u * e.from.x + 3 * u * u * t * e.c1.x + 3 * u * t * t * e.c2.x +
                             t * t * t * e.to.x,
                         u * u * u * e.from.y + 3 * u * u * t * e.c1.y + 3 * u * t * t * e.c2.y +
                             t * t * t * e.to.y};
            const RunStart step = Step(at, next);
            sum.user += step.user;
            sum.device += step.device;
            at = next;
        }
        return sum;
    }
};

// Strokes: runs of edges inside the square, each an open figure; a closed figure that lost
// nothing stays closed, keeping its join where it started. The length dropped before a run
// counts in where it starts, for its dashes.
void AppendStrokeRuns(cairo_t* cr, const std::vector<Edge>& edges, bool closed, const Ruler& ruler,
                      std::vector<RunStart>* starts) {
    bool open = false, whole = true;
    RunStart along{0, 0};
    // A run starts Part of the way along an edge of Length that starts Before along the figure.
    const auto move = [&](P p, const RunStart& before, double part, const RunStart& length) {
        cairo_move_to(cr, p.x, p.y);
        if (starts)
            starts->push_back(
                {before.user + part * length.user, before.device + part * length.device});
    };
    for (const Edge& e : edges) {
        const RunStart length = !starts              ? RunStart{0, 0}
                                : e.curve || e.chord ? ruler.Curve(e)
                                                     : ruler.Step(e.from, e.to);
        const RunStart before = along;
        along.user += length.user;
        along.device += length.device;
        if (e.curve) {
            if (!open)
                move(e.from, before, 0, length);
            cairo_curve_to(cr, e.c1.x, e.c1.y, e.c2.x, e.c2.y, e.to.x, e.to.y);
            open = true;
            continue;
        }
        double t0, t1;
        if (!CutLine(e.from, e.to, t0, t1)) {
            open = whole = false;
            continue;
        }
        const P a = At(e.from, e.to, t0), b = At(e.from, e.to, t1);
        if (!open || t0 > 0)
            move(a, before, t0, length);
        cairo_line_to(cr, b.x, b.y);
        open = t1 >= 1;
        whole = whole && t0 <= 0 && t1 >= 1;
    }
    if (closed && whole && !edges.empty())
        cairo_close_path(cr);
}

// Fills: the closed figure cut to the square one side at a time (Sutherland-Hodgman), which keeps
// every winding number inside the square. Curves lie inside it and pass through whole.
void CutToSide(std::vector<Edge>& edges, int axis, double sign) {
    const auto value = [&](P p) { return sign * (axis == 0 ? p.x : p.y); };
    const auto inside = [&](P p) { return value(p) <= kSquare; };
    std::vector<Edge> out;
    for (const Edge& e : edges) {
        const bool a = inside(e.from), b = inside(e.to);
        if (e.curve || (a && b)) {
            out.push_back(e);
            continue;
        }
        if (!a && !b)
            continue;
        const double t = (kSquare - value(e.from)) / (value(e.to) - value(e.from));
        const P cut = At(e.from, e.to, t);
        out.push_back(a ? Edge{e.from, {}, {}, cut, false} : Edge{cut, {}, {}, e.to, false});
    }
    // Joins the kept edges where the cut left gaps, along the side.
    edges.clear();
    for (size_t i = 0; i < out.size(); ++i) {
        const Edge& e = out[i];
        if (!edges.empty() && (edges.back().to.x != e.from.x || edges.back().to.y != e.from.y))
            edges.push_back({edges.back().to, {}, {}, e.from, false});
        edges.push_back(e);
    }
    if (!edges.empty() &&
        (edges.back().to.x != edges.front().from.x || edges.back().to.y != edges.front().from.y))
        edges.push_back({edges.back().to, {}, {}, edges.front().from, false});
}

void AppendFillFigure(cairo_t* cr, std::vector<Edge>& edges) {
    if (edges.empty())
        return;
    // A closed figure: the gap from its end back to its start is a line of its own.
    if (edges.back().to.x != edges.front().from.x || edges.back().to.y != edges.front().from.y)
        edges.push_back({edges.back().to, {}, {}, edges.front().from, false});
    for (int axis = 0; axis < 2; ++axis)
        for (double sign : {1.0, -1.0})
            CutToSide(edges, axis, sign);
    if (edges.empty())
        return;
    cairo_move_to(cr, edges.front().from.x, edges.front().from.y);
    for (const Edge& e : edges)
        if (e.curve)
            cairo_curve_to(cr, e.c1.x, e.c1.y, e.c2.x, e.c2.y, e.to.x, e.to.y);
        else
            cairo_line_to(cr, e.to.x, e.to.y);
    cairo_close_path(cr);
}

} // namespace

bool WithinFixedPoint(double x, double y) {
    return Inside({x, y}, kSafe);
}

bool PointsBeyondFixedPoint(std::span<const PointF> points, const Matrix& device) {
    for (const PointF& point : points)
        if (!Inside(Place(device, point), kSafe))
            return true;
    return false;
}

bool PathBeyondFixedPoint(const GraphicsPath& path, const Matrix& device) {
    return PointsBeyondFixedPoint(path.Points(), device);
}

void AppendCutPath(cairo_t* cr, const GraphicsPath& path, const Matrix& device,
                   const DeviceBox& view, bool fill, std::vector<RunStart>* starts) {
    const Ruler ruler(device);
    const auto& pts = path.Points();
    const auto& types = path.Types();
    const size_t n = pts.size();
    std::vector<Edge> edges;
    P current{}, start{};
    // A figure with a point that is not a number has no shape and is left out.
    bool broken = false;
    auto flush = [&](bool closed) {
        if (closed && (current.x != start.x || current.y != start.y))
            edges.push_back({current, {}, {}, start, false});
        if (!broken && fill)
            AppendFillFigure(cr, edges);
        else if (!broken)
            AppendStrokeRuns(cr, edges, closed, ruler, starts);
        edges.clear();
    };
    auto place = [&](size_t i) {
        const P p = Place(device, pts[i]);
        broken = broken || !std::isfinite(p.x) || !std::isfinite(p.y);
        return p;
    };
    for (size_t i = 0; i < n; ++i) {
        const uint8_t kind = types[i] & PathPointTypePathTypeMask;
        bool close = types[i] & PathPointTypeCloseSubpath;
        if (kind == PathPointTypeStart) {
            flush(false);
            broken = false;
            current = start = place(i);
        } else if (kind == PathPointTypeBezier && i + 2 < n) {
            const P q[4] = {current, place(i), place(i + 1), place(i + 2)};
            if (!broken)
                AddCurve(edges, q, view, 0);
            current = q[3];
            i += 2;
            close = types[i] & PathPointTypeCloseSubpath;
        } else {
            const P to = place(i);
            edges.push_back({current, {}, {}, to, false});
            current = to;
        }
        if (close) {
            flush(true);
            current = start;
            edges.clear();
        }
    }
    flush(false);
}

} // namespace gfx::detail
