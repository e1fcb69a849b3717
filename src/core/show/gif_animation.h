#pragma once
// The animation of a GIF item. LoadImage shows the GIF's first frame like any
// picture, through its transition; once the transition has ended the other
// frames are played in place: each is drawn into the item's rectangle of a
// copy of GifBase (background, logo and caption without the picture) and
// the result replaces the display's bitmap, paced by the frames' own delays
// on GifTimer. Main thread only.
//
// Later frames are drawn without the item's mask and picture flags; those
// apply to the first frame that LoadImage composes.

#include <filesystem>
#include <memory>
#include <optional>

#include "display/gif_frames.h"
#include "gfx/bitmap32.h"
#include "payload/format.h"
#include "platform/display_surface.h"
#include "platform/system_colors.h"
#include "platform/timer.h"

namespace kestrel {

// Frame `i` as the show draws it: the composed logical screen with the
// frame's transparent areas filled, and, when the GIF is transparent, its
// transparent colour keyed out to `backColor1` with alpha 0 so that what
// lies below shows through and bilinear edges blend towards the background.
// A frame without a transparent colour of its own keys out the colour its
// uncovered areas were filled with.
Bitmap32 GifDisplayFrame(GifCompositor& animator, int i, Pixel32 backColor1);

// What the animation reads of the item display; LoadImage keeps all of it.
struct GifAnimationContext {
    Timer& GifTimer;
    const Bitmap32& GifBase;
    const Rect& ItemRect;
    // The display that received the item; none before the first picture.
    DisplaySurface* const& TargetBitmap;
    // BackColor1, read at every frame: a per-item repaint may change it.
    const PayloadHeader& header;
    const SystemColorSource& systemColors;
};

class GifAnimation {
public:
    explicit GifAnimation(const GifAnimationContext& context) : c_(context) {}

    // StopGif, then takes the frames of the GIF item just read from `gifFile`
    // (the animator gets its own copy), starts at frame 0 and returns frame
    // 0 as the item's picture. Throws PictureLoadError for a GIF without
    // frames, which fails the item.
    Bitmap32 LoadGif(const std::filesystem::path& gifFile, const GifFrames& frames);

    // Starts playing from frame 0 after 1 ms; nothing for a GIF of one frame
    // or when no GIF is loaded.
    void AnimateGif();

    // Stops the timer and drops the GIF.
    void StopGif();

    // GifTimer's tick: draws frame GifFrame and arms the timer for the next
    // one with that frame's delay. A non-looping GIF ends on its last frame,
    // which stays on screen; a delay of 0 never ticks, so the animation
    // stops there.
    void GifTimerTimer();

    bool loaded() const { return GifAnimator != nullptr; }

    // The member file the GIF came from (deleted by LoadImage once read).
    std::filesystem::path GifFile;
    // The frame the next tick draws.
    int GifFrame = 0;

private:
    Pixel32 backColor1() const;

    GifAnimationContext c_;
    std::unique_ptr<GifCompositor> GifAnimator;
};

}  // namespace kestrel
