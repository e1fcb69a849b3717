// Triangle effects: the new picture shows through unions of triangles that
// grow from corners, sweep round the centre like propeller blades or a
// clock hand, pivot about a corner, or grow on a grid. Frames i = 0..N.

#include <cmath>
#include <numbers>

#include "display/arithmetic.h"
#include "trans/region_effects.h"
#include "trans/transition_run.h"

namespace kestrel {

namespace {

// The comments write W and H for the picture's width and height, N for the
// step count and (R, S) for its middle (midX, midY).
struct TriangleGeometry {
    int width, height, steps, midX, midY;

    // ceil(i * extent * k / N): how far an edge has got by frame i.
    int along(int i, int extent, int k = 1) const { return CeilInt(static_cast<double>(k) * i * extent / steps); }

    // Four triangles, one in each corner, with legs hi down or up the
    // sides and wi along the top or bottom; `corners` picks them in the
    // order top-left, top-right, bottom-right, bottom-left.
    Region corners(int i, bool tl, bool tr, bool br, bool bl) const {
        const int hi = along(i, height), wi = along(i, width);
        Region region;
        if (tl) AddRegion(region, TriangleRegion(0, 0, 0, hi, wi, 0));
        if (tr) AddRegion(region, TriangleRegion(width, 0, width, hi, width - wi, 0));
        if (br) AddRegion(region, TriangleRegion(width, height, width, height - hi, width - wi, height));
        if (bl) AddRegion(region, TriangleRegion(0, height, 0, height - hi, wi, height));
        return region;
    }

    // The clock hand of frame i: one quarter of the frames per edge.
    // `clockwise` runs top, right, bottom, left; otherwise left, bottom,
    // right, top.
    Region clockHand(int i, bool clockwise) const {
        const double quarter = steps / 4.0;
        auto run = [&](int extent, double start) { return CeilInt(4.0 * extent * (i - start) / steps); };
        if (clockwise) {
            if (i <= quarter) return TriangleRegion(0, 0, midX, midY, run(width, 0), 0);
            if (i <= 2 * quarter) return TriangleRegion(width, 0, midX, midY, width, run(height, quarter));
            if (i <= 3 * quarter)
                return TriangleRegion(width, height, midX, midY, width - run(width, 2 * quarter), height);
            return TriangleRegion(0, height, midX, midY, 0, height - run(height, 3 * quarter));
        }
        if (i <= quarter) return TriangleRegion(0, 0, midX, midY, 0, run(height, 0));
        if (i <= 2 * quarter) return TriangleRegion(0, height, midX, midY, run(width, quarter), height);
        if (i <= 3 * quarter)
            return TriangleRegion(width, height, midX, midY, width, height - run(height, 2 * quarter));
        return TriangleRegion(width, 0, midX, midY, width - run(width, 3 * quarter), 0);
    }

    // Variant 11: 49 small triangles on the 6 x 6 grid of points (edges
    // included), each filling its cell at i = C = ceil(N / 2). Past C, i
    // jumps to N + 1, which makes this the last frame.
    Region grid(int& i) const {
        const int c = (steps + 1) / 2;
        if (i > c) i = steps + 1;
        const int a = CeilInt(static_cast<double>(i) * height / c / 3),
                  b = CeilInt(static_cast<double>(i) * width / c / 3);
        // The triangle at (0, 0) is the grid's first; rows below the
        // picture are left out, as nothing there is ever copied.
        return TriangleGridRegion(width, height, a, b);
    }

    // Variants 12-15: a line pivoting about a corner while its far end runs
    // along two edges; `first` is the length of the first edge (W or H).
    // Returns the triangle of the first edge, the frame that completes the
    // first half, or the triangle of the second edge with the distance run
    // along it.
    template <typename FirstEdge, typename Half, typename SecondEdge>
    Region quarterClock(int i, int first, FirstEdge firstEdge, Half half, SecondEdge secondEdge) const {
        const int d = CeilInt(static_cast<double>(i) * (width + height) / steps);
        const int d1 = CeilInt(static_cast<double>(i - 1) * (width + height) / steps);
        if (d <= first) return firstEdge(d);
        if (d1 <= first) return half();
        return secondEdge(CeilInt(static_cast<double>(i) * (width + height) / steps - first));
    }

    Region chaosStar(int i) const {
        // Both moving vertices sit on an oval around (R, R) that widens with
        // i; the horizontal radius goes with H and the vertical with W.
        auto x = [&](double angle) {
            return static_cast<int>(RoundHalfEven(std::cos(angle) * i * height / steps)) + midX;
        };
        auto y = [&](double angle) {
            return static_cast<int>(RoundHalfEven(std::sin(angle) * i * width / steps)) + midX;
        };
        const double a = i, b = i + std::numbers::pi / 2;
        return TriangleRegion(midX, midY, x(a), y(a), x(b), y(b));
    }

    Region region(int variant, int& i) const {
        const int hi = along(i, height), wi = along(i, width);
        const int h2 = along(i, height, 2), w2 = along(i, width, 2);
        switch (variant) {
            case 1:
                return TriangleRegion(0, 0, 0, h2, w2, 0);
            case 2:
                return TriangleRegion(width, 0, width, h2, width - w2, 0);
            case 3:
                return TriangleRegion(width, height, width, height - h2, width - w2, height);
            case 4:
                return TriangleRegion(0, height, 0, height - h2, w2, height);
            case 5: {
                Region region = TriangleRegion(0, 0, midX, midY, wi, 0);
                AddRegion(region, TriangleRegion(0, height, midX, midY, 0, height - hi));
                AddRegion(region, TriangleRegion(width, height, midX, midY, width - wi, height));
                AddRegion(region, TriangleRegion(width, 0, midX, midY, width, hi));
                return region;
            }
            case 6: {
                Region region = TriangleRegion(width, 0, midX, midY, width - wi, 0);
                AddRegion(region, TriangleRegion(0, 0, midX, midY, 0, hi));
                AddRegion(region, TriangleRegion(0, height, midX, midY, wi, height));
                AddRegion(region, TriangleRegion(width, height, midX, midY, width, height - hi));
                return region;
            }
            case 7:
                return clockHand(i, true);
            case 8:
                return clockHand(i, false);
            case 9:
                return chaosStar(i);
            case 10: {
                Region region = TriangleRegion(0, 0, 0, height, wi, height - hi);
                AddRegion(region, TriangleRegion(width, height, width, 0, width - wi, hi));
                return region;
            }
            case 11:
                return grid(i);
            case 12:  // pivot at the bottom left: along the top, then down the right
                return quarterClock(
                    i, width, [&](int d) { return TriangleRegion(0, 0, 0, height, d, 0); },
                    [&] { return TriangleRegion(0, 0, 0, height, width, 0); },
                    [&](int e) { return TriangleRegion(width, 0, 0, height, width, e); });
            case 13:  // pivot at the bottom left: up the right, then along the top
                return quarterClock(
                    i, height, [&](int d) { return TriangleRegion(width, height, 0, height, width, height - d); },
                    [&] { return TriangleRegion(0, height, width, height, width, 0); },
                    [&](int e) { return TriangleRegion(width, 0, 0, height, width - e, 0); });
            case 14:  // pivot at the top right: along the bottom, then up the left
                return quarterClock(
                    i, width, [&](int d) { return TriangleRegion(width, height, width, 0, width - d, height); },
                    [&] { return TriangleRegion(width, height, width, 0, 0, height); },
                    [&](int e) { return TriangleRegion(0, height, width, 0, 0, height - e); });
            case 15:  // pivot at the top right: down the left, then along the bottom
                return quarterClock(
                    i, height, [&](int d) { return TriangleRegion(0, 0, width, 0, 0, d); },
                    [&] { return TriangleRegion(width, 0, 0, 0, 0, height); },
                    [&](int e) { return TriangleRegion(0, height, width, 0, e, height); });
            case 16:
                return corners(i, true, true, true, true);
            case 17: {
                Region region = TriangleRegion(midX, midY, midX, midY - hi, midX - wi, midY);
                AddRegion(region, TriangleRegion(midX, midY, midX, midY - hi, midX + wi, midY));
                AddRegion(region, TriangleRegion(midX, midY, midX, midY + hi, midX + wi, midY));
                AddRegion(region, TriangleRegion(midX, midY, midX, midY + hi, midX - wi, midY));
                return region;
            }
            case 18:
                return corners(i, true, false, true, false);
            case 19:
                return corners(i, false, true, false, true);
            default:
                return Region();
        }
    }
};

}  // namespace

void TransitionRun::runTriangles(int variant) {
    if (variant < 1 || variant > 19) return;
    const int n = steps();
    const TriangleGeometry geometry{width_, height_, n, width_ / 2, height_ / 2};

    RegionReveal reveal(*this);
    for (int i = 0; i <= n; ++i) {
        beginFrame();
        reveal.frame(geometry.region(variant, i));
        if (i >= n || !NextRegionFrame(*this)) break;
    }
}

}  // namespace kestrel
