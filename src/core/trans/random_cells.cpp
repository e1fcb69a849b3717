// Random cell effects: the new picture appears band by band or cell by cell
// in a random order. The order is shuffled once per transition and consumed
// from its end.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "trans/region_effects.h"
#include "trans/transition_run.h"

namespace kestrel {

namespace {

// Every entry is swapped with one drawn uniformly from the whole list.
template <typename T>
void Shuffle(std::vector<T>& list, RandomSource& random) {
    const int count = static_cast<int>(list.size());
    for (int k = 0; k < count; ++k)
        std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(random.next(count))]);
}

struct Cell {
    int f, g;
};

}  // namespace

void TransitionRun::runRandomCells(int variant) {
    if (variant < 1 || variant > 5) return;
    const int W = width_, H = height_, n = steps();
    const bool lines = variant <= 2;
    int d = 0;
    switch (variant) {
        case 1:
            d = std::min(n, H);
            break;
        case 2:
            d = std::min(n, W);
            break;
        case 3:
            d = std::min(n, H / 4);
            break;
        case 4:
            d = std::min(n, H / 8);
            break;
        default:
            d = 10;
            break;
    }
    // A picture too small for a single band or cell has no grid to divide;
    // the final paint shows it whole.
    if (d <= 0) return;
    const int perFrame = variant == 3 || variant == 4 ? std::max(1, d / 4 * 4) : 1;
    // A safety stop for a list longer than N^3 frames (tiny N).
    const int64_t frameLimit = int64_t(n) * n * n;

    // The order is made before the first frame: at 3840 x 2160 a grid has
    // up to 290,000 cells, whose shuffle would hold up a frame.
    std::vector<int> bands;
    std::vector<Cell> cells;
    if (lines) {
        bands.resize(static_cast<size_t>(d));
        for (int e = 0; e < d; ++e) bands[static_cast<size_t>(e)] = e;
        Shuffle(bands, random());
    } else {
        cells.reserve(static_cast<size_t>(d + 1) * static_cast<size_t>(d + 1));
        for (int f = 0; f <= d; ++f)
            for (int g = 0; g <= d; ++g) cells.push_back(Cell{f, g});
        Shuffle(cells, random());
    }

    RegionReveal reveal(*this);
    for (int64_t i = 0; i < frameLimit; ++i) {
        beginFrame();
        // The cells never overlap what earlier frames copied (the ellipses
        // only where the new picture already is), so each is copied alone:
        // the same pixels as copying through their union.
        if (lines) {
            const int e = bands.back();
            bands.pop_back();
            reveal.add(variant == 1 ? Region::RectRegion(0, H * e / d, W, H * (e + 1) / d)
                                    : Region::RectRegion(W * e / d, 0, W * (e + 1) / d, H));
        } else {
            for (int taken = 0; taken < perFrame && !cells.empty(); ++taken) {
                const auto [f, g] = cells.back();
                cells.pop_back();
                reveal.add(variant == 3 ? Region::RectRegion(W * f / d, H * g / d, W * (f + 1) / d, H * (g + 1) / d)
                                        : Region::EllipseRegion(W * (f - 1) / d, H * (g - 1) / d, W * (f + 1) / d,
                                                                H * (g + 1) / d));
            }
        }
        reveal.paintScratch();
        if ((lines ? bands.empty() : cells.empty()) || !NextRegionFrame(*this)) break;
    }
}

}  // namespace kestrel
