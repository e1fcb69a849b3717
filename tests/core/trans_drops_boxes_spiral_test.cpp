// Line drop (65-68), "Box Out" (69), "Box In" (70) and the sweeps (101-102):
// frame counts, the rectangles of their frames, what the screen shows on the
// way and at the end, and how a stop or skip ends them.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "fakes/invokers.h"
#include "fakes/paint_recorder.h"
#include "fakes/scripted_random.h"
#include "fakes/virtual_clock.h"
#include "support/pictures.h"
#include "trans/engine.h"
#include "trans/transition_run.h"

namespace kestrel {
namespace {

using namespace kestrel::testing;

constexpr uint8_t kOldTag = 1;
constexpr uint8_t kNewTag = 2;
constexpr int kFrameTime = 9;
const int kFamily[] = {65, 66, 67, 68, 69, 70, 101, 102};

// A pixel-by-pixel mismatch report, empty when equal.
std::string Difference(const Bitmap32& actual, const Bitmap32& expected) {
    if (actual.width() != expected.width() || actual.height() != expected.height()) return "sizes differ";
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.at(x, y) != expected.at(x, y))
                return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return {};
}

bool Inside(const Rect& r, const Rect& bounds) {
    return r.isEmpty() ||
           (r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom);
}

struct Frame {
    std::vector<PaintRecorder::Paint> paints;
    Bitmap32 screen;  // after the frame's paints; kept for small pictures
};

struct EffectRun {
    std::vector<Frame> frames;  // the family's frames, without the final paint
    std::vector<PaintRecorder::Paint> all;
    Bitmap32 screen;  // at the end
    Bitmap32 oldPicture, newPicture;
    size_t paintsAfterInterrupt = 0;
};

// Runs `effect` on a w x h target with N = steps. A frame is the paints
// before one wait. With `interruptAtSleep` > 0 the flag `interrupt` is set
// at that sleep. `closing` suppresses the final paint.
EffectRun RunEffect(int effect, int w, int h, int steps, bool closing, int interruptAtSleep = 0,
                    std::atomic<bool> TransitionEngine::*interrupt = nullptr) {
    InlineInvoker invoker;
    VirtualClock clock;
    ScriptedRandom random;
    TransitionEngine engine(invoker, clock, random);
    engine.stepCount = steps;
    engine.closing = closing;

    EffectRun run;
    run.oldPicture = Tagged(w, h, kOldTag);
    run.newPicture = Tagged(w, h, kNewTag);
    PaintRecorder target(run.oldPicture.clone());
    // Large pictures are run for their rectangles only.
    const bool keepScreens = static_cast<long>(w) * h <= 100000;
    size_t framed = 0;
    size_t paintsAtInterrupt = 0;
    bool interrupted = false;
    const auto endFrame = [&] {
        if (target.paints.size() == framed) return;
        Frame frame;
        frame.paints.assign(target.paints.begin() + static_cast<ptrdiff_t>(framed), target.paints.end());
        if (keepScreens) frame.screen = target.screen.clone();
        run.frames.push_back(std::move(frame));
        framed = target.paints.size();
    };
    clock.onSleep = [&] {
        endFrame();
        if (interruptAtSleep > 0 && clock.sleeps == interruptAtSleep) {
            engine.*interrupt = true;
            interrupted = true;
            paintsAtInterrupt = target.paints.size();
        }
    };
    TransitionRun transition(engine, effect, target, run.newPicture, kFrameTime);
    transition.run();
    if (closing) {
        endFrame();
    } else if (target.paints.size() > framed + 1) {
        // The engine's final paint is not one of the family's frames; the
        // screen after the family's last frame lies under it.
        Frame last;
        last.paints.assign(target.paints.begin() + static_cast<ptrdiff_t>(framed), target.paints.end() - 1);
        run.frames.push_back(std::move(last));
    }
    if (interrupted) run.paintsAfterInterrupt = target.paints.size() - paintsAtInterrupt;
    run.all = target.paints;
    run.screen = std::move(target.screen);
    return run;
}

// ---------------------------------------------------------------------------
// Frame counts.

TEST(DropsBoxesSpiral, FrameCountsFollowTheStepCountAndSize) {
    struct Case {
        int effect, w, h, steps, frames;
    };
    const Case cases[] = {
        // Line drop: N - 1 frames, the last step is not painted.
        {65, 100, 60, 4, 3},
        {66, 119, 95, 32, 31},
        {67, 119, 95, 32, 31},
        {68, 40, 30, 2, 1},
        {65, 40, 30, 1, 0},
        // "Box Out": ceil((W div 2) / d), d = W div N at least 1.
        {69, 1024, 768, 256, 128},
        {69, 119, 95, 32, 20},  // d = 3, e = 59
        {69, 119, 95, 1, 1},    // d = 119: one frame, the whole picture
        {69, 40, 30, 100, 20},  // d would be 0: one pixel per frame
        {69, 1, 1, 32, 0},      // e = 0
        // "Box In": ceil(e / d), and e frames when d = 0.
        {70, 119, 95, 32, 20},
        {70, 40, 30, 100, 20},
        {70, 119, 95, 1, 1},
        {70, 1, 1, 32, 0},
        // Sweeps running into the 4N + 1 frame limit: 1-pixel moves on a wide strip.
        {101, 800, 10, 40, 161},
        {102, 800, 10, 40, 161},
    };
    for (const Case& c : cases) {
        EffectRun run = RunEffect(c.effect, c.w, c.h, c.steps, true);
        EXPECT_EQ(run.frames.size(), static_cast<size_t>(c.frames))
            << "effect " << c.effect << " " << c.w << "x" << c.h << " N=" << c.steps;
    }
}

TEST(DropsBoxesSpiral, SweepFromOutsideInStaysWithinItsFrameLimit) {
    // Blocks of 15 x 12 moving 12 pixels a frame; at most i = 0..128.
    EffectRun run = RunEffect(102, 119, 95, 32, true);
    EXPECT_GT(run.frames.size(), 8u);
    EXPECT_LE(run.frames.size(), 129u);
    for (const Frame& f : run.frames) {
        ASSERT_EQ(f.paints.size(), 1u);
        const Rect& r = f.paints[0].destRect;
        EXPECT_LE(r.width(), 15);
        EXPECT_LE(r.height(), 12);
    }
}

// ---------------------------------------------------------------------------
// Rectangles of the line drop: the window, then the smeared line ahead of it.

TEST(DropsBoxesSpiral, LineDropPaintsTheWindowThenStretchesTheLineAhead) {
    struct Case {
        const char* what;
        int effect, w, h, steps;
        size_t frame;  // 0-based
        Rect window, smearDest, smearSource;
    };
    const Case cases[] = {
        {"right, first", 65, 100, 60, 4, 0, {0, 0, 25, 60}, {25, 0, 100, 60}, {25, 0, 26, 60}},
        {"right, last", 65, 100, 60, 4, 2, {50, 0, 75, 60}, {75, 0, 100, 60}, {75, 0, 76, 60}},
        {"left, first", 66, 100, 60, 4, 0, {75, 0, 100, 60}, {0, 0, 75, 60}, {75, 0, 76, 60}},
        {"left, last", 66, 100, 60, 4, 2, {25, 0, 50, 60}, {0, 0, 25, 60}, {25, 0, 26, 60}},
        {"bottom, first", 67, 50, 30, 3, 0, {0, 0, 50, 10}, {0, 10, 50, 30}, {0, 10, 50, 11}},
        {"bottom, last", 67, 50, 30, 3, 1, {0, 10, 50, 20}, {0, 20, 50, 30}, {0, 20, 50, 21}},
        {"up, first", 68, 50, 30, 3, 0, {0, 20, 50, 30}, {0, 0, 50, 20}, {0, 20, 50, 21}},
        {"up, last", 68, 50, 30, 3, 1, {0, 10, 50, 20}, {0, 0, 50, 10}, {0, 10, 50, 11}},
        // W/N = 2.5 with a window 3 wide: edges round halves to even.
        {"fractional, first", 65, 10, 4, 4, 0, {0, 0, 3, 4}, {2, 0, 10, 4}, {2, 0, 3, 4}},
        {"fractional, middle", 65, 10, 4, 4, 1, {2, 0, 6, 4}, {5, 0, 10, 4}, {5, 0, 6, 4}},
        {"fractional, last", 65, 10, 4, 4, 2, {5, 0, 8, 4}, {8, 0, 10, 4}, {8, 0, 9, 4}},
    };
    for (const Case& c : cases) {
        EffectRun run = RunEffect(c.effect, c.w, c.h, c.steps, true);
        ASSERT_GT(run.frames.size(), c.frame) << c.what;
        const auto& paints = run.frames[c.frame].paints;
        ASSERT_EQ(paints.size(), 2u) << c.what;
        EXPECT_EQ(paints[0].destRect, c.window) << c.what;
        EXPECT_EQ(paints[0].sourceRect, c.window) << c.what;
        EXPECT_EQ(paints[1].destRect, c.smearDest) << c.what;
        EXPECT_EQ(paints[1].sourceRect, c.smearSource) << c.what;
    }
}

TEST(DropsBoxesSpiral, LineDropScreenIsNewBehindTheEdgeAndTheEdgeLineAhead) {
    // From the right, 30 x 6, N = 5: the window's right edge after frame k is
    // 6k, and every column from there on repeats new column 6k.
    EffectRun run = RunEffect(65, 30, 6, 5, true);
    ASSERT_EQ(run.frames.size(), 4u);
    for (size_t k = 0; k < run.frames.size(); ++k) {
        const int edge = 6 * static_cast<int>(k + 1);
        const Bitmap32& screen = run.frames[k].screen;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(screen.at(x, y), run.newPicture.at(x < edge ? x : edge, y))
                    << "frame " << k << " at (" << x << ", " << y << ")";
    }
}

// ---------------------------------------------------------------------------
// Boxes.

TEST(DropsBoxesSpiral, BoxOutGrowsACentredBoxOfThePictureProportions) {
    struct Case {
        const char* what;
        int w, h, steps;
        size_t frame;
        Rect box;
    };
    const Case cases[] = {
        {"1024x768 first", 1024, 768, 256, 0, {508, 381, 516, 387}},
        {"1024x768 last", 1024, 768, 256, 127, {0, 0, 1024, 768}},
        // f = 33: g = round(16.5) = 16, the half going to the even neighbour.
        {"half rounds to even", 100, 50, 3, 0, {17, 9, 83, 41}},
        // f = 66 passes the edges: only the part inside the picture is painted.
        {"last box clipped", 100, 50, 3, 1, {0, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        EffectRun run = RunEffect(69, c.w, c.h, c.steps, true);
        ASSERT_GT(run.frames.size(), c.frame) << c.what;
        ASSERT_EQ(run.frames[c.frame].paints.size(), 1u) << c.what;
        EXPECT_EQ(run.frames[c.frame].paints[0].destRect, c.box) << c.what;
        EXPECT_EQ(run.frames[c.frame].paints[0].sourceRect, c.box) << c.what;
    }
}

TEST(DropsBoxesSpiral, BoxInShowsTheOldPictureOnlyInsideTheShrinkingBox) {
    struct Case {
        int w, h, steps;
        int d;  // pixels per side and frame
    };
    // d = 3; and N larger than W, where the box shrinks a pixel per frame.
    // Neither size meets a half in f x H / W, so std::lround agrees with the
    // halves-to-even rounding the effect uses.
    const Case cases[] = {{119, 95, 32, 3}, {41, 30, 100, 1}};
    for (const Case& c : cases) {
        EffectRun run = RunEffect(70, c.w, c.h, c.steps, true);
        const int e = c.w / 2;
        const double ratio = static_cast<double>(c.h) / c.w;
        ASSERT_EQ(run.frames.size(), static_cast<size_t>((e + c.d - 1) / c.d));
        for (size_t k = 0; k < run.frames.size(); ++k) {
            ASSERT_EQ(run.frames[k].paints.size(), 1u);
            EXPECT_EQ(run.frames[k].paints[0].destRect, Rect::FromSize(c.w, c.h));
            const int f = e - static_cast<int>(k) * c.d;
            const int g = static_cast<int>(std::lround(f * ratio));
            const Rect box{e - f, c.h / 2 - g, e + f, c.h / 2 + g};
            Bitmap32 expected = run.newPicture.clone();
            expected.copyFrom(run.oldPicture, Intersect(box, expected.bounds()), std::max(box.left, 0),
                              std::max(box.top, 0));
            ASSERT_EQ(Difference(run.frames[k].screen, expected), "") << c.w << "x" << c.h << " frame " << k;
        }
    }
}

TEST(DropsBoxesSpiral, BoxInFirstAndLastBoxes) {
    // 119 x 95, N = 32: d = 3, e = 59; f = 59: g = round(47.1) = 47, clipped
    // at the bottom (47 + 47 = 94); f = 2 at the end: g = round(1.6) = 2.
    EffectRun run = RunEffect(70, 119, 95, 32, true);
    ASSERT_EQ(run.frames.size(), 20u);
    const Bitmap32& first = run.frames.front().screen;
    EXPECT_EQ(first.at(0, 0), run.oldPicture.at(0, 0));
    EXPECT_EQ(first.at(117, 93), run.oldPicture.at(117, 93));
    EXPECT_EQ(first.at(118, 50), run.newPicture.at(118, 50));  // right of the box
    EXPECT_EQ(first.at(50, 94), run.newPicture.at(50, 94));    // below it
    const Bitmap32& last = run.frames.back().screen;
    EXPECT_EQ(last.at(57, 45), run.oldPicture.at(57, 45));
    EXPECT_EQ(last.at(60, 48), run.oldPicture.at(60, 48));
    EXPECT_EQ(last.at(56, 45), run.newPicture.at(56, 45));
    EXPECT_EQ(last.at(61, 49), run.newPicture.at(61, 49));
}

// ---------------------------------------------------------------------------
// Sweeps: the block's path, clamped to the picture.

TEST(DropsBoxesSpiral, SweepsWindClockwiseAndClampTheBlock) {
    // 16 x 16, N = 16: blocks of 2 x 2 moving 4 pixels a frame.
    struct Case {
        const char* what;
        int effect;
        std::vector<Rect> first;
    };
    const Case cases[] = {
        {"inside out: from above-left of the centre, each turn a block wider",
         101,
         {{6, 6, 8, 8},
          {8, 6, 10, 8},
          {8, 8, 10, 10},
          {6, 8, 8, 10},
          {6, 4, 8, 6},
          {10, 4, 12, 6},
          {10, 8, 12, 10},
          {10, 10, 12, 12},
          {6, 10, 8, 12},
          {4, 10, 6, 12},
          {4, 6, 6, 8},
          {4, 2, 6, 4}}},
        {"outside in: from the corner, stops one past the far edges",
         102,
         {{0, 0, 2, 2},
          {4, 0, 6, 2},
          {8, 0, 10, 2},
          {12, 0, 14, 2},
          {15, 0, 16, 2},  // x = 15: the block sticks out and is clamped
          {15, 4, 16, 6},
          {15, 8, 16, 10},
          {15, 12, 16, 14},
          {15, 15, 16, 16},
          {11, 15, 13, 16},
          {7, 15, 9, 16},
          {3, 15, 5, 16},
          {0, 15, 1, 16},  // x = -1
          {0, 11, 1, 13},
          {0, 7, 1, 9},
          {0, 3, 1, 5},
          {0, 1, 1, 3}}},
    };
    for (const Case& c : cases) {
        EffectRun run = RunEffect(c.effect, 16, 16, 16, true);
        ASSERT_GE(run.frames.size(), c.first.size()) << c.what;
        for (size_t k = 0; k < c.first.size(); ++k) {
            ASSERT_EQ(run.frames[k].paints.size(), 1u) << c.what;
            EXPECT_EQ(run.frames[k].paints[0].destRect, c.first[k]) << c.what << ", frame " << k;
            EXPECT_EQ(run.frames[k].paints[0].sourceRect, c.first[k]) << c.what << ", frame " << k;
        }
    }
}

TEST(DropsBoxesSpiral, SweepFromInsideOutEndsWhenTheBlockReachesTheTopLeftCorner) {
    // Ended by the corner, not by the frame limit: the last block painted
    // runs up the left edge, the move into the corner is not painted.
    EffectRun run = RunEffect(101, 119, 95, 32, true);
    ASSERT_FALSE(run.frames.empty());
    EXPECT_LT(run.frames.size(), 129u);
    const Rect last = run.frames.back().paints.back().destRect;
    EXPECT_EQ(last.left, 0);
    EXPECT_GT(last.top, 0);
}

// ---------------------------------------------------------------------------
// Every effect of the family.

TEST(DropsBoxesSpiral, EveryEffectEndsOnTheNewPictureAndPaintsInsideTheTarget) {
    struct Size {
        int w, h, steps;
    };
    const Size sizes[] = {{119, 95, 32}, {1, 1, 32}, {119, 95, 1}, {7, 200, 64}, {200, 7, 3}};
    for (int effect : kFamily) {
        for (const Size& s : sizes) {
            const std::string what =
                "effect " + std::to_string(effect) + " " + std::to_string(s.w) + "x" + std::to_string(s.h);
            EffectRun closing = RunEffect(effect, s.w, s.h, s.steps, true);
            const Rect bounds = Rect::FromSize(s.w, s.h);
            for (const auto& p : closing.all) {
                EXPECT_TRUE(Inside(p.destRect, bounds)) << what;
                EXPECT_TRUE(Inside(p.sourceRect, bounds)) << what;
            }
            EffectRun full = RunEffect(effect, s.w, s.h, s.steps, false);
            EXPECT_EQ(Difference(full.screen, full.newPicture), "") << what;
        }
    }
}

TEST(DropsBoxesSpiral, WhereTheEffectHasNotArrivedTheOldPictureShowsHalfWay) {
    // A pixel each effect reaches last; line drops smear the new picture
    // ahead of the window, so there the smeared line shows instead.
    struct Case {
        int effect;
        int x, y;
        bool smeared;
    };
    const Case cases[] = {
        {65, 118, 50, true}, {66, 0, 50, true},   {67, 60, 94, true},  {68, 60, 0, true},
        {69, 0, 0, false},   {70, 59, 47, false}, {101, 0, 94, false}, {102, 59, 47, false},
    };
    for (const Case& c : cases) {
        EffectRun run = RunEffect(c.effect, 119, 95, 32, true);
        ASSERT_GE(run.frames.size(), 2u) << c.effect;
        const Bitmap32& mid = run.frames[run.frames.size() / 2].screen;
        if (c.smeared) {
            EXPECT_EQ(PixelB(mid.at(c.x, c.y)), kNewTag) << c.effect;
            EXPECT_NE(mid.at(c.x, c.y), run.newPicture.at(c.x, c.y)) << c.effect;
        } else {
            EXPECT_EQ(mid.at(c.x, c.y), run.oldPicture.at(c.x, c.y)) << c.effect;
        }
        EXPECT_NE(Difference(mid, run.newPicture), "") << c.effect;
    }
}

TEST(DropsBoxesSpiral, StopAndSkipEndTheFamilyBeforeAnotherFramePaints) {
    // Set during the wait of the third frame (9 sleeps a frame).
    const int kSleep = 2 * kFrameTime + 3;
    for (int effect : kFamily) {
        EffectRun skipped = RunEffect(effect, 119, 95, 32, false, kSleep, &TransitionEngine::skipRequested);
        EXPECT_EQ(skipped.frames.size(), 3u) << effect;
        EXPECT_EQ(skipped.paintsAfterInterrupt, 1u) << effect;  // only the final paint
        EXPECT_EQ(Difference(skipped.screen, skipped.newPicture), "") << effect;

        EffectRun stopped = RunEffect(effect, 119, 95, 32, true, kSleep, &TransitionEngine::stopRequested);
        EXPECT_EQ(stopped.frames.size(), 3u) << effect;
        EXPECT_EQ(stopped.paintsAfterInterrupt, 0u) << effect;
    }
}

}  // namespace
}  // namespace kestrel
