#include "gfx/stretch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/cpu_features.h"

#if defined(KESTREL_GFX_AVX2)
#include <immintrin.h>
#endif

namespace kestrel {

namespace {

// The average run length from which rows are copied run by run.
constexpr size_t kShortestCopiedRun = 8;

// Copies a short run of pixels in place: eight at a time, the last eight
// overlapping the ones before, which a call to memcpy per run would not beat.
inline void CopyRun(Pixel32* d, const Pixel32* s, int length) {
    if (length < 8) {
        for (int i = 0; i < length; ++i) d[i] = s[i];
        return;
    }
    for (int i = 0; i + 8 < length; i += 8) std::memcpy(d + i, s + i, 8 * sizeof(Pixel32));
    std::memcpy(d + length - 8, s + length - 8, 8 * sizeof(Pixel32));
}

// d[i] = s[columns[i]] for every i; every column lies inside the row.
void GatherRow(Pixel32* d, const Pixel32* s, const int* columns, size_t count) {
    for (size_t i = 0; i < count; ++i) d[i] = s[columns[i]];
}

// The destination's columns in groups of eight, for rows gathered with
// AVX2. When a group's source columns lie within sixteen pixels of each
// other (enlarging, or shrinking to no less than half), the group loads those
// sixteen pixels from `bases[g]` and picks its eight with two lane
// permutations: `lanes` holds each destination pixel's offset from its
// group's base, 0 to 15. Other groups (`bases[g]` < 0) and the columns after
// the last whole group are gathered pixel by pixel.
//
// AVX2's own gather instruction is no help: it was 1.5-2x slower than
// loading pixel by pixel on the AMD Zen 4 the benchmarks run on.
struct ColumnGroups {
    std::vector<int> bases;
    std::vector<int32_t> lanes;

    ColumnGroups() = default;
    ColumnGroups(const std::vector<int>& columns, int sourceWidth) {
        constexpr int kSpan = 16;
        const size_t groups = sourceWidth >= kSpan ? columns.size() / 8 : 0;
        bases.resize(groups);
        lanes.resize(groups * 8);
        for (size_t g = 0; g < groups; ++g) {
            const int* group = &columns[g * 8];
            const auto [lowest, highest] = std::minmax_element(group, group + 8);
            // The sixteen pixels stay inside the row: near its right end the
            // base moves left.
            const int base = std::min(*lowest, sourceWidth - kSpan);
            bases[g] = *highest - base < kSpan ? base : -1;
            for (int i = 0; i < 8; ++i) lanes[g * 8 + static_cast<size_t>(i)] = group[i] - base;
        }
    }
};

#if defined(KESTREL_GFX_AVX2)
__attribute__((target("avx2"))) void GatherRowAvx2(Pixel32* d, const Pixel32* s, const int* columns, size_t count,
                                                   const ColumnGroups& groups) {
    const __m256i seven = _mm256_set1_epi32(7);
    size_t i = 0;
    for (size_t g = 0; g < groups.bases.size(); ++g, i += 8) {
        const int base = groups.bases[g];
        if (base < 0) {
            GatherRow(d + i, s, columns + i, 8);
            continue;
        }
        const __m256i lanes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&groups.lanes[i]));
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + base));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + base + 8));
        // Each permutation uses the lane's low three bits; lanes 8-15 come
        // from the high half.
        const __m256i fromLow = _mm256_permutevar8x32_epi32(low, lanes);
        const __m256i fromHigh = _mm256_permutevar8x32_epi32(high, lanes);
        const __m256i pixels = _mm256_blendv_epi8(fromLow, fromHigh, _mm256_cmpgt_epi32(lanes, seven));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), pixels);
    }
    GatherRow(d + i, s, columns + i, count - i);
}
#endif

}  // namespace

void StretchCopy(Bitmap32& dest, const Rect& destRect, const Bitmap32& source, const Rect& sourceRect) {
    if (destRect.isEmpty() || sourceRect.isEmpty()) return;
    const int dw = destRect.width(), dh = destRect.height();
    const int sw = sourceRect.width(), sh = sourceRect.height();
    if (dw == sw && dh == sh) {
        dest.copyFrom(source, sourceRect, destRect.left, destRect.top);
        return;
    }
    const Rect clip = Intersect(destRect, dest.bounds());
    if (clip.isEmpty()) return;

    // Source column per destination column of the clip, -1 outside the source.
    std::vector<int> columns(static_cast<size_t>(clip.width()));
    bool allInside = true;
    for (int x = clip.left; x < clip.right; ++x) {
        int sx = sourceRect.left + NearestSourceOffset(x - destRect.left, dw, sw);
        bool inside = sx >= 0 && sx < source.width();
        columns[static_cast<size_t>(x - clip.left)] = inside ? sx : -1;
        allInside = allInside && inside;
    }
    // Equal widths inside the source: the columns run on one by one, so every
    // row is a straight copy.
    const bool sameColumns = allInside && dw == sw;
    // Shrinking by a little leaves long runs of consecutive source columns
    // (one column is dropped every sw / (sw - dw) pixels): such rows are
    // copied run by run, which beats gathering pixel by pixel once runs
    // average a few dozen pixels.
    struct Run {
        int start, length;  // in the clip's columns
    };
    std::vector<Run> runs;
    if (allInside && !sameColumns && dw < sw && &dest != &source) {
        for (size_t i = 0; i < columns.size();) {
            size_t end = i + 1;
            while (end < columns.size() && columns[end] == columns[end - 1] + 1) ++end;
            runs.push_back(Run{static_cast<int>(i), static_cast<int>(end - i)});
            i = end;
        }
        if (runs.size() * kShortestCopiedRun > columns.size()) runs.clear();
    }
    // Rows gathered pixel by pixel go eight at a time where AVX2 is there
    // (not onto the picture itself: a group reads ahead of what it writes).
    bool grouped = false;
    ColumnGroups groups;
#if defined(KESTREL_GFX_AVX2)
    grouped = allInside && !sameColumns && runs.empty() && &dest != &source && HasAvx2();
    if (grouped) groups = ColumnGroups(columns, source.width());
#endif
    const size_t rowBytes = columns.size() * sizeof(Pixel32);
    // When enlarging, consecutive rows often read the same source row: the
    // row already written is copied instead of being gathered again (not when
    // the picture is stretched onto itself, where that row may have changed).
    const bool reuseRows = &dest != &source;
    int lastSourceRow = -1;
    const Pixel32* lastRow = nullptr;
    for (int y = clip.top; y < clip.bottom; ++y) {
        int sy = sourceRect.top + NearestSourceOffset(y - destRect.top, dh, sh);
        if (sy < 0 || sy >= source.height()) continue;
        Pixel32* d = dest.row(y) + clip.left;
        if (reuseRows && sy == lastSourceRow) {
            std::memcpy(d, lastRow, rowBytes);
            continue;
        }
        const Pixel32* s = source.row(sy);
        if (sameColumns) {
            std::memcpy(d, s + columns[0], rowBytes);
        } else if (!runs.empty()) {
            for (const Run& run : runs) CopyRun(d + run.start, s + columns[static_cast<size_t>(run.start)], run.length);
        } else if (grouped) {
#if defined(KESTREL_GFX_AVX2)
            GatherRowAvx2(d, s, columns.data(), columns.size(), groups);
#endif
        } else if (allInside) {
            GatherRow(d, s, columns.data(), columns.size());
        } else {
            for (size_t i = 0; i < columns.size(); ++i)
                if (columns[i] >= 0) d[i] = s[columns[i]];
        }
        // Only a row written whole can stand in for the next one.
        lastSourceRow = allInside ? sy : -1;
        lastRow = d;
    }
}

void StretchCopy(Bitmap32& dest, const Bitmap32& source) { StretchCopy(dest, dest.bounds(), source, source.bounds()); }

}  // namespace kestrel
