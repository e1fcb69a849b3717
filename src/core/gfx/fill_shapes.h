#pragma once
// Filled shapes without outline, for the gradient backgrounds. Each covers
// exactly the pixels of the region of the same shape (what GDI's FillRgn
// paints), so a shape and its region can never disagree by a pixel.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "gfx/bitmap32.h"
#include "gfx/region.h"
#include "gfx/region_builder.h"

namespace kestrel {

// The rectangle (left, top, right, bottom), right and bottom exclusive;
// inverted coordinates are swapped as for a rectangle region.
void FillRectangle(Bitmap32& dest, int left, int top, int right, int bottom, Pixel32 color);
// The ellipse in the box (left, top, right, bottom), as Region::EllipseRegion.
void FillEllipse(Bitmap32& dest, int left, int top, int right, int bottom, Pixel32 color);
// The polygon closed back to its first point, as Region::PolygonRegion.
void FillPolygon(Bitmap32& dest, std::span<const Point> points, PolygonFill fill, Pixel32 color);

// The rows of a polygon of up to four points that every row it covers
// crosses at exactly two edges (a triangle, a convex quadrilateral): the
// rows of Region::PolygonRegion, which such a row fills between its two
// crossings under either fill rule. It keeps nothing but two edge steppers
// and the few rows where the pair changes, so a painter can hold hundreds
// of them and walk each over a run of rows in a tight loop. Polygons that
// do not have that form give nothing from Make; PolygonRows walks those.
class TwoEdgePolygonRows {
public:
    static std::optional<TwoEdgePolygonRows> Make(std::span<const Point> points);

    int top() const { return top_; }
    int bottom() const { return bottom_; }

    // Calls emit(y, left, right) for each row y of [from, to) inside the
    // polygon's rows, left < right (rows without pixels are left out).
    // Rows go downwards; a walk may start anywhere, and continues cheaply
    // where the last one ended.
    template <typename Emit>
    void walk(int from, int to, Emit&& emit) {
        from = std::max(from, top_);
        to = std::min(to, bottom_);
        if (from >= to) return;
        if (from != nextRow_) seek(from);
        // The steppers live in locals while the rows run, so that the
        // compiler keeps them in registers across the calls to emit.
        Stepper a = a_, b = b_;
        for (int y = from; y < to; ++y) {
            if (y >= segmentEnd_) {
                seek(y);
                a = a_;
                b = b_;
            }
            const int64_t xa = a.x(), xb = b.x();
            if (xa < xb)
                emit(y, static_cast<int>(xa), static_cast<int>(xb));
            else if (xb < xa)
                emit(y, static_cast<int>(xb), static_cast<int>(xa));
            a.step();
            b.step();
        }
        a_ = a;
        b_ = b;
        nextRow_ = to;
    }

private:
    struct Edge {
        int64_t x0, dx;
        int y0, y1;  // y0 < y1
    };
    // An edge's column on successive rows, the crossing rounded up:
    // (y - y0) * dx = (q - x0) * den + r with 0 <= r < den.
    struct Stepper {
        int64_t q = 0, r = 0, stepQ = 0, stepR = 0, den = 1;
        int64_t x() const { return q + (r != 0); }
        void step() {
            r += stepR;
            const int64_t carry = r >= den;
            q += stepQ + carry;
            r -= den & -carry;
        }
    };
    struct Segment {
        int top;  // the pair holds from this row to the next segment's
        uint8_t a, b;
    };
    static Stepper StepperAt(const Edge& e, int y);
    // Puts both steppers on row y.
    void seek(int y);

    std::array<Edge, 4> edges_{};
    std::array<Segment, 4> segments_{};
    int segmentCount_ = 0;
    int top_ = 0, bottom_ = 0;
    Stepper a_, b_;
    int segmentEnd_ = 0;
    int nextRow_ = 0;
};

}  // namespace kestrel
