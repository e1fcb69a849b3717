#include "gfx/stretch.h"

#include <cstring>
#include <vector>

namespace kestrel {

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
        } else if (allInside) {
            for (size_t i = 0; i < columns.size(); ++i) d[i] = s[columns[i]];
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
