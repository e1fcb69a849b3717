/*
 * Pulls the preview BMP out of this program's own payload. The trailer gives the picture's size
 * and where its section starts, and the bytes are copied to a temporary file. The picture is
 * decoded from that file, which is then removed whether or not decoding worked.
 */
#include "win32/imaging/preview_picture.h"

#include <system_error>

#include "gfx/bmp_reader.h"
#include "payload/extract.h"
#include "payload/reader.h"
#include "payload/temp_files.h"

namespace kestrel::win32 {

std::optional<Bitmap32> LoadPreviewPicture(const std::filesystem::path& ownPath,
                                           const std::filesystem::path& tempFolder) {
    const std::optional<PayloadTrailer> trailer = ReadPayloadTrailer(ownPath);
    if (!trailer || trailer->header.PreviewPictureSize <= 0) return std::nullopt;
    const std::filesystem::path file = tempFolder / kPreviewFileName;
    const int64_t size = trailer->header.PreviewPictureSize;
    ExtractMember(ownPath, file, false, trailer->sectionStart(2), size, size);
    std::optional<Bitmap32> picture;
    try {
        picture = ReadBmpFile(file);
    } catch (const std::exception&) {
        // A damaged picture leaves the preview black, without a message.
    }
    // The error_code overload of remove does not throw, so a file that cannot be deleted does not
    // cost a picture already read.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return picture;
}

}  // namespace kestrel::win32
