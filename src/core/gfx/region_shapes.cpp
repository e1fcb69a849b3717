// The shapes GDI makes regions of, covering exactly the pixels GDI covers.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "gfx/region.h"
#include "gfx/region_builder.h"
#include "gfx/region_check.h"

namespace kestrel {

Region Region::RectRegion(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (left == right || top == bottom) return Region();
    Region region;
    region.rects_.push_back(Rect{left, top, right, bottom});
    region.bounds_ = region.rects_.front();
    DebugCheckRegion(region, "Region::RectRegion");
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

RoundRectRows::RoundRectRows(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    // GDI leaves out the last column and row of the box.
    --right;
    --bottom;
    const int64_t ew = std::min<int64_t>(int64_t(right) - left, std::llabs(int64_t(cornerWidth)));
    const int64_t eh = std::min<int64_t>(int64_t(bottom) - top, std::llabs(int64_t(cornerHeight)));
    if (ew >= 2 && eh >= 2) {
        inset_ = EllipseInsets(static_cast<int>(ew), static_cast<int>(eh));
        half_ = static_cast<int>(eh / 2);
    } else {
        // Corners too small to round: a plain rectangle, normalised as a
        // rectangle region is. For a box without width or height this is
        // the one-pixel strip outside it that GDI gives.
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
        if (left == right || top == bottom) {
            right = left;
            bottom = top;
        }
    }
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
}

Span RoundRectRows::row(int y) const {
    const int k = y - top_, n = bottom_ - top_;
    int in = 0;
    if (k < half_)
        in = inset_[static_cast<size_t>(k)];
    else if (k >= n - half_)
        in = inset_[inset_.size() - static_cast<size_t>(n - k)];
    return Span{left_ + in, right_ - in};
}

int RoundRectRows::rowsAlike(int y) const {
    const int k = y - top_, n = bottom_ - top_;
    return k < half_ || k >= n - half_ ? 1 : n - half_ - k;
}

Region Region::RoundRectRegion(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    const RoundRectRows rows(left, top, right, bottom, cornerWidth, cornerHeight);
    RegionBuilder builder;
    for (int y = rows.top(); y < rows.bottom();) {
        const int run = rows.rowsAlike(y);
        const Span span = rows.row(y);
        builder.addBand(y, y + run, {&span, 1});
        y += run;
    }
    return builder.finish("Region::RoundRectRegion");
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

Region PolygonRegionReference(std::span<const Point> points, PolygonFill fill) {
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
    return builder.finish("PolygonRegionReference");
}

PolygonRows::PolygonRows(std::span<const Point> points, PolygonFill fill) : fill_(fill) {
    if (points.size() < 3) return;
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        const Point& q = points[(i + 1) % points.size()];
        if (p.y == q.y) continue;  // horizontal edges cross no row
        if (p.y < q.y)
            edges_.push_back(Edge{p.x, int64_t(q.x) - p.x, p.y, q.y, +1});
        else
            edges_.push_back(Edge{q.x, int64_t(p.x) - q.x, q.y, p.y, -1});
    }
    if (edges_.empty()) return;
    std::sort(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    y_ = edges_.front().y0;
    bottom_ = edges_.front().y1;
    for (const Edge& e : edges_) bottom_ = std::max(bottom_, e.y1);
    updateActive();
    findSpans();
}

void PolygonRows::nextRows(int rows) {
    if (!vertical_)
        for (Active& a : active_) step(a);
    y_ += rows;
    if (y_ >= bottom_) {
        spans_.clear();
        return;
    }
    if (y_ >= nextEvent_) updateActive();
    findSpans();
}

// Drops the edges that end above the current row and takes in those that
// start on it; the walk stops on every such row, so a new edge starts at
// its own first row.
void PolygonRows::updateActive() {
    std::erase_if(active_, [y = y_](const Active& a) { return a.y1 <= y; });
    for (; nextEdge_ < edges_.size() && edges_[nextEdge_].y0 <= y_; ++nextEdge_) {
        const Edge& e = edges_[nextEdge_];
        const int64_t den = int64_t(e.y1) - e.y0;
        // Floor division, so that the remainder stays non-negative.
        int64_t stepQ = e.dx / den, stepR = e.dx % den;
        if (stepR < 0) {
            stepR += den;
            --stepQ;
        }
        active_.push_back(Active{e.x0, e.x0, 0, stepQ, stepR, den, e.y1, e.direction});
    }
    nextEvent_ = nextEdge_ < edges_.size() ? edges_[nextEdge_].y0 : bottom_;
    vertical_ = true;
    for (const Active& a : active_) {
        nextEvent_ = std::min(nextEvent_, a.y1);
        vertical_ = vertical_ && a.stepQ == 0 && a.stepR == 0;
    }
}

void PolygonRows::findSpans() {
    // Edges keep their order from row to row unless they cross, so an
    // insertion sort has next to nothing to do.
    for (size_t i = 1; i < active_.size(); ++i) {
        for (size_t j = i; j > 0 && active_[j].x < active_[j - 1].x; --j) std::swap(active_[j], active_[j - 1]);
    }
    spans_.clear();
    if (active_.size() == 2) {
        // A row of a convex shape: inside between its two crossings under
        // either rule.
        if (active_[0].x < active_[1].x)
            spans_.push_back(Span{static_cast<int>(active_[0].x), static_cast<int>(active_[1].x)});
        return;
    }
    int winding = 0;
    for (size_t i = 0; i + 1 < active_.size(); ++i) {
        winding += fill_ == PolygonFill::Winding ? active_[i].direction : 1;
        const bool inside = fill_ == PolygonFill::Winding ? winding != 0 : (winding & 1) != 0;
        if (inside && active_[i].x < active_[i + 1].x)
            spans_.push_back(Span{static_cast<int>(active_[i].x), static_cast<int>(active_[i + 1].x)});
    }
}

Region Region::PolygonRegion(std::span<const Point> points, PolygonFill fill) {
    PolygonRows rows(points, fill);
    RegionBuilder builder;
    while (!rows.done()) {
        const int run = rows.rowsAlike();
        builder.addBand(rows.y(), rows.y() + run, rows.spans());
        rows.next(run);
    }
    return builder.finish("Region::PolygonRegion");
}

}  // namespace kestrel
