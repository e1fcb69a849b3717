#pragma once
// Writing Windows bitmap files: a 40-byte info header, no palette, rows
// bottom-up and padded to four bytes. 24 bits is what every Windows
// version takes as a wallpaper; 32 bits keeps the alpha bytes (as the
// unused fourth byte of each pixel, which readers ignore).

#include <cstdint>
#include <filesystem>
#include <vector>

#include "gfx/bitmap32.h"

namespace kestrel {

enum class BmpBits { k24 = 24, k32 = 32 };

std::vector<uint8_t> EncodeBmp(const Bitmap32& bitmap, BmpBits bits = BmpBits::k24);
// Writes the file, replacing any existing one; std::runtime_error with the
// path when it cannot be written.
void WriteBmpFile(const std::filesystem::path& path, const Bitmap32& bitmap, BmpBits bits = BmpBits::k24);

}  // namespace kestrel
