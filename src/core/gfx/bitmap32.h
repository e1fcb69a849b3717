#pragma once
// A 32-bit picture: per pixel the bytes blue, green, red, alpha (alpha 255
// opaque), rows top-down. It either owns its pixels or wraps memory it does
// not own, such as a DIB section that GDI also draws into.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "gfx/rect.h"

namespace kestrel {

// A pixel as a 32-bit value: 0xAARRGGBB, which is B, G, R, A in memory.
using Pixel32 = uint32_t;

constexpr Pixel32 MakePixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return Pixel32(a) << 24 | Pixel32(r) << 16 | Pixel32(g) << 8 | Pixel32(b);
}
constexpr uint8_t PixelB(Pixel32 p) { return static_cast<uint8_t>(p); }
constexpr uint8_t PixelG(Pixel32 p) { return static_cast<uint8_t>(p >> 8); }
constexpr uint8_t PixelR(Pixel32 p) { return static_cast<uint8_t>(p >> 16); }
constexpr uint8_t PixelA(Pixel32 p) { return static_cast<uint8_t>(p >> 24); }

// `count` packed 24-bit pixels (blue, green, red: the rows of a 24-bit BMP or
// of a decoded JPEG) as opaque pixels.
void BgrToPixels(const uint8_t* bgr, Pixel32* out, int count);

class Bitmap32 {
public:
    Bitmap32() = default;
    // An owned picture of the given size, every pixel 0 (transparent black).
    Bitmap32(int width, int height);
    // Wraps `pixels` (not owned; must outlive the bitmap), `strideBytes` apart
    // row to row, top-down.
    static Bitmap32 Wrap(void* pixels, int width, int height, ptrdiff_t strideBytes);

    Bitmap32(Bitmap32&&) noexcept = default;
    Bitmap32& operator=(Bitmap32&&) noexcept = default;
    // Copies are explicit, they can be large.
    Bitmap32 clone() const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool isEmpty() const { return width_ <= 0 || height_ <= 0; }
    Rect bounds() const { return Rect::FromSize(width_, height_); }
    bool ownsPixels() const { return static_cast<bool>(owned_); }

    Pixel32* row(int y) { return reinterpret_cast<Pixel32*>(bytes_ + y * stride_); }
    const Pixel32* row(int y) const { return reinterpret_cast<const Pixel32*>(bytes_ + y * stride_); }
    Pixel32& at(int x, int y) { return row(y)[x]; }
    Pixel32 at(int x, int y) const { return row(y)[x]; }
    ptrdiff_t strideBytes() const { return stride_; }

    // Resizes an owned picture; the content is undefined afterwards. A
    // wrapping picture cannot change size.
    void setSize(int width, int height);
    void clear(Pixel32 color);
    // Sets the alpha byte of every pixel, keeping the colour.
    void setAllAlpha(uint8_t alpha);
    // Copies `source` (clipped to both pictures) so that its top-left corner
    // lands at (x, y).
    void copyFrom(const Bitmap32& source, const Rect& sourceRect, int x, int y);

private:
    struct FreePixels {
        void operator()(uint8_t* pixels) const;
    };
    std::unique_ptr<uint8_t, FreePixels> owned_;
    uint8_t* bytes_ = nullptr;
    ptrdiff_t stride_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace kestrel
