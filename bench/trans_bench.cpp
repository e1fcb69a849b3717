// The worker's own work per frame of every transition effect, at 1920x1080
// and 3840x2160, with the step count of the show's default speed. Paints go
// to a target that draws nothing and the clock never makes the worker wait,
// so what is measured is the composition each frame does before it paints.
// Counters: frames, and frame_mean and frame_worst in seconds (printed with
// SI prefixes: 250u is 250 microseconds). The time column is the worker's
// time for the whole effect.
//
// Times are the worker thread's CPU time, so that other load on the machine
// does not count. A frame runs from one read of the clock in BeginFrame to
// the next; with a clock that is always past the frame time, every frame
// reads it exactly twice (BeginFrame, then EndFrame, which then returns
// without sleeping).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>

#include "trans/catalogue.h"
#include "trans/engine.h"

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

double Seconds(ThreadCpuClock::duration d) { return std::chrono::duration<double>(d).count(); }

struct FrameTimes {
    int frames = 0;
    double total = 0;  // seconds
    double worst = 0;
    ThreadCpuClock::time_point frameStart;
    ThreadCpuClock::duration pausedInFrame{};
    bool open = false;

    void close(ThreadCpuClock::time_point now) {
        if (!open) return;
        const double work = Seconds(now - frameStart - pausedInFrame);
        ++frames;
        total += work;
        worst = std::max(worst, work);
        open = false;
    }
    void begin(ThreadCpuClock::time_point now) {
        close(now);
        frameStart = now;
        pausedInFrame = {};
        open = true;
    }
};

// Runs paints in place and leaves their time out of the frame.
class TimedInvoker : public MainThreadInvoker {
public:
    explicit TimedInvoker(FrameTimes& times) : times_(times) {}
    void invoke(const std::function<void()>& work) override {
        const auto start = ThreadCpuClock::now();
        work();
        times_.pausedInFrame += ThreadCpuClock::now() - start;
    }
    void post(std::function<void()>) override {}

private:
    FrameTimes& times_;
};

// Always a whole second later than last asked, so no frame ever waits.
class InstantClock : public Clock {
public:
    explicit InstantClock(FrameTimes& times) : times_(times) {}
    uint32_t tickCount() override {
        if (reads_++ % 2 == 0) times_.begin(ThreadCpuClock::now());
        now_ += 1000;
        return now_;
    }
    void sleep(int) override {}

private:
    FrameTimes& times_;
    uint32_t now_ = 0;
    long reads_ = 0;
};

class FixedRandom : public RandomSource {
public:
    int Random(int n) override { return n <= 0 ? 0 : static_cast<int>((state_ = state_ * 1103515245u + 12345u) % n); }

private:
    uint32_t state_ = 1;
};

class DiscardTarget : public TransitionTarget {
public:
    void snapshot(Bitmap32&) override {}
    void paint(const Bitmap32&, const Rect&, const Rect&) override {}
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
    DiscardTarget target;
    FrameTimes all;
    for (auto _ : state) {
        FrameTimes times;
        TimedInvoker invoker(times);
        InstantClock clock(times);
        FixedRandom random;
        TransitionEngine engine(invoker, clock, random);
        engine.TransitionSteps = StepCount(width, 4);
        TTransThread thread(engine, effectNo, target, newPicture, kShowFrameTime);
        thread.OldPicture = Pattern(width, height, 0xA5A5A5);
        thread.Execute();
        times.close(ThreadCpuClock::now());
        state.SetIterationTime(times.total);
        all.frames += times.frames;
        all.total += times.total;
        all.worst = std::max(all.worst, times.worst);
    }
    state.counters["frames"] = static_cast<double>(all.frames) / static_cast<double>(state.iterations());
    state.counters["frame_mean"] = all.frames > 0 ? all.total / all.frames : 0.0;
    state.counters["frame_worst"] = all.worst;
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
