// PNG through libpng's simplified interface, which needs no longjmp.

#include <png.h>

#include <stdexcept>
#include <string>

#include "codecs/picture_encoders.h"

namespace kestrel {

bool HasTransparency(const Bitmap32& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        const Pixel32* row = picture.row(y);
        for (int x = 0; x < picture.width(); ++x)
            if (PixelA(row[x]) != 255) return true;
    }
    return false;
}

std::vector<uint8_t> EncodePng(const Bitmap32& picture) {
    if (picture.isEmpty()) throw std::runtime_error("cannot write an empty picture as PNG");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width());
    image.height = static_cast<png_uint_32>(picture.height());
    // Bitmap32 keeps each pixel as B, G, R, A bytes in memory.
    image.format = HasTransparency(picture) ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    const bool opaque = image.format == PNG_FORMAT_BGR;
    std::vector<uint8_t> packed;
    const void* pixels = picture.row(0);
    // libpng counts a row's stride in components, here one byte each.
    png_int_32 stride = static_cast<png_int_32>(picture.strideBytes());
    if (opaque) {
        // libpng's BGR input wants 3 bytes a pixel.
        packed.resize(static_cast<size_t>(picture.width()) * 3 * static_cast<size_t>(picture.height()));
        for (int y = 0; y < picture.height(); ++y) {
            const Pixel32* row = picture.row(y);
            uint8_t* out = packed.data() + static_cast<size_t>(y) * picture.width() * 3;
            for (int x = 0; x < picture.width(); ++x) {
                out[x * 3] = PixelB(row[x]);
                out[x * 3 + 1] = PixelG(row[x]);
                out[x * 3 + 2] = PixelR(row[x]);
            }
        }
        pixels = packed.data();
        stride = 0;  // rows follow each other
    }
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, stride, nullptr))
        throw std::runtime_error(std::string("cannot write PNG: ") + image.message);
    std::vector<uint8_t> file(size);
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, pixels, stride, nullptr))
        throw std::runtime_error(std::string("cannot write PNG: ") + image.message);
    file.resize(size);
    return file;
}

}  // namespace kestrel
