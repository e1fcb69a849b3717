// Line drop effects 65-68: one reveal window crosses the picture and the
// picture's line just ahead of it is stretched over the part of the screen
// the window has not reached yet, so the new picture seems to pour in.

#include "display/arithmetic.h"
#include "trans/engine.h"
#include "trans/fold.h"

namespace kestrel {

void TTransThread::RunLineDrop(int variant) {
    const int W = PicWidth, H = PicHeight, N = Steps();
    if (variant < 1 || variant > 4 || N < 1) return;
    const int cw = (W + N - 1) / N;
    const int ch = (H + N - 1) / N;
    const double stepW = static_cast<double>(W) / N;
    const double stepH = static_cast<double>(H) / N;

    TFold fold;
    switch (variant) {
        case 1:
            fold.Init(0, 0, NewPicture, Target, 0, stepW, N, H, cw);
            break;  // from the right
        case 2:
            fold.Init(W, 0, NewPicture, Target, 0, -stepW, N, H, -cw);
            break;  // from the left
        case 3:
            fold.Init(0, 0, NewPicture, Target, stepH, 0, N, ch, W);
            break;  // from the bottom
        default:
            fold.Init(0, H, NewPicture, Target, -stepH, 0, N, -ch, W);
            break;  // from the top
    }

    for (;;) {
        BeginFrame();
        // The step that finds no steps left is not painted: N - 1 frames,
        // and the engine's final paint replaces the last smear.
        if (!fold.Step() || Interrupted()) return;
        fold.Paint(*this);

        // The window has moved on: its leading edge is the line to smear.
        const int p = static_cast<int>(RoundHalfEven(fold.X));
        const int q = static_cast<int>(RoundHalfEven(fold.Y));
        switch (variant) {
            case 1:
                DestRect = {p, 0, W, H};
                SourceRect = {p, 0, p + 1, H};
                break;
            case 2:
                DestRect = {0, 0, p, H};
                SourceRect = {p, 0, p + 1, H};
                break;
            case 3:
                DestRect = {0, q, W, H};
                SourceRect = {0, q, W, q + 1};
                break;
            default:
                DestRect = {0, 0, W, q};
                SourceRect = {0, q, W, q + 1};
                break;
        }
        // With fewer than two pixels a step the edge can round onto the far
        // side of the picture: there is no line to smear then.
        if (Intersect(SourceRect, Rect::FromSize(W, H)).isEmpty()) SourceRect = DestRect = Rect{};
        PaintFromNew();
        if (!EndFrame()) return;
    }
}

}  // namespace kestrel
