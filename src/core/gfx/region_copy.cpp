#include "gfx/region_copy.h"

#include <algorithm>
#include <cstring>

namespace kestrel {

namespace {

// Calls fn(y, left, right) for each row span of the region inside `clip`,
// skipping the bands above the clip without looking at them one by one.
template <typename Fn>
void ForEachSpan(const Region& region, const Rect& clip, Fn fn) {
    if (clip.isEmpty() || Intersect(region.boundingBox(), clip).isEmpty()) return;
    const auto rects = region.rects();
    auto it = std::upper_bound(rects.begin(), rects.end(), clip.top, [](int y, const Rect& r) { return y < r.bottom; });
    while (it != rects.end() && it->top < clip.bottom) {
        // One band: its rectangles share top and bottom.
        auto bandEnd = it;
        while (bandEnd != rects.end() && bandEnd->top == it->top) ++bandEnd;
        const int top = std::max(it->top, clip.top), bottom = std::min(it->bottom, clip.bottom);
        for (int y = top; y < bottom; ++y) {
            for (auto r = it; r != bandEnd; ++r) {
                const int left = std::max(r->left, clip.left), right = std::min(r->right, clip.right);
                if (left < right) fn(y, left, right);
            }
        }
        it = bandEnd;
    }
}

}  // namespace

void CopyThroughRegion(Bitmap32& dest, const Bitmap32& source, const Region& region) {
    const Rect clip = Intersect(dest.bounds(), source.bounds());
    ForEachSpan(region, clip, [&](int y, int left, int right) {
        std::memcpy(dest.row(y) + left, source.row(y) + left, static_cast<size_t>(right - left) * sizeof(Pixel32));
    });
}

void FillRegion(Bitmap32& dest, const Region& region, Pixel32 color) {
    ForEachSpan(region, dest.bounds(),
                [&](int y, int left, int right) { std::fill(dest.row(y) + left, dest.row(y) + right, color); });
}

}  // namespace kestrel
