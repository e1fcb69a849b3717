#pragma once
// Phone cameras store pictures as the sensor saw them and record in the EXIF
// block how to turn them to stand upright. We read that tag and turn the
// picture, as every photo viewer does.

#include <cstdint>
#include <span>

#include "gfx/bitmap32.h"

namespace kestrel {

// The orientation (1–8) from the payload of a JPEG APP1 segment (starting
// with "Exif\0\0"); 1 when the block is not EXIF, is damaged, has no
// orientation tag or an out-of-range one.
int ExifOrientation(std::span<const uint8_t> app1);

// The picture turned so that it stands upright, given its EXIF orientation:
// 2 mirrored, 3 half turn, 4 flipped, 5 transposed, 6 turned a quarter
// clockwise, 7 transversed, 8 turned a quarter anticlockwise. Orientations 5
// to 8 swap width and height. Any other value returns a copy.
Bitmap32 ApplyExifOrientation(const Bitmap32& stored, int orientation);

}  // namespace kestrel
