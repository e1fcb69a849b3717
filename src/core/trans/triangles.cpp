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

struct TriangleGeometry {
    int W, H, N, R, S;

    // ceil(i * extent * k / N): how far an edge has got by frame i.
    int along(int i, int extent, int k = 1) const { return CeilInt(static_cast<double>(k) * i * extent / N); }

    // Four triangles, one in each corner, with legs hi down or up the
    // sides and wi along the top or bottom; `corners` picks them in the
    // order top-left, top-right, bottom-right, bottom-left.
    Region corners(int i, bool tl, bool tr, bool br, bool bl) const {
        const int hi = along(i, H), wi = along(i, W);
        Region region;
        if (tl) AddRegion(region, TriangleRegion(0, 0, 0, hi, wi, 0));
        if (tr) AddRegion(region, TriangleRegion(W, 0, W, hi, W - wi, 0));
        if (br) AddRegion(region, TriangleRegion(W, H, W, H - hi, W - wi, H));
        if (bl) AddRegion(region, TriangleRegion(0, H, 0, H - hi, wi, H));
        return region;
    }

    // The clock hand of frame i: one quarter of the frames per edge.
    // `clockwise` runs top, right, bottom, left; otherwise left, bottom,
    // right, top.
    Region clockHand(int i, bool clockwise) const {
        const double quarter = N / 4.0;
        auto run = [&](int extent, double start) { return CeilInt(4.0 * extent * (i - start) / N); };
        if (clockwise) {
            if (i <= quarter) return TriangleRegion(0, 0, R, S, run(W, 0), 0);
            if (i <= 2 * quarter) return TriangleRegion(W, 0, R, S, W, run(H, quarter));
            if (i <= 3 * quarter) return TriangleRegion(W, H, R, S, W - run(W, 2 * quarter), H);
            return TriangleRegion(0, H, R, S, 0, H - run(H, 3 * quarter));
        }
        if (i <= quarter) return TriangleRegion(0, 0, R, S, 0, run(H, 0));
        if (i <= 2 * quarter) return TriangleRegion(0, H, R, S, run(W, quarter), H);
        if (i <= 3 * quarter) return TriangleRegion(W, H, R, S, W, H - run(H, 2 * quarter));
        return TriangleRegion(W, 0, R, S, W - run(W, 3 * quarter), 0);
    }

    // Variant 11: 49 small triangles on the 6 x 6 grid of points (edges
    // included), each filling its cell at i = C = ceil(N / 2). Past C, i
    // jumps to N + 1, which makes this the last frame.
    Region grid(int& i) const {
        const int c = (N + 1) / 2;
        if (i > c) i = N + 1;
        const int a = CeilInt(static_cast<double>(i) * H / c / 3), b = CeilInt(static_cast<double>(i) * W / c / 3);
        // The triangle at (0, 0) is the grid's first; rows below the
        // picture are left out, as nothing there is ever copied.
        return TriangleGridRegion(W, H, a, b);
    }

    // Variants 12-15: a line pivoting about a corner while its far end runs
    // along two edges; `first` is the length of the first edge (W or H).
    // Returns the triangle of the first edge, the frame that completes the
    // first half, or the triangle of the second edge with the distance run
    // along it.
    template <typename FirstEdge, typename Half, typename SecondEdge>
    Region quarterClock(int i, int first, FirstEdge firstEdge, Half half, SecondEdge secondEdge) const {
        const int d = CeilInt(static_cast<double>(i) * (W + H) / N);
        const int d1 = CeilInt(static_cast<double>(i - 1) * (W + H) / N);
        if (d <= first) return firstEdge(d);
        if (d1 <= first) return half();
        return secondEdge(CeilInt(static_cast<double>(i) * (W + H) / N - first));
    }

    Region chaosStar(int i) const {
        // Both moving vertices sit on an oval around (R, R) that widens with
        // i; the horizontal radius goes with H and the vertical with W.
        auto x = [&](double angle) { return static_cast<int>(RoundHalfEven(std::cos(angle) * i * H / N)) + R; };
        auto y = [&](double angle) { return static_cast<int>(RoundHalfEven(std::sin(angle) * i * W / N)) + R; };
        const double a = i, b = i + std::numbers::pi / 2;
        return TriangleRegion(R, S, x(a), y(a), x(b), y(b));
    }

    Region region(int variant, int& i) const {
        const int hi = along(i, H), wi = along(i, W);
        const int h2 = along(i, H, 2), w2 = along(i, W, 2);
        switch (variant) {
            case 1:
                return TriangleRegion(0, 0, 0, h2, w2, 0);
            case 2:
                return TriangleRegion(W, 0, W, h2, W - w2, 0);
            case 3:
                return TriangleRegion(W, H, W, H - h2, W - w2, H);
            case 4:
                return TriangleRegion(0, H, 0, H - h2, w2, H);
            case 5: {
                Region region = TriangleRegion(0, 0, R, S, wi, 0);
                AddRegion(region, TriangleRegion(0, H, R, S, 0, H - hi));
                AddRegion(region, TriangleRegion(W, H, R, S, W - wi, H));
                AddRegion(region, TriangleRegion(W, 0, R, S, W, hi));
                return region;
            }
            case 6: {
                Region region = TriangleRegion(W, 0, R, S, W - wi, 0);
                AddRegion(region, TriangleRegion(0, 0, R, S, 0, hi));
                AddRegion(region, TriangleRegion(0, H, R, S, wi, H));
                AddRegion(region, TriangleRegion(W, H, R, S, W, H - hi));
                return region;
            }
            case 7:
                return clockHand(i, true);
            case 8:
                return clockHand(i, false);
            case 9:
                return chaosStar(i);
            case 10: {
                Region region = TriangleRegion(0, 0, 0, H, wi, H - hi);
                AddRegion(region, TriangleRegion(W, H, W, 0, W - wi, hi));
                return region;
            }
            case 11:
                return grid(i);
            case 12:  // pivot at the bottom left: along the top, then down the right
                return quarterClock(
                    i, W, [&](int d) { return TriangleRegion(0, 0, 0, H, d, 0); },
                    [&] { return TriangleRegion(0, 0, 0, H, W, 0); },
                    [&](int e) { return TriangleRegion(W, 0, 0, H, W, e); });
            case 13:  // pivot at the bottom left: up the right, then along the top
                return quarterClock(
                    i, H, [&](int d) { return TriangleRegion(W, H, 0, H, W, H - d); },
                    [&] { return TriangleRegion(0, H, W, H, W, 0); },
                    [&](int e) { return TriangleRegion(W, 0, 0, H, W - e, 0); });
            case 14:  // pivot at the top right: along the bottom, then up the left
                return quarterClock(
                    i, W, [&](int d) { return TriangleRegion(W, H, W, 0, W - d, H); },
                    [&] { return TriangleRegion(W, H, W, 0, 0, H); },
                    [&](int e) { return TriangleRegion(0, H, W, 0, 0, H - e); });
            case 15:  // pivot at the top right: down the left, then along the bottom
                return quarterClock(
                    i, H, [&](int d) { return TriangleRegion(0, 0, W, 0, 0, d); },
                    [&] { return TriangleRegion(W, 0, 0, 0, 0, H); },
                    [&](int e) { return TriangleRegion(0, H, W, 0, e, H); });
            case 16:
                return corners(i, true, true, true, true);
            case 17: {
                Region region = TriangleRegion(R, S, R, S - hi, R - wi, S);
                AddRegion(region, TriangleRegion(R, S, R, S - hi, R + wi, S));
                AddRegion(region, TriangleRegion(R, S, R, S + hi, R + wi, S));
                AddRegion(region, TriangleRegion(R, S, R, S + hi, R - wi, S));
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
