#pragma once
// The preview picture that the /p window shows: a BMP stored uncompressed
// right after the Flash control section. It passes through a file of a fixed
// name in the temporary folder, which is deleted once read.

#include <filesystem>
#include <optional>

#include "gfx/bitmap32.h"

namespace kestrel::win32 {

// Nothing when the file carries no payload, no preview picture, or one that
// does not decode: the preview then stays black.
std::optional<Bitmap32> LoadPreviewPicture(const std::filesystem::path& ownPath,
                                           const std::filesystem::path& tempFolder);

}  // namespace kestrel::win32
