/*
 * Loads a picture file for native builds by choosing a reader from the path's extension, reading
 * the whole file into memory, checking its header against the loader's limits and handing the
 * bytes to the matching decoder. load is loadScaled with a default WantedPictureSize, and only
 * JPEG uses the wanted size to decode smaller. Errors leave as a PictureLoadError whose message
 * starts with the file name, and running out of memory is turned into one too.
 */
#include "codecs/native_picture_loader.h"

#include <fstream>
#include <iterator>
#include <new>
#include <vector>

#include "codecs/decoders.h"
#include "gfx/bmp_reader.h"
#include "gfx/picture_header.h"

namespace kestrel {

namespace {

Picture Decode(PictureFormat format, const std::filesystem::path& path, const PictureLimits& limits,
               const WantedPictureSize& wanted) {
    Picture picture;
    picture.format = format;
    switch (format) {
        case PictureFormat::Icon:
        case PictureFormat::Metafile:
            // Icons and metafiles are drawn by Windows itself; native builds
            // have no reader for them.
            throw PictureLoadError("this picture format is read on Windows only");
        default:
            break;
    }
    const std::vector<uint8_t> file = ReadPictureFile(path);
    // Some decoders allocate the whole picture as soon as they have its
    // header: a size beyond the limits is refused from the header first.
    CheckPictureHeader(file, limits);
    switch (format) {
        case PictureFormat::Bmp:
            try {
                picture.bitmap = DecodeBmp(file);
            } catch (const BmpError& e) {
                throw PictureLoadError(std::string("damaged BMP: ") + e.what());
            }
            // A BMP of zero width or height is a picture like any other.
            if (!picture.bitmap.isEmpty()) CheckPictureSize(picture.bitmap.width(), picture.bitmap.height(), limits);
            break;
        case PictureFormat::Jpeg: {
            // The JPEG may come back smaller than the file, so fullSize keeps the decoder's full
            // size for callers that need it.
            ScaledPicture scaled = DecodeJpegScaled(file, limits, wanted);
            picture.bitmap = std::move(scaled.bitmap);
            picture.fullSize = scaled.fullSize;
            break;
        }
        case PictureFormat::Png:
            picture.bitmap = DecodePng(file, limits);
            break;
        case PictureFormat::Tiff:
            picture.bitmap = DecodeTiff(file, limits);
            break;
        case PictureFormat::Gif: {
            // The frames live on the heap so the picture can keep them in picture.gif after the
            // compositor, a local of this case, has built frame 0 for the still bitmap.
            auto frames = std::make_shared<GifFrames>(DecodeGif(file, limits));
            GifCompositor compositor(*frames);
            picture.bitmap = compositor.compose(0).clone();
            picture.gif = std::move(frames);
            break;
        }
        default:
            break;
    }
    // Only the JPEG case sets fullSize here. For every other format it stays PixelSize{} and
    // becomes the decoded size, so a 640 × 480 PNG gets fullSize {640, 480}.
    if (picture.fullSize == PixelSize{}) picture.fullSize = {picture.bitmap.width(), picture.bitmap.height()};
    return picture;
}

}  // namespace

Picture NativePictureLoader::load(const std::filesystem::path& path) { return loadScaled(path, {}); }

Picture NativePictureLoader::loadScaled(const std::filesystem::path& path, const WantedPictureSize& wanted) {
    const std::string name = path.filename().string();
    const auto format = PictureFormatForPath(path);
    if (!format)
        throw PictureLoadError(name + ": no picture reader for the extension \"" + path.extension().string() + "\"");
    try {
        return Decode(*format, path, limits_, wanted);
    } catch (const PictureLoadError& e) {
        throw PictureLoadError(name + ": " + e.what());
    } catch (const std::bad_alloc&) {
        throw PictureLoadError(name + ": not enough memory for the picture");
    }
}

}  // namespace kestrel
