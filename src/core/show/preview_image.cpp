#include "show/preview_image.h"

#include <exception>

#include "payload/extract.h"
#include "payload/reader.h"
#include "payload/temp_files.h"

namespace kestrel {

std::optional<Bitmap32> LoadPreviewImage(const std::filesystem::path& programFile,
                                         const std::filesystem::path& tempFolder, PictureLoader& loader, Files& files) {
    std::optional<PayloadTrailer> trailer = ReadPayloadTrailer(programFile);
    if (!trailer || trailer->header.PreviewPictureSize <= 0) return std::nullopt;

    std::filesystem::path file = tempFolder / std::string(kPreviewFileName);
    int64_t size = trailer->header.PreviewPictureSize;
    // Stored as is: the section size serves as both lengths.
    ExtractMember(programFile, file, false, trailer->sectionStart(kPreviewPictureSection), size, size);
    std::optional<Bitmap32> picture;
    try {
        picture = loader.load(file).bitmap;
    } catch (const std::exception&) {
        // A picture that cannot be read leaves the preview black.
    }
    files.remove(file);
    return picture;
}

}  // namespace kestrel
