#include "codecs/native_picture_loader.h"

#include <fstream>
#include <iterator>
#include <new>
#include <vector>

#include "codecs/decoders.h"
#include "gfx/bmp_reader.h"

namespace kestrel {

namespace {

// Larger files than this are no picture we would show.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1} << 30;

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) throw PictureLoadError("cannot read the file: " + error.message());
    if (size > kMaxFileBytes) throw PictureLoadError("the file is too large for a picture");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PictureLoadError("cannot open the file");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) throw PictureLoadError("cannot read the file");
    return bytes;
}

Picture Decode(PictureFormat format, const std::filesystem::path& path, const PictureLimits& limits) {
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
    const std::vector<uint8_t> file = ReadWholeFile(path);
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
        case PictureFormat::Jpeg:
            picture.bitmap = DecodeJpeg(file, limits);
            break;
        case PictureFormat::Png:
            picture.bitmap = DecodePng(file, limits);
            break;
        case PictureFormat::Tiff:
            picture.bitmap = DecodeTiff(file, limits);
            break;
        case PictureFormat::Gif: {
            auto frames = std::make_shared<GifFrames>(DecodeGif(file, limits));
            GifCompositor compositor(*frames);
            picture.bitmap = compositor.compose(0).clone();
            picture.gif = std::move(frames);
            break;
        }
        default:
            break;
    }
    return picture;
}

}  // namespace

Picture NativePictureLoader::load(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const auto format = PictureFormatForPath(path);
    if (!format)
        throw PictureLoadError(name + ": no picture reader for the extension \"" + path.extension().string() + "\"");
    try {
        return Decode(*format, path, limits_);
    } catch (const PictureLoadError& e) {
        throw PictureLoadError(name + ": " + e.what());
    } catch (const std::bad_alloc&) {
        throw PictureLoadError(name + ": not enough memory for the picture");
    }
}

}  // namespace kestrel
