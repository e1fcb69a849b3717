#include "studio/wic_picture_inspector.h"

#include "jpeg_check.h"
#include "win32/imaging/wic_picture_loader.h"

namespace kestrel::studio {

namespace {

// The size a picture is checked at: small, so that decoders that scale as
// they decode (JPEG) skip most of the work.
constexpr PixelSize kCheckedSize{64, 64};

}  // namespace

void WicPictureInspector::check(const std::filesystem::path& path, PictureFormat format) {
    if (format == PictureFormat::Icon || format == PictureFormat::Metafile) {
        authoring::CheckPictureFileSignature(path, format);
        return;
    }
    const std::string name = path.filename().string();
    std::error_code error;
    if (std::filesystem::file_size(path, error) == 0 && !error) throw PictureLoadError(name + ": the file is empty");
    if (knownReadable(path, format)) return;
    if (format == PictureFormat::Jpeg && PictureFormatForPath(path) == format) {
        // A decode would take a hundred times as long (a quarter of a second
        // for a photograph under Wine); what goes wrong with real
        // photographs is found without one.
        authoring::CheckJpegFile(path);
        return;
    }
    // One loader a call: calls come from several threads, each with its own
    // COM apartment for the call.
    win32::WicPictureLoader().loadScaled(path, [](PixelSize) { return kCheckedSize; });
}

authoring::ConvertedPicture WicPictureInspector::convert(const std::filesystem::path& path) {
    throw PictureLoadError(path.filename().string() + ": the studio converts no pictures");
}

void WicPictureInspector::rememberReadable(const authoring::ThumbnailKey& key) {
    std::lock_guard lock(mutex_);
    readable_.insert(key);
}

bool WicPictureInspector::knownReadable(const std::filesystem::path& path, PictureFormat format) {
    // The thumbnails read a file as its extension says.
    if (PictureFormatForPath(path) != format) return false;
    const auto key = authoring::ThumbnailKey::Of(path);
    std::lock_guard lock(mutex_);
    return key && readable_.contains(*key);
}

}  // namespace kestrel::studio
