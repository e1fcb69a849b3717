/*
 * Turns a GIF's stored frames into whole pictures of the logical screen. GifFrames answers which
 * palette and transparent colour each frame uses. GifCompositor replays frames onto canvas_,
 * applying the disposal of the frame it leaves before drawing the next, and keeps a copy of the
 * canvas in saved_ while the current frame's disposal is Previous; current_ records the frame
 * shown so that moving forward draws only the new frames. frameBitmap fills the pixels left with
 * alpha 0 with a chosen colour and reports that colour, which MakeGifTransparent can key out
 * again.
 */
#include "display/gif_frames.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace kestrel {

namespace {

// Colour for palette indices outside the palette, and frameBitmap's last choice of fill.
constexpr Pixel32 kOpaqueBlack = MakePixel(0, 0, 0);

Pixel32 ToPixel(const GifColor& c) { return MakePixel(c.r, c.g, c.b); }

// Interlaced frames store rows in four passes: every 8th row from 0, every
// 8th from 4, every 4th from 2, every 2nd from 1. Row k of the file is row
// table[k] of the picture.
std::vector<int> InterlacedRowOrder(int height) {
    // For height 10 the order is 0,8, then 4, then 2,6, then 1,3,5,7,9: exactly one entry per row.
    std::vector<int> order;
    order.reserve(static_cast<size_t>(height));
    constexpr int kStart[] = {0, 4, 2, 1};
    constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
    return order;
}

void ClearRect(Bitmap32& canvas, const Rect& rect) {
    // Clipping keeps a frame rectangle that reaches past the screen from writing outside the
    // canvas; cleared pixels are 0, alpha 0 included.
    Rect r = Intersect(rect, canvas.bounds());
    for (int y = r.top; y < r.bottom; ++y) std::fill(canvas.row(y) + r.left, canvas.row(y) + r.right, Pixel32{0});
}

}  // namespace

const GifPalette& GifFrames::paletteOf(int i) const {
    const GifRawFrame& frame = frames.at(static_cast<size_t>(i));
    return frame.localPalette.empty() ? globalPalette : frame.localPalette;
}

std::optional<Pixel32> GifFrames::transparentColor(int i) const {
    const GifRawFrame& frame = frames.at(static_cast<size_t>(i));
    // A negative index means the frame has no transparent colour.
    if (frame.transparentIndex < 0) return std::nullopt;
    const GifPalette& palette = paletteOf(i);
    // An index beyond the palette still marks transparent pixels; its colour
    // is whatever out-of-palette indices draw as.
    if (static_cast<size_t>(frame.transparentIndex) >= palette.size()) return kOpaqueBlack;
    return ToPixel(palette[static_cast<size_t>(frame.transparentIndex)]);
}

bool GifFrames::isTransparent() const {
    return std::any_of(frames.begin(), frames.end(), [](const GifRawFrame& f) { return f.transparentIndex >= 0; });
}

GifCompositor::GifCompositor(GifFrames frames) : frames_(std::move(frames)) {
    // A logical screen of zero size occurs in the wild; such files are shown
    // at the size their frames cover.
    if (frames_.width <= 0 || frames_.height <= 0) {
        // Both sides are recomputed from zero when either is missing, each as the largest right or
        // bottom edge of any frame: frames (10,10)-(50,40) and (0,0)-(30,60) give 50 × 60.
        frames_.width = frames_.height = 0;
        for (const GifRawFrame& f : frames_.frames) {
            frames_.width = std::max(frames_.width, f.rect.right);
            frames_.height = std::max(frames_.height, f.rect.bottom);
        }
    }
}

void GifCompositor::restart() {
    canvas_ = Bitmap32(frames_.width, frames_.height);
    saved_ = Bitmap32();
    current_ = -1;
}

const Bitmap32& GifCompositor::compose(int i) {
    // The index is checked before any state changes, so a bad index leaves the canvas as it was.
    if (i < 0 || i >= frames_.frameCount()) throw std::out_of_range("GIF frame index out of range");
    // Disposals cannot be undone, so an earlier frame means replaying from frame 0; asking for
    // current_ again returns the canvas with no work.
    if (current_ < 0 || i < current_) restart();
    while (current_ < i) {
        // The disposal of the frame being left is applied just before the next is drawn, so
        // compose(i) shows frame i before its own disposal.
        if (current_ >= 0) dispose(current_);
        ++current_;
        // The snapshot is taken before drawing the frame whose disposal is Previous, so leaving
        // that frame restores the canvas it was drawn on.
        if (frames_.frames[static_cast<size_t>(current_)].disposal == GifDisposal::Previous) saved_ = canvas_.clone();
        drawFrame(current_);
    }
    return canvas_;
}

void GifCompositor::dispose(int i) {
    const GifRawFrame& frame = frames_.frames[static_cast<size_t>(i)];
    switch (frame.disposal) {
        case GifDisposal::Background:
            // Background disposal clears to alpha 0, not to the palette's background colour.
            ClearRect(canvas_, frame.rect);
            break;
        case GifDisposal::Previous:
            canvas_ = std::move(saved_);
            // saved_ is emptied after the move so no later frame restores it by mistake.
            saved_ = Bitmap32();
            break;
        default:
            break;
    }
}

void GifCompositor::drawFrame(int i) {
    const GifRawFrame& frame = frames_.frames[static_cast<size_t>(i)];
    const GifPalette& palette = frames_.paletteOf(i);
    const int fw = frame.rect.width();
    const int fh = frame.rect.height();
    if (fw <= 0 || fh <= 0) return;
    const std::vector<int> order = frame.interlaced ? InterlacedRowOrder(fh) : std::vector<int>{};
    const Rect visible = Intersect(frame.rect, canvas_.bounds());
    if (visible.isEmpty()) return;
    const size_t available = frame.indices.size();

    for (int stored = 0; stored < fh; ++stored) {
        // Stored rows are in file order; for an interlaced frame with top 5 and height 10, stored
        // row 1 is order[1] = 8, canvas row 13.
        const int y = frame.rect.top + (frame.interlaced ? order[static_cast<size_t>(stored)] : stored);
        if (y < visible.top || y >= visible.bottom) continue;
        const size_t rowStart = static_cast<size_t>(stored) * static_cast<size_t>(fw);
        // Stored rows only grow in offset, so once one row's start is past the data every later
        // row is too and the loop can stop.
        if (rowStart >= available) break;  // a truncated frame draws what it has
        Pixel32* out = canvas_.row(y);
        for (int x = visible.left; x < visible.right; ++x) {
            const size_t at = rowStart + static_cast<size_t>(x - frame.rect.left);
            if (at >= available) break;
            const int index = frame.indices[at];
            // Transparent pixels are skipped and leave whatever earlier frames or disposals put
            // there.
            if (index == frame.transparentIndex) continue;
            out[x] = static_cast<size_t>(index) < palette.size() ? ToPixel(palette[static_cast<size_t>(index)])
                                                                 : kOpaqueBlack;
        }
    }
}

Bitmap32 GifCompositor::frameBitmap(int i, std::optional<Pixel32>& transparentColor) {
    Bitmap32 out;
    frameBitmap(i, transparentColor, out);
    return out;
}

void GifCompositor::frameBitmap(int i, std::optional<Pixel32>& transparentColor, Bitmap32& into) {
    const Bitmap32& composed = compose(i);
    Pixel32 fill = kOpaqueBlack;
    // The fill is chosen in order: the caller's colour forced opaque, the frame's own transparent
    // colour, the global palette's background entry when in range, else black.
    if (transparentColor) {
        fill = *transparentColor | 0xFF000000u;
    } else if (auto own = frames_.transparentColor(i)) {
        fill = *own;
    } else if (frames_.backgroundIndex >= 0 &&
               static_cast<size_t>(frames_.backgroundIndex) < frames_.globalPalette.size()) {
        fill = ToPixel(frames_.globalPalette[static_cast<size_t>(frames_.backgroundIndex)]);
    }
    // The colour used is written back so the caller can pass it to MakeGifTransparent.
    transparentColor = fill;

    into.setSize(composed.width(), composed.height());
    for (int y = 0; y < composed.height(); ++y) {
        const Pixel32* in = composed.row(y);
        Pixel32* out = into.row(y);
        // Every output pixel is written, so whatever `into` held before does not show through.
        for (int x = 0; x < composed.width(); ++x) out[x] = PixelA(in[x]) == 0 ? fill : in[x];
    }
}

void MakeGifTransparent(Bitmap32& bitmap, Pixel32 color, Pixel32 fill) {
    // Both sides are compared with alpha forced to 255, so a pixel matches on colour alone.
    const Pixel32 key = color | 0xFF000000u;
    // The fill keeps its colour but gets alpha 0.
    const Pixel32 clearFill = fill & 0x00FFFFFFu;
    for (int y = 0; y < bitmap.height(); ++y) {
        Pixel32* row = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x)
            if ((row[x] | 0xFF000000u) == key) row[x] = clearFill;
    }
}

}  // namespace kestrel
