#pragma once
// The studio's picture inspector: every picture is read with the runtime's
// own WIC loader, so that a picture the show could not read is found before
// it is packed; icons and metafiles are checked by their headers.

#include "picture_inspector.h"

namespace kestrel::studio {

class WicPictureInspector final : public authoring::PictureInspector {
public:
    void check(const std::filesystem::path& path, PictureFormat format) override;
    std::vector<std::string> convertible() const override { return {}; }
    authoring::ConvertedPicture convert(const std::filesystem::path& path) override;
};

}  // namespace kestrel::studio
