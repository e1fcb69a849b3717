#include "studio/wic_picture_inspector.h"

#include "gfx/jpeg_structure.h"
#include "gfx/picture_header.h"
#include "win32/imaging/wic_picture_loader.h"

namespace kestrel::studio {

namespace {

// The size a picture is checked at: small, so that decoders that scale as
// they decode (JPEG) skip most of the work.
constexpr PixelSize kCheckedSize{64, 64};

// A JPEG is checked by walking its segments: a decode would take a hundred
// times as long (a quarter of a second for a photograph under Wine), and
// a file that is cut off, has no frame or is coded in a way Windows does
// not read is what goes wrong with real photographs.
void CheckJpegFile(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    std::vector<uint8_t> file;
    try {
        file = ReadPictureFile(path);
        CheckPictureHeader(file, PictureLimits{});
    } catch (const PictureLoadError& e) {
        throw PictureLoadError(name + ": " + e.what());
    }
    const JpegStructure structure = ReadJpegStructure(file);
    if (!structure.hasFrame) throw PictureLoadError(name + ": damaged JPEG: no frame header before its first scan");
    if (!IsCommonJpegCoding(structure.frameMarker))
        throw PictureLoadError(name +
                               ": the JPEG is lossless, hierarchical or arithmetic coded, which Windows does not read");
    if (!structure.endsWhole)
        throw PictureLoadError(name + ": the JPEG file is cut off (no end marker after its last scan)");
}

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
        CheckJpegFile(path);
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
