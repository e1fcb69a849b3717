#include "show/gif_animation.h"

#include <algorithm>

#include "gfx/bilinear.h"
#include "gfx/color.h"
#include "gfx/stretch.h"
#include "platform/picture_loader.h"

namespace kestrel {

namespace {

// The interval that draws the first frame again as soon as possible.
constexpr int kFirstFrameAtOnce = 1;

// A transparent GIF lets the background, logo and caption show through; any
// other replaces its rectangle outright.
DrawMode FrameDrawMode(bool transparent) { return transparent ? DrawMode::kBlend : DrawMode::kOpaque; }

// How far `later` lies after `earlier` on a clock that wraps.
int32_t Elapsed(uint32_t earlier, uint32_t later) { return static_cast<int32_t>(later - earlier); }

}  // namespace

void GifDisplayFrame(GifCompositor& animator, int i, Pixel32 backColor1, Bitmap32& into) {
    const GifFrames& frames = animator.frames();
    // The frame's own transparent colour goes in; what comes back is the
    // colour its transparent areas were actually filled with.
    std::optional<Pixel32> transparent = frames.transparentColor(i);
    animator.frameBitmap(i, transparent, into);
    if (frames.isTransparent() && transparent) MakeGifTransparent(into, *transparent, backColor1);
}

Bitmap32 GifDisplayFrame(GifCompositor& animator, int i, Pixel32 backColor1) {
    Bitmap32 bitmap;
    GifDisplayFrame(animator, i, backColor1, bitmap);
    return bitmap;
}

Bitmap32 GifWindowFrameReference(const Bitmap32& gifBase, const Rect& itemRect, const Bitmap32& frame,
                                 bool transparent) {
    Bitmap32 window = gifBase.clone();
    DrawBilinear(window, itemRect, frame, FrameDrawMode(transparent));
    return window;
}

Pixel32 GifAnimation::backColor1() const {
    return ColorToPixel(state_.data.header().BackColor1, services_.systemColors);
}

Bitmap32 GifAnimation::loadGif(const std::filesystem::path& gifFile, const GifFrames& frames) {
    stopGif();
    if (frames.frameCount() == 0) throw PictureLoadError("the GIF " + gifFile.string() + " has no picture");
    gifFile_ = gifFile;
    frame_ = 0;
    animator_ = std::make_unique<GifCompositor>(frames);
    return GifDisplayFrame(*animator_, 0, backColor1());
}

void GifAnimation::animateGif() {
    if (!animator_ || animator_->frames().frameCount() <= 1) return;
    scheduled_ = false;
    wholeWindowShown_ = false;
    services_.timer.setInterval(kFirstFrameAtOnce);
    services_.timer.setEnabled(true);
}

void GifAnimation::stopGif() {
    services_.timer.setEnabled(false);
    animator_.reset();
    scheduled_ = false;
    wholeWindowShown_ = false;
    shownOn_ = nullptr;
    drawnFrame_ = Bitmap32();
    window_ = Bitmap32();
}

int GifAnimation::nextFrame(int frame) const {
    const GifFrames& frames = animator_->frames();
    const int next = frame + 1;
    return next == frames.frameCount() && frames.loops() ? 0 : next;
}

void GifAnimation::onTimer() {
    services_.timer.setEnabled(false);
    if (!animator_) return;
    const GifFrames& frames = animator_->frames();
    const int count = frames.frameCount();
    if (count == 0 || frame_ < 0 || frame_ >= count) return;

    // The animation's first tick starts the schedule.
    const uint32_t now = services_.clock.tickCount();
    if (scheduled_) {
        skipFramesPast(now);
    } else {
        due_ = now;
        scheduled_ = true;
    }

    try {
        drawFrame(frame_);
    } catch (...) {
        // A frame that cannot be drawn is skipped; the animation goes on.
    }

    // The next tick draws frame frame_, after that frame's own delay.
    frame_ = nextFrame(frame_);
    if (frame_ != count) armNextFrame(frames.delayMs(frame_));
}

void GifAnimation::skipFramesPast(uint32_t now) {
    const GifFrames& frames = animator_->frames();
    const int count = frames.frameCount();
    for (int passed = 0;; ++passed) {
        const int next = nextFrame(frame_);
        // The last frame of a non-looping GIF, and a frame after which the
        // animation stops, stay on screen: they are always drawn.
        if (next == count) return;
        const int delay = frames.delayMs(next);
        if (delay <= 0) return;
        // frame_ is drawn while its time lasts.
        if (Elapsed(due_ + static_cast<uint32_t>(delay), now) < 0) return;
        // More than a whole round behind (the machine was asleep, say): no
        // catching up, the schedule starts again from now.
        if (passed == count) {
            due_ = now;
            return;
        }
        due_ += static_cast<uint32_t>(delay);
        frame_ = next;
    }
}

void GifAnimation::armNextFrame(int delay) {
    int interval = delay;  // 0 or less never ticks: the animation stops here
    if (delay > 0) {
        due_ += static_cast<uint32_t>(delay);
        const uint32_t now = services_.clock.tickCount();
        interval = Elapsed(now, due_);
        if (interval > delay) {
            // A clock behind the schedule (it stood still, or was set back)
            // gives the frame its delay from now.
            due_ = now + static_cast<uint32_t>(delay);
            interval = delay;
        }
        // A frame already due comes at the next tick; the tick after it
        // passes over any frame whose time is over by then.
        interval = std::max(interval, 1);
    }
    services_.timer.setInterval(interval);
    services_.timer.setEnabled(true);
}

void GifAnimation::drawFrame(int frame) {
    const bool transparent = animator_->frames().isTransparent();
    GifDisplayFrame(*animator_, frame, backColor1(), drawnFrame_);

    DisplaySurface* target = state_.display.target;
    const Bitmap32& base = state_.display.gifBase;
    if (target == nullptr || base.isEmpty()) return;
    const Rect& rect = state_.display.itemRect;
    Bitmap32& shown = target->bitmap();

    if (shown.width() != base.width() || shown.height() != base.height()) {
        // A display of another size (the second monitor's) gets the whole
        // window stretched to its size.
        wholeWindowShown_ = false;
        window_.setSize(base.width(), base.height());
        window_.copyFrom(base, base.bounds(), 0, 0);
        DrawBilinear(window_, rect, drawnFrame_, FrameDrawMode(transparent));
        StretchCopy(shown, window_);
        target->repaint();
        return;
    }

    // Outside the item's rectangle the display already shows gifBase when an
    // earlier frame of this animation put it there; inside, a transparent
    // frame is drawn over gifBase and an opaque one replaces every pixel.
    const bool onlyTheRectangle = wholeWindowShown_ && shownOn_ == target && shownRect_ == rect;
    wholeWindowShown_ = false;
    const Rect area = onlyTheRectangle ? Intersect(rect, shown.bounds()) : shown.bounds();
    if (!onlyTheRectangle) {
        shown.copyFrom(base, area, 0, 0);
        DrawBilinear(shown, rect, drawnFrame_, FrameDrawMode(transparent));
    } else if (transparent) {
        DrawBilinearOver(shown, base, rect, drawnFrame_);
    } else {
        DrawBilinear(shown, rect, drawnFrame_, DrawMode::kOpaque);
    }
    wholeWindowShown_ = true;
    shownOn_ = target;
    shownRect_ = rect;
    if (area.isEmpty()) return;
    if (onlyTheRectangle)
        target->repaintArea(area);
    else
        target->repaint();
}

}  // namespace kestrel
