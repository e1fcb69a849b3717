#pragma once
// The studio's picture inspector: a picture the show could not read is found
// before it is packed. JPEG files are checked by their structure (whole,
// with a frame Windows decodes, within the size limits); other pictures are
// read with the runtime's own WIC loader at a reduced scale; icons and
// metafiles are checked by their headers. A file version the thumbnails
// have already read is not read again.

#include <mutex>
#include <set>

#include "picture_inspector.h"
#include "studio_thumbnails.h"

namespace kestrel::studio {

class WicPictureInspector final : public authoring::PictureInspector {
public:
    // May run on several threads at once.
    void check(const std::filesystem::path& path, PictureFormat format) override;
    std::vector<std::string> convertible() const override { return {}; }
    authoring::ConvertedPicture convert(const std::filesystem::path& path) override;

    // The file version `key` was read as a picture by the same loader.
    void rememberReadable(const authoring::ThumbnailKey& key);

private:
    bool knownReadable(const std::filesystem::path& path, PictureFormat format);

    std::mutex mutex_;
    std::set<authoring::ThumbnailKey> readable_;
};

}  // namespace kestrel::studio
