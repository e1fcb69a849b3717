// Copying through a region is the per-frame cost of the region-shape
// transitions; it should cost little more than copying the covered bytes.
// Compare BM_CopyThroughRegion with BM_MemcpyCoveredBytes (same byte count).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "gfx/bitmap32.h"
#include "gfx/region.h"
#include "gfx/region_copy.h"

namespace {

using kestrel::Bitmap32;
using kestrel::Point;
using kestrel::PolygonFill;
using kestrel::Region;

constexpr int kWidth = 3840, kHeight = 2160;

// An ellipse centred on the frame covering about half of it.
Region HalfFrameEllipse() {
    const double scale = std::sqrt(2.0 / M_PI);  // pi/4 * s^2 = 1/2
    const int w = static_cast<int>(kWidth * scale), h = static_cast<int>(kHeight * scale);
    const int l = (kWidth - w) / 2, t = (kHeight - h) / 2;
    return Region::EllipseRegion(l, t, l + w, t + h);
}

// A diagonal triangle over half the frame: one band per row.
Region HalfFrameTriangle() {
    const Point points[] = {{0, 0}, {0, kHeight}, {kWidth, 0}};
    return Region::PolygonRegion(points, PolygonFill::Winding);
}

long CoveredPixels(const Region& region) {
    long n = 0;
    for (const auto& r : region.rects()) n += long(r.width()) * r.height();
    return n;
}

void CopyThrough(benchmark::State& state, const Region& region) {
    Bitmap32 source(kWidth, kHeight), dest(kWidth, kHeight);
    source.clear(0xFF336699);
    for (auto _ : state) {
        kestrel::CopyThroughRegion(dest, source, region);
        benchmark::DoNotOptimize(dest.row(kHeight / 2));
        benchmark::ClobberMemory();
    }
    const long bytes = CoveredPixels(region) * 4;
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["covered"] = double(CoveredPixels(region)) / (double(kWidth) * kHeight);
}

void BM_CopyThroughEllipse(benchmark::State& state) { CopyThrough(state, HalfFrameEllipse()); }
void BM_CopyThroughTriangle(benchmark::State& state) { CopyThrough(state, HalfFrameTriangle()); }

// The floor: one memcpy of as many bytes as the ellipse covers, between two
// frame-sized buffers.
void BM_MemcpyCoveredBytes(benchmark::State& state) {
    const size_t bytes = size_t(CoveredPixels(HalfFrameEllipse())) * 4;
    std::vector<char> source(size_t(kWidth) * kHeight * 4, 1), dest(size_t(kWidth) * kHeight * 4);
    for (auto _ : state) {
        std::memcpy(dest.data(), source.data(), bytes);
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * long(bytes));
}

// Building the regions a frame of the ellipse and triangle effects needs.
void BM_BuildEllipse(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(HalfFrameEllipse());
}
void BM_BuildPropeller(benchmark::State& state) {
    const int r = kWidth / 2, s = kHeight / 2, wi = kWidth / 3, hi = kHeight / 3;
    for (auto _ : state) {
        const Point a[] = {{0, 0}, {r, s}, {wi, 0}}, b[] = {{0, kHeight}, {r, s}, {0, kHeight - hi}};
        const Point c[] = {{kWidth, kHeight}, {r, s}, {kWidth - wi, kHeight}},
                    d[] = {{kWidth, 0}, {r, s}, {kWidth, hi}};
        Region region = Region::PolygonRegion(a, PolygonFill::Winding) | Region::PolygonRegion(b, PolygonFill::Winding);
        region = region | Region::PolygonRegion(c, PolygonFill::Winding);
        region = region | Region::PolygonRegion(d, PolygonFill::Winding);
        benchmark::DoNotOptimize(region);
    }
}

BENCHMARK(BM_CopyThroughEllipse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyThroughTriangle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyCoveredBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildEllipse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildPropeller)->Unit(benchmark::kMicrosecond);

}  // namespace
