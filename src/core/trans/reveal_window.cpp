/*
 * Implements RevealWindow for the TransitionRun families. The constructor keeps only the picture's
 * dimensions and turns the integer start and extent into fractional vectors. Each step clips the
 * window to those dimensions, stores the rectangles and then advances by perStep, and paint copies
 * the stored rectangle from the run's new picture.
 */
#include "trans/reveal_window.h"

#include <algorithm>

#include "display/arithmetic.h"
#include "trans/transition_run.h"

namespace kestrel {

// The step count is stored as given: zero or a negative count makes the first step return false
// without setting any rectangle.
RevealWindow::RevealWindow(const Bitmap32& picture, Point start, SignedSize extent, Vec move, int steps)
    : pictureSize{picture.width(), picture.height()},
      remaining(steps),
      position{static_cast<double>(start.x), static_cast<double>(start.y)},
      size{static_cast<double>(extent.width), static_cast<double>(extent.height)},
      perStep(move) {}

WindowRects RevealWindowRects(Vec position, Vec size, PixelSize picture) {
    const double x = position.x, y = position.y, w = size.x, h = size.y;
    Rect r{static_cast<int>(RoundHalfEven(std::min(x, x + w))), static_cast<int>(RoundHalfEven(std::min(y, y + h))),
           static_cast<int>(RoundHalfEven(std::max(x, x + w))), static_cast<int>(RoundHalfEven(std::max(y, y + h)))};
    r.top = std::max(r.top, 0);
    r.left = std::max(r.left, 0);
    r.right = std::min(r.right, picture.width);
    r.bottom = std::min(r.bottom, picture.height);

    auto within = [](double v, int limit) { return v >= 0 && v <= limit; };
    // Edges on the border count as inside: for a 100-row picture, a window at y = 100 with height
    // -10 is visible and gives rows 90..100.
    bool visible = (within(x, picture.width) || within(x + w, picture.width)) &&
                   (within(y, picture.height) || within(y + h, picture.height));
    if (!visible) return {Rect{}, Rect{}, false};
    return {r, r, true};
}

bool RevealWindow::step() {
    if (remaining <= 0) return false;
    --remaining;

    const WindowRects rects = RevealWindowRects(position, size, pictureSize);
    destRect = rects.dest;
    sourceRect = rects.source;

    // Advancing after the clip leaves position at the next corner; line drop reads it as the
    // window's leading edge.
    position += perStep;
    return remaining > 0;
}

// The source and destination rectangles are equal, so every pixel lands where it sits in the new
// picture.
void RevealWindow::paint(TransitionRun& run) const { run.paint(run.newPicture, sourceRect, destRect); }

}  // namespace kestrel
