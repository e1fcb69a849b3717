#include "trans/zooming_piece.h"

#include "display/arithmetic.h"
#include "gfx/stretch.h"
#include "trans/transition_run.h"

namespace kestrel {

namespace {

int Round(double value) { return static_cast<int>(RoundHalfEven(value)); }

}  // namespace

ZoomingPiece::ZoomingPiece(Point start, SignedSize extent, Rect source, EdgeSpeeds edgeSpeeds, int steps)
    : remaining(steps),
      position{static_cast<double>(start.x), static_cast<double>(start.y)},
      size{static_cast<double>(extent.width), static_cast<double>(extent.height)},
      speeds(edgeSpeeds),
      shown(source) {}

bool ZoomingPiece::step() {
    if (remaining <= 0) return false;
    --remaining;
    position.x += speeds.left;
    position.y += speeds.top;
    // The size follows the far edges: right moves by speeds.right, bottom by
    // speeds.bottom.
    size.x += speeds.right - speeds.left;
    size.y += speeds.bottom - speeds.top;
    destRect = Rect{Round(position.x), Round(position.y), Round(position.x + size.x), Round(position.y + size.y)};
    sourceRect = shown;
    return remaining > 0;
}

bool StepZooms(TransitionRun& run, std::span<ZoomingPiece> zooms) {
    bool result = false;
    for (ZoomingPiece& zoom : zooms) {
        // Every zoom steps, also once an earlier one has reported steps left.
        const bool more = zoom.step();
        result = result || more;
        StretchCopy(run.scratch, zoom.destRect, run.newPicture, zoom.sourceRect);
        // The destination is not clipped and may reach a rounding half pixel
        // past the picture; only the part on the picture is painted. The
        // stretch above used the whole rectangle, so the pixels are the same.
        run.paint(run.scratch, Intersect(zoom.destRect, run.scratch.bounds()));
    }
    return result;
}

}  // namespace kestrel
