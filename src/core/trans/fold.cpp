/*
 * Drives one reveal window for the thread-based engine. Init records the start corner, signed
 * size, per-step move and step count. Each Step clips the window at its current corner through
 * RevealWindowRects, stores that rectangle, and then advances the corner. Paint gives the stored
 * rectangle to the thread and copies it from the new picture, so Paint shows only what the most
 * recent Step stored.
 */
#include "trans/fold.h"

#include <algorithm>

#include "display/arithmetic.h"
#include "trans/engine.h"

namespace kestrel {

// Takes the vertical arguments before the horizontal ones (dY before dX, sizeH before sizeW),
// which is the reverse of the field order, so callers must pass them in this order.
void TFold::Init(int X0, int Y0, const Bitmap32& picture, TransitionTarget* target, double dY, double dX, int steps,
                 int sizeH, int sizeW) {
    X = X0;
    Y = Y0;
    Picture = &picture;
    Target = target;
    DY = dY;
    DX = dX;
    Remaining = steps;
    SizeH = sizeH;
    SizeW = sizeW;
    PicWidth = picture.width();
    PicHeight = picture.height();
}

WindowRects RevealWindowRects(double x, double y, double w, double h, int pictureWidth, int pictureHeight) {
    // Orders the edges so a negative size works, then rounds them half to even: a window at x =
    // 95.5 with width -10 spans 85.5..95.5 and becomes columns 86..96.
    Rect r{static_cast<int>(RoundHalfEven(std::min(x, x + w))), static_cast<int>(RoundHalfEven(std::min(y, y + h))),
           static_cast<int>(RoundHalfEven(std::max(x, x + w))), static_cast<int>(RoundHalfEven(std::max(y, y + h)))};
    r.top = std::max(r.top, 0);
    r.left = std::max(r.left, 0);
    r.right = std::min(r.right, pictureWidth);
    r.bottom = std::min(r.bottom, pictureHeight);

    auto within = [](double v, int limit) { return v >= 0 && v <= limit; };
    bool visible = (within(x, pictureWidth) || within(x + w, pictureWidth)) &&
                   (within(y, pictureHeight) || within(y + h, pictureHeight));
    if (!visible) return {Rect{}, Rect{}, false};
    return {r, r, true};
}

bool TFold::Step() {
    // With no steps left the rectangles keep the values from the previous step.
    if (Remaining <= 0) return false;
    --Remaining;

    WindowRects rects = RevealWindowRects(X, Y, SizeW, SizeH, PicWidth, PicHeight);
    DestRect = rects.dest;
    SourceRect = rects.source;

    // Moves after the rectangle is taken, so the first step covers the start position itself.
    X += DX;
    Y += DY;
    return Remaining > 0;
}

void TFold::Paint(TTransThread& thread) const {
    thread.SourceRect = DestRect;
    thread.DestRect = SourceRect;
    thread.PaintFromNew();
}

}  // namespace kestrel
