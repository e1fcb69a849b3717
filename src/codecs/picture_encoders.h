#pragma once
// Writing pictures as JPEG and PNG, the two formats every Windows reads:
// kestrel-pack turns pictures of other formats into one of them.

#include <cstdint>
#include <vector>

#include "gfx/bitmap32.h"

namespace kestrel {

// A baseline JPEG of the picture's colours (alpha is ignored), 4:2:0
// sampled, at `quality` 1 to 100. Throws std::runtime_error when libjpeg fails.
std::vector<uint8_t> EncodeJpeg(const Bitmap32& picture, int quality);

// An 8-bit RGBA PNG (straight alpha), or RGB when every pixel is opaque.
// Throws std::runtime_error when libpng fails.
std::vector<uint8_t> EncodePng(const Bitmap32& picture);

// True when some pixel is not fully opaque.
bool HasTransparency(const Bitmap32& picture);

}  // namespace kestrel
