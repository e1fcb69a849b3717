// The worker's own work per frame of every transition effect, at 1920x1080
// and 3840x2160, with the step count of the show's default speed, the first
// frame included. One engine runs every iteration's transition, as the show
// runs its transitions, so that what a transition inherits from the last
// one (its working pictures) counts as it does in the show. Paints go to a
// target that draws nothing; the snapshot copies the old picture from
// memory. The engine reads a real clock (steady_clock), with a frame time of
// 0 so that no frame waits.
//
// Counters, in seconds (printed with SI prefixes: 250u is 250 microseconds):
//   frame_mean, frame_worst   the worker thread's CPU time per frame, so that
//                             other load on the machine does not count (page
//                             faults do: the kernel's time is the thread's);
//   frame_worst_wall          the worst frame on the real clock, which other
//                             load on the machine inflates;
//   first_frame               the worst first frame of a transition (CPU);
//   start                     the mean wall time of starting a transition
//                             (copying the new picture, taking the snapshot),
//                             which runs before the first frame;
//   frames                    frames per transition.
// The time column is the worker's CPU time for the whole effect.
//
// A frame runs from one read of the clock in beginFrame to the next; with a
// frame time of 0 every frame reads it exactly twice (beginFrame, then
// endFrame, which finds the frame over and does not wait).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "trans/catalogue.h"
#include "trans/engine.h"
#include "trans/transition_run.h"

namespace {

using namespace kestrel;
// The calling thread's CPU time.
struct ThreadCpuClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadCpuClock, duration>;
    static time_point now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(duration(static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec));
    }
};
using WallClock = std::chrono::steady_clock;

template <class Duration>
double Seconds(Duration d) {
    return std::chrono::duration<double>(d).count();
}

struct FrameTimes {
    int frames = 0;
    double total = 0;  // CPU seconds
    double worst = 0;
    double worstWall = 0;
    double first = 0;
    ThreadCpuClock::time_point frameStart;
    WallClock::time_point frameStartWall;
    ThreadCpuClock::duration pausedInFrame{};
    WallClock::duration pausedInFrameWall{};
    bool open = false;

    void close() {
        if (!open) return;
        const double work = Seconds(ThreadCpuClock::now() - frameStart - pausedInFrame);
        const double wall = Seconds(WallClock::now() - frameStartWall - pausedInFrameWall);
        if (frames == 0) first = work;
        ++frames;
        total += work;
        worst = std::max(worst, work);
        worstWall = std::max(worstWall, wall);
        open = false;
    }
    void begin() {
        close();
        frameStartWall = WallClock::now();
        frameStart = ThreadCpuClock::now();
        pausedInFrame = {};
        pausedInFrameWall = {};
        open = true;
    }
};

// Runs paints in place and leaves their time out of the frame.
class TimedInvoker : public MainThreadInvoker {
public:
    FrameTimes* times = nullptr;
    void invoke(const std::function<void()>& work) override {
        const auto startWall = WallClock::now();
        const auto start = ThreadCpuClock::now();
        work();
        times->pausedInFrame += ThreadCpuClock::now() - start;
        times->pausedInFrameWall += WallClock::now() - startWall;
    }
    void post(std::function<void()>) override {}
};

// The real clock; every second read begins a frame.
class FrameClock : public Clock {
public:
    FrameTimes* times = nullptr;
    uint32_t tickCount() override { return static_cast<uint32_t>(microseconds() / 1000); }
    void sleep(int) override {}
    int64_t microseconds() override {
        if (reads_++ % 2 == 0) times->begin();
        return std::chrono::duration_cast<std::chrono::microseconds>(WallClock::now().time_since_epoch()).count();
    }
    void sleepUntil(int64_t) override {}
    void reset() { reads_ = 0; }

private:
    long reads_ = 0;
};

class FixedRandom : public RandomSource {
public:
    int next(int n) override { return n <= 0 ? 0 : static_cast<int>((state_ = state_ * 1103515245u + 12345u) % n); }

private:
    uint32_t state_ = 1;
};

// Shows `screen`; paints draw nothing.
class MemoryTarget : public TransitionTarget {
public:
    explicit MemoryTarget(const Bitmap32& screen) : screen_(screen) {}
    void snapshot(Bitmap32& into) override { into.copyFrom(screen_, into.bounds(), 0, 0); }
    void paint(const Bitmap32&, const Rect&, const Rect&) override {}

private:
    const Bitmap32& screen_;
};

// Distinct content in both pictures, so that no family meets a special case.
Bitmap32 Pattern(int width, int height, uint32_t salt) {
    Bitmap32 picture(width, height);
    for (int y = 0; y < height; ++y) {
        Pixel32* row = picture.row(y);
        for (int x = 0; x < width; ++x)
            row[x] = 0xFF000000u | ((static_cast<uint32_t>(x * 7 + y * 13) ^ salt) & 0xFFFFFFu);
    }
    return picture;
}

void BM_Effect(benchmark::State& state, int effectNo) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const Bitmap32 newPicture = Pattern(width, height, 0x5A5A5A);
    const Bitmap32 oldPicture = Pattern(width, height, 0xA5A5A5);
    MemoryTarget target(oldPicture);
    TimedInvoker invoker;
    FrameClock clock;
    FixedRandom random;
    TransitionEngine engine(invoker, clock, random);
    engine.stepCount = StepCount(width, 4);
    FrameTimes all;
    double starts = 0;
    for (auto _ : state) {
        FrameTimes times;
        invoker.times = &times;
        clock.times = &times;
        clock.reset();
        const auto start = WallClock::now();
        TransitionRun transition(engine, effectNo, target, newPicture, 0);
        starts += Seconds(WallClock::now() - start);
        transition.run();
        times.close();
        state.SetIterationTime(times.total);
        all.frames += times.frames;
        all.total += times.total;
        all.worst = std::max(all.worst, times.worst);
        all.worstWall = std::max(all.worstWall, times.worstWall);
        all.first = std::max(all.first, times.first);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["frames"] = static_cast<double>(all.frames) / iterations;
    state.counters["frame_mean"] = all.frames > 0 ? all.total / all.frames : 0.0;
    state.counters["frame_worst"] = all.worst;
    state.counters["frame_worst_wall"] = all.worstWall;
    state.counters["first_frame"] = all.first;
    state.counters["start"] = starts / iterations;
}

// The yardstick for the whole-picture effects: one plain copy of a frame,
// the least any frame that rewrites every pixel can cost. Its CPU time is
// the figure to compare with the effects' frame_mean.
void BM_CopyFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const Bitmap32 source = Pattern(width, height, 0x5A5A5A);
    Bitmap32 dest(width, height);
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(Pixel32);
    for (auto _ : state) {
        std::memcpy(dest.row(0), source.row(0), bytes);
        benchmark::DoNotOptimize(dest.row(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_CopyFrame)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

std::string BenchName(int number) {
    std::string name(FindEffect(number)->name);
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == ' ' || c == '&'; }, '_');
    std::string digits = std::to_string(number);
    return "Effect" + std::string(3 - digits.size(), '0') + digits + "_" + name;
}

const bool kRegistered = [] {
    for (int number = 1; number <= kEffectCount; ++number) {
        benchmark::RegisterBenchmark(BenchName(number).c_str(), BM_Effect, number)
            ->Args({1920, 1080})
            ->Args({3840, 2160})
            ->UseManualTime()
            ->Iterations(2)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
