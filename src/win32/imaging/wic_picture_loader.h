#pragma once
// The picture loader of the Windows runtime: WIC reads the raster formats,
// GDI plays metafiles, core reads BMPs (so that every build reads them the
// same way). The reader is chosen by the extension and nothing else; an
// extension outside the picture table is still read when an installed WIC
// codec claims it (WebP, HEIF and the like, where the system has them).

#include <span>

#include "gfx/picture_limits.h"
#include "platform/picture_loader.h"

namespace kestrel::win32 {

class WicPictureLoader final : public PictureLoader {
public:
    explicit WicPictureLoader(PictureLimits limits = {}) : limits_(limits) {}
    // Initialises COM on the calling thread for the call when it is not yet.
    Picture load(const std::filesystem::path& path) override;
    // Still pictures larger than `wanted` asks for are read reduced: by the
    // decoder itself where it can (JPEG), else through WIC's scaler.
    Picture loadScaled(const std::filesystem::path& path, const WantedPictureSize& wanted) override;
    // The same for a file's bytes already in memory, read as a file named
    // `name` would be; an empty `wanted` reads the picture whole.
    Picture decode(const std::filesystem::path& name, std::span<const uint8_t> file,
                   const WantedPictureSize& wanted = {});

private:
    PictureLimits limits_;
};

// WicPictureLoader::decode on a thread other than the main one: in a
// multithreaded COM apartment of its own for the call.
Picture DecodeOnWorkerThread(const std::filesystem::path& name, std::span<const uint8_t> file,
                             const WantedPictureSize& wanted);

}  // namespace kestrel::win32
