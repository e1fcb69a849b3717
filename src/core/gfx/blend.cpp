#include "gfx/blend.h"

#include "gfx/cpu_features.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(KESTREL_GFX_AVX2)
#include <immintrin.h>
#endif

namespace kestrel {

namespace {

// Results from this size on are streamed past the cache.
constexpr uint64_t kStreamedBlendBytes = uint64_t(16) << 20;
// How far ahead the streamed loop asks for its pictures' pixels.
constexpr int kPrefetchPixels = 512;

}  // namespace

void BlendRowReference(const Pixel32* background, const Pixel32* foreground, Pixel32* out, int count, uint8_t master) {
    for (int i = 0; i < count; ++i) {
        Pixel32 fg = foreground[i];
        Pixel32 scaled = (fg & 0x00FFFFFF) | Pixel32(MasterAlpha(PixelA(fg), master)) << 24;
        out[i] = BlendPixel(background[i], scaled);
    }
}

#if defined(__SSE2__)
namespace {

// Four pixels at a time in 16-bit lanes; exact same rounding as the
// reference: for t = b * (255 - a) + f * a + 128 (below 2^16),
// (t + (t >> 8)) >> 8 equals (t * 257) >> 16, the high half of one
// unsigned 16-bit multiply. Opaque and fully transparent groups skip the arithmetic, which
// is most of a typical frame.
void BlendRowSse2(const Pixel32* background, const Pixel32* foreground, Pixel32* out, int count, uint8_t master) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i v128 = _mm_set1_epi16(128);
    const __m128i v255 = _mm_set1_epi16(255);
    const __m128i v257 = _mm_set1_epi16(257);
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
        f = _mm_or_si128(f, alphaMask);                         // the alpha channel mixes towards 255
        __m128i a2 = _mm_or_si128(fa, _mm_slli_epi32(fa, 16));  // a in both words of each pixel
        __m128i aLo = _mm_unpacklo_epi32(a2, a2);               // pixels 0, 1: a x4 each
        __m128i aHi = _mm_unpackhi_epi32(a2, a2);               // pixels 2, 3
        auto mix = [&](__m128i fw, __m128i bw, __m128i aw) {
            __m128i t = _mm_add_epi16(_mm_mullo_epi16(fw, aw), _mm_mullo_epi16(bw, _mm_sub_epi16(v255, aw)));
            return _mm_mulhi_epu16(_mm_add_epi16(t, v128), v257);
        };
        __m128i lo = mix(_mm_unpacklo_epi8(f, zero), _mm_unpacklo_epi8(b, zero), aLo);
        __m128i hi = mix(_mm_unpackhi_epi8(f, zero), _mm_unpackhi_epi8(b, zero), aHi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    BlendRowReference(background + i, foreground + i, out + i, count - i, master);
}

#if defined(KESTREL_GFX_AVX2)
// Eight opaque foreground pixels over eight background pixels at one alpha
// `a`, every channel b * (255 - a) + f * a rounded by 255 as the reference
// does. One multiply-add per 16 channels does the two products: the
// channels, less 128 so they fit signed bytes, are paired (b, f) and
// multiplied by the unsigned weights (255 - a, a). The sum is then
// b * (255 - a) + f * a - 255 * 128, which lies in [-32640, 32385] and so
// never saturates; adding 32768 (modulo 2^16) turns it into the rounding
// sum t = b * (255 - a) + f * a + 128, and (t * 257) >> 16 divides it.
// `weights` holds the byte pairs (255 - a, a).
__attribute__((target("avx2"))) inline __m256i MixOpaqueAvx2(__m256i f, __m256i b, __m256i weights) {
    const __m256i bias = _mm256_set1_epi8(static_cast<char>(0x80));
    const __m256i rounding = _mm256_set1_epi16(static_cast<short>(0x8000));
    const __m256i v257 = _mm256_set1_epi16(257);
    const __m256i fs = _mm256_xor_si256(f, bias), bs = _mm256_xor_si256(b, bias);
    const __m256i lo = _mm256_maddubs_epi16(weights, _mm256_unpacklo_epi8(bs, fs));
    const __m256i hi = _mm256_maddubs_epi16(weights, _mm256_unpackhi_epi8(bs, fs));
    return _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(lo, rounding), v257),
                               _mm256_mulhi_epu16(_mm256_add_epi16(hi, rounding), v257));
}

__attribute__((target("avx2"))) inline __m256i MixAvx2(__m256i fw, __m256i bw, __m256i aw) {
    const __m256i v128 = _mm256_set1_epi16(128), v255 = _mm256_set1_epi16(255), v257 = _mm256_set1_epi16(257);
    __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(fw, aw), _mm256_mullo_epi16(bw, _mm256_sub_epi16(v255, aw)));
    return _mm256_mulhi_epu16(_mm256_add_epi16(t, v128), v257);
}

// Stores eight pixels; streaming stores go around the cache, for frames too
// large to stay in it (they need a 32-byte aligned address).
template <bool Stream>
__attribute__((target("avx2"))) inline void StoreAvx2(Pixel32* out, __m256i v) {
    if constexpr (Stream)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(out), v);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
}

// The same as the SSE2 loop, eight pixels at a time. The 256-bit unpacks and
// packs work within each 128-bit half, so pixel order is kept.
template <bool Stream>
__attribute__((target("avx2"))) void BlendRowAvx2(const Pixel32* background, const Pixel32* foreground, Pixel32* out,
                                                  int count, uint8_t master) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i masterV = _mm256_set1_epi32(master);
    const __m256i all255 = _mm256_set1_epi32(255);
    const bool fullMaster = master == 255;
    // An opaque foreground group scaled by the master alpha: the alpha is
    // the same for all eight pixels, so it is worked out once (a fade over
    // whole opaque pictures is nothing but such groups).
    const int opaqueA = MasterAlpha(255, master);
    const __m256i opaqueWeights = _mm256_set1_epi16(static_cast<short>(opaqueA << 8 | (255 - opaqueA)));
    int i = 0;
    if constexpr (Stream) {
        // Up to the first 32-byte boundary of `out` the plain way.
        const int head = static_cast<int>((32 - (reinterpret_cast<uintptr_t>(out) & 31)) & 31) / 4;
        i = std::min(head, count);
        BlendRowSse2(background, foreground, out, i, master);
    }
    for (; i + 8 <= count; i += 8) {
        if constexpr (Stream) {
            // Frames this large come from memory: both pictures are asked
            // for 2 KB ahead, so their loads overlap the arithmetic (a
            // prefetch past the end of a picture is harmless, it never
            // faults).
            _mm_prefetch(reinterpret_cast<const char*>(foreground + i + kPrefetchPixels), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(background + i + kPrefetchPixels), _MM_HINT_T0);
        }
        __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(foreground + i));
        if (!fullMaster && opaqueA != 0 && _mm256_testc_si256(f, alphaMask)) {
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(background + i));
            StoreAvx2<Stream>(out + i, MixOpaqueAvx2(f, b, opaqueWeights));
            continue;
        }
        __m256i fa = _mm256_srli_epi32(f, 24);
        if (!fullMaster) {
            __m256i t = _mm256_add_epi32(_mm256_mullo_epi16(fa, masterV), _mm256_set1_epi32(128));
            fa = _mm256_srli_epi32(_mm256_add_epi32(t, _mm256_srli_epi32(t, 8)), 8);
        }
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(fa, all255)) == -1) {
            StoreAvx2<Stream>(out + i, _mm256_or_si256(f, alphaMask));
            continue;
        }
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(background + i));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(fa, zero)) == -1) {
            if (out != background) StoreAvx2<Stream>(out + i, b);
            continue;
        }
        f = _mm256_or_si256(f, alphaMask);
        __m256i a2 = _mm256_or_si256(fa, _mm256_slli_epi32(fa, 16));
        __m256i aLo = _mm256_unpacklo_epi32(a2, a2);
        __m256i aHi = _mm256_unpackhi_epi32(a2, a2);
        __m256i lo = MixAvx2(_mm256_unpacklo_epi8(f, zero), _mm256_unpacklo_epi8(b, zero), aLo);
        __m256i hi = MixAvx2(_mm256_unpackhi_epi8(f, zero), _mm256_unpackhi_epi8(b, zero), aHi);
        StoreAvx2<Stream>(out + i, _mm256_packus_epi16(lo, hi));
    }
    BlendRowSse2(background + i, foreground + i, out + i, count - i, master);
}

// An opaque foreground over one background colour: per channel
// (f * a + bg * (255 - a) + 128) * 257 >> 16, the background's share a
// constant of the row. Groups that are not opaque take the general loop
// over a block of the colour.
__attribute__((target("avx2"))) void BlendRowOverColorAvx2(Pixel32 background, const Pixel32* foreground, Pixel32* out,
                                                           int count, uint8_t master) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i v257 = _mm256_set1_epi16(257);
    const uint32_t a = MasterAlpha(255, master);
    const __m256i aw = _mm256_set1_epi16(static_cast<short>(a));
    auto share = [&](uint8_t channel) { return static_cast<short>(channel * (255 - a) + 128); };
    const __m256i backgroundShare = _mm256_setr_epi16(
        share(PixelB(background)), share(PixelG(background)), share(PixelR(background)), share(PixelA(background)),
        share(PixelB(background)), share(PixelG(background)), share(PixelR(background)), share(PixelA(background)),
        share(PixelB(background)), share(PixelG(background)), share(PixelR(background)), share(PixelA(background)),
        share(PixelB(background)), share(PixelG(background)), share(PixelR(background)), share(PixelA(background)));
    const Pixel32 block[8] = {background, background, background, background,
                              background, background, background, background};
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(foreground + i));
        if (!_mm256_testc_si256(f, alphaMask)) {
            BlendRowSse2(block, foreground + i, out + i, 8, master);
            continue;
        }
        const __m256i lo = _mm256_mulhi_epu16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(f, zero), aw), backgroundShare), v257);
        const __m256i hi = _mm256_mulhi_epu16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(f, zero), aw), backgroundShare), v257);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
    }
    BlendRowSse2(block, foreground + i, out + i, count - i, master);
}
#endif

}  // namespace
#endif

void BlendRow(const Pixel32* background, const Pixel32* foreground, Pixel32* out, int count, uint8_t master) {
#if defined(KESTREL_GFX_AVX2)
    if (HasAvx2()) return BlendRowAvx2<false>(background, foreground, out, count, master);
#endif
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

void BlendRowOverColor(Pixel32 background, const Pixel32* foreground, Pixel32* out, int count, uint8_t master) {
#if defined(KESTREL_GFX_AVX2)
    if (HasAvx2()) return BlendRowOverColorAvx2(background, foreground, out, count, master);
#endif
    // A block of the colour stands in for a background row.
    constexpr int kBlock = 64;
    Pixel32 block[kBlock];
    std::fill_n(block, kBlock, background);
    for (int i = 0; i < count; i += kBlock)
        BlendRow(block, foreground + i, out + i, std::min(kBlock, count - i), master);
}

void BlendRowOverColorReference(Pixel32 background, const Pixel32* foreground, Pixel32* out, int count,
                                uint8_t master) {
    for (int i = 0; i < count; ++i) BlendRowReference(&background, foreground + i, out + i, 1, master);
}

void BlendPictures(const Bitmap32& background, const Bitmap32& foreground, uint8_t master, Bitmap32& out,
                   const Rect& rect) {
    Rect r = Intersect(Intersect(rect, background.bounds()), Intersect(foreground.bounds(), out.bounds()));
    if (r.isEmpty()) return;
#if defined(KESTREL_GFX_AVX2)
    // A result larger than a typical last-level cache would only push the
    // pictures out of it on its way to memory: it is streamed past the cache.
    const uint64_t bytes = uint64_t(r.width()) * uint64_t(r.height()) * sizeof(Pixel32);
    if (HasAvx2() && bytes >= kStreamedBlendBytes) {
        for (int y = r.top; y < r.bottom; ++y)
            BlendRowAvx2<true>(background.row(y) + r.left, foreground.row(y) + r.left, out.row(y) + r.left, r.width(),
                               master);
        _mm_sfence();
        return;
    }
#endif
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
