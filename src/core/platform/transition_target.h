#pragma once
// The surface a transition draws on: the show's full-screen display or the
// configuration box's preview. Both calls run on the main thread.

#include "gfx/bitmap32.h"

namespace kestrel {

class TransitionTarget {
public:
    virtual ~TransitionTarget() = default;
    // Copies what the surface shows into `into`, from its top-left corner,
    // over `into`'s size.
    virtual void snapshot(Bitmap32& into) = 0;
    // Copies `sourceRect` of `source` onto `destRect` of the surface, stretched
    // (nearest neighbour) when the sizes differ. Empty rectangles paint nothing.
    virtual void paint(const Bitmap32& source, const Rect& sourceRect, const Rect& destRect) = 0;
};

}  // namespace kestrel
