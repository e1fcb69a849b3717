// A video frame's way from the decoder to the display surface, the part that
// is ours: the rows of the mapped staging texture (B8G8R8A8, each row padded
// to the driver's pitch) copied into the DIB section the frame is drawn from.
// Once per shown frame, on the show's thread, at 640 x 360 and 1920 x 1080.
// The GDI draw that follows needs Windows: tests/e2e/video_frame_cost.sh
// measures copy and draw together under Wine.
//
//   cmake --preset bench && cmake --build --preset bench --target video_frame_bench
//   build/bench/bench/video_frame_bench

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "gfx/bitmap32.h"

namespace {

using namespace kestrel;

// Direct3D drivers commonly pad texture rows to 256 bytes.
constexpr ptrdiff_t kPitchAlignment = 256;

void BM_MappedFrameToDib(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const ptrdiff_t pitch = (width * 4 + kPitchAlignment - 1) / kPitchAlignment * kPitchAlignment;
    std::vector<uint8_t> mapped(static_cast<size_t>(pitch) * height);
    for (size_t i = 0; i < mapped.size(); ++i) mapped[i] = static_cast<uint8_t>(i * 7);
    const Bitmap32 frame = Bitmap32::Wrap(mapped.data(), width, height, pitch);
    Bitmap32 dib(width, height);
    for (auto _ : state) {
        dib.copyFrom(frame, frame.bounds(), 0, 0);
        benchmark::DoNotOptimize(dib.row(height - 1));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t{width} * height * 4);
}
BENCHMARK(BM_MappedFrameToDib)->Args({640, 360})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace
