#pragma once
// Writing a picture as an 8-bit RGBA PNG file.

#include <filesystem>

#include "gfx/bitmap32.h"

namespace kestrel::tools {

// Throws std::runtime_error naming the file when it cannot be written.
void WritePngFile(const std::filesystem::path& path, const Bitmap32& bitmap);

}  // namespace kestrel::tools
