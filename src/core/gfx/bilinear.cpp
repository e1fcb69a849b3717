/*
 * Stretches a source bitmap into a destination rectangle with bilinear filtering, clipped to the
 * destination. DrawBilinearInto computes the column taps and their weight pairs once. For each
 * destination row it mixes two source rows into a scratch row, reusing it while the row tap
 * repeats. It then mixes neighbours horizontally, either straight into the destination or into a
 * second scratch row that BlendRow lays over the destination or over an under picture. Each pass
 * picks AVX2 when HasAvx2 reports it, else SSE2 when compiled in, else the scalar loop, all
 * rounding alike. DrawBilinearReference does the same arithmetic pixel by pixel.
 */
#include "gfx/bilinear.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "gfx/blend.h"
#include "gfx/cpu_features.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(KESTREL_GFX_AVX2)
#include <immintrin.h>
#endif

namespace kestrel {

// The term (2i + 1) / (2 · destLength) is the pixel centre i + 0.5 in exact integers, and the
// quotient is nonnegative, so the division floors. Example with destLength 4 and sourceLength 2: i
// = 0 gives −64 → {0, 0}; i = 1 gives 64 → {0, 64}; i = 2 gives 192 → {0, 192}; i = 3 gives 320,
// index 1, the last pixel → {1, 0}. Equal lengths give u = 256 · i, so every tap is {i, 0}.
BilinearTap BilinearTapFor(int i, int destLength, int sourceLength) {
    const int64_t u =
        (2 * static_cast<int64_t>(i) + 1) * sourceLength * 256 / (2 * static_cast<int64_t>(destLength)) - 128;
    if (u <= 0) return {0, 0};
    const int index = static_cast<int>(u >> 8);
    // Clamping here keeps index at most sourceLength − 2 whenever the weight is nonzero, so index
    // + 1 is in range whenever it counts.
    if (index >= sourceLength - 1) return {sourceLength - 1, 0};
    return {index, static_cast<int>(u & 255)};
}

namespace {

// w is 0..255, and a weight of 0 gives back a exactly, since (a · 256 + 128) >> 8 = a.
constexpr uint32_t Lerp8(uint32_t a, uint32_t b, uint32_t w) { return (a * (256 - w) + b * w + 128) >> 8; }

constexpr Pixel32 LerpPixel(Pixel32 a, Pixel32 b, int weight) {
    const auto w = static_cast<uint32_t>(weight);
    return MakePixel(
        static_cast<uint8_t>(Lerp8(PixelR(a), PixelR(b), w)), static_cast<uint8_t>(Lerp8(PixelG(a), PixelG(b), w)),
        static_cast<uint8_t>(Lerp8(PixelB(a), PixelB(b), w)), static_cast<uint8_t>(Lerp8(PixelA(a), PixelA(b), w)));
}

bool RowOpaque(const Pixel32* row, int count) {
    // The AND keeps 0xFF in the alpha byte only if every pixel has it; an empty row counts as
    // opaque.
    Pixel32 all = 0xFF000000;
    for (int x = 0; x < count; ++x) all &= row[x];
    return all >= 0xFF000000;
}

// The vertical passes return whether every mixed pixel is opaque: such a row
// needs no blending and is written straight into the destination.
bool VerticalRowScalar(const Pixel32* top, const Pixel32* bottom, Pixel32* out, int count, int weight) {
    Pixel32 all = 0xFF000000;
    for (int i = 0; i < count; ++i) all &= out[i] = LerpPixel(top[i], bottom[i], weight);
    return all >= 0xFF000000;
}

// `row` holds one padding pixel after the last one any tap reads.
void HorizontalRowScalar(const Pixel32* row, const BilinearTap* taps, Pixel32* out, int count) {
    // A tap at the last pixel, {last, 0}, still reads last + 1, which is why the padding pixel is
    // needed.
    for (int i = 0; i < count; ++i) out[i] = LerpPixel(row[taps[i].index], row[taps[i].index + 1], taps[i].weight);
}

#if defined(__SSE2__)
bool VerticalRowSse2(const Pixel32* top, const Pixel32* bottom, Pixel32* out, int count, int weight) {
    const __m128i zero = _mm_setzero_si128();
    // 256 − weight is at most 256, and each sum is at most 255 · 256 + 128 = 65408. So the
    // unsigned 16-bit lanes never wrap, and the pack never saturates.
    const __m128i wTop = _mm_set1_epi16(static_cast<short>(256 - weight));
    const __m128i wBottom = _mm_set1_epi16(static_cast<short>(weight));
    const __m128i v128 = _mm_set1_epi16(128);
    __m128i all = _mm_set1_epi32(-1);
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
        __m128i mixed = _mm_packus_epi16(lo, hi);
        all = _mm_and_si128(all, mixed);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), mixed);
    }
    // Each lane's alpha is shifted down and compared with 255. When no group of four ran, all
    // stays all ones and counts as opaque.
    const bool opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(all, 24), _mm_set1_epi32(255))) == 0xFFFF;
    // The tail call comes first so that it always runs; with the operands of && swapped, a
    // non-opaque vector part would leave the last pixels unwritten.
    return VerticalRowScalar(top + i, bottom + i, out + i, count - i, weight) && opaque;
}

// Two destination pixels per step: each loads its pair of neighbours in one
// 8-byte read and multiplies them by (256 - w, w) from a prepared table.
void HorizontalRowSse2(const Pixel32* row, const BilinearTap* taps, const uint16_t* weights, Pixel32* out, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i v128 = _mm_set1_epi16(128);
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        // Each 8-byte load takes the tap's pixel and its right neighbour. Unpacked, they are B, G,
        // R, A of both, matching the four (256 − w) and then four w in weights.
        __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + taps[i].index));
        __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + taps[i + 1].index));
        a = _mm_mullo_epi16(_mm_unpacklo_epi8(a, zero),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * i)));
        b = _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * (i + 1))));
        // The low qwords hold the left terms of pixels i and i + 1, and the high qwords their
        // right terms. One add therefore gives pixel i in the low half and pixel i + 1 in the high
        // half.
        __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
        sum = _mm_srli_epi16(_mm_add_epi16(sum, v128), 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(sum, sum));
    }
    HorizontalRowScalar(row, taps + i, out + i, count - i);
}
#endif

#if defined(KESTREL_GFX_AVX2)
__attribute__((target("avx2"))) bool VerticalRowAvx2(const Pixel32* top, const Pixel32* bottom, Pixel32* out, int count,
                                                     int weight) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i wTop = _mm256_set1_epi16(static_cast<short>(256 - weight));
    const __m256i wBottom = _mm256_set1_epi16(static_cast<short>(weight));
    const __m256i v128 = _mm256_set1_epi16(128);
    __m256i all = _mm256_set1_epi32(-1);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + i));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + i));
        __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(t, zero), wTop),
                                      _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), wBottom));
        __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(t, zero), wTop),
                                      _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), wBottom));
        lo = _mm256_srli_epi16(_mm256_add_epi16(lo, v128), 8);
        hi = _mm256_srli_epi16(_mm256_add_epi16(hi, v128), 8);
        // The 256-bit unpacks and pack work inside each 128-bit half, which keeps the eight pixels
        // in order.
        __m256i mixed = _mm256_packus_epi16(lo, hi);
        all = _mm256_and_si256(all, mixed);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), mixed);
    }
    const bool opaque =
        _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_srli_epi32(all, 24), _mm256_set1_epi32(255))) == -1;
    return VerticalRowSse2(top + i, bottom + i, out + i, count - i, weight) && opaque;
}

// Neighbour pairs of destination pixels a and b, one per 128-bit half.
__attribute__((target("avx2"))) inline __m256i PairsAvx2(const Pixel32* row, const BilinearTap* taps, int a, int b) {
    __m128i pa = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + taps[a].index));
    __m128i pb = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + taps[b].index));
    // Widening the 16 bytes puts pair a in the low 128 bits and pair b in the high ones, the same
    // layout WeightPairsAvx2 builds.
    return _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(pa, pb));
}

__attribute__((target("avx2"))) inline __m256i WeightPairsAvx2(const uint16_t* weights, int a, int b) {
    __m128i wa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * a));
    __m128i wb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * b));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(wa), wb, 1);
}

// Four destination pixels per step. Pixels 0 and 2 share one register (a
// pair of neighbours in each 128-bit half), 1 and 3 the other, so that the
// in-half sums come out as (0, 1 | 2, 3).
__attribute__((target("avx2"))) void HorizontalRowAvx2(const Pixel32* row, const BilinearTap* taps,
                                                       const uint16_t* weights, Pixel32* out, int count) {
    const __m256i v128 = _mm256_set1_epi16(128);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m256i x = _mm256_mullo_epi16(PairsAvx2(row, taps, i, i + 2), WeightPairsAvx2(weights, i, i + 2));
        __m256i y = _mm256_mullo_epi16(PairsAvx2(row, taps, i + 1, i + 3), WeightPairsAvx2(weights, i + 1, i + 3));
        __m256i sum = _mm256_add_epi16(_mm256_unpacklo_epi64(x, y), _mm256_unpackhi_epi64(x, y));
        sum = _mm256_srli_epi16(_mm256_add_epi16(sum, v128), 8);
        // packus inside each half leaves pixels (i, i + 1) in qwords 0 and 1 and pixels (i + 2, i
        // + 3) in qwords 2 and 3. Taking qwords 0 and 2 puts all four in order in the low 128
        // bits.
        __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(sum, sum), 0x08);  // qwords 0, 2
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(packed));
    }
    HorizontalRowSse2(row, taps + i, weights + 8 * i, out + i, count - i);
}
#endif

bool VerticalRow(const Pixel32* top, const Pixel32* bottom, Pixel32* out, int count, int weight) {
#if defined(KESTREL_GFX_AVX2)
    if (HasAvx2()) return VerticalRowAvx2(top, bottom, out, count, weight);
#endif
#if defined(__SSE2__)
    return VerticalRowSse2(top, bottom, out, count, weight);
#else
    return VerticalRowScalar(top, bottom, out, count, weight);
#endif
}

void HorizontalRow(const Pixel32* row, const BilinearTap* taps, [[maybe_unused]] const uint16_t* weights, Pixel32* out,
                   int count) {
#if defined(KESTREL_GFX_AVX2)
    if (HasAvx2()) return HorizontalRowAvx2(row, taps, weights, out, count);
#endif
#if defined(__SSE2__)
    HorizontalRowSse2(row, taps, weights, out, count);
#else
    HorizontalRowScalar(row, taps, out, count);
#endif
}

}  // namespace

// Mixes vertically before horizontally, as the fast path does, so both round alike. Taps are taken
// relative to destRect, so clipping never shifts the sampling. The min calls keep reads inside the
// source, and there the weight is 0.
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

namespace {

// DrawBilinear, blending over `under`'s pixels when there is one and over
// dest's own otherwise.
void DrawBilinearInto(Bitmap32& dest, const Bitmap32* under, const Rect& destRect, const Bitmap32& source,
                      DrawMode mode) {
    if (destRect.isEmpty() || source.isEmpty()) return;
    const Rect clip = Intersect(destRect, dest.bounds());
    if (clip.isEmpty()) return;
    const int sw = source.width(), sh = source.height(), n = clip.width();

    // At the picture's own size every tap lands on a source pixel with
    // weight 0, so filtering gives the source pixels back: copy them, or
    // blend the rows that are not wholly opaque. A full-screen photograph on
    // a screen of its size is common, and this is most of its first frame.
    if (destRect.width() == sw && destRect.height() == sh) {
        for (int y = clip.top; y < clip.bottom; ++y) {
            const Pixel32* s = source.row(y - destRect.top) + (clip.left - destRect.left);
            Pixel32* d = dest.row(y) + clip.left;
            // An opaque row is copied even in the blend mode. Without an under picture, BlendRow
            // takes dest's own row as the background and writes back into it.
            if (mode == DrawMode::kOpaque || RowOpaque(s, n))
                std::memcpy(d, s, static_cast<size_t>(n) * sizeof(Pixel32));
            else
                BlendRow(under ? under->row(y) + clip.left : d, s, d, n, 255);
        }
        return;
    }

    // Column taps and their weight pairs, once for all rows.
    std::vector<BilinearTap> taps(static_cast<size_t>(n));
    // Eight 16-bit weights per destination pixel: four of 256 − w for the left pixel's B, G, R, A,
    // then four of w for the right pixel, in the lane order of an unpacked neighbour pair.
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
    // Taps never decrease along the row, so the first and last tap bound every column any tap
    // reads.
    const int last = std::min(taps.back().index + 1, sw - 1);
    // The buffer is indexed by source column, so the taps need no rebasing; the extra slot holds
    // the padding pixel.
    std::vector<Pixel32> mixed(static_cast<size_t>(sw) + 1);
    std::vector<Pixel32> filtered(static_cast<size_t>(n));

    // −1 matches no tap, so the first row is always mixed.
    BilinearTap previous{-1, -1};
    bool opaqueRow = false;
    for (int y = clip.top; y < clip.bottom; ++y) {
        const BilinearTap ty = BilinearTapFor(y - destRect.top, destRect.height(), sh);
        // Consecutive destination rows can share a tap; at the clamped top edge, for example,
        // every u ≤ 0 gives {0, 0}. The mixed row is then reused.
        if (ty.index != previous.index || ty.weight != previous.weight) {
            const Pixel32* top = source.row(ty.index) + first;
            const Pixel32* bottom = source.row(std::min(ty.index + 1, sh - 1)) + first;
            opaqueRow = VerticalRow(top, bottom, mixed.data() + first, last - first + 1, ty.weight);
            // Only the clamped tap {sw − 1, 0} reads past last, and its weight of 0 makes the
            // copied value count for nothing.
            mixed[static_cast<size_t>(last) + 1] = mixed[static_cast<size_t>(last)];
            previous = ty;
        }
        Pixel32* d = dest.row(y) + clip.left;
        // An opaque mixed row stays opaque after the horizontal pass: alpha 255 mixed with 255
        // gives (255 · 256 + 128) >> 8 = 255.
        if (mode == DrawMode::kOpaque || opaqueRow) {
            // Opaque filtered pixels replace the destination's in both modes.
            HorizontalRow(mixed.data(), taps.data(), weights.data(), d, n);
        } else {
            HorizontalRow(mixed.data(), taps.data(), weights.data(), filtered.data(), n);
            BlendRow(under ? under->row(y) + clip.left : d, filtered.data(), d, n, 255);
        }
    }
}

}  // namespace

void DrawBilinear(Bitmap32& dest, const Rect& destRect, const Bitmap32& source, DrawMode mode) {
    DrawBilinearInto(dest, nullptr, destRect, source, mode);
}

void DrawBilinearOver(Bitmap32& dest, const Bitmap32& under, const Rect& destRect, const Bitmap32& source) {
    if (under.width() != dest.width() || under.height() != dest.height())
        throw std::invalid_argument("DrawBilinearOver: the pictures differ in size");
    // With nothing to draw the rectangle still shows `under`.
    if (source.isEmpty()) {
        const Rect clip = Intersect(destRect, dest.bounds());
        dest.copyFrom(under, clip, clip.left, clip.top);
        return;
    }
    // Passing under as BlendRow's background gives the copy-then-blend result without a separate
    // copy of the rectangle.
    DrawBilinearInto(dest, &under, destRect, source, DrawMode::kBlend);
}

}  // namespace kestrel
