#pragma once
// The transition engine: brings a new picture onto a surface through one of
// the catalogue's effects, animated on a worker thread. The worker never
// touches the surface: every paint is run on the main thread through the
// invoker while the worker waits, so only the flags below are shared.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>

#include "gfx/bitmap32.h"
#include "gfx/picture_limits.h"
#include "platform/clock.h"
#include "platform/main_thread.h"
#include "platform/random_source.h"
#include "platform/transition_target.h"

namespace kestrel {

class TransitionRun;

// The frame periods of the show and of the configuration box's preview.
inline constexpr int kShowFrameTime = 9;
inline constexpr int kPreviewFrameTime = 10;
// The step count of the configuration box's preview.
inline constexpr int kPreviewSteps = 32;

// The step count N of a transition on a window `windowWidth` pixels wide at
// `speed` 1..10; speeds outside that range count as the nearest one in it.
int StepCount(int windowWidth, int speed);

// An effect drawn uniformly from a selection string (one byte per enabled
// effect number); 0, no transition, for an empty string.
int RandomEffect(std::string_view selection, RandomSource& random);

// The working pictures of a transition: the new picture's copy, the
// snapshot of the old one and the scratch frame.
struct TransitionPictures {
    Bitmap32 newPicture;
    Bitmap32 oldPicture;
    Bitmap32 scratch;
};

class TransitionEngine {
public:
    // `random` draws the random effects and cells on the worker; it must be
    // a generator of the engine's own, which no other thread draws from.
    TransitionEngine(MainThreadInvoker& invoker, Clock& clock, RandomSource& random);
    // A running worker must have been stopped and allowed to end first; the
    // destructor asks it to stop and waits for it.
    ~TransitionEngine();
    TransitionEngine(const TransitionEngine&) = delete;
    TransitionEngine& operator=(const TransitionEngine&) = delete;

    // Starts bringing `picture` (copied) onto `target` with effect `effectNo`
    // and returns at once. Effect 0 copies the picture at once, starts no
    // worker and runs no completion handler. Otherwise `onComplete` runs on
    // the main thread after the worker has ended. Call only when no
    // transition runs and the previous completion handler has run.
    void start(TransitionTarget& target, const Bitmap32& picture, int effectNo, int frameTime, int steps,
               std::function<void()> onComplete = {});

    // Shared with the worker. A transition's worker runs.
    std::atomic<bool> running{false};
    // Either asks the worker to end at its next frame: a stop when the show
    // ends, a skip for Next or Back. The new picture is then painted whole,
    // unless the show is closing and keeps what it shows.
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> skipRequested{false};
    std::atomic<bool> closing{false};
    // The run the worker is in, for its end on the main thread.
    std::atomic<TransitionRun*> currentRun{nullptr};
    // N of the transition being run; written only before its worker starts.
    int stepCount = 64;

    MainThreadInvoker& invoker() { return invoker_; }
    Clock& clock() { return clock_; }
    RandomSource& random() { return random_; }

private:
    friend class TransitionRun;

    void runWorker(std::unique_ptr<TransitionRun> run, std::function<void()> onComplete);

    // The working pictures are kept from one transition to the next (one
    // transition runs at a time): a transition gets the last one's back when
    // the size is the same, so its first frame writes no memory that has
    // not been written before. Pictures made anew have every page written
    // here, on the thread that starts the transition, before its first frame.
    TransitionPictures takePictures(PixelSize size);
    // Called as a transition ends, when nothing paints from them any more.
    void keepPictures(TransitionPictures pictures);

    MainThreadInvoker& invoker_;
    Clock& clock_;
    RandomSource& random_;
    std::thread worker_;
    TransitionPictures keptPictures_;
};

// Copies the whole picture onto the target; swallows every error.
void CopyPicture(TransitionTarget& target, const Bitmap32& picture);

}  // namespace kestrel
