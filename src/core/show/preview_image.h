#pragma once
// The still picture of the small preview that the Display Properties dialog
// shows: a BMP stored uncompressed right after the Flash control section.
// The preview runs in its own process without reading the rest of the
// payload, so the trailer is read here anew at every call.

#include <filesystem>
#include <optional>

#include "gfx/bitmap32.h"
#include "platform/files.h"
#include "platform/picture_loader.h"

namespace kestrel {

// Extracts the preview picture into `tempFolder` as "SSIMG.BMP", loads it
// and deletes the file. Nothing (the preview stays black, no message) when
// the file carries no payload, the payload has no preview picture, or the
// picture cannot be loaded. Never throws.
std::optional<Bitmap32> LoadPreviewImage(const std::filesystem::path& programFile,
                                         const std::filesystem::path& tempFolder, PictureLoader& loader, Files& files);

}  // namespace kestrel
