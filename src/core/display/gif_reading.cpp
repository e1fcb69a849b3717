/*
 * Checks a GIF's logical screen against the limits and sets a missing width or height from its
 * frames.
 */
#include "display/gif_reading.h"

#include <algorithm>

namespace kestrel {

void CheckGifScreen(const GifFrames& gif, const PictureLimits& limits) {
    if (gif.width > 0 && gif.height > 0) CheckPictureSize(gif.width, gif.height, limits);
}

void SettleGifCanvas(GifFrames& gif, const PictureLimits& limits) {
    if (gif.frames.empty()) throw PictureLoadError("the GIF has no frames");
    if (gif.width > 0 && gif.height > 0) return;
    for (const GifRawFrame& frame : gif.frames) {
        // Each side only grows from its current value, so a given width of 100 stays unless a
        // frame reaches further.
        gif.width = std::max(gif.width, frame.rect.right);
        gif.height = std::max(gif.height, frame.rect.bottom);
    }
    CheckPictureSize(gif.width, gif.height, limits);
}

}  // namespace kestrel
