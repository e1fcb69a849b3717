// libFuzzer target for the picture header reader (gfx/picture_header.h):
// PNG, JPEG, GIF, BMP, TIFF and icon headers. It reads only inside the bytes
// given (ASan sees any read past them: the input is copied to a buffer of
// its exact size) and never throws; the limits check raises only
// PictureLoadError, and only for a size it states beyond the limits.
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target picture_header_fuzz
//   mkdir -p build/fuzz/corpus/picture_header && cp tests/fixtures/pictures/* build/fuzz/corpus/picture_header
//   build/fuzz/tests/fuzz/picture_header_fuzz -max_total_time=60 -max_len=4096 build/fuzz/corpus/picture_header

#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_fault.h"
#include "gfx/picture_header.h"
#include "platform/picture_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestrel;
    using testing::FuzzFault;
    const std::vector<uint8_t> bytes(data, data + size);
    std::optional<PixelSize> stated;
    try {
        stated = ReadPictureHeaderSize(bytes);
    } catch (const std::exception& error) {
        FuzzFault(std::string("ReadPictureHeaderSize threw: ") + error.what());
    }
    // Small limits, so that sizes beyond them are common.
    PictureLimits limits;
    limits.maxSide = 300;
    limits.maxPixels = 200 * 200;
    const bool beyond = stated && stated->width > 0 && stated->height > 0 &&
                        (stated->width > limits.maxSide || stated->height > limits.maxSide ||
                         int64_t{stated->width} * stated->height > limits.maxPixels);
    bool refused = false;
    try {
        CheckPictureHeader(bytes, limits);
    } catch (const PictureLoadError&) {
        refused = true;
    } catch (const std::exception& error) {
        FuzzFault(std::string("CheckPictureHeader threw something other than PictureLoadError: ") + error.what());
    }
    if (refused != beyond)
        FuzzFault(std::string("CheckPictureHeader ") + (refused ? "refused" : "let through") + " a stated size of " +
                  (stated ? std::to_string(stated->width) + " x " + std::to_string(stated->height) : "nothing"));
    return 0;
}
