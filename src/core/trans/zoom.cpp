#include "trans/zoom.h"

#include "display/arithmetic.h"
#include "gfx/stretch.h"
#include "trans/engine.h"

namespace kestrel {

namespace {

int Round(double value) { return static_cast<int>(RoundHalfEven(value)); }

}  // namespace

void TZoom::Init(int X0, int Y0, const Bitmap32& picture, TransitionTarget* target, int sourceBottom, int sourceRight,
                 int sourceTop, int sourceLeft, double bottomSpeed, double rightSpeed, double topSpeed,
                 double leftSpeed, int steps, int sizeH0, int sizeW0) {
    X = X0;
    Y = Y0;
    Picture = &picture;
    Target = target;
    SourceBottom = sourceBottom;
    SourceRight = sourceRight;
    SourceTop = sourceTop;
    SourceLeft = sourceLeft;
    BottomSpeed = bottomSpeed;
    RightSpeed = rightSpeed;
    TopSpeed = topSpeed;
    LeftSpeed = leftSpeed;
    Remaining = steps;
    SizeH = sizeH0;
    SizeW = sizeW0;
    PicWidth = picture.width();
    PicHeight = picture.height();
}

bool TZoom::Step() {
    if (Remaining <= 0) return false;
    --Remaining;
    X += LeftSpeed;
    Y += TopSpeed;
    // The size follows the far edges: right moves by RightSpeed, bottom by BottomSpeed.
    SizeW += RightSpeed - LeftSpeed;
    SizeH += BottomSpeed - TopSpeed;
    DestRect = Rect{Round(X), Round(Y), Round(X + SizeW), Round(Y + SizeH)};
    SourceRect = Rect{SourceLeft, SourceTop, SourceRight, SourceBottom};
    return Remaining > 0;
}

bool StepZooms(TTransThread& thread, std::span<TZoom> zooms) {
    bool result = false;
    for (TZoom& zoom : zooms) {
        // Every zoom steps, also once an earlier one has reported steps left.
        const bool more = zoom.Step();
        result = result || more;
        thread.SourceRect = zoom.SourceRect;
        thread.DestRect = zoom.DestRect;
        StretchCopy(thread.Scratch, thread.DestRect, thread.NewPicture, thread.SourceRect);
        // The destination is not clipped and may reach a rounding half pixel
        // past the picture; only the part on the picture is painted. The
        // stretch above used the whole rectangle, so the pixels are the same.
        thread.DestRect = Intersect(thread.DestRect, thread.Scratch.bounds());
        thread.SourceRect = thread.DestRect;
        thread.PaintFromScratch();
    }
    return result;
}

}  // namespace kestrel
