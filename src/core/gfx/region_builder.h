#pragma once
// Builds a Region band by band, top to bottom, keeping its canonical form:
// touching spans are joined, empty bands dropped, and a band that continues
// the previous one with the same spans extends it instead of adding rows.

#include <span>
#include <vector>

#include "gfx/region.h"

namespace kestrel {

// A run of pixels on a row, right exclusive.
struct Span {
    int left = 0;
    int right = 0;
    constexpr bool operator==(const Span&) const = default;
};

class RegionBuilder {
public:
    // Adds rows [top, bottom) covered by `spans`, which are sorted by left
    // edge and do not overlap (they may touch or be empty). Bands must come
    // in increasing y without overlapping the previous one.
    void addBand(int top, int bottom, std::span<const Span> spans);
    Region finish();

private:
    std::vector<Rect> rects_;
    std::vector<Span> joined_;
    size_t lastBandStart_ = 0;
    int lastBandBottom_ = 0;
    bool hasBand_ = false;
};

}  // namespace kestrel
