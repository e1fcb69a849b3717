#pragma once
// What the region-shape effects (ellipses, triangles, random cells) share:
// the scratch picture starts as the old picture, each frame copies the new
// picture into it through that frame's region, and the whole of it is painted.
// Kept in one header: the helpers are small and used by three families.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/region.h"
#include "gfx/region_builder.h"
#include "gfx/region_copy.h"
#include "trans/transition_run.h"

namespace kestrel {

// The triangle (x1, y1), (x2, y2), (x3, y3), filled with the winding rule.
inline Region TriangleRegion(int x1, int y1, int x2, int y2, int x3, int y3) {
    const Point points[] = {{x1, y1}, {x2, y2}, {x3, y3}};
    return Region::PolygonRegion(points, PolygonFill::Winding);
}

// region := region joined with other; other is used up.
inline void AddRegion(Region& region, Region&& other) {
    region = region | other;
    other = Region();
}

// Waits out the frame and tells whether another frame may run. These
// families test the stop and skip flags again before every frame, so a
// request that arrives during the wait ends them without another frame.
inline bool NextRegionFrame(TransitionRun& run) { return run.endFrame() && !run.interrupted(); }

// The union of the triangles (x, y), (x, y + a), (x + b, y) for the 7 x 7
// points x = width * j div 6, y = height * k div 6, limited to the rows
// 0..height - 1. The same pixels as joining 49 triangle regions one by
// one, built row by row in one pass: each triangle's row spans are those
// of the one at (0, 0), moved by whole pixels.
inline Region TriangleGridRegion(int width, int height, int a, int b) {
    const Region corner = TriangleRegion(0, 0, 0, a, b, 0);
    // rowWidth[r]: the span [0, rowWidth[r]) of the corner triangle's row r.
    std::vector<int> rowWidth(static_cast<size_t>(std::max(a, 0)), 0);
    for (const Rect& r : corner.rects())
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, a); ++y) rowWidth[static_cast<size_t>(y)] = r.right;

    int xs[7], ys[7];
    for (int j = 0; j < 7; ++j) xs[j] = width * j / 6;
    for (int k = 0; k < 7; ++k) ys[k] = height * k / 6;

    RegionBuilder builder;
    std::vector<Span> spans;
    for (int y = 0; y < height; ++y) {
        // Every column of points shares its x, so a row takes the widest
        // span any point of the column gives it.
        int widest = 0;
        for (int k = 0; k < 7; ++k) {
            const int r = y - ys[k];
            if (r >= 0 && r < a) widest = std::max(widest, rowWidth[static_cast<size_t>(r)]);
        }
        spans.clear();
        if (widest > 0) {
            for (int j = 0; j < 7; ++j) {
                const Span span{xs[j], xs[j] + widest};
                if (!spans.empty() && span.left <= spans.back().right)
                    spans.back().right = std::max(spans.back().right, span.right);
                else
                    spans.push_back(span);
            }
        }
        builder.addBand(y, y + 1, spans);
    }
    return builder.finish();
}

// The smallest integer not below `value`.
inline int CeilInt(double value) { return static_cast<int>(std::ceil(value)); }

// Copies the new picture into the scratch picture frame by frame. Everything
// copied stays there, so a frame only copies what its region adds to the
// previous frame's region: the copy costs the newly covered area, not the
// whole shape, while the pixels are the same.
class RegionReveal {
public:
    explicit RegionReveal(TransitionRun& run) : run_(run) {
        run_.scratch.copyFrom(run_.oldPicture, run_.oldPicture.bounds(), 0, 0);
    }

    // One frame: copies through `region` (none: nothing added) and paints
    // the whole scratch picture.
    void frame(const std::optional<Region>& region) {
        if (region) {
            CopyThroughRegion(run_.scratch, run_.newPicture, *region - previous_);
            previous_ = *region;
        }
        paintScratch();
    }

    // Copies through `region` without remembering it: for shapes that never
    // overlap what earlier frames covered.
    void add(const Region& region) { CopyThroughRegion(run_.scratch, run_.newPicture, region); }

    void paintScratch() { run_.paint(run_.scratch, run_.bounds()); }

private:
    TransitionRun& run_;
    Region previous_;
};

}  // namespace kestrel
