#include "trans/transition_run.h"

#include <algorithm>

#include "trans/catalogue.h"

namespace kestrel {

TransitionRun::TransitionRun(TransitionEngine& engine, int effectNumber, TransitionTarget& target,
                             const Bitmap32& picture, int frameTime)
    : TransitionRun(engine, effectNumber, target, picture, frameTime,
                    engine.takePictures({picture.width(), picture.height()})) {}

TransitionRun::TransitionRun(TransitionEngine& engine, int effectNumber, TransitionTarget& target,
                             const Bitmap32& picture, int frameTime, TransitionPictures pictures)
    : newPicture(std::move(pictures.newPicture)),
      oldPicture(std::move(pictures.oldPicture)),
      scratch(std::move(pictures.scratch)),
      engine_(engine),
      target_(target),
      effectNumber_(effectNumber),
      frameTime_(frameTime),
      width_(picture.width()),
      height_(picture.height()) {
    newPicture.copyFrom(picture, picture.bounds(), 0, 0);
    // What the surface shows now is the picture the transition starts from;
    // the snapshot covers the whole of oldPicture.
    target.snapshot(oldPicture);
}

TransitionRun::~TransitionRun() {
    // Every paint has run by now: the worker waits for each on the main
    // thread. The next transition may overwrite the pictures.
    engine_.keepPictures({std::move(newPicture), std::move(oldPicture), std::move(scratch)});
}

void TransitionRun::run() {
    PreciseWaits preciseWaits(engine_.clock());
    if (effectNumber_ < 0 || effectNumber_ > kEffectCount) effectNumber_ = random().next(kEffectCount) + 1;

    if (const EffectInfo* effect = FindEffect(effectNumber_)) {
        const int v = effect->variant;
        // clang-format off
        switch (effect->family) {
            case EffectFamily::Slides: runSlides(v); break;
            case EffectFamily::Unfolds: runUnfolds(v); break;
            case EffectFamily::LineDrop: runLineDrop(v); break;
            case EffectFamily::BoxOut: runBoxOut(); break;
            case EffectFamily::BoxIn: runBoxIn(); break;
            case EffectFamily::Ellipses: runEllipses(v); break;
            case EffectFamily::Triangles: runTriangles(v); break;
            case EffectFamily::RandomCells: runRandomCells(v); break;
            case EffectFamily::Spiral: runSpiral(v); break;
            case EffectFamily::Zooms: runZooms(v); break;
            case EffectFamily::Fade: runFade(v); break;
            case EffectFamily::FadeUnfold: runFadeUnfold(v); break;
        }
        // clang-format on
    }

    // The final paint completes every effect, also a stopped or skipped one,
    // unless the show is closing and must keep what it shows.
    if (!engine_.closing) paint(newPicture, bounds());
}

void TransitionRun::paint(const Bitmap32& picture, const Rect& source, const Rect& dest) {
    engine_.invoker().invoke([this, &picture, source, dest] { target_.paint(picture, source, dest); });
}

void TransitionRun::beginFrame() { frameStart_ = engine_.clock().microseconds(); }

bool TransitionRun::interrupted() const { return engine_.stopRequested || engine_.skipRequested; }

bool TransitionRun::endFrame() {
    if (interrupted()) return false;
    Clock& clock = engine_.clock();
    const int64_t frameEnd = frameStart_ + static_cast<int64_t>(frameTime_) * 1000;
    // The wait goes in slices, so that a stop or skip asked for during it
    // cuts it short; the last slice ends at the frame's end exactly.
    for (int64_t now = clock.microseconds(); now < frameEnd; now = clock.microseconds()) {
        if (interrupted()) break;
        clock.sleepUntil(std::min(frameEnd, now + kWaitSlice));
    }
    return true;
}

}  // namespace kestrel
