/*
 * Places things on a frame: a picture by its sizing mode, a media panel by the same modes, and an
 * element by a position code and margins. FitRect is the shared step that keeps the aspect and
 * centres. PictureRect and MediaPanelBounds switch on the mode and take every random position from
 * the RandomSource passed in. PictureRectSize swaps that source for one that always draws 0.
 */
#include "display/placement.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "display/arithmetic.h"

namespace kestrel {

// Products are taken in 64 bits. The limiting side keeps the box length, and the other side is
// scaled and rounded. Example: box 800 × 600 with content 1600 × 900 compares 960000 ≥ 720000, so
// height = 800 · 900 / 1600 = 450 and the result is {0, 75, 800, 525}.
Rect FitRect(int bw, int bh, int w, int h) {
    int width = bw, height = bh;
    if (bw != 0 && bh != 0 && w != 0 && h != 0) {
        // w / h >= bw / bh, compared exactly.
        if (static_cast<int64_t>(w) * bh >= static_cast<int64_t>(bw) * h) {
            height = static_cast<int>(RoundHalfEven(static_cast<double>(static_cast<int64_t>(bw) * h) / w));
        } else {
            width = static_cast<int>(RoundHalfEven(static_cast<double>(static_cast<int64_t>(w) * bh) / h));
        }
    }
    // Integer halving gives an odd leftover to the right or bottom side.
    int left = (bw - width) / 2, top = (bh - height) / 2;
    return {left, top, left + width, top + height};
}

// A random start on one axis: a smaller picture lands anywhere inside, a
// larger one shows a random part of itself.
static int RandomStart(int room, RandomSource& random) {
    return room > 0 ? random.next(room) : -random.next(std::abs(room));
}

// FitRect fills the box on at least one axis, so only the other axis has slack to move in; an axis
// with no slack is left alone.
static Rect FitAtRandom(int sw, int sh, int iw, int ih, RandomSource& random) {
    Rect r = FitRect(sw, sh, iw, ih);
    if (r.left > 0) r = r.offsetBy(random.next(2 * r.left) - r.left, 0);
    if (r.top > 0) r = r.offsetBy(0, random.next(2 * r.top) - r.top);
    return r;
}

Rect PictureRect(int mode, int sw, int sh, int iw, int ih, RandomSource& random) {
    const bool tooBig = iw > sw || ih > sh;
    switch (mode) {
        case kSizeStretch:
            return {0, 0, sw, sh};
        case kSizeFit: {
            if (iw == 0 || ih == 0) throw std::domain_error("an empty picture cannot be fitted");
            // sw / iw > sh / ih, compared exactly.
            if (static_cast<int64_t>(sw) * ih > static_cast<int64_t>(sh) * iw) {
                // Truncated here rather than rounded as FitRect does. Example: 1000 × 1000 on 1920
                // × 1080 gives w = 1080 and the rect {420, 0, 1500, 1080}.
                int w = static_cast<int>(static_cast<int64_t>(iw) * sh / ih);
                return {sw / 2 - w / 2, 0, sw / 2 + w / 2, sh};
            }
            int h = static_cast<int>(static_cast<int64_t>(ih) * sw / iw);
            return {0, sh / 2 - h / 2, sw, sh / 2 + h / 2};
        }
        case kSizeReduce:
            if (tooBig) return FitRect(sw, sh, iw, ih);
            [[fallthrough]];
        case kSizeUnchanged: {
            // A picture larger than the screen starts at a negative place, so it is cropped on
            // both sides.
            int x = (sw - iw) / 2, y = (sh - ih) / 2;
            return {x, y, x + iw, y + ih};
        }
        case kSizeReduceRandom:
            if (tooBig) return FitAtRandom(sw, sh, iw, ih, random);
            [[fallthrough]];
        case kSizeUnchangedRandom: {
            int x = RandomStart(sw - iw, random);
            int y = RandomStart(sh - ih, random);
            return {x, y, x + iw, y + ih};
        }
        default:
            return FitAtRandom(sw, sh, iw, ih, random);
    }
}

namespace {

// Only positions are drawn at random; sizes never are.
class FirstPositions final : public RandomSource {
public:
    int next(int) override { return 0; }
};

}  // namespace

// Random draws only move the rectangle, so drawing 0 every time leaves the same width and height
// as any other draw would.
PixelSize PictureRectSize(int mode, int sw, int sh, int iw, int ih) {
    FirstPositions positions;
    const Rect rect = PictureRect(mode, sw, sh, iw, ih, positions);
    return {rect.width(), rect.height()};
}

PanelBounds MediaPanelBounds(int mode, const Rect& content, int sw, int sh, RandomSource& random) {
    const int w = content.width(), h = content.height();
    // Fits a content one pixel larger each way, then adds one more pixel to the fitted width and
    // height.
    auto fitted = [&] {
        Rect r = FitRect(sw, sh, w + 1, h + 1);
        return PanelBounds{r.left, r.top, r.width() + 1, r.height() + 1};
    };
    switch (mode) {
        case kSizeStretch:
            return {0, 0, sw, sh};
        case kSizeFit:
            return fitted();
        case kSizeUnchanged:
        case kSizeReduce: {
            // Unlike PictureRect, the unchanged mode never crops here: content larger on either
            // axis gets the fitted panel.
            if (sw < w || sh < h) return fitted();
            PanelBounds b;
            b.width = content.right + 1;
            b.height = content.bottom + 1;
            b.top = sh / 2 - b.height / 2;
            b.left = sw / 2 - b.width / 2;
            return b;
        }
        default: {
            PanelBounds b;
            if (sw < w || sh < h) {
                Rect r = FitRect(sw, sh, w, h);
                b.width = r.width();
                b.height = r.height();
            } else {
                b.width = content.right + 1;
                b.height = content.bottom + 1;
            }
            // Only the position is drawn at random; the size was settled above, from the content
            // or from FitRect.
            b.left = random.next(sw - b.width);
            b.top = random.next(sh - b.height);
            return b;
        }
    }
}

// The margins come as my, then mx. Edge-aligned axes move the element inward by its margin, while
// centred axes add it. Example: W = 1920, w = 200, mx = 10 at kTopRight gives x = 1710 and a right
// edge of 1910.
Rect AlignRect(int W, int H, int w, int h, int position, int my, int mx) {
    int x, y;
    switch (position) {
        case kTopLeft:
            x = mx, y = my;
            break;
        case kTopRight:
            x = W - w - mx, y = my;
            break;
        case kTopCentre:
            x = (W - w) / 2 + mx, y = my;
            break;
        case kBottomLeft:
            x = mx, y = H - h - my;
            break;
        case kBottomRight:
            x = W - w - mx, y = H - h - my;
            break;
        case kBottomCentre:
            x = (W - w) / 2 + mx, y = H - h - my;
            break;
        default:
            x = (W - w) / 2 + mx, y = (H - h) / 2 + my;
            break;
    }
    return {x, y, x + w, y + h};
}

}  // namespace kestrel
