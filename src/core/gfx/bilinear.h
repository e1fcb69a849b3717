#pragma once
// Stretching draw with bilinear filtering: all of a source picture drawn
// into a destination rectangle (which may reach outside the destination;
// it is clipped), either blended over what is there or replacing it.
//
// Sampling: destination pixel i of a rectangle n pixels wide looks at the
// source position u = (i + 0.5) * sourceWidth / n - 0.5, kept in 1/256
// pixel. Positions before the first or beyond the last source pixel clamp to
// it. The two source rows are mixed first (per channel,
// (top * (256 - w) + bottom * w + 128) >> 8), then the two columns the same
// way; the fast path and the reference compute exactly this.

#include <cstdint>

#include "gfx/bitmap32.h"

namespace kestrel {

enum class DrawMode {
    kBlend,   // the source's alpha blends it over the destination (see blend.h)
    kOpaque,  // the filtered pixels replace the destination's, alpha included
};

void DrawBilinear(Bitmap32& dest, const Rect& destRect, const Bitmap32& source, DrawMode mode = DrawMode::kBlend);
// The pixels of `destRect` in `dest` become those of `under` (a picture of
// dest's size) with `source` blended over them, in one pass: what copying
// that part of `under` into `dest` and then DrawBilinear in the blend mode
// gives. Pixels outside `destRect` stay. Throws std::invalid_argument when
// the sizes differ.
void DrawBilinearOver(Bitmap32& dest, const Bitmap32& under, const Rect& destRect, const Bitmap32& source);
// Pixel by pixel, for checking the fast path.
void DrawBilinearReference(Bitmap32& dest, const Rect& destRect, const Bitmap32& source,
                           DrawMode mode = DrawMode::kBlend);

// A sampling position on one axis: mix `index` and `index + 1` with
// `weight`/256 of the latter. At the last source pixel the weight is 0.
struct BilinearTap {
    int index = 0;
    int weight = 0;
};
BilinearTap BilinearTapFor(int i, int destLength, int sourceLength);

}  // namespace kestrel
