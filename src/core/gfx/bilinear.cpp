#include "gfx/bilinear.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/blend.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrel {

BilinearTap BilinearTapFor(int i, int destLength, int sourceLength) {
    const int64_t u = (2 * static_cast<int64_t>(i) + 1) * sourceLength * 256 / (2 * static_cast<int64_t>(destLength)) - 128;
    if (u <= 0) return {0, 0};
    const int index = static_cast<int>(u >> 8);
    if (index >= sourceLength - 1) return {sourceLength - 1, 0};
    return {index, static_cast<int>(u & 255)};
}

namespace {

constexpr uint32_t Lerp8(uint32_t a, uint32_t b, uint32_t w) { return (a * (256 - w) + b * w + 128) >> 8; }

constexpr Pixel32 LerpPixel(Pixel32 a, Pixel32 b, int weight) {
    const auto w = static_cast<uint32_t>(weight);
    return MakePixel(static_cast<uint8_t>(Lerp8(PixelR(a), PixelR(b), w)),
                     static_cast<uint8_t>(Lerp8(PixelG(a), PixelG(b), w)),
                     static_cast<uint8_t>(Lerp8(PixelB(a), PixelB(b), w)),
                     static_cast<uint8_t>(Lerp8(PixelA(a), PixelA(b), w)));
}

void VerticalRowScalar(const Pixel32* top, const Pixel32* bottom, Pixel32* out, int count, int weight) {
    for (int i = 0; i < count; ++i) out[i] = LerpPixel(top[i], bottom[i], weight);
}

// `row` holds one padding pixel after the last one any tap reads.
void HorizontalRowScalar(const Pixel32* row, const BilinearTap* taps, Pixel32* out, int count) {
    for (int i = 0; i < count; ++i) out[i] = LerpPixel(row[taps[i].index], row[taps[i].index + 1], taps[i].weight);
}

#if defined(__SSE2__)
void VerticalRow(const Pixel32* top, const Pixel32* bottom, Pixel32* out, int count, int weight) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i wTop = _mm_set1_epi16(static_cast<short>(256 - weight));
    const __m128i wBottom = _mm_set1_epi16(static_cast<short>(weight));
    const __m128i v128 = _mm_set1_epi16(128);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), wTop),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wBottom));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), wTop),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), wBottom));
        lo = _mm_srli_epi16(_mm_add_epi16(lo, v128), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, v128), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    VerticalRowScalar(top + i, bottom + i, out + i, count - i, weight);
}

// Two destination pixels per step: each loads its pair of neighbours in one
// 8-byte read and multiplies them by (256 - w, w) from a prepared table.
void HorizontalRow(const Pixel32* row, const BilinearTap* taps, const uint16_t* weights, Pixel32* out, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i v128 = _mm_set1_epi16(128);
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + taps[i].index));
        __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + taps[i + 1].index));
        a = _mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * i)));
        b = _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * (i + 1))));
        __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
        sum = _mm_srli_epi16(_mm_add_epi16(sum, v128), 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(sum, sum));
    }
    HorizontalRowScalar(row, taps + i, out + i, count - i);
}
#else
void VerticalRow(const Pixel32* top, const Pixel32* bottom, Pixel32* out, int count, int weight) {
    VerticalRowScalar(top, bottom, out, count, weight);
}
void HorizontalRow(const Pixel32* row, const BilinearTap* taps, const uint16_t*, Pixel32* out, int count) {
    HorizontalRowScalar(row, taps, out, count);
}
#endif

}  // namespace

void DrawBilinearReference(Bitmap32& dest, const Rect& destRect, const Bitmap32& source, DrawMode mode) {
    if (destRect.isEmpty() || source.isEmpty()) return;
    const Rect clip = Intersect(destRect, dest.bounds());
    const int sw = source.width(), sh = source.height();
    for (int y = clip.top; y < clip.bottom; ++y) {
        const BilinearTap ty = BilinearTapFor(y - destRect.top, destRect.height(), sh);
        const Pixel32* top = source.row(ty.index);
        const Pixel32* bottom = source.row(std::min(ty.index + 1, sh - 1));
        Pixel32* d = dest.row(y);
        for (int x = clip.left; x < clip.right; ++x) {
            const BilinearTap tx = BilinearTapFor(x - destRect.left, destRect.width(), sw);
            const int x1 = std::min(tx.index + 1, sw - 1);
            Pixel32 left = LerpPixel(top[tx.index], bottom[tx.index], ty.weight);
            Pixel32 right = LerpPixel(top[x1], bottom[x1], ty.weight);
            Pixel32 c = LerpPixel(left, right, tx.weight);
            d[x] = mode == DrawMode::kOpaque ? c : BlendPixel(d[x], c);
        }
    }
}

void DrawBilinear(Bitmap32& dest, const Rect& destRect, const Bitmap32& source, DrawMode mode) {
    if (destRect.isEmpty() || source.isEmpty()) return;
    const Rect clip = Intersect(destRect, dest.bounds());
    if (clip.isEmpty()) return;
    const int sw = source.width(), sh = source.height(), n = clip.width();

    // Column taps and their weight pairs, once for all rows.
    std::vector<BilinearTap> taps(static_cast<size_t>(n));
    std::vector<uint16_t> weights(static_cast<size_t>(n) * 8);
    for (int i = 0; i < n; ++i) {
        const BilinearTap t = BilinearTapFor(clip.left + i - destRect.left, destRect.width(), sw);
        taps[static_cast<size_t>(i)] = t;
        for (int k = 0; k < 4; ++k) {
            weights[static_cast<size_t>(8 * i + k)] = static_cast<uint16_t>(256 - t.weight);
            weights[static_cast<size_t>(8 * i + 4 + k)] = static_cast<uint16_t>(t.weight);
        }
    }
    // Only the source columns the taps touch are mixed vertically; one
    // padding pixel after them lets every tap read its right neighbour.
    const int first = taps.front().index;
    const int last = std::min(taps.back().index + 1, sw - 1);
    std::vector<Pixel32> mixed(static_cast<size_t>(sw) + 1);
    std::vector<Pixel32> filtered(static_cast<size_t>(n));

    BilinearTap previous{-1, -1};
    for (int y = clip.top; y < clip.bottom; ++y) {
        const BilinearTap ty = BilinearTapFor(y - destRect.top, destRect.height(), sh);
        if (ty.index != previous.index || ty.weight != previous.weight) {
            const Pixel32* top = source.row(ty.index) + first;
            const Pixel32* bottom = source.row(std::min(ty.index + 1, sh - 1)) + first;
            VerticalRow(top, bottom, mixed.data() + first, last - first + 1, ty.weight);
            mixed[static_cast<size_t>(last) + 1] = mixed[static_cast<size_t>(last)];
            previous = ty;
        }
        HorizontalRow(mixed.data(), taps.data(), weights.data(), filtered.data(), n);
        Pixel32* d = dest.row(y) + clip.left;
        if (mode == DrawMode::kOpaque)
            std::memcpy(d, filtered.data(), static_cast<size_t>(n) * sizeof(Pixel32));
        else
            BlendRow(d, filtered.data(), d, n, 255);
    }
}

}  // namespace kestrel
