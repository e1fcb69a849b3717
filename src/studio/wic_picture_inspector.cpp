#include "studio/wic_picture_inspector.h"

#include "win32/imaging/wic_picture_loader.h"

namespace kestrel::studio {

void WicPictureInspector::check(const std::filesystem::path& path, PictureFormat format) {
    if (format == PictureFormat::Icon || format == PictureFormat::Metafile) {
        authoring::CheckPictureFileSignature(path, format);
        return;
    }
    const std::string name = path.filename().string();
    std::error_code error;
    if (std::filesystem::file_size(path, error) == 0 && !error) throw PictureLoadError(name + ": the file is empty");
    // One loader a call: calls come from several threads, each with its own
    // COM apartment for the call.
    win32::WicPictureLoader().load(path);
}

authoring::ConvertedPicture WicPictureInspector::convert(const std::filesystem::path& path) {
    throw PictureLoadError(path.filename().string() + ": the studio converts no pictures");
}

}  // namespace kestrel::studio
