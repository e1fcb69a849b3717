#pragma once
// The animation of a GIF item. showItem shows the GIF's first frame like any
// picture, through its transition; once the transition has ended the other
// frames are played in place: each is drawn into the item's rectangle over
// gifBase (background, logo and caption without the picture), so that the
// display shows what a copy of gifBase with the frame drawn on it would show,
// paced by the frames' own delays on GifTimer. Main thread only.
//
// Later frames are drawn without the item's mask and picture flags; those
// apply to the first frame that showItem composes.
//
// A tick does only its own frame's work: the first tick of an animation puts
// the whole of gifBase on the display, the later ones redraw and repaint the
// item's rectangle alone (outside it the display already shows gifBase), into
// buffers kept from tick to tick. Frames keep to a schedule on the show's
// clock: each is due its delay after the previous one was due, so time spent
// drawing, or a tick that came late, shortens the wait for the next frame
// instead of stretching the animation.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "display/gif_frames.h"
#include "gfx/bitmap32.h"
#include "payload/format.h"
#include "platform/clock.h"
#include "platform/display_surface.h"
#include "platform/system_colors.h"
#include "platform/timer.h"
#include "show/item_loader.h"
#include "show/slide_show_state.h"

namespace kestrel {

// Frame `i` as the show draws it: the composed logical screen with the
// frame's transparent areas filled, and, when the GIF is transparent, its
// transparent colour keyed out to `backColor1` with alpha 0 so that what
// lies below shows through and bilinear edges blend towards the background.
// A frame without a transparent colour of its own keys out the colour its
// uncovered areas were filled with.
Bitmap32 GifDisplayFrame(GifCompositor& animator, int i, Pixel32 backColor1);
// The same into `into`, reusing its pixels.
void GifDisplayFrame(GifCompositor& animator, int i, Pixel32 backColor1, Bitmap32& into);

// The whole window as a GIF frame shows it, the long way: a copy of
// `gifBase` with `frame` drawn stretched into `itemRect` (blended for a
// transparent GIF, else replacing the rectangle). The animation's tick is
// checked against it.
Bitmap32 GifWindowFrameReference(const Bitmap32& gifBase, const Rect& itemRect, const Bitmap32& frame,
                                 bool transparent);

// The platform services the animation uses.
struct GifAnimationServices {
    // Paces the frames; its handler is the show's to set (onTimer).
    Timer& timer;
    const SystemColorSource& systemColors;
    // The show's clock, on which the frames are scheduled.
    Clock& clock;
};

// It reads the item display that showItem keeps in the show's state
// (gifBase, itemRect, the target display) and BackColor1 at every frame: a
// per-item repaint may change it.
class GifAnimation final : public GifItemPlayer {
public:
    GifAnimation(const SlideShowState& state, const GifAnimationServices& services)
        : state_(state), services_(services) {}

    // stopGif, then takes the frames of the GIF item just read from `gifFile`
    // (the animator gets its own copy), starts at frame 0 and returns frame
    // 0 as the item's picture. Throws PictureLoadError for a GIF without
    // frames, which fails the item.
    Bitmap32 loadGif(const std::filesystem::path& gifFile, const GifFrames& frames) override;

    // Starts playing from frame 0 after 1 ms; nothing for a GIF of one frame
    // or when no GIF is loaded.
    void animateGif() override;

    // Stops the timer and drops the GIF.
    void stopGif() override;

    // The GIF timer's tick (GifTimerTimer): draws the frame frame_ names and arms the timer for the next
    // one, which is due that frame's delay after this one was due. A
    // non-looping GIF ends on its last frame, which stays on screen; a delay
    // of 0 never ticks, so the animation stops there. A tick that comes when
    // the next frame is already due draws the frame that is due now instead,
    // passing over the ones whose time has gone.
    void onTimer();

    // Something other than the animation wrote into the display's bitmap:
    // the next frame puts the whole of gifBase back, as every frame did
    // before frames were drawn in their rectangle only.
    void displayWritten() { wholeWindowShown_ = false; }

    bool loaded() const { return animator_ != nullptr; }

    // The member file the GIF came from (deleted by showItem once read).
    const std::filesystem::path& gifFile() const { return gifFile_; }
    // The frame the next tick draws.
    int nextFrameToDraw() const { return frame_; }

private:
    Pixel32 backColor1() const;
    // The frame after `frame`, or the frame count when a non-looping GIF
    // has none.
    int nextFrame(int frame) const;
    // Moves frame_ on past the frames whose time is over at `now`.
    void skipFramesPast(uint32_t now);
    void drawFrame(int frame);
    void armNextFrame(int delay);

    const SlideShowState& state_;
    GifAnimationServices services_;
    std::unique_ptr<GifCompositor> animator_;
    std::filesystem::path gifFile_;
    // The frame the next tick draws.
    int frame_ = 0;

    // When the frame frame_ is due, on the clock; set by the animation's
    // first tick.
    uint32_t due_ = 0;
    bool scheduled_ = false;
    // The display shows gifBase outside itemRect, put there by an earlier
    // tick of this animation on `shownOn_` at `shownRect_`.
    bool wholeWindowShown_ = false;
    const DisplaySurface* shownOn_ = nullptr;
    Rect shownRect_;
    // Kept from tick to tick: the frame as drawn, and the whole window for a
    // display whose size differs from gifBase's.
    Bitmap32 drawnFrame_;
    Bitmap32 window_;
};

}  // namespace kestrel
