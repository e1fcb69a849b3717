/*
 * Rewrites a bitmap in place through its row pointers: rows reversed, rows swapped from both ends
 * inward, or colour channels replaced by each pixel's grey level.
 */
#include "gfx/transform.h"

#include <algorithm>

namespace kestrel {

void MirrorHorizontal(Bitmap32& bitmap) {
    for (int y = 0; y < bitmap.height(); ++y) std::reverse(bitmap.row(y), bitmap.row(y) + bitmap.width());
}

void FlipVertical(Bitmap32& bitmap) {
    // The loop ends where the indices meet, so an odd height leaves the middle row where it is.
    for (int top = 0, bottom = bitmap.height() - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(bitmap.row(top), bitmap.row(top) + bitmap.width(), bitmap.row(bottom));
}

void MakeGrey(Bitmap32& bitmap) {
    for (int y = 0; y < bitmap.height(); ++y) {
        Pixel32* p = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            uint8_t g = GreyLevel(p[x]);
            p[x] = MakePixel(g, g, g, PixelA(p[x]));
        }
    }
}

}  // namespace kestrel
