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
#include "platform/clock.h"
#include "platform/main_thread.h"
#include "platform/random_source.h"
#include "platform/transition_target.h"

namespace kestrel {

class TTransThread;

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
    void StartTransition(TransitionTarget& target, const Bitmap32& picture, int effectNo, int frameTime, int steps,
                         std::function<void()> onComplete = {});

    std::atomic<bool> TransitionRunning{false};
    std::atomic<bool> TransitionStop{false};
    std::atomic<bool> TransitionSkip{false};
    std::atomic<bool> TransitionClosing{false};
    std::atomic<TTransThread*> CurrentTransition{nullptr};
    // N of the transition being run; written only before its worker starts.
    int TransitionSteps = 64;

    MainThreadInvoker& invoker() { return invoker_; }
    Clock& clock() { return clock_; }
    RandomSource& random() { return random_; }

private:
    friend class TTransThread;

    void runWorker(std::unique_ptr<TTransThread> thread, std::function<void()> onComplete);

    // The working pictures are kept from one transition to the next (one
    // transition runs at a time): a transition gets the last one's back when
    // the size is the same, so its first frame writes no memory that has
    // not been written before. Pictures made anew have every page written
    // here, on the thread that starts the transition, before its first frame.
    TransitionPictures takePictures(int width, int height);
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

// One transition: its three pictures, the paint rectangles, the frame
// pacing and the effect families. Constructed on the main thread (it takes
// the snapshot of the target there); Execute runs on the worker, or directly
// in tests with an invoker that runs work in place.
class TTransThread {
public:
    // The working pictures come from the engine and go back to it when the
    // thread is destroyed.
    TTransThread(TransitionEngine& engine, int effectNo, TransitionTarget& target, const Bitmap32& picture,
                 int frameTime);
    ~TTransThread();
    TTransThread(const TTransThread&) = delete;
    TTransThread& operator=(const TTransThread&) = delete;

    // Dispatches to the effect's family, then paints the whole new picture
    // unless the show is closing. Errors propagate; the engine swallows them.
    // The clock's precise waits are held while it runs.
    void Execute();

    int EffectNo;
    Bitmap32 NewPicture;
    Bitmap32 OldPicture;
    Bitmap32 Scratch;
    TransitionTarget* Target;
    int FrameTime;
    int PicWidth;
    int PicHeight;
    Rect SourceRect;
    Rect DestRect;

    // Copy SourceRect of the picture onto DestRect of the target, on the
    // main thread; the worker waits.
    void PaintFromNew();
    void PaintFromOld();
    void PaintFromScratch();

    // Frame pacing, the same in every family:
    //   BeginFrame(); ...the frame's work and paints...;
    //   if (done || !EndFrame()) break;
    // EndFrame returns false when a stop or skip was asked for; otherwise it
    // waits until FrameTime milliseconds have passed since BeginFrame on the
    // clock's precise time (a stop or skip cuts the wait short) and returns
    // true.
    void BeginFrame();
    bool EndFrame();
    bool Interrupted() const;

    // N of this transition.
    int Steps() const { return engine_.TransitionSteps; }
    RandomSource& Random() { return engine_.random(); }

    // The families; `variant` is 1-based within the family.
    void RunSlides(int variant);
    void RunUnfolds(int variant);
    void RunLineDrop(int variant);
    void RunBoxOut();
    void RunBoxIn();
    void RunEllipses(int variant);
    void RunTriangles(int variant);
    void RunRandomCells(int variant);
    void RunSpiral(int variant);
    void RunZooms(int variant);
    void RunFade(int variant);
    void RunFadeUnfold(int variant);

private:
    TTransThread(TransitionEngine& engine, int effectNo, TransitionTarget& target, const Bitmap32& picture,
                 int frameTime, TransitionPictures pictures);
    void paint(const Bitmap32& source);

    // The longest single wait within a frame, in microseconds.
    static constexpr int64_t kWaitSlice = 1000;

    TransitionEngine& engine_;
    // The precise clock's time at BeginFrame.
    int64_t FrameStart = 0;
};

}  // namespace kestrel
