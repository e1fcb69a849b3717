// Fade effects: "Crossfade" and "Fade To Black" blend whole pictures with a
// rising master alpha; the four "Fade Unfold" effects reveal the new picture
// behind a solid reveal window led by a soft edge.

#include <algorithm>
#include <cmath>

#include "gfx/blend.h"
#include "trans/engine.h"
#include "trans/fold.h"
#include "trans/fold_fade.h"

namespace kestrel {

namespace {

// One frame of a fade unfold: the solid window paints the new picture, then
// the soft edge is composed over the old picture in Scratch and painted.
// Whether the window has steps left.
bool StepFadeUnfold(TTransThread& thread, TFold& window, TFoldFade& edge) {
    const bool result = window.Step();
    window.Paint(thread);

    // Run even when out of steps: the edge is then composed again at its
    // last place.
    edge.Step();
    thread.SourceRect = edge.DestRect;
    thread.DestRect = edge.SourceRect;
    const Rect band = Intersect(thread.DestRect, thread.Scratch.bounds());
    if (!band.isEmpty()) {
        // The old picture under the band with the tile blended over it, its
        // top-left corner at the band's, in one pass. Rounding can make the
        // band a pixel wider or deeper than the tile; there the old picture
        // shows. Only the band is painted, so only the band is composed.
        const int w = std::min(band.width(), edge.Tile.width());
        const int h = std::min(band.height(), edge.Tile.height());
        for (int y = 0; y < band.height(); ++y) {
            const Pixel32* old = thread.OldPicture.row(band.top + y) + band.left;
            Pixel32* out = thread.Scratch.row(band.top + y) + band.left;
            const int blended = y < h ? w : 0;
            if (blended > 0) BlendRow(old, edge.Tile.row(y), out, blended, 255);
            std::copy(old + blended, old + band.width(), out + blended);
        }
    }
    thread.PaintFromScratch();
    return result;
}

}  // namespace

void TTransThread::RunFade(int variant) {
    const int W = PicWidth, H = PicHeight;
    const int d = std::max(765 / Steps(), 1);

    // Blend mode reads the pictures' alpha; the snapshot of the screen may
    // carry any. The old picture is made opaque for the crossfade too, which
    // changes none of its colours but keeps every frame opaque.
    NewPicture.setAllAlpha(255);
    OldPicture.setAllAlpha(255);
    // Fading to black blends over a black background. It is opaque black
    // rather than transparent so that the frame is opaque like every other
    // frame painted on the screen; the colours are the same either way.
    const Pixel32 kBlack = MakePixel(0, 0, 0, 255);

    for (int v = d; v < 255 && !Interrupted(); v += d) {
        BeginFrame();
        if (variant == 2) {
            // The old picture darkens to black in the first half, the new one
            // brightens from black in the second.
            const Bitmap32* picture = nullptr;
            int master = 0;
            if (v > 126) {
                master = std::min(255, 2 * v - 254);
                if (master != 0) picture = &NewPicture;
            } else {
                master = 255 - 2 * v;
                picture = &OldPicture;
            }
            for (int y = 0; y < H; ++y) {
                if (picture)
                    BlendRowOverColor(kBlack, picture->row(y), Scratch.row(y), W, static_cast<uint8_t>(master));
                else
                    std::fill_n(Scratch.row(y), W, kBlack);
            }
        } else {
            // The old picture drawn opaque, the new one blended over it.
            BlendPictures(OldPicture, NewPicture, static_cast<uint8_t>(v), Scratch);
        }
        SourceRect = DestRect = Rect::FromSize(W, H);
        PaintFromScratch();
        if (!EndFrame()) break;
    }
    // The loop stops short of full strength; the final paint shows the new
    // picture exactly.
}

void TTransThread::RunFadeUnfold(int variant) {
    const int W = PicWidth, H = PicHeight, N = Steps();
    const int cw = static_cast<int>(std::ceil(static_cast<double>(W) / N));
    const int ch = static_cast<int>(std::ceil(static_cast<double>(H) / N));
    const int edgeW = static_cast<int>(std::ceil(0.1 * W));
    const int edgeH = static_cast<int>(std::ceil(0.1 * H));
    const double stepX = static_cast<double>(W) / N, stepY = static_cast<double>(H) / N;

    TFold window;
    TFoldFade edge;
    switch (variant) {
        case 1:  // from the left
            window.Init(0, 0, NewPicture, Target, 0, stepX, N, H, cw);
            edge.Init(cw, 0, TFoldFade::kFallsLeftToRight, OldPicture, NewPicture, Target, 0, stepX, N, H, edgeW);
            break;
        case 2:  // from the right
            window.Init(W, 0, NewPicture, Target, 0, -stepX, N + 1, H, -cw);
            edge.Init(W - cw - edgeW, 0, TFoldFade::kRisesLeftToRight, OldPicture, NewPicture, Target, 0, -stepX, N, H,
                      edgeW);
            break;
        case 3:  // from the top
            window.Init(0, 0, NewPicture, Target, stepY, 0, N, ch, W);
            edge.Init(0, ch, TFoldFade::kFallsTopToBottom, OldPicture, NewPicture, Target, stepY, 0, N, edgeH, W);
            break;
        case 4:  // from the bottom
            window.Init(0, H, NewPicture, Target, -stepY, 0, N + 1, -ch, W);
            edge.Init(0, H - ch - edgeH, TFoldFade::kRisesTopToBottom, OldPicture, NewPicture, Target, -stepY, 0, N,
                      edgeH, W);
            break;
        default:
            return;
    }

    for (;;) {
        BeginFrame();
        const bool more = StepFadeUnfold(*this, window, edge);
        if (!more || !EndFrame()) break;
    }
}

}  // namespace kestrel
