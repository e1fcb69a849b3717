#include "trans/fold_fade.h"

#include <algorithm>

#include "trans/fold.h"

namespace kestrel {

uint8_t TFoldFade::RampAlpha(int mode, int i, int depth) {
    // A band one pixel deep has no ramp; it counts as the opaque side, which
    // is the side that touches the revealed part.
    if (depth <= 1) return 255;
    const int last = depth - 1;
    const int k = (mode == kFallsLeftToRight || mode == kFallsTopToBottom) ? last - i : i;
    // ceil(k * 255 / last) for k in [0, last].
    return static_cast<uint8_t>((k * 255 + last - 1) / last);
}

void TFoldFade::Init(int X0, int Y0, int mode, const Bitmap32& oldPicture, const Bitmap32& picture,
                     TransitionTarget* target, double dY, double dX, int steps, int sizeH, int sizeW) {
    X = X0;
    Y = Y0;
    Mode = mode;
    OldPicture = &oldPicture;
    Picture = &picture;
    Target = target;
    DY = dY;
    DX = dX;
    Remaining = steps;
    SizeH = sizeH;
    SizeW = sizeW;
    PicWidth = picture.width();
    PicHeight = picture.height();
    DestRect = Rect{X0, Y0, X0 + sizeW, Y0 + sizeH};
    SourceRect = Rect{};

    const int tileW = std::max(sizeW, 0), tileH = std::max(sizeH, 0);
    const bool across = mode == kFallsLeftToRight || mode == kRisesLeftToRight;
    const int depth = across ? tileW : tileH;
    ramp_.resize(static_cast<size_t>(depth));
    for (int i = 0; i < depth; ++i) ramp_[static_cast<size_t>(i)] = RampAlpha(mode, i, depth);

    // Every tile pixel carries the ramp from the start; each step rewrites
    // the colour of the part it takes from the picture together with it.
    Tile = Bitmap32(tileW, tileH);
    for (int y = 0; y < tileH; ++y) {
        Pixel32* row = Tile.row(y);
        for (int x = 0; x < tileW; ++x) row[x] = Pixel32(ramp_[static_cast<size_t>(across ? x : y)]) << 24;
    }
}

bool TFoldFade::Step() {
    if (Remaining <= 0) return false;
    --Remaining;
    const bool result = Remaining > 0;

    const WindowRects rects = RevealWindowRects(X, Y, SizeW, SizeH, PicWidth, PicHeight);
    const Rect& r = rects.dest;
    DestRect = rects.dest;
    const bool visible = rects.visible;
    if (visible) {
        SourceRect = DestRect;
        // The picture's part lands at the tile's top-left corner, whatever
        // was clipped away; the ramp stays where it is.
        const bool across = Mode == kFallsLeftToRight || Mode == kRisesLeftToRight;
        const int w = std::min(r.width(), Tile.width()), h = std::min(r.height(), Tile.height());
        for (int y = 0; y < h; ++y) {
            const Pixel32* src = Picture->row(r.top + y) + r.left;
            Pixel32* dst = Tile.row(y);
            if (across) {
                for (int x = 0; x < w; ++x)
                    dst[x] = (src[x] & 0x00FFFFFFu) | Pixel32(ramp_[static_cast<size_t>(x)]) << 24;
            } else {
                const Pixel32 alpha = Pixel32(ramp_[static_cast<size_t>(y)]) << 24;
                for (int x = 0; x < w; ++x) dst[x] = (src[x] & 0x00FFFFFFu) | alpha;
            }
        }
    } else {
        SourceRect = DestRect = Rect{};
    }

    X += DX;
    Y += DY;
    return result;
}

}  // namespace kestrel
