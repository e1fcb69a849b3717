#pragma once
// A picture loader that hands out a prepared picture instead of decoding,
// and records what it was asked to read: the path and the file's bytes at
// that moment (callers may delete the file right after loading it).

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/picture_loader.h"

namespace kestrel::testing {

class FakePictureLoader : public PictureLoader {
public:
    FakePictureLoader() = default;
    explicit FakePictureLoader(Bitmap32 picture) : picture_(std::move(picture)) {}

    struct Load {
        std::filesystem::path path;
        std::vector<uint8_t> bytes;
    };
    std::vector<Load> loads;
    // Throw PictureLoadError even for a file that is there, as a decoder does
    // for damaged content.
    bool reject = false;
    // Set: the prepared picture stands for a picture of this size read at a
    // reduced scale, and every load says so.
    PixelSize fullSize;
    // The sizes loadScaled was asked to cover, in order.
    std::vector<PixelSize> wanted;

    // What every load gives from now on.
    void setPicture(const Bitmap32& picture) { picture_ = picture.clone(); }

    Picture load(const std::filesystem::path& path) override {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw PictureLoadError("cannot open " + path.string());
        loads.push_back({path, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})});
        if (reject) throw PictureLoadError("damaged picture " + path.string());
        Picture picture;
        picture.format = PictureFormatForPath(path).value_or(PictureFormat::Bmp);
        picture.bitmap = picture_.clone();
        picture.fullSize = fullSize;
        return picture;
    }

    Picture loadScaled(const std::filesystem::path& path, const WantedPictureSize& wantedSize) override {
        Picture picture = load(path);
        wanted.push_back(wantedSize(FullSizeOf(picture)));
        return picture;
    }

private:
    Bitmap32 picture_;
};

}  // namespace kestrel::testing
