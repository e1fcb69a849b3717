#pragma once
// In-place picture transforms: mirror, flip and grey scale.

#include "gfx/bitmap32.h"

namespace kestrel {

// Reverses every row (left-right).
void MirrorHorizontal(Bitmap32& bitmap);
// Reverses the order of the rows (top-bottom).
void FlipVertical(Bitmap32& bitmap);

// The grey of a pixel: round(0.3 * blue + 0.6 * green + 0.1 * red), halves
// to even. The weights are applied to the channels in exactly that pairing;
// pictures turned grey by earlier versions must keep their look.
constexpr uint8_t GreyLevel(Pixel32 p) {
    const int tenths = 3 * PixelB(p) + 6 * PixelG(p) + PixelR(p);
    int q = tenths / 10;
    const int r = tenths % 10;
    if (r > 5 || (r == 5 && (q & 1))) ++q;
    return static_cast<uint8_t>(q);
}
// Sets red, green and blue of every pixel to its grey level; alpha stays.
void MakeGrey(Bitmap32& bitmap);

}  // namespace kestrel
