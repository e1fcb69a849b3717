// Painting a 3840 x 2160 background in every fill style (goal: under 10 ms
// each), beside the shape-by-shape painting it must match.

#include <benchmark/benchmark.h>

#include "display/gradient.h"
#include "platform/system_colors.h"

namespace {

using namespace kestrel;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
const SystemColorTable kSystemColors;

// Paint is a non-type template argument, so both painters run this same loop; one canvas is reused
// across iterations, and passing row 0 to DoNotOptimize keeps the painting from being dropped.
template <auto Paint>
void BM_Gradient(benchmark::State& state) {
    const int style = static_cast<int>(state.range(0));
    Bitmap32 canvas(kWidth, kHeight);
    for (auto _ : state) {
        Paint(canvas, style, MakeColor(200, 10, 90), Rect::FromSize(kWidth, kHeight), MakeColor(3, 250, 140),
              kSystemColors);
        benchmark::DoNotOptimize(canvas.row(0));
    }
    state.SetLabel("fill style " + std::to_string(style));
}

void Styles(benchmark::internal::Benchmark* b) {
    // Each listed style becomes one run per painter.
    for (int style : {0, 1, 2, 3, 4, 5, 10, 12}) b->Arg(style);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Gradient<PaintGradient>)->Name("PaintGradient")->Apply(Styles);
// The shape-by-shape reference runs one iteration only.
BENCHMARK(BM_Gradient<PaintGradientReference>)->Name("PaintGradientReference")->Apply(Styles)->Iterations(1);

}  // namespace
