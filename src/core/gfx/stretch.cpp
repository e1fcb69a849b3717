#include "gfx/stretch.h"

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
    for (int x = clip.left; x < clip.right; ++x) {
        int sx = sourceRect.left + NearestSourceOffset(x - destRect.left, dw, sw);
        columns[static_cast<size_t>(x - clip.left)] = sx >= 0 && sx < source.width() ? sx : -1;
    }
    for (int y = clip.top; y < clip.bottom; ++y) {
        int sy = sourceRect.top + NearestSourceOffset(y - destRect.top, dh, sh);
        if (sy < 0 || sy >= source.height()) continue;
        const Pixel32* s = source.row(sy);
        Pixel32* d = dest.row(y) + clip.left;
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i] >= 0) d[i] = s[columns[i]];
    }
}

void StretchCopy(Bitmap32& dest, const Bitmap32& source) { StretchCopy(dest, dest.bounds(), source, source.bounds()); }

}  // namespace kestrel
