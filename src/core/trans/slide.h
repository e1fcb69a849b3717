#pragma once
// A sliding piece: a rectangular region of a picture whose content is
// displaced by a moving offset and cut to the region itself. At every step
// the part of the displaced content that still falls inside the region is
// copied onto the target; as the offset runs to 0 the content comes to rest
// in place. What the region showed before and is not yet covered stays.

#include <span>

#include "gfx/bitmap32.h"
#include "platform/transition_target.h"

namespace kestrel {

class TTransThread;
class TFold;

class TSlide {
public:
    int PicWidth = 0;
    int PicHeight = 0;
    int Remaining = 0;
    // Displacement of the content and its change per step.
    double X = 0, Y = 0;
    double DX = 0, DY = 0;
    // The region, right and bottom exclusive.
    int RegionLeft = 0, RegionRight = 0;
    int RegionTop = 0, RegionBottom = 0;
    // The thread's new picture, or its old one when the old picture slides away.
    const Bitmap32* Picture = nullptr;
    TransitionTarget* Target = nullptr;
    Rect DestRect;
    Rect SourceRect;

    void Init(int X0, int Y0, const Bitmap32& picture, TransitionTarget* target, int regionBottom, int regionRight,
              int regionTop, int regionLeft, double dY, double dX, int steps);

    // Moves the content, then takes the rectangles of what lies inside the
    // region (both empty when nothing does). False, changing nothing, when no
    // steps remain; otherwise whether steps remain after this one.
    bool Step();

    // Paints the last step's rectangles from the thread's picture that this
    // slide reads.
    void Paint(TTransThread& thread) const;
};

// How the slide family tells a rectangle that is not to be painted: left, top
// and right all 0. A zero-width rectangle elsewhere still counts as a paint.
constexpr bool IsUnpainted(const Rect& r) { return r.left == 0 && r.top == 0 && r.right == 0; }

// One frame of the slide family: steps and paints every slide in order, then
// every window; whether any of them has steps left.
bool StepSlides(TTransThread& thread, std::span<TSlide> slides, std::span<TFold> windows);

}  // namespace kestrel
