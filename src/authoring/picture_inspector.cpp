/*
 * Checks that a picture file starts the way its format does, without decoding it.
 * CheckPictureFileSignature reads the file size and up to the first 64 bytes, passes them to
 * CheckPictureSignature, and puts the file's name in front of any PictureLoadError. HeaderFits
 * picks the test for each format and reads icon and metafile headers little-endian.
 * HeaderPictureInspector lists no convertible extension, and its convert always throws.
 */
#include "picture_inspector.h"

#include <cstring>
#include <fstream>

namespace kestrel::authoring {
namespace {

// Enough for every test below; the enhanced metafile's test needs 44.
constexpr size_t kHeadSize = 64;

uint16_t Le16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
uint32_t Le32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

bool StartsWith(std::span<const uint8_t> head, std::string_view signature) {
    return head.size() >= signature.size() && std::memcmp(head.data(), signature.data(), signature.size()) == 0;
}

bool IconHeaderFits(std::span<const uint8_t> head, uint64_t fileSize) {
    if (head.size() < 6 || Le16(head, 0) != 0 || Le16(head, 2) != 1) return false;
    const uint64_t count = Le16(head, 4);
    // Words 0 and 2 must be 0 and 1, and the 6-byte header is followed by one 16-byte entry per
    // image. So 3 images need a file of at least 6 + 48 = 54 bytes, and a count of 0 fails.
    return count > 0 && fileSize >= 6 + 16 * count;
}

// An enhanced metafile starts with its header record (type 1) whose
// signature " EMF" is at offset 40; a Windows metafile with the placeable
// header's key or a header of type 1 or 2 that is 9 words long.
bool MetafileHeaderFits(std::span<const uint8_t> head) {
    // The size test runs first, so subspan(40) stays inside a head that a small file cut short.
    if (head.size() >= 44 && Le32(head, 0) == 1 && StartsWith(head.subspan(40), " EMF")) return true;
    if (StartsWith(head, "\xD7\xCD\xC6\x9A")) return true;
    return head.size() >= 18 && (Le16(head, 0) == 1 || Le16(head, 0) == 2) && Le16(head, 2) == 9;
}

bool HeaderFits(std::span<const uint8_t> head, uint64_t fileSize, PictureFormat format) {
    switch (format) {
        case PictureFormat::Bmp:
            return StartsWith(head, "BM");
        case PictureFormat::Icon:
            return IconHeaderFits(head, fileSize);
        case PictureFormat::Metafile:
            return MetafileHeaderFits(head);
        case PictureFormat::Jpeg:
            return StartsWith(head, "\xFF\xD8\xFF");
        case PictureFormat::Gif:
            return StartsWith(head, "GIF87a") || StartsWith(head, "GIF89a");
        case PictureFormat::Png:
            return StartsWith(head, "\x89PNG\r\n\x1A\n");
        case PictureFormat::Tiff:
            return StartsWith(head, std::string_view("II*\0", 4)) || StartsWith(head, std::string_view("MM\0*", 4));
    }
    // Reached only for a value outside the enumerators.
    return false;
}

}  // namespace

void CheckPictureSignature(std::span<const uint8_t> head, uint64_t fileSize, PictureFormat format) {
    // Tested first, so an empty file gets this message rather than a header mismatch.
    if (fileSize == 0) throw PictureLoadError("the file is empty");
    if (!HeaderFits(head, fileSize, format))
        throw PictureLoadError(std::string("not ") + (format == PictureFormat::Icon ? "an " : "a ") +
                               PictureFormatName(format) + " file (its header does not fit)");
}

void CheckPictureFileSignature(const std::filesystem::path& path, PictureFormat format) {
    const std::string name = path.filename().string();
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in) throw PictureLoadError(name + ": cannot be read");
    uint8_t head[kHeadSize] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    try {
        // The span covers only the bytes actually read, so a file shorter than 64 bytes fails the
        // size tests instead of being matched against the zeroed rest of the buffer.
        CheckPictureSignature(std::span<const uint8_t>(head, static_cast<size_t>(in.gcount())), size, format);
    } catch (const PictureLoadError& e) {
        // Rethrown with the file name in front, as the inspector's check contract asks.
        throw PictureLoadError(name + ": " + e.what());
    }
}

ConvertedPicture HeaderPictureInspector::convert(const std::filesystem::path& path) {
    throw PictureLoadError(path.filename().string() + ": this build converts no pictures");
}

}  // namespace kestrel::authoring
