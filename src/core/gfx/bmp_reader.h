#pragma once
// Reading Windows bitmap files: 1, 4, 8, 16, 24 and 32 bits per pixel,
// RLE8 and RLE4 compression, bit-field masks, bottom-up and top-down rows,
// the OS/2 core header and the Windows info headers (40, 52, 56, 108, 124
// bytes). Input is treated as hostile: every size is checked against the
// file and against the picture limits (gfx/picture_limits.h) before anything
// is allocated or read.

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>

#include "gfx/bitmap32.h"

namespace kestrel {

class BmpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decodes a whole file's bytes. Pixels without alpha information come out
// opaque; pixels an RLE stream skips stay transparent black. Throws BmpError.
Bitmap32 DecodeBmp(std::span<const uint8_t> file);
// Reads and decodes a file; BmpError also when it cannot be read.
Bitmap32 ReadBmpFile(const std::filesystem::path& path);

}  // namespace kestrel
