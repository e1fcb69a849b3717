#pragma once
// A picture's size as its own header states it, read without decoding a
// pixel: PNG's IHDR, a JPEG's frame header (SOF0..SOF15), a GIF's logical
// screen, a BMP's info header, the first image of a TIFF, the largest image
// of an icon. The loaders check it against the limits before they hand the
// file to a decoder, which may allocate the whole picture at once.
//
// The file is hostile input: the reader looks only inside the bytes given
// and answers nothing for what it cannot read (another format, a truncated
// or damaged header); the decoder then reports the damage.

#include <cstdint>
#include <optional>
#include <span>

#include "gfx/picture_limits.h"

namespace kestrel {

// The size the header states (sizes beyond an int read as the largest int);
// nothing when the bytes start no header of the formats above.
std::optional<PixelSize> ReadPictureHeaderSize(std::span<const uint8_t> file);

// Throws PictureLoadError when the header states a size beyond the limits.
// A header that cannot be read, or that states no pixels, is left to the
// decoder.
void CheckPictureHeader(std::span<const uint8_t> file, const PictureLimits& limits);

}  // namespace kestrel
