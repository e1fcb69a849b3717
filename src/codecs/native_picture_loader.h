#pragma once
// The picture loader of native builds (kestrel-pack and tests): libjpeg,
// libpng, giflib and libtiff, and core's own BMP reader.

#include "gfx/picture_limits.h"
#include "platform/picture_loader.h"

namespace kestrel {

class NativePictureLoader : public PictureLoader {
public:
    explicit NativePictureLoader(PictureLimits limits = {}) : limits_(limits) {}
    Picture load(const std::filesystem::path& path) override;
    // JPEGs are read at a reduced scale where it covers `wanted`; the other
    // formats whole.
    Picture loadScaled(const std::filesystem::path& path, const WantedPictureSize& wanted) override;

private:
    PictureLimits limits_;
};

}  // namespace kestrel
