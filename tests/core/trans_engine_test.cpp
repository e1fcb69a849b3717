// The transition engine: start, the worker and its completion, pacing, the
// stop/skip/closing flags, the working pictures kept between transitions,
// the step counts and the reveal window.

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

#include "fakes/invokers.h"
#include "fakes/paint_recorder.h"
#include "fakes/scripted_random.h"
#include "fakes/virtual_clock.h"
#include "support/pictures.h"
#include "trans/engine.h"
#include "trans/reveal_window.h"
#include "trans/transition_run.h"

namespace kestrel {
namespace {

using namespace kestrel::testing;

const Pixel32 kOld = MakePixel(200, 0, 0);
const Pixel32 kNew = MakePixel(0, 0, 200);

TEST(StepCount, TablesAndTheGeneralRule) {
    struct Case {
        int width, speed, steps;
    };
    for (auto [width, speed, steps] : {Case{800, 4, 200}, Case{1024, 4, 256}, Case{1280, 4, 320}, Case{1280, 3, 424},
                                       Case{800, 1, 800}, Case{1024, 10, 4}, Case{1920, 7, 272}, Case{800, 0, 800},
                                       Case{800, 11, 4}, Case{1280, -3, 1280}, Case{119, 10, 8}}) {
        EXPECT_EQ(StepCount(width, speed), steps) << width << " at speed " << speed;
    }
}

TEST(RandomEffect, DrawsABytePositionUniformly) {
    ScriptedRandom random({2});
    EXPECT_EQ(RandomEffect("", random), 0);
    EXPECT_EQ(RandomEffect(std::string("\x05\x10\x78", 3), random), 120);
    EXPECT_EQ(random.asked.back(), 3);
    ScriptedRandom single;
    EXPECT_EQ(RandomEffect("\x2A", single), 42);
    EXPECT_EQ(RandomEffect(std::string("\xC8", 1), single), 200);  // out of range: the worker picks one
}

TEST(RevealWindow, StepTakesTheRectangleThenMoves) {
    Bitmap32 picture(100, 50);
    // A window 10 wide left of x = 0 moving right by 12.5 per step, 3 steps.
    RevealWindow window(picture, {0, 0}, {-10, 50}, {12.5, 0}, 3);
    EXPECT_TRUE(window.step());
    EXPECT_EQ(window.destRect, (Rect{0, 0, 0, 50}));  // (-10..0) clamped; x = 0 lies inside: visible
    EXPECT_EQ(window.sourceRect, window.destRect);
    EXPECT_TRUE(window.step());
    EXPECT_EQ(window.destRect, (Rect{2, 0, 12, 50}));  // 2.5 and 12.5 round to even
    EXPECT_FALSE(window.step());
    EXPECT_EQ(window.destRect, (Rect{15, 0, 25, 50}));
    EXPECT_EQ(window.remaining, 0);
    EXPECT_FALSE(window.step());  // nothing left: the last rectangles stay
    EXPECT_EQ(window.destRect, (Rect{15, 0, 25, 50}));

    // Outside the picture, and straddling it whole, count as invisible.
    RevealWindow outside(picture, {120, 0}, {10, 50}, {0, 0}, 1);
    outside.step();
    EXPECT_EQ(outside.destRect, Rect{});
    RevealWindow straddling(picture, {-10, 0}, {200, 10}, {0, 0}, 1);
    straddling.step();
    EXPECT_EQ(straddling.sourceRect, Rect{});
}

class ThrowingTarget : public PaintRecorder {
public:
    using PaintRecorder::PaintRecorder;
    void paint(const Bitmap32&, const Rect&, const Rect&) override { throw std::runtime_error("device lost"); }
};

class EngineTest : public ::testing::Test {
protected:
    InlineInvoker invoker;
    VirtualClock clock;
    ScriptedRandom random;
    TransitionEngine engine{invoker, clock, random};
    PaintRecorder target{Filled(64, 48, kOld)};
    Bitmap32 picture = Filled(64, 48, kNew);
};

TEST_F(EngineTest, EffectZeroCopiesAtOnceWithoutAWorker) {
    bool completed = false;
    engine.start(target, picture, 0, 9, 32, [&] { completed = true; });
    EXPECT_FALSE(engine.running);
    EXPECT_EQ(engine.currentRun, nullptr);
    EXPECT_TRUE(SamePixels(target.screen, picture));
    EXPECT_TRUE(invoker.posted.empty());
    EXPECT_FALSE(completed);
}

TEST_F(EngineTest, TheRunSnapshotsTheTargetAndEndsWithTheWholeNewPicture) {
    TransitionRun transition(engine, 5, target, picture, 9);
    EXPECT_TRUE(SamePixels(transition.oldPicture, Filled(64, 48, kOld)));
    transition.run();
    EXPECT_TRUE(SamePixels(target.screen, picture));
    ASSERT_FALSE(target.paints.empty());
    EXPECT_EQ(target.paints.back().source, &transition.newPicture);
    EXPECT_EQ(target.paints.back().destRect, (Rect{0, 0, 64, 48}));
}

TEST_F(EngineTest, ClosingSuppressesTheFinalPaint) {
    // Skipped at once: the family draws one frame, and only the final paint
    // can complete the picture.
    engine.skipRequested = true;
    TransitionRun open(engine, 5, target, picture, 9);
    open.run();
    EXPECT_TRUE(SamePixels(target.screen, picture));

    PaintRecorder closingTarget{Filled(64, 48, kOld)};
    engine.closing = true;
    TransitionRun closing(engine, 5, closingTarget, picture, 9);
    closing.run();
    EXPECT_EQ(closingTarget.paints.size() + 1, target.paints.size());
    EXPECT_FALSE(SamePixels(closingTarget.screen, picture));
}

TEST_F(EngineTest, NumbersOutsideTheCatalogueBecomeARandomEffect) {
    for (int number : {121, 255, -1}) {
        ScriptedRandom pick({41});
        TransitionEngine local(invoker, clock, pick);
        TransitionRun transition(local, number, target, picture, 9);
        transition.run();
        EXPECT_EQ(transition.effectNumber(), 42) << number;
        EXPECT_EQ(pick.asked.front(), 120);
    }
}

TEST_F(EngineTest, FramesLastTheFrameTimeAndStopWithinOne) {
    TransitionRun transition(engine, 5, target, picture, 9);
    clock.setTick(1000);
    transition.beginFrame();
    EXPECT_TRUE(transition.endFrame());
    EXPECT_EQ(clock.tickCount(), 1009u);  // slept 1 ms at a time until 9 ms had passed

    // Work that took longer than the frame time: no wait at all.
    transition.beginFrame();
    clock.time += 15000;
    int sleeps = clock.sleeps;
    EXPECT_TRUE(transition.endFrame());
    EXPECT_EQ(clock.sleeps, sleeps);

    // A skip or stop ends the family at the end of the frame, before any wait.
    for (auto* flag : {&engine.skipRequested, &engine.stopRequested}) {
        *flag = true;
        transition.beginFrame();
        sleeps = clock.sleeps;
        EXPECT_FALSE(transition.endFrame());
        EXPECT_EQ(clock.sleeps, sleeps);
        *flag = false;
    }

    // A request that arrives during the wait cuts the wait short.
    clock.onSleep = [&] { engine.stopRequested = true; };
    transition.beginFrame();
    const int64_t start = clock.time;
    EXPECT_TRUE(transition.endFrame());
    EXPECT_EQ(clock.time - start, 1000);
    EXPECT_TRUE(transition.interrupted());
}

TEST_F(EngineTest, FramesArePacedByThePreciseClockNotTheTick) {
    // The tick moves in 16 ms steps, as under Wine; frames of 9 ms must
    // still last 9 ms, whatever their work took and wherever within a
    // millisecond they start.
    clock.tickStep = 16;
    clock.time = 1000400;
    TransitionRun transition(engine, 5, target, picture, 9);
    const int64_t start = clock.time;
    constexpr int kFrames = 20;
    for (int frame = 0; frame < kFrames; ++frame) {
        transition.beginFrame();
        clock.time += 2300 + 250 * frame;  // the frame's work
        EXPECT_TRUE(transition.endFrame());
    }
    EXPECT_EQ(clock.time - start, kFrames * 9000);

    // A whole transition: every frame of a crossfade lasts the frame time.
    engine.stepCount = 51;
    TransitionRun fade(engine, 115, target, picture, 9);
    const int64_t fadeStart = clock.time;
    const size_t paintsBefore = target.paints.size();
    fade.run();
    const auto frames = static_cast<int64_t>(target.paints.size() - paintsBefore) - 1;  // less the final paint
    EXPECT_EQ(frames, 16);  // 765 / 51 = 15 a frame: 15, 30 .. 240
    EXPECT_EQ(clock.time - fadeStart, frames * 9000);
}

TEST_F(EngineTest, PreciseWaitsAreHeldOnlyWhileATransitionRuns) {
    int waitsOutsideTheRun = 0;
    clock.onSleep = [&] { waitsOutsideTheRun += clock.preciseWaitsHeld != 1; };
    TransitionRun transition(engine, 115, target, picture, 9);
    EXPECT_EQ(clock.preciseWaitsHeld, 0);
    transition.run();
    EXPECT_GT(clock.sleeps, 0);
    EXPECT_EQ(waitsOutsideTheRun, 0);
    EXPECT_EQ(clock.preciseWaitsHeld, 0);

    // Also when the transition fails.
    ThrowingTarget failing(Filled(64, 48, kOld));
    TransitionRun failed(engine, 115, failing, picture, 9);
    EXPECT_THROW(failed.run(), std::runtime_error);
    EXPECT_EQ(clock.preciseWaitsHeld, 0);
}

TEST_F(EngineTest, TickWrapAroundDoesNotStallAFrame) {
    TransitionRun transition(engine, 5, target, picture, 9);
    clock.setTick(0xFFFFFFFCu);
    transition.beginFrame();
    EXPECT_TRUE(transition.endFrame());
    EXPECT_EQ(clock.tickCount(), 5u);
}

TEST_F(EngineTest, TheWorkingPicturesAreKeptFromOneTransitionToTheNext) {
    const Pixel32 kMiddle = MakePixel(0, 150, 0);
    const Pixel32* newPixels = nullptr;
    const Pixel32* oldPixels = nullptr;
    const Pixel32* scratchPixels = nullptr;
    Bitmap32 scratchAtTheEnd;
    {
        TransitionRun first(engine, 115, target, picture, 9);  // Crossfade: it draws every frame in Scratch
        first.run();
        newPixels = first.newPicture.row(0);
        oldPixels = first.oldPicture.row(0);
        scratchPixels = first.scratch.row(0);
        scratchAtTheEnd = first.scratch.clone();
    }

    // The same size: the same pictures again, the new one and the snapshot
    // taken afresh, Scratch as the last transition left it.
    const Bitmap32 next = Filled(64, 48, kMiddle);
    {
        TransitionRun second(engine, 115, target, next, 9);
        EXPECT_EQ(second.newPicture.row(0), newPixels);
        EXPECT_EQ(second.oldPicture.row(0), oldPixels);
        EXPECT_EQ(second.scratch.row(0), scratchPixels);
        EXPECT_TRUE(SamePixels(second.scratch, scratchAtTheEnd));
        EXPECT_TRUE(SamePixels(second.newPicture, next));
        EXPECT_TRUE(SamePixels(second.oldPicture, picture));  // what the screen showed
        second.run();
        EXPECT_TRUE(SamePixels(target.screen, next));
    }

    // Another size: pictures of that size.
    PaintRecorder small{Filled(40, 30, kOld)};
    TransitionRun third(engine, 115, small, Filled(40, 30, kNew), 9);
    for (const Bitmap32* kept : {&third.newPicture, &third.oldPicture, &third.scratch})
        EXPECT_EQ(kept->bounds(), (Rect{0, 0, 40, 30}));
    EXPECT_TRUE(SamePixels(third.newPicture, Filled(40, 30, kNew)));
    EXPECT_TRUE(SamePixels(third.oldPicture, Filled(40, 30, kOld)));
    third.run();
    EXPECT_TRUE(SamePixels(small.screen, Filled(40, 30, kNew)));
}

#if defined(__linux__)
// Whether every page of `picture` is in memory.
bool AllPagesResident(const Bitmap32& picture) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(picture.row(0)) / page * page;
    const auto end = reinterpret_cast<uintptr_t>(picture.row(picture.height() - 1) + picture.width());
    std::vector<unsigned char> resident((end - begin + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(begin), end - begin, resident.data()) != 0) return false;
    return std::all_of(resident.begin(), resident.end(), [](unsigned char r) { return (r & 1) != 0; });
}
#endif

TEST(TransitionPicturesTest, NewPicturesAreWrittenBeforeTheFirstFrame) {
#if defined(__linux__)
    // Pictures made anew (a first transition, or a new size) have all their
    // pages in memory before the first frame: the frame does not wait for
    // the system to supply them. 8 MB each, so they are fresh from the system.
    InlineInvoker invoker;
    VirtualClock clock;
    ScriptedRandom random;
    TransitionEngine engine(invoker, clock, random);
    NullTarget nothing;  // a snapshot that writes nothing
    for (int width : {1536, 1600}) {
        TransitionRun transition(engine, 115, nothing, Filled(width, 1366, kNew), 9);
        EXPECT_TRUE(AllPagesResident(transition.newPicture)) << width;
        EXPECT_TRUE(AllPagesResident(transition.oldPicture)) << width;
        EXPECT_TRUE(AllPagesResident(transition.scratch)) << width;
    }
#else
    GTEST_SKIP() << "needs mincore";
#endif
}

// A clock with nothing finer than its tick, as the show's other fakes are:
// frames are paced on the tick, extended past its wrap, in 1 ms sleeps.
class TickOnlyClock : public Clock {
public:
    uint32_t tickCount() override { return now; }
    void sleep(int milliseconds) override {
        slept.push_back(milliseconds);
        now += static_cast<uint32_t>(milliseconds);
    }
    uint32_t now = 0xFFFFFFFAu;
    std::vector<int> slept;
};

TEST(TickOnlyClockTest, FramesArePacedOnTheTickAcrossItsWrap) {
    InlineInvoker invoker;
    TickOnlyClock clock;
    ScriptedRandom random;
    TransitionEngine engine(invoker, clock, random);
    PaintRecorder target{Filled(8, 8, kOld)};
    TransitionRun transition(engine, 5, target, Filled(8, 8, kNew), 9);
    for (uint32_t end : {3u, 12u}) {
        transition.beginFrame();
        clock.now += 2;
        EXPECT_TRUE(transition.endFrame());
        EXPECT_EQ(clock.now, end);
    }
    EXPECT_EQ(clock.slept, std::vector<int>(14, 1));
}

// The real worker thread, with a message queue served by the test thread as
// the Windows message loop serves it.
class ThreadedEngineTest : public ::testing::Test {
protected:
    QueueInvoker invoker;
    VirtualClock clock;
    ScriptedRandom random;
    PaintRecorder target{Filled(32, 24, kOld)};
    Bitmap32 picture = Filled(32, 24, kNew);
};

TEST_F(ThreadedEngineTest, CompletionRunsOnceOnTheMainThreadAfterTheWorkerEnded) {
    TransitionEngine engine(invoker, clock, random);
    const auto mainThread = std::this_thread::get_id();
    int completions = 0;
    bool runningAtCompletion = true;
    std::thread::id completionThread;
    engine.start(target, picture, 23, 9, 16, [&] {
        ++completions;
        completionThread = std::this_thread::get_id();
        runningAtCompletion = engine.running;
    });
    EXPECT_TRUE(engine.running || completions == 0);
    ASSERT_TRUE(invoker.pump([&] { return completions > 0; }));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completionThread, mainThread);
    EXPECT_FALSE(runningAtCompletion);
    EXPECT_EQ(engine.currentRun, nullptr);
    EXPECT_TRUE(SamePixels(target.screen, picture));

    // The next transition can start right away.
    engine.start(target, Filled(32, 24, kOld), 24, 9, 16, [&] { ++completions; });
    ASSERT_TRUE(invoker.pump([&] { return completions > 1; }));
    EXPECT_TRUE(SamePixels(target.screen, Filled(32, 24, kOld)));
}

TEST_F(ThreadedEngineTest, AFailingWorkerStillCleansUpAndCompletes) {
    TransitionEngine engine(invoker, clock, random);
    ThrowingTarget failing(Filled(32, 24, kOld));
    int completions = 0;
    engine.start(failing, picture, 1, 9, 16, [&] { ++completions; });
    ASSERT_TRUE(invoker.pump([&] { return completions > 0; }));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(engine.running);
    EXPECT_EQ(engine.currentRun, nullptr);
}

}  // namespace
}  // namespace kestrel
