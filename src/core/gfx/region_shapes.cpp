// The shapes GDI makes regions of, covering exactly the pixels GDI covers.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "gfx/region.h"
#include "gfx/region_builder.h"

namespace kestrel {

Region Region::RectRegion(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (left == right || top == bottom) return Region();
    Region region;
    region.rects_.push_back(Rect{left, top, right, bottom});
    region.bounds_ = region.rects_.front();
    return region;
}

namespace {

// For an ellipse filling a box of `width` x `height` pixels (both at least 2),
// how far row k (0 at the top) is indented on each side. The lower half of
// the outline is traced from the middle row down with integer error terms;
// each step may move one column in, one row down, or both, and a row takes
// the indent the trace has when it first moves onto that row. The upper
// half mirrors the lower one.
std::vector<int> EllipseInsets(int width, int height) {
    const int64_t a = width - 1, b = height - 1, oddB = b & 1;
    const int64_t growColumn = 8 * b * b, growRow = 8 * a * a;
    int64_t columnStep = 4 * b * b * (1 - a);
    int64_t rowStep = 4 * a * a * (1 + oddB);
    int64_t err = columnStep + rowStep + oddB * a * a;

    std::vector<int> inset(static_cast<size_t>(height), -1);
    int64_t column = 0;
    int64_t row = height / 2;
    inset[static_cast<size_t>(row)] = 0;
    while (column <= width / 2) {
        const int64_t twice = 2 * err;
        if (twice >= columnStep) {
            ++column;
            columnStep += growColumn;
            err += columnStep;
        }
        if (twice <= rowStep) {
            ++row;
            rowStep += growRow;
            err += rowStep;
            if (row < height) inset[static_cast<size_t>(row)] = static_cast<int>(column);
        }
    }
    // A tall narrow ellipse runs out of columns before it reaches its last
    // rows; those rows keep the indent the trace ended with. For a lone
    // ellipse that leaves them empty, in a rounded rectangle they are the
    // straight edge between the corners.
    for (int64_t r = height / 2; r < height; ++r) {
        int& v = inset[static_cast<size_t>(r)];
        if (v < 0) v = static_cast<int>(column);
    }
    for (int64_t r = 0; r < height / 2; ++r) inset[static_cast<size_t>(r)] = inset[static_cast<size_t>(b - r)];
    return inset;
}

}  // namespace

Region Region::RoundRectRegion(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // GDI leaves out the last column and row of the box.
    --right;
    --bottom;
    const int64_t ew = std::min<int64_t>(int64_t(right) - left, std::llabs(int64_t(cornerWidth)));
    const int64_t eh = std::min<int64_t>(int64_t(bottom) - top, std::llabs(int64_t(cornerHeight)));
    // Corners too small to round: a plain rectangle. For a box without width
    // or height this is the one-pixel strip outside it that GDI gives.
    if (ew < 2 || eh < 2) return RectRegion(left, top, right, bottom);

    const std::vector<int> inset = EllipseInsets(static_cast<int>(ew), static_cast<int>(eh));
    const int half = static_cast<int>(eh / 2);
    RegionBuilder builder;
    auto addRow = [&](int y, int in) {
        const Span span{left + in, right - in};
        builder.addBand(y, y + 1, {&span, 1});
    };
    for (int k = 0; k < half; ++k) addRow(top + k, inset[static_cast<size_t>(k)]);
    if (bottom - top > 2 * half) {
        const Span middle{left, right};
        builder.addBand(top + half, bottom - half, {&middle, 1});
    }
    for (int k = half - 1; k >= 0; --k)
        addRow(bottom - 1 - k, inset[static_cast<size_t>(static_cast<int>(eh) - 1 - k)]);
    return builder.finish();
}

Region Region::EllipseRegion(int left, int top, int right, int bottom) {
    return RoundRectRegion(left, top, right, bottom, right - left, bottom - top);
}

namespace {

struct Edge {
    int64_t x0, y0, x1, y1;  // y0 < y1
    int direction;           // +1 going down the outline, -1 going up

    // The first pixel column at or right of the edge on row y.
    int64_t columnAt(int64_t y) const {
        const int64_t num = (y - y0) * (x1 - x0), den = y1 - y0;
        // Division rounding up, for either sign of the numerator.
        const int64_t q = num / den, r = num % den;
        return x0 + q + ((r > 0) ? 1 : 0);
    }
};

struct Crossing {
    int64_t x;
    int direction;
};

}  // namespace

Region Region::PolygonRegion(std::span<const Point> points, PolygonFill fill) {
    if (points.size() < 3) return Region();
    std::vector<Edge> edges;
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        const Point& q = points[(i + 1) % points.size()];
        if (p.y == q.y) continue;  // horizontal edges cross no row
        if (p.y < q.y)
            edges.push_back(Edge{p.x, p.y, q.x, q.y, +1});
        else
            edges.push_back(Edge{q.x, q.y, p.x, p.y, -1});
    }
    if (edges.empty()) return Region();
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    int64_t yEnd = edges.front().y1;
    for (const Edge& e : edges) yEnd = std::max(yEnd, e.y1);

    // A pixel is inside when its top-left corner is: rows are sampled at
    // integer y, an edge on row y counts when y0 <= y < y1, and a crossing
    // at exactly x starts (or ends) the span at column x.
    RegionBuilder builder;
    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    std::vector<Span> spans;
    size_t nextEdge = 0;
    for (int64_t y = edges.front().y0; y < yEnd; ++y) {
        while (nextEdge < edges.size() && edges[nextEdge].y0 <= y) active.push_back(&edges[nextEdge++]);
        std::erase_if(active, [y](const Edge* e) { return e->y1 <= y; });
        crossings.clear();
        for (const Edge* e : active) crossings.push_back(Crossing{e->columnAt(y), e->direction});
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        spans.clear();
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += fill == PolygonFill::Winding ? crossings[i].direction : 1;
            const bool inside = fill == PolygonFill::Winding ? winding != 0 : (winding & 1) != 0;
            if (inside && crossings[i].x < crossings[i + 1].x)
                spans.push_back(Span{static_cast<int>(crossings[i].x), static_cast<int>(crossings[i + 1].x)});
        }
        builder.addBand(static_cast<int>(y), static_cast<int>(y) + 1, spans);
    }
    return builder.finish();
}

}  // namespace kestrel
