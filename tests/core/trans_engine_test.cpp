// The transition engine: start, the worker and its completion, pacing, the
// stop/skip/closing flags, the step counts and the reveal window.

#include <gtest/gtest.h>

#include <thread>

#include "fakes/invokers.h"
#include "fakes/paint_recorder.h"
#include "fakes/scripted_random.h"
#include "fakes/virtual_clock.h"
#include "support/pictures.h"
#include "trans/engine.h"
#include "trans/fold.h"

namespace kestrel {
namespace {

using namespace kestrel::testing;

const Pixel32 kOld = MakePixel(200, 0, 0);
const Pixel32 kNew = MakePixel(0, 0, 200);

TEST(StepCount, TablesAndTheGeneralRule) {
    struct Case {
        int width, speed, steps;
    };
    for (auto [width, speed, steps] :
         {Case{800, 4, 200}, Case{1024, 4, 256}, Case{1280, 4, 320}, Case{1280, 3, 424}, Case{800, 1, 800},
          Case{1024, 10, 4}, Case{1920, 7, 272}, Case{800, 0, 800}, Case{800, 11, 4}, Case{1280, -3, 1280},
          Case{119, 10, 8}}) {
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

TEST(TFold, StepTakesTheRectangleThenMoves) {
    Bitmap32 picture(100, 50);
    TFold fold;
    // A window 10 wide left of x = 0 moving right by 12.5 per step, 3 steps.
    fold.Init(0, 0, picture, nullptr, 0, 12.5, 3, 50, -10);
    EXPECT_TRUE(fold.Step());
    EXPECT_EQ(fold.DestRect, (Rect{0, 0, 0, 50}));  // (-10..0) clamped; x = 0 lies inside: visible
    EXPECT_EQ(fold.SourceRect, fold.DestRect);
    EXPECT_TRUE(fold.Step());
    EXPECT_EQ(fold.DestRect, (Rect{2, 0, 12, 50}));  // 2.5 and 12.5 round to even
    EXPECT_FALSE(fold.Step());
    EXPECT_EQ(fold.DestRect, (Rect{15, 0, 25, 50}));
    EXPECT_EQ(fold.Remaining, 0);
    EXPECT_FALSE(fold.Step());  // nothing left: the last rectangles stay
    EXPECT_EQ(fold.DestRect, (Rect{15, 0, 25, 50}));

    // Outside the picture, and straddling it whole, count as invisible.
    TFold outside;
    outside.Init(120, 0, picture, nullptr, 0, 0, 1, 50, 10);
    outside.Step();
    EXPECT_EQ(outside.DestRect, Rect{});
    TFold straddling;
    straddling.Init(-10, 0, picture, nullptr, 0, 0, 1, 10, 200);
    straddling.Step();
    EXPECT_EQ(straddling.SourceRect, Rect{});
}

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
    engine.StartTransition(target, picture, 0, 9, 32, [&] { completed = true; });
    EXPECT_FALSE(engine.TransitionRunning);
    EXPECT_EQ(engine.CurrentTransition, nullptr);
    EXPECT_TRUE(SamePixels(target.screen, picture));
    EXPECT_TRUE(invoker.posted.empty());
    EXPECT_FALSE(completed);
}

TEST_F(EngineTest, TheThreadSnapshotsTheTargetAndEndsWithTheWholeNewPicture) {
    TTransThread thread(engine, 5, target, picture, 9);
    EXPECT_TRUE(SamePixels(thread.OldPicture, Filled(64, 48, kOld)));
    thread.Execute();
    EXPECT_TRUE(SamePixels(target.screen, picture));
    ASSERT_FALSE(target.paints.empty());
    EXPECT_EQ(target.paints.back().source, &thread.NewPicture);
    EXPECT_EQ(target.paints.back().destRect, (Rect{0, 0, 64, 48}));
}

TEST_F(EngineTest, ClosingSuppressesTheFinalPaint) {
    // Skipped at once: the family draws one frame, and only the final paint
    // can complete the picture.
    engine.TransitionSkip = true;
    TTransThread open(engine, 5, target, picture, 9);
    open.Execute();
    EXPECT_TRUE(SamePixels(target.screen, picture));

    PaintRecorder closingTarget{Filled(64, 48, kOld)};
    engine.TransitionClosing = true;
    TTransThread closing(engine, 5, closingTarget, picture, 9);
    closing.Execute();
    EXPECT_EQ(closingTarget.paints.size() + 1, target.paints.size());
    EXPECT_FALSE(SamePixels(closingTarget.screen, picture));
}

TEST_F(EngineTest, NumbersOutsideTheCatalogueBecomeARandomEffect) {
    for (int number : {121, 255, -1}) {
        ScriptedRandom pick({41});
        TransitionEngine local(invoker, clock, pick);
        TTransThread thread(local, number, target, picture, 9);
        thread.Execute();
        EXPECT_EQ(thread.EffectNo, 42) << number;
        EXPECT_EQ(pick.asked.front(), 120);
    }
}

TEST_F(EngineTest, FramesLastTheFrameTimeAndStopWithinOne) {
    TTransThread thread(engine, 5, target, picture, 9);
    clock.now = 1000;
    thread.BeginFrame();
    EXPECT_TRUE(thread.EndFrame());
    EXPECT_EQ(clock.now, 1009u);  // slept 1 ms at a time until 9 ms had passed

    // Work that took longer than the frame time: no wait at all.
    thread.BeginFrame();
    clock.now += 15;
    int sleeps = clock.sleeps;
    EXPECT_TRUE(thread.EndFrame());
    EXPECT_EQ(clock.sleeps, sleeps);

    // A skip or stop ends the family at the end of the frame, before any wait.
    for (auto* flag : {&engine.TransitionSkip, &engine.TransitionStop}) {
        *flag = true;
        thread.BeginFrame();
        sleeps = clock.sleeps;
        EXPECT_FALSE(thread.EndFrame());
        EXPECT_EQ(clock.sleeps, sleeps);
        *flag = false;
    }

    // A request that arrives during the wait cuts the wait short.
    clock.onSleep = [&] { engine.TransitionStop = true; };
    thread.BeginFrame();
    uint32_t start = clock.now;
    EXPECT_TRUE(thread.EndFrame());
    EXPECT_EQ(clock.now - start, 1u);
    EXPECT_TRUE(thread.Interrupted());
}

TEST_F(EngineTest, TickWrapAroundDoesNotStallAFrame) {
    TTransThread thread(engine, 5, target, picture, 9);
    clock.now = 0xFFFFFFFCu;
    thread.BeginFrame();
    EXPECT_TRUE(thread.EndFrame());
    EXPECT_EQ(clock.now, 5u);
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
    engine.StartTransition(target, picture, 23, 9, 16, [&] {
        ++completions;
        completionThread = std::this_thread::get_id();
        runningAtCompletion = engine.TransitionRunning;
    });
    EXPECT_TRUE(engine.TransitionRunning || completions == 0);
    ASSERT_TRUE(invoker.pump([&] { return completions > 0; }));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completionThread, mainThread);
    EXPECT_FALSE(runningAtCompletion);
    EXPECT_EQ(engine.CurrentTransition, nullptr);
    EXPECT_TRUE(SamePixels(target.screen, picture));

    // The next transition can start right away.
    engine.StartTransition(target, Filled(32, 24, kOld), 24, 9, 16, [&] { ++completions; });
    ASSERT_TRUE(invoker.pump([&] { return completions > 1; }));
    EXPECT_TRUE(SamePixels(target.screen, Filled(32, 24, kOld)));
}

class ThrowingTarget : public PaintRecorder {
public:
    using PaintRecorder::PaintRecorder;
    void paint(const Bitmap32&, const Rect&, const Rect&) override { throw std::runtime_error("device lost"); }
};

TEST_F(ThreadedEngineTest, AFailingWorkerStillCleansUpAndCompletes) {
    TransitionEngine engine(invoker, clock, random);
    ThrowingTarget failing(Filled(32, 24, kOld));
    int completions = 0;
    engine.StartTransition(failing, picture, 1, 9, 16, [&] { ++completions; });
    ASSERT_TRUE(invoker.pump([&] { return completions > 0; }));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(engine.TransitionRunning);
    EXPECT_EQ(engine.CurrentTransition, nullptr);
}

}  // namespace
}  // namespace kestrel
