// Fade effects: "Crossfade" and "Fade To Black" blend whole pictures with a
// rising master alpha; the four "Fade Unfold" effects reveal the new picture
// behind a solid reveal window led by a soft edge.

#include <algorithm>
#include <cmath>

#include "gfx/blend.h"
#include "trans/reveal_window.h"
#include "trans/soft_edge.h"
#include "trans/transition_run.h"

namespace kestrel {

namespace {

// One frame of a fade unfold: the solid window paints the new picture, then
// the soft edge is composed over the old picture in the scratch picture and
// painted. Whether the window has steps left.
bool StepFadeUnfold(TransitionRun& run, RevealWindow& window, SoftEdge& edge) {
    const bool result = window.step();
    window.paint(run);

    // Run even when out of steps: the edge is then composed again at its
    // last place.
    edge.step();
    const Rect band = Intersect(edge.sourceRect, run.scratch.bounds());
    if (!band.isEmpty()) {
        // The old picture under the band with the tile blended over it, its
        // top-left corner at the band's, in one pass. Rounding can make the
        // band a pixel wider or deeper than the tile; there the old picture
        // shows. Only the band is painted, so only the band is composed.
        const int w = std::min(band.width(), edge.tile.width());
        const int h = std::min(band.height(), edge.tile.height());
        for (int y = 0; y < band.height(); ++y) {
            const Pixel32* old = run.oldPicture.row(band.top + y) + band.left;
            Pixel32* out = run.scratch.row(band.top + y) + band.left;
            const int blended = y < h ? w : 0;
            if (blended > 0) BlendRow(old, edge.tile.row(y), out, blended, 255);
            std::copy(old + blended, old + band.width(), out + blended);
        }
    }
    run.paint(run.scratch, edge.destRect, edge.sourceRect);
    return result;
}

}  // namespace

void TransitionRun::runFade(int variant) {
    const int W = width_, H = height_;
    const int d = std::max(765 / steps(), 1);

    // Blend mode reads the pictures' alpha; the snapshot of the screen may
    // carry any. The old picture is made opaque for the crossfade too, which
    // changes none of its colours but keeps every frame opaque.
    newPicture.setAllAlpha(255);
    oldPicture.setAllAlpha(255);
    // Fading to black blends over a black background. It is opaque black
    // rather than transparent so that the frame is opaque like every other
    // frame painted on the screen; the colours are the same either way.
    const Pixel32 kBlack = MakePixel(0, 0, 0, 255);

    for (int v = d; v < 255 && !interrupted(); v += d) {
        beginFrame();
        if (variant == 2) {
            // The old picture darkens to black in the first half, the new one
            // brightens from black in the second.
            const Bitmap32* picture = nullptr;
            int master = 0;
            if (v > 126) {
                master = std::min(255, 2 * v - 254);
                if (master != 0) picture = &newPicture;
            } else {
                master = 255 - 2 * v;
                picture = &oldPicture;
            }
            for (int y = 0; y < H; ++y) {
                if (picture)
                    BlendRowOverColor(kBlack, picture->row(y), scratch.row(y), W, static_cast<uint8_t>(master));
                else
                    std::fill_n(scratch.row(y), W, kBlack);
            }
        } else {
            // The old picture drawn opaque, the new one blended over it.
            BlendPictures(oldPicture, newPicture, static_cast<uint8_t>(v), scratch);
        }
        paint(scratch, bounds());
        if (!endFrame()) break;
    }
    // The loop stops short of full strength; the final paint shows the new
    // picture exactly.
}

void TransitionRun::runFadeUnfold(int variant) {
    const int W = width_, H = height_, N = steps();
    const int cw = static_cast<int>(std::ceil(static_cast<double>(W) / N));
    const int ch = static_cast<int>(std::ceil(static_cast<double>(H) / N));
    const int edgeW = static_cast<int>(std::ceil(0.1 * W));
    const int edgeH = static_cast<int>(std::ceil(0.1 * H));
    const double stepX = static_cast<double>(W) / N, stepY = static_cast<double>(H) / N;

    RevealWindow window;
    SoftEdge edge;
    switch (variant) {
        case 1:  // from the left
            window = RevealWindow(newPicture, {0, 0}, {cw, H}, {stepX, 0}, N);
            edge = SoftEdge(newPicture, {cw, 0}, {edgeW, H}, {stepX, 0}, N, RampDirection::FallsLeftToRight);
            break;
        case 2:  // from the right
            window = RevealWindow(newPicture, {W, 0}, {-cw, H}, {-stepX, 0}, N + 1);
            edge =
                SoftEdge(newPicture, {W - cw - edgeW, 0}, {edgeW, H}, {-stepX, 0}, N, RampDirection::RisesLeftToRight);
            break;
        case 3:  // from the top
            window = RevealWindow(newPicture, {0, 0}, {W, ch}, {0, stepY}, N);
            edge = SoftEdge(newPicture, {0, ch}, {W, edgeH}, {0, stepY}, N, RampDirection::FallsTopToBottom);
            break;
        case 4:  // from the bottom
            window = RevealWindow(newPicture, {0, H}, {W, -ch}, {0, -stepY}, N + 1);
            edge =
                SoftEdge(newPicture, {0, H - ch - edgeH}, {W, edgeH}, {0, -stepY}, N, RampDirection::RisesTopToBottom);
            break;
        default:
            return;
    }

    for (;;) {
        beginFrame();
        const bool more = StepFadeUnfold(*this, window, edge);
        if (!more || !endFrame()) break;
    }
}

}  // namespace kestrel
