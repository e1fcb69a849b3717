// libFuzzer target for the BMP reader (gfx/bmp_reader.h). The reader may
// only decode or raise BmpError; a picture it decodes lies within the
// picture limits and has the size the header reader states for the same
// bytes, since the loaders check that size before they decode.
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target bmp_fuzz
//   mkdir -p build/fuzz/corpus/bmp && cp tests/fixtures/bmp/*.bmp build/fuzz/corpus/bmp
//   build/fuzz/tests/fuzz/bmp_fuzz -max_total_time=60 -max_len=4096 build/fuzz/corpus/bmp

#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>

#include "fuzz/fuzz_fault.h"
#include "gfx/bmp_reader.h"
#include "gfx/picture_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kestrel;
    const std::span<const uint8_t> file(data, size);
    Bitmap32 bitmap;
    try {
        bitmap = DecodeBmp(file);
    } catch (const BmpError&) {
        return 0;
    } catch (const std::exception& error) {
        testing::FuzzFault(std::string("DecodeBmp threw something other than BmpError: ") + error.what());
    }
    const PictureLimits limits;
    if (bitmap.width() <= 0 || bitmap.height() <= 0 || bitmap.width() > limits.maxSide ||
        bitmap.height() > limits.maxSide || int64_t{bitmap.width()} * bitmap.height() > limits.maxPixels)
        testing::FuzzFault("DecodeBmp gave a picture of " + std::to_string(bitmap.width()) + " x " +
                           std::to_string(bitmap.height()) + " pixels");
    const std::optional<PixelSize> stated = ReadPictureHeaderSize(file);
    if (!stated || stated->width != bitmap.width() || stated->height != bitmap.height())
        testing::FuzzFault(
            "the header reader states another size than DecodeBmp decodes (" +
            (stated ? std::to_string(stated->width) + " x " + std::to_string(stated->height) : std::string("none")) +
            ")");
    return 0;
}
