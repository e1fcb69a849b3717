// Ellipse effects: the new picture shows through an ellipse that grows from
// the centre or from an edge (there turning into a rounded rectangle whose
// corners shrink until it is the full picture), or outside an ellipse that
// shrinks to the centre.

#include <algorithm>
#include <optional>

#include "display/arithmetic.h"
#include "trans/region_effects.h"
#include "trans/transition_run.h"

namespace kestrel {

namespace {

// The comments write W and H for the picture's width and height and N for
// the step count; cw and ch are a step's share of the width and height,
// rounded up.
struct EllipseGeometry {
    int width, height, steps, midX, midY, cw, ch;

    // Corner size of the second phase of the edge variants for `extent`
    // (W, H or H + 1): shrinks from the full extent to 0 around i = 1.4 N.
    int corner(int extent, int i) const {
        return std::max(0, extent - CeilInt((i - 0.9 * steps) * (static_cast<double>(extent) / steps) * 2));
    }

    // The region of frame i (none in frame 0 of the growing variants).
    // Variant 2 re-derives i from its ring size, as the loop counts on it.
    std::optional<Region> region(int variant, int& i) const {
        const Region picture = Region::RectRegion(0, 0, width, height);
        switch (variant) {
            case 1:
                if (i == 0) return std::nullopt;
                return Region::RoundRectRegion(midX - i * cw, midY - i * ch, midX + i * cw, midY + i * ch, width,
                                               height) &
                       picture;
            case 2: {
                const int l = static_cast<int>(RoundHalfEven(steps / 1.5 - i));
                Region ring =
                    Region::RoundRectRegion(midX - l * cw, midY - l * ch, midX + l * cw, midY + l * ch, width, height) ^
                    picture;
                i = static_cast<int>(RoundHalfEven(steps / 1.5 - l));
                return ring;
            }
            case 3:
                if (i == 0) return std::nullopt;
                if (i * cw <= width)
                    return Region::RoundRectRegion(-i * cw, 0, i * cw, height + 1, width, height) & picture;
                return Region::RoundRectRegion(-width, 0, width, height + 1, corner(width, i), corner(height, i)) &
                       picture;
            case 4:
                if (i == 0) return std::nullopt;
                if (i * cw <= width)
                    return Region::RoundRectRegion(width - i * cw, 0, width + i * cw, height + 1, width, height) &
                           picture;
                return Region::RoundRectRegion(0, 0, 2 * width, height + 1, corner(width, i), corner(height, i)) &
                       picture;
            case 5: {
                if (i == 0) return std::nullopt;
                const int h1 = height + 1, c1 = CeilInt(static_cast<double>(h1) / steps);
                const Region tall = Region::RectRegion(0, 0, width, h1);
                if (i * c1 <= h1) return Region::RoundRectRegion(0, -i * c1, width + 1, i * c1, width, h1) & tall;
                return Region::RoundRectRegion(0, -height - 1, width + 1, h1, corner(width, i), corner(h1, i)) & tall;
            }
            case 6:
                if (i == 0) return std::nullopt;
                // The phase follows the horizontal progress, though the shape grows vertically.
                if (i * cw <= width)
                    return Region::RoundRectRegion(0, height - std::min(height, i * ch), width + 1, height + i * ch,
                                                   width, height) &
                           picture;
                return Region::RoundRectRegion(0, 0, width + 1, 2 * height, corner(width, i), corner(height, i)) &
                       picture;
            default:
                return std::nullopt;
        }
    }
};

}  // namespace

void TransitionRun::runEllipses(int variant) {
    if (variant < 1 || variant > 6) return;
    const int n = steps();
    const EllipseGeometry geometry{width_,
                                   height_,
                                   n,
                                   width_ / 2,
                                   height_ / 2,
                                   CeilInt(static_cast<double>(width_) / n),
                                   CeilInt(static_cast<double>(height_) / n)};
    // The centre variants end a third of the way before N, the edge variants
    // half way beyond it, where their corners have shrunk to nothing.
    const double last = variant <= 2 ? n / 1.5 : 1.5 * n;

    RegionReveal reveal(*this);
    for (int i = 0;; ++i) {
        beginFrame();
        const std::optional<Region> region = geometry.region(variant, i);
        const bool done = i > last;
        reveal.frame(region);
        if (done || !NextRegionFrame(*this)) break;
    }
}

}  // namespace kestrel
