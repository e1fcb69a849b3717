#include "display/compose.h"

#include <algorithm>

#include "gfx/bilinear.h"
#include "gfx/blend.h"
#include "gfx/stretch.h"
#include "gfx/transform.h"
#include "payload/format.h"

namespace kestrel {

void ApplyPictureFlags(Bitmap32& bitmap, int32_t flags) {
    if (flags & kPictureMirror) MirrorHorizontal(bitmap);
    if (flags & kPictureFlip) FlipVertical(bitmap);
    if (flags & kPictureGrey) MakeGrey(bitmap);
}

void ApplyMask(Bitmap32& layer, const Bitmap32& maskLayer) {
    const int coveredWidth = std::min(layer.width(), maskLayer.width());
    for (int y = 0; y < layer.height(); ++y) {
        Pixel32* row = layer.row(y);
        int x = 0;
        if (y < maskLayer.height()) {
            const Pixel32* maskRow = maskLayer.row(y);
            for (; x < coveredWidth; ++x) row[x] = (row[x] & 0x00FFFFFF) | Pixel32(PixelB(maskRow[x])) << 24;
        }
        for (; x < layer.width(); ++x) row[x] &= 0x00FFFFFF;
    }
}

bool IsOpaque(const Bitmap32& bitmap) {
    for (int y = 0; y < bitmap.height(); ++y) {
        const Pixel32* row = bitmap.row(y);
        Pixel32 all = 0xFF000000;
        for (int x = 0; x < bitmap.width(); ++x) all &= row[x];
        if (all < 0xFF000000) return false;
    }
    return true;
}

namespace {

constexpr Pixel32 kOpaqueBlack = MakePixel(0, 0, 0, 255);

// The mask stretched into `rect` of a layer that is opaque black elsewhere.
// Should the filtered drawing fail, a plain stretched copy still shapes the
// picture.
Bitmap32 MakeMaskLayer(int width, int height, const Rect& rect, const Bitmap32& mask) {
    Bitmap32 maskLayer(width, height);
    maskLayer.clear(kOpaqueBlack);
    try {
        DrawBilinear(maskLayer, rect, mask, DrawMode::kBlend);
    } catch (...) {
        StretchCopy(maskLayer, rect, mask, mask.bounds());
    }
    return maskLayer;
}

}  // namespace

void ComposeOnFrameReference(Bitmap32& picture, Bitmap32& frame, const Rect& rect, bool makeOpaque,
                             const Bitmap32* mask) {
    if (makeOpaque) picture.setAllAlpha(255);
    Bitmap32 layer(frame.width(), frame.height());
    Bitmap32 maskLayer;
    if (mask) maskLayer = MakeMaskLayer(frame.width(), frame.height(), rect, *mask);
    try {
        DrawBilinear(layer, rect, picture, DrawMode::kBlend);
        if (mask) ApplyMask(layer, maskLayer);
        BlendPictures(frame, layer, 255, frame);
    } catch (...) {
        DrawBilinear(frame, rect, picture, DrawMode::kBlend);
    }
}

void ComposeOnFrame(Bitmap32& picture, Bitmap32& frame, const Rect& rect, bool makeOpaque, const Bitmap32* mask) {
    if (makeOpaque) picture.setAllAlpha(255);

    // Outside `rect` the layer is transparent black (and a mask layer's black
    // makes it so too), and blending transparent black changes nothing: only
    // the part of the frame that `rect` covers needs layers.
    const Rect clip = Intersect(rect, frame.bounds());
    if (clip.isEmpty()) return;

    // An opaque picture without a mask: every filtered pixel is opaque, so
    // the layer holds exactly those pixels and blending it replaces the
    // frame's. Drawing straight onto the frame gives the same pixels.
    if (!mask && (makeOpaque || IsOpaque(picture))) {
        ComposeOpaqueOnFrame(picture, frame, rect);
        return;
    }

    const Rect local = rect.offsetBy(-clip.left, -clip.top);
    Bitmap32 layer(clip.width(), clip.height());
    Bitmap32 maskLayer;
    if (mask) maskLayer = MakeMaskLayer(clip.width(), clip.height(), local, *mask);
    try {
        DrawBilinear(layer, local, picture, DrawMode::kBlend);
        if (mask) ApplyMask(layer, maskLayer);
        for (int y = clip.top; y < clip.bottom; ++y) {
            Pixel32* out = frame.row(y) + clip.left;
            BlendRow(out, layer.row(y - clip.top), out, clip.width(), 255);
        }
    } catch (...) {
        DrawBilinear(frame, rect, picture, DrawMode::kBlend);
    }
}

void ComposeOpaqueOnFrame(const Bitmap32& picture, Bitmap32& frame, const Rect& rect) {
    DrawBilinear(frame, rect, picture, DrawMode::kBlend);
}

}  // namespace kestrel
