#include "trans/sliding_piece.h"

#include <utility>

#include "display/arithmetic.h"
#include "trans/reveal_window.h"
#include "trans/transition_run.h"

namespace kestrel {

namespace {

struct AxisExtent {
    int destFrom, destTo, sourceFrom, sourceTo;
    bool usable() const { return destTo >= destFrom; }
};

// One axis of a slide: the content displaced by `offset` inside
// [regionFrom, regionTo). The source is the part of the region that lands
// inside it after the shift; the destination is where it lands.
AxisExtent SlideExtent(double offset, int regionFrom, int regionTo) {
    AxisExtent e{};
    if (offset >= 0) {
        e.destFrom = static_cast<int>(RoundHalfEven(offset + regionFrom));
        e.destTo = regionTo;
        e.sourceFrom = regionFrom;
        e.sourceTo = regionTo + regionFrom - e.destFrom;
    } else {
        e.destFrom = regionFrom;
        e.destTo = static_cast<int>(RoundHalfEven(offset + regionTo));
        e.sourceFrom = regionTo + regionFrom - e.destTo;
        e.sourceTo = regionTo;
    }
    return e;
}

Rect Normalised(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    return {left, top, right, bottom};
}

}  // namespace

SlidingPiece::SlidingPiece(const Bitmap32& source, Rect area, Point start, Vec move, int steps)
    : remaining(steps),
      offset{static_cast<double>(start.x), static_cast<double>(start.y)},
      perStep(move),
      region(area),
      picture(&source) {}

bool SlidingPiece::step() {
    if (remaining <= 0) return false;
    --remaining;
    // Moved before the rectangles are taken: the first frame already shows
    // the first move, and the last one the content at rest.
    offset += perStep;

    const AxisExtent h = SlideExtent(offset.x, region.left, region.right);
    const AxisExtent v = SlideExtent(offset.y, region.top, region.bottom);
    if (h.usable() && v.usable()) {
        destRect = Normalised(h.destFrom, v.destFrom, h.destTo, v.destTo);
        sourceRect = Normalised(h.sourceFrom, v.sourceFrom, h.sourceTo, v.sourceTo);
    } else {
        // Displaced beyond its own region: nothing of it shows yet.
        destRect = sourceRect = Rect{};
    }
    return remaining > 0;
}

void SlidingPiece::paint(TransitionRun& run) const { run.paint(*picture, sourceRect, destRect); }

bool StepSlides(TransitionRun& run, std::span<SlidingPiece> pieces, std::span<RevealWindow> windows) {
    bool result = false;
    for (SlidingPiece& piece : pieces) {
        result = piece.step() || result;
        if (!IsUnpainted(piece.sourceRect)) piece.paint(run);
    }
    for (RevealWindow& window : windows) {
        result = window.step() || result;
        if (!IsUnpainted(window.destRect)) window.paint(run);
    }
    return result;
}

}  // namespace kestrel
