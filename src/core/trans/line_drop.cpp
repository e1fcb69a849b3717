// Line drop effects 65-68: one reveal window crosses the picture and the
// picture's line just ahead of it is stretched over the part of the screen
// the window has not reached yet, so the new picture seems to pour in.

#include "display/arithmetic.h"
#include "trans/reveal_window.h"
#include "trans/transition_run.h"

namespace kestrel {

void TransitionRun::runLineDrop(int variant) {
    const int W = width_, H = height_, N = steps();
    if (variant < 1 || variant > 4 || N < 1) return;
    const int cw = (W + N - 1) / N;
    const int ch = (H + N - 1) / N;
    const double stepW = static_cast<double>(W) / N;
    const double stepH = static_cast<double>(H) / N;

    RevealWindow window;
    switch (variant) {
        case 1:
            window = RevealWindow(newPicture, {0, 0}, {cw, H}, {stepW, 0}, N);
            break;  // from the right
        case 2:
            window = RevealWindow(newPicture, {W, 0}, {-cw, H}, {-stepW, 0}, N);
            break;  // from the left
        case 3:
            window = RevealWindow(newPicture, {0, 0}, {W, ch}, {0, stepH}, N);
            break;  // from the bottom
        default:
            window = RevealWindow(newPicture, {0, H}, {W, -ch}, {0, -stepH}, N);
            break;  // from the top
    }

    for (;;) {
        beginFrame();
        // The step that finds no steps left is not painted: N - 1 frames,
        // and the engine's final paint replaces the last smear.
        if (!window.step() || interrupted()) return;
        window.paint(*this);

        // The window has moved on: its leading edge is the line to smear.
        const int p = static_cast<int>(RoundHalfEven(window.position.x));
        const int q = static_cast<int>(RoundHalfEven(window.position.y));
        Rect line, smear;
        switch (variant) {
            case 1:
                smear = {p, 0, W, H};
                line = {p, 0, p + 1, H};
                break;
            case 2:
                smear = {0, 0, p, H};
                line = {p, 0, p + 1, H};
                break;
            case 3:
                smear = {0, q, W, H};
                line = {0, q, W, q + 1};
                break;
            default:
                smear = {0, 0, W, q};
                line = {0, q, W, q + 1};
                break;
        }
        // With fewer than two pixels a step the edge can round onto the far
        // side of the picture: there is no line to smear then.
        if (Intersect(line, bounds()).isEmpty()) line = smear = Rect{};
        paint(newPicture, line, smear);
        if (!endFrame()) return;
    }
}

}  // namespace kestrel
