#pragma once
// Small pictures for tests, and comparing them.

#include <cstdint>

#include "gfx/bitmap32.h"

namespace kestrel::testing {

// Every pixel tells where it came from: red = x, green = y, blue = `tag`
// (which picture), so a misplaced or mixed-up copy shows.
inline Bitmap32 Tagged(int w, int h, uint8_t tag) {
    Bitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.at(x, y) = MakePixel(static_cast<uint8_t>(x), static_cast<uint8_t>(y), tag);
    return b;
}

inline Bitmap32 Filled(int w, int h, Pixel32 color) {
    Bitmap32 b(w, h);
    b.clear(color);
    return b;
}

inline bool SamePixels(const Bitmap32& a, const Bitmap32& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

}  // namespace kestrel::testing
