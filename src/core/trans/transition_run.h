#pragma once
// One run of one transition: its three working pictures, the frame pacing
// and the effect families. It is not a thread of its own: the engine runs it
// on its worker, and tests run it directly with an invoker that runs work in
// place.

#include <cstdint>

#include "gfx/bitmap32.h"
#include "gfx/rect.h"
#include "platform/random_source.h"
#include "platform/transition_target.h"
#include "trans/engine.h"

namespace kestrel {

class TransitionRun {
public:
    // Constructed on the main thread: it takes the snapshot of the target
    // there. The working pictures come from the engine and go back to it
    // when the run is destroyed.
    TransitionRun(TransitionEngine& engine, int effectNumber, TransitionTarget& target, const Bitmap32& picture,
                  int frameTime);
    ~TransitionRun();
    TransitionRun(const TransitionRun&) = delete;
    TransitionRun& operator=(const TransitionRun&) = delete;

    // Dispatches to the effect's family, then paints the whole new picture
    // unless the show is closing. Errors propagate; the engine swallows them.
    // The clock's precise waits are held while it runs.
    void run();

    // The effect being run; a number outside the catalogue is replaced by a
    // random one when the run starts.
    int effectNumber() const { return effectNumber_; }

    // The copy of the picture being brought in, the snapshot of what the
    // target showed before, and the frame the families compose in.
    Bitmap32 newPicture;
    Bitmap32 oldPicture;
    Bitmap32 scratch;

    int width() const { return width_; }
    int height() const { return height_; }
    Rect bounds() const { return Rect::FromSize(width_, height_); }
    // N of this transition.
    int steps() const { return engine_.stepCount; }
    RandomSource& random() { return engine_.random(); }

    // Copies `source` of `picture` (one of the three above) onto `dest` of
    // the target, on the main thread; the worker waits.
    void paint(const Bitmap32& picture, const Rect& source, const Rect& dest);
    void paint(const Bitmap32& picture, const Rect& area) { paint(picture, area, area); }

    // Frame pacing, the same in every family:
    //   beginFrame(); ...the frame's work and paints...;
    //   if (done || !endFrame()) break;
    // endFrame returns false when a stop or skip was asked for; otherwise it
    // waits until the frame time has passed since beginFrame on the clock's
    // precise time (a stop or skip cuts the wait short) and returns true.
    void beginFrame();
    bool endFrame();
    bool interrupted() const;

private:
    TransitionRun(TransitionEngine& engine, int effectNumber, TransitionTarget& target, const Bitmap32& picture,
                  int frameTime, TransitionPictures pictures);

    // The families; `variant` is 1-based within the family.
    void runSlides(int variant);
    void runUnfolds(int variant);
    void runLineDrop(int variant);
    void runBoxOut();
    void runBoxIn();
    void runEllipses(int variant);
    void runTriangles(int variant);
    void runRandomCells(int variant);
    void runSpiral(int variant);
    void runZooms(int variant);
    void runFade(int variant);
    void runFadeUnfold(int variant);

    // The longest single wait within a frame, in microseconds.
    static constexpr int64_t kWaitSlice = 1000;

    TransitionEngine& engine_;
    TransitionTarget& target_;
    int effectNumber_;
    // Milliseconds per frame.
    int frameTime_;
    int width_;
    int height_;
    // The precise clock's time at beginFrame.
    int64_t frameStart_ = 0;
};

}  // namespace kestrel
