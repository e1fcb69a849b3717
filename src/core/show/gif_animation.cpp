#include "show/gif_animation.h"

#include "gfx/bilinear.h"
#include "gfx/color.h"
#include "gfx/stretch.h"
#include "platform/picture_loader.h"

namespace kestrel {

// The interval that draws the first frame again as soon as possible.
constexpr int kFirstFrameAtOnce = 1;

Bitmap32 GifDisplayFrame(GifCompositor& animator, int i, Pixel32 backColor1) {
    const GifFrames& frames = animator.frames();
    // The frame's own transparent colour goes in; what comes back is the
    // colour its transparent areas were actually filled with.
    std::optional<Pixel32> transparent = frames.transparentColor(i);
    Bitmap32 bitmap = animator.frameBitmap(i, transparent);
    if (frames.isTransparent() && transparent) MakeGifTransparent(bitmap, *transparent, backColor1);
    return bitmap;
}

Pixel32 GifAnimation::backColor1() const { return ColorToPixel(c_.header.BackColor1, c_.systemColors); }

Bitmap32 GifAnimation::LoadGif(const std::filesystem::path& gifFile, const GifFrames& frames) {
    StopGif();
    if (frames.frameCount() == 0) throw PictureLoadError("the GIF " + gifFile.string() + " has no picture");
    GifFile = gifFile;
    GifFrame = 0;
    GifAnimator = std::make_unique<GifCompositor>(frames);
    return GifDisplayFrame(*GifAnimator, 0, backColor1());
}

void GifAnimation::AnimateGif() {
    if (!GifAnimator || GifAnimator->frames().frameCount() <= 1) return;
    c_.GifTimer.setInterval(kFirstFrameAtOnce);
    c_.GifTimer.setEnabled(true);
}

void GifAnimation::StopGif() {
    c_.GifTimer.setEnabled(false);
    GifAnimator.reset();
}

void GifAnimation::GifTimerTimer() {
    c_.GifTimer.setEnabled(false);
    if (!GifAnimator) return;
    const GifFrames& frames = GifAnimator->frames();
    const int count = frames.frameCount();
    if (count == 0 || GifFrame < 0 || GifFrame >= count) return;

    try {
        Bitmap32 frame = GifDisplayFrame(*GifAnimator, GifFrame, backColor1());
        Bitmap32 base = c_.GifBase.clone();
        // A transparent GIF lets the background, logo and caption show
        // through; any other replaces its rectangle outright.
        DrawBilinear(base, c_.ItemRect, frame, frames.isTransparent() ? DrawMode::kBlend : DrawMode::kOpaque);
        if (DisplaySurface* target = c_.TargetBitmap; target != nullptr && !base.isEmpty()) {
            StretchCopy(target->bitmap(), base);
            target->repaint();
        }
    } catch (...) {
        // A frame that cannot be drawn is skipped; the animation goes on.
    }

    ++GifFrame;
    if (GifFrame == count && frames.loops()) GifFrame = 0;
    // The next tick draws frame GifFrame, after that frame's own delay.
    if (GifFrame != count) {
        c_.GifTimer.setInterval(frames.delayMs(GifFrame));
        c_.GifTimer.setEnabled(true);
    }
}

}  // namespace kestrel
