// Picture operations at full-screen sizes. The bilinear draw (a 1600 x 1200
// picture stretched over a whole frame, blended) runs beside pixman doing the
// same work (bilinear OVER with edge padding); the frame blend runs beside a
// plain memcpy of one frame.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "gfx/bilinear.h"
#include "gfx/bitmap32.h"
#include "gfx/blend.h"
#include "gfx/stretch.h"

#if defined(KESTREL_HAVE_PIXMAN)
#include <pixman.h>
#endif

namespace kestrel {
namespace {

constexpr int kSourceWidth = 1600, kSourceHeight = 1200;

// Fills every pixel with random RGB from a fixed seed and ORs in alphaBits, so 0xFF000000 gives an
// opaque picture and 0x80000000 one with alpha 128; the same seed and size always give the same
// picture, so the benchmarks using seed 1 draw identical sources.
Bitmap32 Picture(int w, int h, uint32_t alphaBits, uint32_t seed) {
    Bitmap32 b(w, h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.at(x, y) = (rng() & 0x00FFFFFF) | alphaBits;
    return b;
}

// Frame sizes: 1920 x 1080 and 3840 x 2160.
void FrameSizes(benchmark::internal::Benchmark* b) {
    // Each pair is read back as range(0) for width and range(1) for height.
    b->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
}

void BM_DrawBilinear(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Bitmap32 source = Picture(kSourceWidth, kSourceHeight, 0xFF000000, 1);
    Bitmap32 frame = Picture(w, h, 0xFF000000, 2);
    for (auto _ : state) {
        // The 1600 x 1200 source is stretched over the whole frame's bounds, and the frame is not
        // refilled, so each iteration draws over the previous result.
        DrawBilinear(frame, frame.bounds(), source);
        benchmark::DoNotOptimize(frame.row(0));
    }
}
BENCHMARK(BM_DrawBilinear)->Apply(FrameSizes);

// A picture with partial alpha everywhere: the blend arithmetic on every pixel.
void BM_DrawBilinearTranslucent(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Bitmap32 source = Picture(kSourceWidth, kSourceHeight, 0x80000000, 1);
    Bitmap32 frame = Picture(w, h, 0xFF000000, 2);
    for (auto _ : state) {
        DrawBilinear(frame, frame.bounds(), source);
        benchmark::DoNotOptimize(frame.row(0));
    }
}
BENCHMARK(BM_DrawBilinearTranslucent)->Apply(FrameSizes);

// Measured at 1920 x 1080 only, as a baseline for the first size of BM_DrawBilinear.
void BM_DrawBilinearReference(benchmark::State& state) {
    Bitmap32 source = Picture(kSourceWidth, kSourceHeight, 0xFF000000, 1);
    Bitmap32 frame = Picture(1920, 1080, 0xFF000000, 2);
    for (auto _ : state) {
        DrawBilinearReference(frame, frame.bounds(), source);
        benchmark::DoNotOptimize(frame.row(0));
    }
}
BENCHMARK(BM_DrawBilinearReference)->Unit(benchmark::kMillisecond);

#if defined(KESTREL_HAVE_PIXMAN)
void PixmanBilinearOver(benchmark::State& state, uint32_t alphaBits) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Bitmap32 source = Picture(kSourceWidth, kSourceHeight, alphaBits, 1);
    Bitmap32 frame = Picture(w, h, 0xFF000000, 2);
    // Opaque sources skip this, since a = 255 leaves every channel unchanged; for alpha 128, a red
    // of 200 becomes 200 * 128 / 255 = 100 after integer truncation.
    if (alphaBits != 0xFF000000) {  // pixman wants premultiplied colour
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x) {
                Pixel32 p = source.at(x, y);
                uint32_t a = PixelA(p);
                source.at(x, y) =
                    MakePixel(static_cast<uint8_t>(PixelR(p) * a / 255), static_cast<uint8_t>(PixelG(p) * a / 255),
                              static_cast<uint8_t>(PixelB(p) * a / 255), static_cast<uint8_t>(a));
            }
    }
    // Both pixman images are built over the bitmaps' own rows and strides, so compositing writes
    // straight into frame; they are unreferenced only after the timing loop.
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, source.width(), source.height(), source.row(0),
                                                   static_cast<int>(source.strideBytes()));
    pixman_image_t* dst =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, frame.row(0), static_cast<int>(frame.strideBytes()));
    pixman_transform_t transform;
    // The transform maps destination coordinates to source coordinates, so each scale is source
    // size over frame size: at 1920 x 1080 that is 1600 / 1920 ≈ 0.833 across and 1200 / 1080 ≈
    // 1.111 down.
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(double(kSourceWidth) / w),
                                pixman_double_to_fixed(double(kSourceHeight) / h));
    pixman_image_set_transform(src, &transform);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // With PAD, samples that fall past the source's edge take the nearest edge pixel instead of
    // transparent.
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    for (auto _ : state) {
        // Composites the whole w x h frame from origin 0,0 with no mask.
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, w, h);
        benchmark::DoNotOptimize(frame.row(0));
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
void BM_PixmanBilinearOver(benchmark::State& state) { PixmanBilinearOver(state, 0xFF000000); }
void BM_PixmanBilinearOverTranslucent(benchmark::State& state) { PixmanBilinearOver(state, 0x80000000); }
BENCHMARK(BM_PixmanBilinearOver)->Apply(FrameSizes);
BENCHMARK(BM_PixmanBilinearOverTranslucent)->Apply(FrameSizes);
#endif

void BM_BlendPictures(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Bitmap32 background = Picture(w, h, 0xFF000000, 3), foreground = Picture(w, h, 0xFF000000, 4), out(w, h);
    // The master value steps 1, 2, ..., 254 and then wraps to 1 (254 % 254 + 1), so it is never 0
    // or 255 and a blend with a varying weight is timed on each iteration.
    uint8_t master = 1;
    for (auto _ : state) {
        BlendPictures(background, foreground, master, out);
        master = static_cast<uint8_t>(master % 254 + 1);
        benchmark::DoNotOptimize(out.row(0));
    }
}
BENCHMARK(BM_BlendPictures)->Apply(FrameSizes);

void BM_BlendPicturesReference(benchmark::State& state) {
    Bitmap32 background = Picture(1920, 1080, 0xFF000000, 3), foreground = Picture(1920, 1080, 0xFF000000, 4);
    Bitmap32 out(1920, 1080);
    for (auto _ : state) {
        // Row by row with a fixed master of 100 at 1920 x 1080, as the baseline for the first size
        // of BM_BlendPictures.
        for (int y = 0; y < 1080; ++y) BlendRowReference(background.row(y), foreground.row(y), out.row(y), 1920, 100);
        benchmark::DoNotOptimize(out.row(0));
    }
}
BENCHMARK(BM_BlendPicturesReference)->Unit(benchmark::kMillisecond);

void BM_MemcpyFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Bitmap32 a = Picture(w, h, 0xFF000000, 5), b(w, h);
    for (auto _ : state) {
        // Copies w * h * 4 bytes starting at row 0, one frame of 4-byte pixels, as a floor for a
        // full-frame pass.
        std::memcpy(b.row(0), a.row(0), static_cast<size_t>(w) * h * 4);
        benchmark::DoNotOptimize(b.row(0));
    }
}
BENCHMARK(BM_MemcpyFrame)->Apply(FrameSizes);

// The transitions' canvas copy: a frame stretched by nearest neighbour.
void BM_StretchCopyNearest(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Bitmap32 source = Picture(kSourceWidth, kSourceHeight, 0xFF000000, 6), frame(w, h);
    for (auto _ : state) {
        // The frame is stretched from the 1600 x 1200 source on each iteration, so its cost
        // depends on the frame size only.
        StretchCopy(frame, source);
        benchmark::DoNotOptimize(frame.row(0));
    }
}
BENCHMARK(BM_StretchCopyNearest)->Apply(FrameSizes);

}  // namespace
}  // namespace kestrel
