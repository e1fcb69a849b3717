/*
 * Copies a picture into a new 32-bit top-down DIB section, either forcing every pixel opaque or
 * premultiplying its colour channels by its alpha; the caller owns the returned bitmap.
 */
#include "studio/picture_bitmap.h"

#include <cstdint>

namespace kestrel::studio {
namespace {

uint32_t Premultiplied(uint32_t pixel) {
    const uint32_t alpha = pixel >> 24;
    // Scales one channel by alpha/255, rounding to nearest: channel 200 at alpha 128 gives (25600
    // + 127) / 255 = 100.
    auto channel = [&](int shift) { return ((pixel >> shift & 0xFF) * alpha + 127) / 255 << shift; };
    return alpha << 24 | channel(16) | channel(8) | channel(0);
}

}  // namespace

HBITMAP PictureBitmap(const Bitmap32& picture, BitmapAlpha alpha) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width();
    info.bmiHeader.biHeight = -picture.height();  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // A failed CreateDIBSection yields nullptr, which callers must check.
    if (!bitmap) return nullptr;
    auto* out = static_cast<uint32_t*>(bits);
    // Rows are written in the picture's order, which matches the DIB because its negative height
    // makes row 0 the top.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const uint32_t pixel = picture.at(x, y);
            *out++ = alpha == BitmapAlpha::Opaque ? pixel | 0xFF000000u : Premultiplied(pixel);
        }
    return bitmap;
}

}  // namespace kestrel::studio
