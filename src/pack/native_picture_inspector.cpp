#include "native_picture_inspector.h"

#include <new>

#include "codecs/optional_decoders.h"
#include "codecs/picture_encoders.h"
#include "gfx/bmp_reader.h"
#include "gfx/jpeg_structure.h"
#include "gfx/picture_header.h"
#include "member_kinds.h"

namespace kestrel::pack {
using namespace authoring;
namespace {

constexpr int kJpegQuality = 92;

}  // namespace

void NativePictureInspector::check(const std::filesystem::path& path, PictureFormat format) {
    const std::string name = path.filename().string();
    if (format == PictureFormat::Icon || format == PictureFormat::Metafile) {
        CheckPictureFileSignature(path, format);
        // An icon's directory states its images' sizes: the show refuses one
        // beyond the limits as any other picture.
        if (format == PictureFormat::Icon) {
            try {
                CheckPictureHeader(ReadPictureFile(path), limits_);
            } catch (const PictureLoadError& e) {
                throw PictureLoadError(name + ": " + e.what());
            }
        }
        return;
    }
    std::error_code error;
    if (std::filesystem::file_size(path, error) == 0 && !error) throw PictureLoadError(name + ": the file is empty");
    if (PictureFormatForPath(path) == format) {
        NativePictureLoader(limits_).load(path);  // one loader a call: calls may come from several threads
        if (format == PictureFormat::Jpeg) {
            bool whole = false;
            try {
                // libjpeg fills what is missing of a cut-off file with grey
                // and goes on; the end-of-image marker tells the file is whole.
                whole = ReadJpegStructure(ReadPictureFile(path)).endsWhole;
            } catch (const PictureLoadError& e) {
                throw PictureLoadError(name + ": " + e.what());
            }
            if (!whole) throw PictureLoadError(name + ": the JPEG file is cut off (no end marker after its last scan)");
        }
        return;
    }
    // A file read as a format its name does not say: the configuration box
    // and the preview read theirs as BMP whatever the name.
    if (format != PictureFormat::Bmp) throw PictureLoadError(name + ": no reader for it as this format");
    try {
        auto file = ReadPictureFile(path);
        CheckPictureSignature(file, file.size(), format);
        Bitmap32 bitmap = DecodeBmp(file);
        if (!bitmap.isEmpty()) CheckPictureSize(bitmap.width(), bitmap.height(), limits_);
    } catch (const BmpError& e) {
        throw PictureLoadError(name + ": damaged BMP: " + e.what());
    } catch (const PictureLoadError& e) {
        throw PictureLoadError(name + ": " + e.what());
    }
}

std::vector<std::string> NativePictureInspector::convertible() const { return OptionalPictureExtensions(); }

ConvertedPicture NativePictureInspector::convert(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    try {
        auto file = ReadPictureFile(path);
        if (file.empty()) throw PictureLoadError("the file is empty");
        Bitmap32 picture = DecodeOptionalPicture(ExtensionOf(name), file, limits_);
        if (HasTransparency(picture)) return {EncodePng(picture), ".png"};
        return {EncodeJpeg(picture, kJpegQuality), ".jpg"};
    } catch (const PictureLoadError& e) {
        throw PictureLoadError(name + ": " + e.what());
    } catch (const std::bad_alloc&) {
        throw PictureLoadError(name + ": not enough memory for the picture");
    } catch (const std::runtime_error& e) {
        throw PictureLoadError(name + ": " + e.what());
    }
}

}  // namespace kestrel::pack
