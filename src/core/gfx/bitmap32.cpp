/*
 * Keeps a 32-bit picture either in pixels it allocated with calloc, held by owned_, or in memory
 * handed to Wrap. In both cases bytes_ points at the pixels, and row(y) is bytes_ + y · stride_.
 * setSize is the only allocator, and it refuses to resize a wrapped picture.
 */
#include "gfx/bitmap32.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace kestrel {

// Memory from calloc goes back through free, hence a deleter rather than delete[].
void Bitmap32::FreePixels::operator()(uint8_t* pixels) const { std::free(pixels); }

Bitmap32::Bitmap32(int width, int height) { setSize(width, height); }

Bitmap32 Bitmap32::Wrap(void* pixels, int width, int height, ptrdiff_t strideBytes) {
    Bitmap32 b;
    b.bytes_ = static_cast<uint8_t*>(pixels);
    b.stride_ = strideBytes;
    b.width_ = width;
    b.height_ = height;
    return b;
}

// Copies row by row because the source stride may exceed width · 4. The copy is owned and packed,
// even when made from a wrapped picture.
Bitmap32 Bitmap32::clone() const {
    Bitmap32 copy(width_, height_);
    for (int y = 0; y < height_; ++y) std::memcpy(copy.row(y), row(y), static_cast<size_t>(width_) * 4);
    return copy;
}

void Bitmap32::setSize(int width, int height) {
    if (width < 0 || height < 0) throw std::invalid_argument("negative bitmap size");
    // An unchanged size keeps the current pixels. This test comes before the wrap test, so a
    // wrapped picture may be set to its own size.
    if (width == width_ && height == height_ && bytes_) return;
    if (bytes_ && !owned_) throw std::logic_error("a wrapping bitmap cannot change size");
    // At least one pixel is allocated, so an empty picture still gets a non-null bytes_ and hits
    // the early return next time.
    size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // calloc: a large block comes zeroed from the system without a pass
    // over its pages, which a full-screen picture's first write then makes.
    owned_.reset(static_cast<uint8_t*>(std::calloc(std::max<size_t>(count, 1), 4)));
    if (!owned_) throw std::bad_alloc();
    bytes_ = owned_.get();
    stride_ = static_cast<ptrdiff_t>(width) * 4;
    width_ = width;
    height_ = height;
}

void Bitmap32::clear(Pixel32 color) {
    for (int y = 0; y < height_; ++y) std::fill_n(row(y), width_, color);
}

void Bitmap32::setAllAlpha(uint8_t alpha) {
    const Pixel32 a = Pixel32(alpha) << 24;
    for (int y = 0; y < height_; ++y) {
        Pixel32* p = row(y);
        for (int x = 0; x < width_; ++x) p[x] = (p[x] & 0x00FFFFFF) | a;
    }
}

void Bitmap32::copyFrom(const Bitmap32& source, const Rect& sourceRect, int x, int y) {
    // Example: sourceRect {−10, 0, 50, 20} on a source 100 wide clips to {0, 0, 50, 20}, and x
    // grows by 10, so the part that exists lands where it would have.
    Rect src = Intersect(sourceRect, source.bounds());
    // Keep the placement of what remains of the source rectangle.
    x += src.left - sourceRect.left;
    y += src.top - sourceRect.top;
    Rect dst = Intersect(Rect{x, y, x + src.width(), y + src.height()}, bounds());
    if (dst.isEmpty()) return;
    // Moves the source start by whatever clipping to this picture cut off at the left and top.
    int sx = src.left + (dst.left - x), sy = src.top + (dst.top - y);
    for (int row_ = 0; row_ < dst.height(); ++row_)
        std::memmove(row(dst.top + row_) + dst.left, source.row(sy + row_) + sx, static_cast<size_t>(dst.width()) * 4);
}

void BgrToPixels(const uint8_t* bgr, Pixel32* out, int count) {
    for (int x = 0; x < count; ++x, bgr += 3) out[x] = MakePixel(bgr[2], bgr[1], bgr[0]);
}

}  // namespace kestrel
