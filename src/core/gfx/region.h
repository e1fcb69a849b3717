#pragma once
// A region: a set of pixels kept as y-x banded rectangles, the way Windows
// GDI keeps its regions. Rows are grouped in bands of equal top and bottom;
// inside a band the rectangles are sorted by x and never touch; two bands
// that meet vertically never have the same spans (they are merged). This
// canonical form makes equality a plain comparison of the rectangle lists.
//
// The shapes are built to cover exactly the pixels that GDI's region of the
// same shape covers (rectangles, ellipses, rounded rectangles, polygons), so
// effects drawn through them look as they do on Windows.

#include <cstddef>
#include <span>
#include <vector>

#include "gfx/rect.h"

namespace kestrel {

// How CombineRegions joins two regions (GDI's RGN_OR, RGN_AND, RGN_XOR, RGN_DIFF).
enum class RegionOp { Union, Intersect, Xor, Difference };

// Which pixels a self-intersecting polygon covers: ALTERNATE (odd crossings)
// or WINDING (non-zero winding number).
enum class PolygonFill { Alternate, Winding };

class Region {
public:
    // The empty region.
    Region() = default;
    // The rectangle, right and bottom exclusive.
    explicit Region(const Rect& rect) : Region(RectRegion(rect.left, rect.top, rect.right, rect.bottom)) {}

    // GDI's rectangle region: inverted coordinates are swapped, a rectangle
    // without width or height is the empty region.
    static Region RectRegion(int left, int top, int right, int bottom);
    // GDI's elliptic region in the box (left, top, right, bottom). Like GDI it
    // lies within (left, top, right - 1, bottom - 1).
    static Region EllipseRegion(int left, int top, int right, int bottom);
    // GDI's rounded-rectangle region; corner ellipses of cornerWidth x
    // cornerHeight, limited to the rectangle (so a rectangle no larger than
    // its corners is an ellipse). Corners narrower or lower than 2 pixels
    // give a plain rectangle one pixel smaller at the right and bottom.
    static Region RoundRectRegion(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    // GDI's polygon region; the outline is closed back to the first point.
    // Fewer than three points give the empty region.
    static Region PolygonRegion(std::span<const Point> points, PolygonFill fill);

    bool isEmpty() const { return rects_.empty(); }
    // The smallest rectangle holding the region; (0, 0, 0, 0) when empty.
    const Rect& boundingBox() const { return bounds_; }
    // The rectangles in band order: top to bottom, left to right.
    std::span<const Rect> rects() const { return rects_; }
    bool contains(int x, int y) const;
    void offset(int dx, int dy);

    bool operator==(const Region& other) const { return rects_ == other.rects_; }

private:
    friend class RegionBuilder;
    std::vector<Rect> rects_;
    Rect bounds_;
};

Region CombineRegions(const Region& a, const Region& b, RegionOp op);
inline Region operator|(const Region& a, const Region& b) { return CombineRegions(a, b, RegionOp::Union); }
inline Region operator&(const Region& a, const Region& b) { return CombineRegions(a, b, RegionOp::Intersect); }
inline Region operator^(const Region& a, const Region& b) { return CombineRegions(a, b, RegionOp::Xor); }
inline Region operator-(const Region& a, const Region& b) { return CombineRegions(a, b, RegionOp::Difference); }

}  // namespace kestrel
