#include "trans/slide.h"

#include <utility>

#include "display/arithmetic.h"
#include "trans/engine.h"
#include "trans/fold.h"

namespace kestrel {

namespace {

struct Extent {
    int destFrom, destTo, sourceFrom, sourceTo;
    bool usable() const { return destTo >= destFrom; }
};

// One axis of a slide: the content displaced by `offset` inside
// [regionFrom, regionTo). The source is the part of the region that lands
// inside it after the shift; the destination is where it lands.
Extent SlideExtent(double offset, int regionFrom, int regionTo) {
    Extent e{};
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

void TSlide::Init(int X0, int Y0, const Bitmap32& picture, TransitionTarget* target, int regionBottom, int regionRight,
                  int regionTop, int regionLeft, double dY, double dX, int steps) {
    X = X0;
    Y = Y0;
    Picture = &picture;
    Target = target;
    RegionBottom = regionBottom;
    RegionRight = regionRight;
    RegionTop = regionTop;
    RegionLeft = regionLeft;
    DY = dY;
    DX = dX;
    Remaining = steps;
    PicWidth = picture.width();
    PicHeight = picture.height();
}

bool TSlide::Step() {
    if (Remaining <= 0) return false;
    --Remaining;
    // Moved before the rectangles are taken: the first frame already shows
    // the first move, and the last one the content at rest.
    X += DX;
    Y += DY;

    const Extent h = SlideExtent(X, RegionLeft, RegionRight);
    const Extent v = SlideExtent(Y, RegionTop, RegionBottom);
    if (h.usable() && v.usable()) {
        DestRect = Normalised(h.destFrom, v.destFrom, h.destTo, v.destTo);
        SourceRect = Normalised(h.sourceFrom, v.sourceFrom, h.sourceTo, v.sourceTo);
    } else {
        // Displaced beyond its own region: nothing of it shows yet.
        DestRect = SourceRect = Rect{};
    }
    return Remaining > 0;
}

void TSlide::Paint(TTransThread& thread) const {
    thread.SourceRect = SourceRect;
    thread.DestRect = DestRect;
    if (Picture == &thread.OldPicture) {
        thread.PaintFromOld();
    } else {
        thread.PaintFromNew();
    }
}

bool StepSlides(TTransThread& thread, std::span<TSlide> slides, std::span<TFold> windows) {
    bool result = false;
    for (TSlide& slide : slides) {
        result = slide.Step() || result;
        if (!IsUnpainted(slide.SourceRect)) slide.Paint(thread);
    }
    for (TFold& window : windows) {
        result = window.Step() || result;
        if (!IsUnpainted(window.DestRect)) window.Paint(thread);
    }
    return result;
}

}  // namespace kestrel
