// Sweeps 101-102: a block an eighth of the picture in each direction runs
// along a rectangular clockwise spiral, leaving the new picture behind it.
// "Sweep From Inside Out" winds outward from just above-left of the centre,
// "Sweep From Outside In" winds inward from the top-left corner.

#include <algorithm>
#include <cmath>

#include "trans/transition_run.h"

namespace kestrel {

void TransitionRun::runSpiral(int variant) {
    if (variant != 1 && variant != 2) return;
    const bool outward = variant == 1;
    const int W = width_, H = height_, N = steps();
    const int BW = (W + 7) / 8, BH = (H + 7) / 8;
    // One speed, taken from the height, for both directions.
    const int s = static_cast<int>(std::ceil(H / (N / 4.0)));

    int x, y, xmin, ymin, xmax, ymax;
    if (outward) {
        x = W / 2 - BW;
        y = H / 2 - BH;
        xmin = x;
        ymin = y;
        xmax = W / 2;
        ymax = H / 2;
    } else {
        x = y = 0;
        xmin = ymin = -1;
        xmax = W - BW + 1;
        ymax = H - BH + 1;
    }
    // Each turn moves the limit just passed one block outward (or inward).
    const int growW = outward ? BW : -BW;
    const int growH = outward ? BH : -BH;
    int vx = s, vy = 0;

    for (int i = 0;; ++i) {
        if (4 * N < i || interrupted()) break;
        beginFrame();
        Rect block{std::max(x, 0), std::max(y, 0), std::min(x + BW, W), std::min(y + BH, H)};
        if (block.isEmpty()) block = Rect{};
        paint(newPicture, block);
        if (!endFrame()) break;

        x += vx;
        y += vy;
        if (vx > 0 && x >= xmax) {
            x = xmax;
            vy = vx;
            vx = 0;
            ymin -= growH;
        } else if (vy > 0 && y >= ymax) {
            y = ymax;
            vx = -vy;
            vy = 0;
            xmax += growW;
        } else if (vx < 0 && x <= xmin) {
            x = xmin;
            vy = vx;
            vx = 0;
            ymax += growH;
        } else if (vy < 0 && y <= ymin) {
            y = ymin;
            vx = -vy;
            vy = 0;
            xmin -= growW;
        }

        const bool done = outward ? (x <= 0 && y <= 0) : (xmax < xmin || ymax < ymin);
        if (done) break;
    }
}

}  // namespace kestrel
