#pragma once
// The picture inspector of native builds: every picture is decoded with the
// same readers the tests use, with the show's size limits; icons and
// metafiles, which only Windows draws, are checked by their headers; WebP,
// HEIC/HEIF and AVIF pictures are converted when the build has their
// libraries.

#include "codecs/native_picture_loader.h"
#include "picture_inspector.h"

namespace kestrel::pack {

class NativePictureInspector : public authoring::PictureInspector {
public:
    void check(const std::filesystem::path& path, PictureFormat format) override;
    std::vector<std::string> convertible() const override;
    authoring::ConvertedPicture convert(const std::filesystem::path& path) override;

private:
    PictureLimits limits_;
};

}  // namespace kestrel::pack
