#pragma once
// Builds a Region band by band, top to bottom, keeping its canonical form:
// touching spans are joined, empty bands dropped, and a band that continues
// the previous one with the same spans extends it instead of adding rows.
//
// The row walkers below give the pixels of the rounded-rectangle and polygon
// shapes row by row, so that painters can use a shape's rows directly
// without building its region first; the regions are built from them too,
// so the two can never disagree.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "gfx/region.h"

namespace kestrel {

// A run of pixels on a row, right exclusive.
struct Span {
    int left = 0;
    int right = 0;
    constexpr bool operator==(const Span&) const = default;
};

class RegionBuilder {
public:
    // Adds rows [top, bottom) covered by `spans`, which are sorted by left
    // edge and do not overlap (they may touch or be empty). Bands must come
    // in increasing y without overlapping the previous one.
    void addBand(int top, int bottom, std::span<const Span> spans);
    // The region, checked (region_check.h) in builds that check regions;
    // `madeBy` names the maker in the message of a broken one.
    Region finish(const char* madeBy = "RegionBuilder");

private:
    std::vector<Rect> rects_;
    std::vector<Span> joined_;
    size_t lastBandStart_ = 0;
    int lastBandBottom_ = 0;
    bool hasBand_ = false;
};

// The rows of Region::RoundRectRegion (and so of EllipseRegion): rows
// [top(), bottom()), one span per row, which may be empty.
class RoundRectRows {
public:
    RoundRectRows(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);

    int top() const { return top_; }
    int bottom() const { return bottom_; }
    // The span of row y, top() <= y < bottom().
    Span row(int y) const;
    // How many rows from y on (at least one) have the same span as y: the
    // straight part between the corners is one run.
    int rowsAlike(int y) const;

private:
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    int half_ = 0;            // rows of each corner
    std::vector<int> inset_;  // indent of each row of the corner ellipse
};

// Walks the rows of Region::PolygonRegion top to bottom. The edges are
// stepped one row at a time with exact integer arithmetic (a quotient and a
// remainder per edge), so each row costs a few additions per edge crossing
// it instead of a division.
class PolygonRows {
public:
    PolygonRows(std::span<const Point> points, PolygonFill fill);

    bool done() const { return y_ >= bottom_; }
    // The current row and its spans: sorted, apart or touching.
    int y() const { return y_; }
    int bottom() const { return bottom_; }
    std::span<const Span> spans() const { return spans_; }
    // How many rows from the current one on (at least one) have the same
    // spans: more than one only while every edge crossing them is vertical.
    int rowsAlike() const { return vertical_ ? nextEvent_ - y_ : 1; }
    // Moves down `rows` rows, at most rowsAlike().
    void next(int rows = 1) {
        if (rows == 1 && active_.size() == 2 && y_ + 1 < nextEvent_)
            nextOfTwo();
        else
            nextRows(rows);
    }

private:
    struct Edge {
        int64_t x0, dx;
        int y0, y1;  // y0 < y1
        int direction;
    };
    // An edge crossing the current row. Its column is the crossing rounded
    // up: (y - y0) * dx = (q - x0) * den + r with 0 <= r < den.
    struct Active {
        int64_t x, q, r, stepQ, stepR, den;
        int y1;
        int direction;
    };
    static void step(Active& a) {
        // The carry is as likely as not: kept free of branches.
        a.r += a.stepR;
        const int64_t carry = a.r >= a.den;
        a.q += a.stepQ + carry;
        a.r -= a.den & -carry;
        a.x = a.q + (a.r != 0);
    }
    // The common row of a convex shape: two edges crossing it, none
    // starting or ending.
    void nextOfTwo() {
        Active& a = active_[0];
        Active& b = active_[1];
        step(a);
        step(b);
        ++y_;
        if (b.x < a.x) std::swap(a, b);
        spans_.clear();
        if (a.x < b.x) spans_.push_back(Span{static_cast<int>(a.x), static_cast<int>(b.x)});
    }
    void nextRows(int rows);
    void updateActive();
    void findSpans();

    std::vector<Edge> edges_;
    std::vector<Active> active_;
    std::vector<Span> spans_;
    size_t nextEdge_ = 0;
    PolygonFill fill_;
    int y_ = 0, bottom_ = 0;
    int nextEvent_ = 0;  // the next row where an edge starts or ends
    bool vertical_ = false;
};

// Region::PolygonRegion the plain way: every row checks every edge with a
// division. Kept to prove the row walker right.
Region PolygonRegionReference(std::span<const Point> points, PolygonFill fill);

}  // namespace kestrel
