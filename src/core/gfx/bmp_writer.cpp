/*
 * Encodes a Bitmap32 as an uncompressed bitmap file with a 14-byte file header and a 40-byte info
 * header. Rows are written bottom-up as blue, green and red bytes, followed by alpha in 32-bit
 * mode.
 */
#include "gfx/bmp_writer.h"

#include <fstream>
#include <limits>
#include <stdexcept>

#include "payload/le_bytes.h"

namespace kestrel {

std::vector<uint8_t> EncodeBmp(const Bitmap32& bitmap, BmpBits bits) {
    constexpr size_t kHeaders = 14 + 40;
    const int bitCount = static_cast<int>(bits);
    const int width = bitmap.width(), height = bitmap.height();
    const uint64_t stride = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
    const uint64_t imageSize = stride * static_cast<uint64_t>(height);
    // The file size and image size are written as signed 32-bit fields, so the total must fit in
    // int32.
    if (imageSize + kHeaders > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("picture too large for a bitmap file");

    // The buffer starts zeroed, so row padding and the unset header fields come out as zeros. For
    // example, width 3 at 24 bits writes 9 pixel bytes and 3 padding bytes per row.
    std::vector<uint8_t> out(kHeaders + imageSize);
    std::span<uint8_t> b(out);
    b[0] = 'B', b[1] = 'M';
    le::WriteI32(b, 2, static_cast<int32_t>(out.size()));
    le::WriteI32(b, 10, static_cast<int32_t>(kHeaders));
    le::WriteI32(b, 14, 40);
    le::WriteI32(b, 18, width);
    le::WriteI32(b, 22, height);  // positive: bottom-up
    le::WriteU16(b, 26, 1);       // planes
    le::WriteU16(b, 28, static_cast<uint16_t>(bitCount));
    le::WriteI32(b, 30, 0);  // BI_RGB
    le::WriteI32(b, 34, static_cast<int32_t>(imageSize));
    // Resolution, colours used and important colours stay 0.

    for (int y = 0; y < height; ++y) {
        // File row 0 holds the picture's last row.
        const Pixel32* src = bitmap.row(height - 1 - y);
        uint8_t* dst = out.data() + kHeaders + stride * static_cast<uint64_t>(y);
        for (int x = 0; x < width; ++x) {
            const Pixel32 p = src[x];
            *dst++ = PixelB(p);
            *dst++ = PixelG(p);
            *dst++ = PixelR(p);
            if (bits == BmpBits::k32) *dst++ = PixelA(p);
        }
    }
    return out;
}

void WriteBmpFile(const std::filesystem::path& path, const Bitmap32& bitmap, BmpBits bits) {
    // Encoding happens before the file is opened, so an oversized picture throws without
    // truncating an existing file.
    const std::vector<uint8_t> bytes = EncodeBmp(bitmap, bits);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // After close, the stream state reflects a failed open, write or flush.
    if (!out) throw std::runtime_error("Cannot write the bitmap file " + path.string());
}

}  // namespace kestrel
