#include "trans/fold.h"

#include <algorithm>

#include "display/arithmetic.h"
#include "trans/engine.h"

namespace kestrel {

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

bool TFold::Step() {
    if (Remaining <= 0) return false;
    --Remaining;

    Rect r{static_cast<int>(RoundHalfEven(std::min(X, X + SizeW))),
           static_cast<int>(RoundHalfEven(std::min(Y, Y + SizeH))),
           static_cast<int>(RoundHalfEven(std::max(X, X + SizeW))),
           static_cast<int>(RoundHalfEven(std::max(Y, Y + SizeH)))};
    r.top = std::max(r.top, 0);
    r.left = std::max(r.left, 0);
    r.right = std::min(r.right, PicWidth);
    r.bottom = std::min(r.bottom, PicHeight);
    DestRect = r;

    // Tested on the unrounded edges: a window that straddles the whole
    // picture in one direction counts as outside it.
    auto within = [](double v, int limit) { return v >= 0 && v <= limit; };
    bool visible = (within(X, PicWidth) || within(X + SizeW, PicWidth)) &&
                   (within(Y, PicHeight) || within(Y + SizeH, PicHeight));
    if (visible) {
        SourceRect = DestRect;
    } else {
        SourceRect = DestRect = Rect{};
    }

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
