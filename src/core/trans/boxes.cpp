// Box effects: "Box Out" (69) grows a centred box of the new picture,
// "Box In" (70) shrinks a centred box of the old picture with the new one
// around it. Both boxes keep the picture's proportions.

#include <algorithm>

#include "display/arithmetic.h"
#include "trans/engine.h"

namespace kestrel {

namespace {

// The centred box reaching `f` pixels left and right of the middle column.
Rect CentredBox(int W, int H, int f, double ratio) {
    const int g = static_cast<int>(RoundHalfEven(f * ratio));
    return {W / 2 - f, H / 2 - g, W / 2 + f, H / 2 + g};
}

// Copies `from` into `into` over `outer` minus `inner`; `inner` lies inside
// `outer` or is empty.
void CopyRing(Bitmap32& into, const Bitmap32& from, const Rect& outer, const Rect& inner) {
    const auto copy = [&](const Rect& r) {
        if (!r.isEmpty()) into.copyFrom(from, r, r.left, r.top);
    };
    if (inner.isEmpty()) {
        copy(outer);
        return;
    }
    copy({outer.left, outer.top, outer.right, inner.top});
    copy({outer.left, inner.bottom, outer.right, outer.bottom});
    copy({outer.left, inner.top, inner.left, inner.bottom});
    copy({inner.right, inner.top, outer.right, inner.bottom});
}

}  // namespace

void TTransThread::RunBoxOut() {
    const int W = PicWidth, H = PicHeight;
    const int d = std::max(W / std::max(Steps(), 1), 1);
    const int e = W / 2;
    const double ratio = W > 0 ? static_cast<double>(H) / W : 0.0;
    const Rect bounds = Rect::FromSize(W, H);

    // The last box reaches at least the whole width; a box sticking out of
    // the picture paints only its part inside, as the surface would clip it.
    for (int f = d; f < e + d && !Interrupted(); f += d) {
        BeginFrame();
        SourceRect = DestRect = Intersect(CentredBox(W, H, f, ratio), bounds);
        PaintFromNew();
        if (!EndFrame()) break;
    }
}

void TTransThread::RunBoxIn() {
    const int W = PicWidth, H = PicHeight;
    const int d = W / std::max(Steps(), 1);
    const int e = W / 2;
    const double ratio = W > 0 ? static_cast<double>(H) / W : 0.0;
    const Rect bounds = Rect::FromSize(W, H);

    // Scratch is the new picture with the old one inside the box. It starts
    // as the old picture, copied before the first frame; the box only
    // shrinks, so each frame only the ring it gave up changes: that ring
    // takes the new picture, the rest stays as it was.
    Scratch.copyFrom(OldPicture, bounds, 0, 0);
    Rect previous = bounds;
    for (int f = e; f > 0 && !Interrupted(); f -= (d > 0 ? d : 1)) {
        BeginFrame();
        const Rect box = Intersect(CentredBox(W, H, f, ratio), bounds);
        CopyRing(Scratch, NewPicture, previous, box);
        previous = box;
        SourceRect = DestRect = bounds;
        PaintFromScratch();
        if (!EndFrame()) break;
    }
}

}  // namespace kestrel
