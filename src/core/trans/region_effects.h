#pragma once
// What the region-shape effects (ellipses, triangles, random cells) share:
// Scratch starts as the old picture, each frame copies the new picture into
// it through that frame's region, and the whole of Scratch is painted.
// Kept in one header: the helpers are small and used by three families.

#include <cmath>
#include <cstdint>
#include <optional>

#include "gfx/region.h"
#include "gfx/region_copy.h"
#include "trans/engine.h"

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
inline bool NextRegionFrame(TTransThread& thread) { return thread.EndFrame() && !thread.Interrupted(); }

// The smallest integer not below `value`.
inline int CeilInt(double value) { return static_cast<int>(std::ceil(value)); }

// Copies the new picture into Scratch frame by frame. Everything copied
// stays in Scratch, so a frame only copies what its region adds to the
// previous frame's region: the copy costs the newly covered area, not the
// whole shape, while the pixels are the same.
class RegionReveal {
public:
    explicit RegionReveal(TTransThread& thread) : thread_(thread) {
        thread_.Scratch.copyFrom(thread_.OldPicture, thread_.OldPicture.bounds(), 0, 0);
    }

    // One frame: copies through `region` (none: nothing added) and paints
    // the whole of Scratch.
    void frame(const std::optional<Region>& region) {
        if (region) {
            CopyThroughRegion(thread_.Scratch, thread_.NewPicture, *region - previous_);
            previous_ = *region;
        }
        paintScratch();
    }

    // Copies through `region` without remembering it: for shapes that never
    // overlap what earlier frames covered.
    void add(const Region& region) { CopyThroughRegion(thread_.Scratch, thread_.NewPicture, region); }

    void paintScratch() {
        thread_.SourceRect = thread_.DestRect = Rect::FromSize(thread_.PicWidth, thread_.PicHeight);
        thread_.PaintFromScratch();
    }

private:
    TTransThread& thread_;
    Region previous_;
};

}  // namespace kestrel
