#pragma once
// How kestrel-pack reads the show's pictures at build time: a picture the
// show could not read would be skipped when it comes up, so it is found
// before it is packed. Native builds decode every picture
// (NativePictureInspector); a build without picture readers checks what a
// file's header tells (HeaderPictureInspector).

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/picture_loader.h"

namespace kestrel::authoring {

// A picture turned into a format every Windows reads.
struct ConvertedPicture {
    std::vector<uint8_t> bytes;
    std::string extension;  // ".jpg" for an opaque picture, ".png" for one with transparency
};

// check() and convert() may run on several threads at once.
class PictureInspector {
public:
    virtual ~PictureInspector() = default;
    // Throws PictureLoadError, naming the file, when the show could not read
    // the file as a picture of `format`.
    virtual void check(const std::filesystem::path& path, PictureFormat format) = 0;
    // The extensions, lower case with their dot, that convert() takes.
    virtual std::vector<std::string> convertible() const = 0;
    // The picture, upright, as JPEG or PNG. Throws PictureLoadError.
    virtual ConvertedPicture convert(const std::filesystem::path& path) = 0;
    // What the author should know about how far the checks go; empty when
    // every picture is decoded.
    virtual std::string limitation() const { return ""; }
};

// Checks what a file's first bytes tell: it is not empty and starts the way
// a file of `format` does (for icons: a count of images that fits the file).
// Throws PictureLoadError. This is all that can be checked of the formats
// only Windows draws (icons, metafiles).
void CheckPictureSignature(std::span<const uint8_t> head, uint64_t fileSize, PictureFormat format);

// Reads a file's first bytes and checks them as above.
void CheckPictureFileSignature(const std::filesystem::path& path, PictureFormat format);

// Checks headers only and converts nothing.
class HeaderPictureInspector : public PictureInspector {
public:
    void check(const std::filesystem::path& path, PictureFormat format) override {
        CheckPictureFileSignature(path, format);
    }
    std::vector<std::string> convertible() const override { return {}; }
    ConvertedPicture convert(const std::filesystem::path& path) override;
    std::string limitation() const override {
        return "this build of kestrel-pack reads no pictures: only their headers are checked";
    }
};

}  // namespace kestrel::authoring
