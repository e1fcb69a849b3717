#pragma once
// What every GIF reader does the same way, whichever decoder reads the file
// (giflib natively, WIC on Windows): which damage it survives, and how large
// the canvas is that the frames are composed on.

#include <utility>

#include "display/gif_frames.h"
#include "gfx/picture_limits.h"
#include "platform/picture_loader.h"

namespace kestrel {

// Damage in a GIF's data, as opposed to a size the limits refuse. Readers
// throw it for what the decoder could not read; ReadGifFramesUntilDamage
// tells it from every other failure by its type.
class GifDamage : public PictureLoadError {
public:
    using PictureLoadError::PictureLoadError;
};

// Refuses a logical screen larger than the limits before any frame is read.
// A screen without a width or a height is settled from its frames later, by
// SettleGifCanvas.
void CheckGifScreen(const GifFrames& gif, const PictureLimits& limits);

// Runs `readFrames`, which appends the file's frames to gif.frames. Damage
// after the first frame ends the reading and keeps the frames read before
// it, as browsers show such a file; damage before any frame, and every other
// failure (a size beyond the limits above all), propagates.
template <typename ReadFrames>
void ReadGifFramesUntilDamage(GifFrames& gif, ReadFrames&& readFrames) {
    try {
        std::forward<ReadFrames>(readFrames)();
    } catch (const GifDamage&) {
        if (gif.frames.empty()) throw;
    }
}

// Completes a GIF whose frames have been read. Throws PictureLoadError when
// it has no frame. When the logical screen lacks a width or a height, each
// side grows to hold every frame's rectangle (a side the screen gives is
// never made smaller); the canvas is then checked against the limits.
void SettleGifCanvas(GifFrames& gif, const PictureLimits& limits);

}  // namespace kestrel
