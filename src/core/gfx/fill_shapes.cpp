/*
 * Fills rectangles, ellipses and polygons by building the matching Region and filling it, and
 * prepares TwoEdgePolygonRows for small polygons. Make turns each sloped side into an Edge, sorts
 * the edges' end rows, and records for each stretch between neighbouring end rows the pair of
 * edges crossing it. walk in the header calls seek, which picks the stretch holding a row and puts
 * a Stepper for each edge of that pair on the row through StepperAt.
 */
#include "gfx/fill_shapes.h"

#include <algorithm>

#include "gfx/region_copy.h"

namespace kestrel {

void FillRectangle(Bitmap32& dest, int left, int top, int right, int bottom, Pixel32 color) {
    FillRegion(dest, Region::RectRegion(left, top, right, bottom), color);
}

void FillEllipse(Bitmap32& dest, int left, int top, int right, int bottom, Pixel32 color) {
    FillRegion(dest, Region::EllipseRegion(left, top, right, bottom), color);
}

void FillPolygon(Bitmap32& dest, std::span<const Point> points, PolygonFill fill, Pixel32 color) {
    FillRegion(dest, Region::PolygonRegion(points, fill), color);
}

// Example: the triangle (0, 0), (4, 0), (2, 4) drops its horizontal side and keeps two edges, from
// (4, 0) and from (0, 0) down to row 4. Its end rows are 0 and 4, so it gets one segment from row
// 0 that pairs edges 0 and 1.
std::optional<TwoEdgePolygonRows> TwoEdgePolygonRows::Make(std::span<const Point> points) {
    if (points.size() < 3 || points.size() > 4) return std::nullopt;
    TwoEdgePolygonRows rows;
    int edgeCount = 0;
    std::array<int, 8> ys{};
    int yCount = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        const Point& q = points[(i + 1) % points.size()];
        if (p.y == q.y) continue;  // horizontal edges cross no row
        const Point& upper = p.y < q.y ? p : q;
        const Point& lower = p.y < q.y ? q : p;
        rows.edges_[static_cast<size_t>(edgeCount++)] = Edge{upper.x, int64_t(lower.x) - upper.x, upper.y, lower.y};
        ys[static_cast<size_t>(yCount++)] = upper.y;
        ys[static_cast<size_t>(yCount++)] = lower.y;
    }
    if (edgeCount < 2) return std::nullopt;
    // A handful of rows: sorted by insertion.
    for (int i = 1; i < yCount; ++i)
        for (int j = i; j > 0 && ys[static_cast<size_t>(j)] < ys[static_cast<size_t>(j - 1)]; --j)
            std::swap(ys[static_cast<size_t>(j)], ys[static_cast<size_t>(j - 1)]);
    // std::unique needs the sorted order; distinct counts the different end rows, whose first and
    // last bound the polygon.
    const int distinct = static_cast<int>(std::unique(ys.begin(), ys.begin() + yCount) - ys.begin());
    // Between two neighbouring end rows the same edges cross every row:
    // each such stretch must have exactly two.
    for (int k = 0; k + 1 < distinct; ++k) {
        const int y = ys[static_cast<size_t>(k)];
        int found = 0;
        uint8_t pair[2] = {0, 0};
        for (int e = 0; e < edgeCount; ++e) {
            const Edge& edge = rows.edges_[static_cast<size_t>(e)];
            if (edge.y0 <= y && y < edge.y1) {
                if (found == 2) return std::nullopt;
                pair[found++] = static_cast<uint8_t>(e);
            }
        }
        if (found != 2) return std::nullopt;
        rows.segments_[static_cast<size_t>(rows.segmentCount_++)] = Segment{y, pair[0], pair[1]};
    }
    rows.top_ = ys[0];
    rows.bottom_ = ys[static_cast<size_t>(distinct - 1)];
    rows.nextRow_ = rows.top_ - 1;  // nothing walked yet
    return rows;
}

TwoEdgePolygonRows::Stepper TwoEdgePolygonRows::StepperAt(const Edge& e, int y) {
    Stepper s;
    s.den = int64_t(e.y1) - e.y0;
    // Floor divisions, so that the remainders stay non-negative.
    auto floorDivide = [](int64_t num, int64_t den, int64_t& q, int64_t& r) {
        q = num / den;
        r = num % den;
        if (r < 0) {
            r += den;
            --q;
        }
    };
    floorDivide(e.dx, s.den, s.stepQ, s.stepR);
    int64_t q = 0;
    // Example: x0 = 4, dx = -2, den = 4 and y = y0 + 1 give q = -1 and r = 2, so s.q is 3 and x()
    // rounds the crossing 3.5 up to 4.
    floorDivide((int64_t(y) - e.y0) * e.dx, s.den, q, s.r);
    s.q = e.x0 + q;
    return s;
}

void TwoEdgePolygonRows::seek(int y) {
    int k = 0;
    while (k + 1 < segmentCount_ && segments_[static_cast<size_t>(k + 1)].top <= y) ++k;
    const Segment& segment = segments_[static_cast<size_t>(k)];
    a_ = StepperAt(edges_[segment.a], y);
    b_ = StepperAt(edges_[segment.b], y);
    segmentEnd_ = k + 1 < segmentCount_ ? segments_[static_cast<size_t>(k + 1)].top : bottom_;
}

}  // namespace kestrel
