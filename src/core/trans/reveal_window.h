#pragma once
// The reveal window (a "fold"): a rectangle of fixed signed size that moves
// by a fixed amount per step; at every step the part of the new picture under
// it is copied onto the target at the same place. Because earlier copies stay
// on the target, a moving window leaves the new picture behind it.

#include "gfx/bitmap32.h"
#include "gfx/picture_limits.h"
#include "gfx/rect.h"
#include "trans/piece_geometry.h"

namespace kestrel {

class TransitionRun;

// The rectangles of a reveal window at `position` with signed `size` on a
// picture of `picture` pixels: `dest` is the rounded window clamped to the
// picture; `source` equals it when the window lies on the picture (tested on
// the unrounded edges: a window that straddles the whole picture in one
// direction counts as outside it), and both are empty otherwise.
struct WindowRects {
    Rect dest;
    Rect source;
    bool visible = false;
};
WindowRects RevealWindowRects(Vec position, Vec size, PixelSize picture);

struct RevealWindow {
    RevealWindow() = default;
    // A window of `extent` over `picture` whose corner starts at `start` and
    // moves by `move` for `steps` steps.
    RevealWindow(const Bitmap32& picture, Point start, SignedSize extent, Vec move, int steps);

    PixelSize pictureSize;
    int remaining = 0;
    // The corner the size is measured from.
    Vec position;
    // A negative width extends the window left of the position, a negative
    // height above it.
    Vec size;
    Vec perStep;
    Rect destRect;
    Rect sourceRect;

    // Takes the window's rectangle at its current place (empty when it lies
    // outside the picture), then moves it. False, changing nothing, when no
    // steps remain; otherwise whether steps remain after this one.
    bool step();

    // Paints the last step's rectangle from the run's new picture.
    void paint(TransitionRun& run) const;
};

}  // namespace kestrel
