#include "effect_recorder.h"

#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "gfx/stretch.h"
#include "trans/engine.h"
#include "trans/transition_run.h"

namespace kestrel::tools {

namespace {

// The worker's paints run in place: there is no other thread here.
class InPlaceInvoker : public MainThreadInvoker {
public:
    void invoke(const std::function<void()>& work) override { work(); }
    // The completion is of no interest to a sheet.
    void post(std::function<void()>) override {}
};

// A clock that moves only when slept on, so a paced effect runs at once.
class SleepDrivenClock : public Clock {
public:
    uint32_t tickCount() override { return now_; }
    void sleep(int milliseconds) override {
        now_ += static_cast<uint32_t>(std::max(milliseconds, 0));
        if (onSleep) onSleep();
    }
    std::function<void()> onSleep;

private:
    uint32_t now_ = 0;
};

class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(unsigned seed) : engine_(seed) {}
    int next(int n) override { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(engine_); }

private:
    std::mt19937 engine_;
};

// The screen: every paint lands on it as the real surface would show it.
class ScreenTarget : public TransitionTarget {
public:
    explicit ScreenTarget(Bitmap32 initial) : screen(std::move(initial)) {}
    void snapshot(Bitmap32& into) override { into.copyFrom(screen, into.bounds(), 0, 0); }
    void paint(const Bitmap32& source, const Rect& sourceRect, const Rect& destRect) override {
        ++paintsSinceFrame;
        if (!sourceRect.isEmpty() && !destRect.isEmpty()) StretchCopy(screen, destRect, source, sourceRect);
    }
    Bitmap32 screen;
    int paintsSinceFrame = 0;
};

}  // namespace

EffectFrames RecordEffect(int effectNo, const Bitmap32& oldPicture, const Bitmap32& newPicture, int steps,
                          const std::vector<int>& captureAfter, unsigned seed) {
    InPlaceInvoker invoker;
    SleepDrivenClock clock;
    SeededRandom random(seed);
    TransitionEngine engine(invoker, clock, random);
    engine.stepCount = std::max(steps, 1);
    // The last frame is wanted as the effect left it; the final paint is
    // applied below.
    engine.closing = true;

    ScreenTarget target(oldPicture.clone());
    EffectFrames result;
    std::map<int, Bitmap32> kept;
    const auto endFrame = [&] {
        if (target.paintsSinceFrame == 0) return;
        target.paintsSinceFrame = 0;
        ++result.frameCount;
        if (std::find(captureAfter.begin(), captureAfter.end(), result.frameCount) != captureAfter.end())
            kept[result.frameCount] = target.screen.clone();
    };
    // A frame ends when the effect first waits after painting.
    clock.onSleep = endFrame;

    TransitionRun transition(engine, effectNo, target, newPicture, kShowFrameTime);
    transition.run();
    endFrame();

    for (int frame : captureAfter) {
        auto found = kept.find(frame);
        result.samples.push_back(found != kept.end() ? found->second.clone() : target.screen.clone());
    }
    target.paint(newPicture, newPicture.bounds(), newPicture.bounds());
    result.finalScreen = std::move(target.screen);
    return result;
}

}  // namespace kestrel::tools
