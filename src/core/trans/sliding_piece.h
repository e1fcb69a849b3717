#pragma once
// A sliding piece: a rectangular region of a picture whose content is
// displaced by a moving offset and cut to the region itself. At every step
// the part of the displaced content that still falls inside the region is
// copied onto the target; as the offset runs to 0 the content comes to rest
// in place. What the region showed before and is not yet covered stays.

#include <span>

#include "gfx/bitmap32.h"
#include "gfx/rect.h"
#include "trans/piece_geometry.h"

namespace kestrel {

class TransitionRun;
struct RevealWindow;

struct SlidingPiece {
    SlidingPiece() = default;
    // The content of `area` of `source`, displaced by `start` at first and
    // moved by `move` for `steps` steps.
    SlidingPiece(const Bitmap32& source, Rect area, Point start, Vec move, int steps);

    int remaining = 0;
    // Displacement of the content and its change per step.
    Vec offset;
    Vec perStep;
    // The region, right and bottom exclusive.
    Rect region;
    // The run's new picture, or its old one when the old picture slides away.
    const Bitmap32* picture = nullptr;
    Rect destRect;
    Rect sourceRect;

    // Moves the content, then takes the rectangles of what lies inside the
    // region (both empty when nothing does). False, changing nothing, when no
    // steps remain; otherwise whether steps remain after this one.
    bool step();

    // Paints the last step's rectangles from the picture this piece reads.
    void paint(TransitionRun& run) const;
};

// How the slide family tells a rectangle that is not to be painted: left, top
// and right all 0. A zero-width rectangle elsewhere still counts as a paint.
constexpr bool IsUnpainted(const Rect& r) { return r.left == 0 && r.top == 0 && r.right == 0; }

// One frame of the slide family: steps and paints every piece in order, then
// every window; whether any of them has steps left.
bool StepSlides(TransitionRun& run, std::span<SlidingPiece> pieces, std::span<RevealWindow> windows);

}  // namespace kestrel
