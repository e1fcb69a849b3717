#pragma once
// Stretching copy with nearest-neighbour sampling: the canvas copy the
// transitions paint with, and the scaled copy of the zoom effects.
//
// Destination pixel i (counted from the destination rectangle's left edge)
// takes source pixel floor((i + 0.5) * sourceWidth / destWidth) from the
// source rectangle's left edge: the source pixel under the destination
// pixel's centre. Rows likewise. Pixels that fall outside either picture are
// not touched. Equal sizes make a plain copy.

#include "gfx/bitmap32.h"

namespace kestrel {

void StretchCopy(Bitmap32& dest, const Rect& destRect, const Bitmap32& source, const Rect& sourceRect);
// The whole of `source` stretched over the whole of `dest`.
void StretchCopy(Bitmap32& dest, const Bitmap32& source);

// The source position of destination offset `i` on one axis.
constexpr int NearestSourceOffset(int i, int destLength, int sourceLength) {
    return static_cast<int>((2 * static_cast<int64_t>(i) + 1) * sourceLength / (2 * static_cast<int64_t>(destLength)));
}

}  // namespace kestrel
