// Box effects: "Box Out" (69) grows a centred box of the new picture,
// "Box In" (70) shrinks a centred box of the old picture with the new one
// around it. Both boxes keep the picture's proportions.

#include <algorithm>

#include "display/arithmetic.h"
#include "trans/transition_run.h"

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

void TransitionRun::runBoxOut() {
    const int W = width_, H = height_;
    const int d = std::max(W / std::max(steps(), 1), 1);
    const int e = W / 2;
    const double ratio = W > 0 ? static_cast<double>(H) / W : 0.0;
    const Rect bounds = Rect::FromSize(W, H);

    // The last box reaches at least the whole width; a box sticking out of
    // the picture paints only its part inside, as the surface would clip it.
    for (int f = d; f < e + d && !interrupted(); f += d) {
        beginFrame();
        paint(newPicture, Intersect(CentredBox(W, H, f, ratio), bounds));
        if (!endFrame()) break;
    }
}

void TransitionRun::runBoxIn() {
    const int W = width_, H = height_;
    const int d = W / std::max(steps(), 1);
    const int e = W / 2;
    const double ratio = W > 0 ? static_cast<double>(H) / W : 0.0;
    const Rect bounds = Rect::FromSize(W, H);

    // The scratch picture is the new picture with the old one inside the box. It starts
    // as the old picture, copied before the first frame; the box only
    // shrinks, so each frame only the ring it gave up changes: that ring
    // takes the new picture, the rest stays as it was.
    scratch.copyFrom(oldPicture, bounds, 0, 0);
    Rect previous = bounds;
    for (int f = e; f > 0 && !interrupted(); f -= (d > 0 ? d : 1)) {
        beginFrame();
        const Rect box = Intersect(CentredBox(W, H, f, ratio), bounds);
        CopyRing(scratch, newPicture, previous, box);
        previous = box;
        paint(scratch, bounds);
        if (!endFrame()) break;
    }
}

}  // namespace kestrel
