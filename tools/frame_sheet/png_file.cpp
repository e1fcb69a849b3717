/*
 * Converts a Bitmap32 into an 8-bit RGBA PNG through libpng. All pixels are unpacked into a byte
 * buffer and a row pointer table before the setjmp guard is armed. Then the header, the rows and
 * the end are written, in that order.
 */
#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace kestrel::tools {

void WritePngFile(const std::filesystem::path& path, const Bitmap32& bitmap) {
    // An empty bitmap is refused before the file is opened, so no empty file is left behind.
    if (bitmap.isEmpty()) throw std::runtime_error("nothing to write to " + path.string());
    const std::string name = path.string();
    // fclose runs on every exit, including the throws that follow a libpng error.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(name.c_str(), "wb"), &std::fclose);
    if (!file) throw std::runtime_error("cannot create " + name);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // With png null, info stays null too, so the single check below covers both failed
    // allocations.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("out of memory writing " + name);
    }
    // libpng reports errors by longjmp: nothing with a destructor may be
    // created between here and the end of the writing.
    const int width = bitmap.width(), height = bitmap.height();
    std::vector<png_byte> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const Pixel32* row = bitmap.row(y);
        png_byte* out = rgba.data() + static_cast<size_t>(y) * width * 4;
        // Bytes go out as R, G, B, A whatever the Pixel32 packing, matching
        // PNG_COLOR_TYPE_RGB_ALPHA.
        for (int x = 0; x < width; ++x, out += 4) {
            out[0] = PixelR(row[x]);
            out[1] = PixelG(row[x]);
            out[2] = PixelB(row[x]);
            out[3] = PixelA(row[x]);
        }
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = rgba.data() + static_cast<size_t>(y) * width * 4;

    // setjmp returns nonzero when libpng jumps back here after an error; the structs are freed
    // before throwing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot write " + name);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Flushing reports a failed buffered write.
    if (std::fflush(file.get()) != 0) throw std::runtime_error("cannot write " + name);
}

}  // namespace kestrel::tools
