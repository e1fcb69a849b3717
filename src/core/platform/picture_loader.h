#pragma once
// Reading picture files. The reader is chosen by the file's extension, never
// by its content: a ".gif" that holds a PNG fails like any broken GIF. On
// Windows WIC (and GDI for metafiles) does the reading; natively the
// libraries behind kestrel_codecs do. Every failure, whatever the reader, is
// a PictureLoadError whose text says what went wrong with which file.

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "display/gif_frames.h"
#include "gfx/bitmap32.h"
#include "gfx/picture_limits.h"

namespace kestrel {

class PictureLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class PictureFormat { Bmp, Icon, Metafile, Jpeg, Gif, Png, Tiff };

// The extensions a picture item may have and the reader each one selects,
// in the order messages list them.
inline constexpr std::array<std::pair<std::string_view, PictureFormat>, 15> kPictureExtensions{{
    {"bmp", PictureFormat::Bmp},
    {"dib", PictureFormat::Bmp},
    {"rle", PictureFormat::Bmp},
    {"jpg", PictureFormat::Jpeg},
    {"jpeg", PictureFormat::Jpeg},
    {"jpe", PictureFormat::Jpeg},
    {"jfif", PictureFormat::Jpeg},
    {"png", PictureFormat::Png},
    {"gif", PictureFormat::Gif},
    {"tif", PictureFormat::Tiff},
    {"tiff", PictureFormat::Tiff},
    {"fax", PictureFormat::Tiff},
    {"ico", PictureFormat::Icon},
    {"emf", PictureFormat::Metafile},
    {"wmf", PictureFormat::Metafile},
}};

// The reader for an extension, with or without its dot, in any case; none
// for an extension no reader takes.
inline std::optional<PictureFormat> PictureFormatForExtension(std::string_view extension) {
    if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    const std::string lower = AsciiLowered(extension);
    for (const auto& [ext, format] : kPictureExtensions)
        if (ext == lower) return format;
    return std::nullopt;
}

inline std::optional<PictureFormat> PictureFormatForPath(const std::filesystem::path& path) {
    return PictureFormatForExtension(path.extension().string());
}

// The format's name in messages: "JPEG", "icon".
inline const char* PictureFormatName(PictureFormat format) {
    switch (format) {
        case PictureFormat::Bmp:
            return "BMP";
        case PictureFormat::Icon:
            return "icon";
        case PictureFormat::Metafile:
            return "metafile";
        case PictureFormat::Jpeg:
            return "JPEG";
        case PictureFormat::Gif:
            return "GIF";
        case PictureFormat::Png:
            return "PNG";
        case PictureFormat::Tiff:
            return "TIFF";
    }
    return "picture";
}

struct Picture {
    PictureFormat format = PictureFormat::Bmp;
    // The picture, straight (not premultiplied) alpha: at its own size, or
    // smaller when it was read at a reduced scale (PictureLoader::loadScaled).
    // For a GIF: the composed first frame, its transparent areas with alpha 0.
    Bitmap32 bitmap;
    // The picture's own size, upright (after its EXIF orientation), however
    // large the bitmap was read. {0, 0} from a loader that does not say: the
    // bitmap's size is then the picture's (FullSizeOf).
    PixelSize fullSize;
    // GIFs only: every frame as stored, for the animation (GifCompositor).
    std::shared_ptr<const GifFrames> gif;
};

// The picture's own size: where it is placed is decided by this size, never
// by the size its bitmap was read at.
inline PixelSize FullSizeOf(const Picture& picture) {
    if (picture.fullSize != PixelSize{}) return picture.fullSize;
    return {picture.bitmap.width(), picture.bitmap.height()};
}

// The least size a picture is wanted at, from its own (upright) size: the
// size of the rectangle it will be drawn into.
using WantedPictureSize = std::function<PixelSize(PixelSize fullSize)>;

// Whether a picture read at `decoded` serves for `wanted`: it covers it on
// both axes.
inline bool Covers(PixelSize decoded, PixelSize wanted) {
    return decoded.width >= wanted.width && decoded.height >= wanted.height;
}

class PictureLoader {
public:
    virtual ~PictureLoader() = default;
    // Reads the file with the reader its extension selects, at the picture's
    // own size. Throws PictureLoadError for an unknown extension, a missing
    // or unreadable file, damaged content, or a picture larger than the
    // reader accepts.
    virtual Picture load(const std::filesystem::path& path) = 0;
    // The same, but a still picture larger than `wanted` says it needs to be
    // may be read at a reduced scale, the smallest the reader offers that
    // still covers that size; fullSize then gives its own size. GIFs are
    // read whole. Readers without reduced scales read the picture whole.
    virtual Picture loadScaled(const std::filesystem::path& path, const WantedPictureSize& wanted) {
        (void)wanted;
        return load(path);
    }
};

// The bytes of a picture file, for the readers that decode from memory.
// Throws PictureLoadError when it cannot be read or is larger than any
// picture the show would load (1 GiB).
std::vector<uint8_t> ReadPictureFile(const std::filesystem::path& path);

}  // namespace kestrel
