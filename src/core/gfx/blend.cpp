#include "gfx/blend.h"

#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrel {

void BlendRowReference(const Pixel32* background, const Pixel32* foreground, Pixel32* out, int count,
                       uint8_t master) {
    for (int i = 0; i < count; ++i) {
        Pixel32 fg = foreground[i];
        Pixel32 scaled = (fg & 0x00FFFFFF) | Pixel32(MasterAlpha(PixelA(fg), master)) << 24;
        out[i] = BlendPixel(background[i], scaled);
    }
}

#if defined(__SSE2__)
namespace {

// Four pixels at a time in 16-bit lanes; exact same rounding as the
// reference. Opaque and fully transparent groups skip the arithmetic, which
// is most of a typical frame.
void BlendRowSse2(const Pixel32* background, const Pixel32* foreground, Pixel32* out, int count, uint8_t master) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i v128 = _mm_set1_epi16(128);
    const __m128i v255 = _mm_set1_epi16(255);
    const __m128i masterV = _mm_set1_epi32(master);
    const bool fullMaster = master == 255;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(foreground + i));
        __m128i fa = _mm_srli_epi32(f, 24);
        if (!fullMaster) {
            __m128i t = _mm_add_epi32(_mm_mullo_epi16(fa, masterV), _mm_set1_epi32(128));
            fa = _mm_srli_epi32(_mm_add_epi32(t, _mm_srli_epi32(t, 8)), 8);
        }
        const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(fa, _mm_set1_epi32(255)));
        if (opaque == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(f, alphaMask));
            continue;
        }
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(background + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(fa, zero)) == 0xFFFF) {
            if (out != background) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), b);
            continue;
        }
        f = _mm_or_si128(f, alphaMask);  // the alpha channel mixes towards 255
        __m128i a2 = _mm_or_si128(fa, _mm_slli_epi32(fa, 16));  // a in both words of each pixel
        __m128i aLo = _mm_unpacklo_epi32(a2, a2);                // pixels 0, 1: a x4 each
        __m128i aHi = _mm_unpackhi_epi32(a2, a2);                // pixels 2, 3
        auto mix = [&](__m128i fw, __m128i bw, __m128i aw) {
            __m128i t = _mm_add_epi16(_mm_mullo_epi16(fw, aw), _mm_mullo_epi16(bw, _mm_sub_epi16(v255, aw)));
            t = _mm_add_epi16(t, v128);
            return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        };
        __m128i lo = mix(_mm_unpacklo_epi8(f, zero), _mm_unpacklo_epi8(b, zero), aLo);
        __m128i hi = mix(_mm_unpackhi_epi8(f, zero), _mm_unpackhi_epi8(b, zero), aHi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    BlendRowReference(background + i, foreground + i, out + i, count - i, master);
}

}  // namespace
#endif

void BlendRow(const Pixel32* background, const Pixel32* foreground, Pixel32* out, int count, uint8_t master) {
#if defined(__SSE2__)
    BlendRowSse2(background, foreground, out, count, master);
#else
    BlendRowReference(background, foreground, out, count, master);
#endif
}

void BlendPictures(const Bitmap32& background, const Bitmap32& foreground, uint8_t master, Bitmap32& out) {
    if (background.width() != foreground.width() || background.height() != foreground.height() ||
        out.width() != background.width() || out.height() != background.height())
        throw std::invalid_argument("blended pictures differ in size");
    BlendPictures(background, foreground, master, out, background.bounds());
}

void BlendPictures(const Bitmap32& background, const Bitmap32& foreground, uint8_t master, Bitmap32& out,
                   const Rect& rect) {
    Rect r = Intersect(Intersect(rect, background.bounds()), Intersect(foreground.bounds(), out.bounds()));
    for (int y = r.top; y < r.bottom; ++y)
        BlendRow(background.row(y) + r.left, foreground.row(y) + r.left, out.row(y) + r.left, r.width(), master);
}

void DrawBlended(Bitmap32& dest, int x, int y, const Bitmap32& source, const Rect& sourceRect, uint8_t master) {
    Rect src = Intersect(sourceRect, source.bounds());
    x += src.left - sourceRect.left;
    y += src.top - sourceRect.top;
    Rect dst = Intersect(Rect{x, y, x + src.width(), y + src.height()}, dest.bounds());
    if (dst.isEmpty()) return;
    const int sx = src.left + (dst.left - x), sy = src.top + (dst.top - y);
    for (int row = 0; row < dst.height(); ++row) {
        Pixel32* d = dest.row(dst.top + row) + dst.left;
        BlendRow(d, source.row(sy + row) + sx, d, dst.width(), master);
    }
}

}  // namespace kestrel
