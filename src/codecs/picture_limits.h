#pragma once
// How large a picture the native readers accept. Files are outside input: a
// header may claim any size, so the size is checked before anything is
// allocated for it. The defaults take every real photograph (a 200-megapixel
// phone picture is 16320 × 12240) and refuse what no screen saver shows.

#include <cstdint>
#include <string>

#include "platform/picture_loader.h"

namespace kestrel {

struct PictureLimits {
    int maxSide = 16384;                          // pixels, either way
    int64_t maxPixels = int64_t{1} << 28;         // 256 Mi pixels: 1 GiB as BGRA
    int64_t maxGifIndexBytes = int64_t{1} << 28;  // all frames of a GIF together
};

// Throws PictureLoadError when a width × height picture is empty or larger
// than the limits allow.
inline void CheckPictureSize(int64_t width, int64_t height, const PictureLimits& limits) {
    if (width <= 0 || height <= 0)
        throw PictureLoadError("the picture has no pixels (" + std::to_string(width) + " x " + std::to_string(height) +
                               ")");
    if (width > limits.maxSide || height > limits.maxSide || width * height > limits.maxPixels)
        throw PictureLoadError("the picture is too large (" + std::to_string(width) + " x " + std::to_string(height) +
                               "; at most " + std::to_string(limits.maxSide) + " pixels either way and " +
                               std::to_string(limits.maxPixels) + " pixels in all)");
}

}  // namespace kestrel
