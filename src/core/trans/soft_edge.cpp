#include "trans/soft_edge.h"

#include <algorithm>

#include "trans/reveal_window.h"

namespace kestrel {

namespace {

bool RunsAcross(RampDirection direction) {
    return direction == RampDirection::FallsLeftToRight || direction == RampDirection::RisesLeftToRight;
}

}  // namespace

uint8_t SoftEdge::rampAlpha(RampDirection direction, int i, int depth) {
    // A band one pixel deep has no ramp; it counts as the opaque side, which
    // is the side that touches the revealed part.
    if (depth <= 1) return 255;
    const int last = depth - 1;
    const bool falls = direction == RampDirection::FallsLeftToRight || direction == RampDirection::FallsTopToBottom;
    const int k = falls ? last - i : i;
    // ceil(k * 255 / last) for k in [0, last].
    return static_cast<uint8_t>((k * 255 + last - 1) / last);
}

SoftEdge::SoftEdge(const Bitmap32& newPicture, Point start, SignedSize extent, Vec move, int steps,
                   RampDirection rampDirection)
    : pictureSize{newPicture.width(), newPicture.height()},
      remaining(steps),
      position{static_cast<double>(start.x), static_cast<double>(start.y)},
      size{static_cast<double>(extent.width), static_cast<double>(extent.height)},
      perStep(move),
      picture(&newPicture),
      destRect{start.x, start.y, start.x + extent.width, start.y + extent.height},
      direction(rampDirection) {
    const int tileW = std::max(extent.width, 0), tileH = std::max(extent.height, 0);
    const bool across = RunsAcross(direction);
    const int depth = across ? tileW : tileH;
    ramp_.resize(static_cast<size_t>(depth));
    for (int i = 0; i < depth; ++i) ramp_[static_cast<size_t>(i)] = rampAlpha(direction, i, depth);

    // Every tile pixel carries the ramp from the start; each step rewrites
    // the colour of the part it takes from the picture together with it.
    tile = Bitmap32(tileW, tileH);
    for (int y = 0; y < tileH; ++y) {
        Pixel32* row = tile.row(y);
        for (int x = 0; x < tileW; ++x) row[x] = Pixel32(ramp_[static_cast<size_t>(across ? x : y)]) << 24;
    }
}

bool SoftEdge::step() {
    if (remaining <= 0) return false;
    --remaining;
    const bool result = remaining > 0;

    const WindowRects rects = RevealWindowRects(position, size, pictureSize);
    const Rect& r = rects.dest;
    destRect = rects.dest;
    if (rects.visible) {
        sourceRect = destRect;
        // The picture's part lands at the tile's top-left corner, whatever
        // was clipped away; the ramp stays where it is.
        const bool across = RunsAcross(direction);
        const int w = std::min(r.width(), tile.width()), h = std::min(r.height(), tile.height());
        for (int y = 0; y < h; ++y) {
            const Pixel32* src = picture->row(r.top + y) + r.left;
            Pixel32* dst = tile.row(y);
            if (across) {
                for (int x = 0; x < w; ++x)
                    dst[x] = (src[x] & 0x00FFFFFFu) | Pixel32(ramp_[static_cast<size_t>(x)]) << 24;
            } else {
                const Pixel32 alpha = Pixel32(ramp_[static_cast<size_t>(y)]) << 24;
                for (int x = 0; x < w; ++x) dst[x] = (src[x] & 0x00FFFFFFu) | alpha;
            }
        }
    } else {
        sourceRect = destRect = Rect{};
    }

    position += perStep;
    return result;
}

}  // namespace kestrel
