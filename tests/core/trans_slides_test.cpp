// Slide effects 1-22: the sliding piece's rectangles, the frames and pieces
// of each variant, what the screen shows on the way and at the end, and how
// a stop or skip ends the family.

#include <gtest/gtest.h>

#include <vector>

#include "fakes/invokers.h"
#include "fakes/paint_recorder.h"
#include "fakes/scripted_random.h"
#include "fakes/virtual_clock.h"
#include "support/pictures.h"
#include "trans/engine.h"
#include "trans/reveal_window.h"
#include "trans/sliding_piece.h"
#include "trans/transition_run.h"

namespace kestrel {
namespace {

using namespace kestrel::testing;

constexpr uint8_t kOldTag = 1;
constexpr uint8_t kNewTag = 2;
constexpr int kFrameTime = 9;

bool Inside(const Rect& r, const Rect& bounds) {
    return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom;
}

// ---------------------------------------------------------------------------
// A sliding piece on its own.

TEST(SlidingPiece, StepMovesFirstThenCutsTheShiftedContentToTheRegion) {
    const Bitmap32 picture(40, 20);
    struct Case {
        const char* what;
        int x0, y0;
        double dx, dy;
        int left, top, right, bottom;  // region
        Rect dest, source;
    };
    const Case cases[] = {
        // X = -15 after the move: the right 5 columns of the region land on its left edge.
        {"content left of place", -20, 0, 5, 0, 10, 0, 30, 20, {10, 0, 15, 20}, {25, 0, 30, 20}},
        // X = 17.5 rounds to 18 (halves to even): the left 22 columns land at 18.
        {"content right of place", 20, 0, -2.5, 0, 0, 0, 40, 20, {18, 0, 40, 20}, {0, 0, 22, 20}},
        // Y = -7.5 rounds the bottom edge 12.5 to 12.
        {"content above place", 0, -10, 0, 2.5, 0, 0, 40, 20, {0, 0, 40, 12}, {0, 8, 40, 20}},
        {"content below place", 0, 10, 0, -3, 0, 0, 40, 20, {0, 7, 40, 20}, {0, 0, 40, 13}},
        {"diagonal in a region", -10, 6, 4, -2, 10, 5, 30, 15, {10, 9, 24, 15}, {16, 5, 30, 11}},
        {"at rest", -4, 4, 4, -4, 10, 5, 30, 15, {10, 5, 30, 15}, {10, 5, 30, 15}},
        // Shifted past the whole region: nothing shows.
        {"beyond the region", -50, 0, 5, 0, 10, 0, 30, 20, {}, {}},
        {"beyond vertically", 0, 30, 0, -1, 0, 0, 40, 20, {}, {}},
        // Touching the region's edge: a zero-width rectangle, still usable.
        {"zero width at the edge", -25, 0, 5, 0, 10, 0, 30, 20, {10, 0, 10, 20}, {30, 0, 30, 20}},
    };
    for (const Case& c : cases) {
        SlidingPiece slide(picture, Rect{c.left, c.top, c.right, c.bottom}, {c.x0, c.y0}, {c.dx, c.dy}, 3);
        EXPECT_EQ(slide.picture, &picture);
        EXPECT_TRUE(slide.step()) << c.what;  // two steps remain
        EXPECT_EQ(slide.destRect, c.dest) << c.what;
        EXPECT_EQ(slide.sourceRect, c.source) << c.what;
    }
}

TEST(SlidingPiece, RunsOutOfStepsAndThenKeepsItsLastRectangles) {
    const Bitmap32 picture(40, 20);
    SlidingPiece slide(picture, Rect{0, 0, 40, 20}, {-40, 0}, {20, 0}, 2);
    EXPECT_TRUE(slide.step());
    EXPECT_EQ(slide.destRect, (Rect{0, 0, 20, 20}));
    EXPECT_FALSE(slide.step());
    EXPECT_EQ(slide.destRect, (Rect{0, 0, 40, 20}));
    EXPECT_EQ(slide.remaining, 0);
    EXPECT_FALSE(slide.step());
    EXPECT_EQ(slide.offset.x, 0);
    EXPECT_EQ(slide.destRect, (Rect{0, 0, 40, 20}));
}

TEST(SlidingPiece, OnlyLeftTopAndRightAllZeroMeansNothingToPaint) {
    EXPECT_TRUE(IsUnpainted(Rect{}));
    EXPECT_TRUE(IsUnpainted(Rect{0, 0, 0, 20}));
    EXPECT_FALSE(IsUnpainted(Rect{10, 0, 10, 20}));
    EXPECT_FALSE(IsUnpainted(Rect{0, 5, 0, 20}));
}

// ---------------------------------------------------------------------------
// The family, run synchronously through the engine.

class SlidesTest : public ::testing::Test {
protected:
    struct Run {
        std::vector<PaintRecorder::Paint> paints;
        Bitmap32 screen;
        // Per paint: whether it read the old picture (otherwise the new one).
        std::vector<bool> fromOld;
        int frames = 0;
    };

    // Runs effect `effect` on a w x h target, with N = steps. `closing`
    // suppresses the final paint; `interruptAtSleep` (> 0) sets `flag` at
    // that sleep of the frame waits.
    Run run(int effect, int w, int h, int steps, bool closing = true, int interruptAtSleep = 0,
            std::atomic<bool> TransitionEngine::*flag = &TransitionEngine::skipRequested) {
        InlineInvoker invoker;
        VirtualClock clock;
        ScriptedRandom random;
        TransitionEngine engine(invoker, clock, random);
        engine.stepCount = steps;
        engine.closing = closing;
        PaintRecorder target(Tagged(w, h, kOldTag));
        const Bitmap32 picture = Tagged(w, h, kNewTag);
        TransitionRun transition(engine, effect, target, picture, kFrameTime);
        clock.onSleep = [&] {
            if (clock.sleeps == interruptAtSleep) engine.*flag = true;
        };
        transition.run();
        Run result;
        result.paints = target.paints;
        for (const auto& p : target.paints) {
            EXPECT_TRUE(p.source == &transition.oldPicture || p.source == &transition.newPicture);
            result.fromOld.push_back(p.source == &transition.oldPicture);
        }
        result.screen = std::move(target.screen);
        // Every frame but the last waits out its whole frame time.
        result.frames = static_cast<int>(clock.tickCount()) / kFrameTime + 1;
        return result;
    }
};

TEST_F(SlidesTest, FrameCounts) {
    struct Case {
        int effect, w, h, steps, frames;
    };
    for (auto [effect, w, h, steps, frames] : {
             Case{5, 120, 90, 4, 4},
             Case{1, 119, 95, 1, 1},
             Case{3, 119, 95, 33, 33},
             Case{9, 120, 90, 16, 16},
             Case{10, 120, 90, 16, 17},  // the right window takes a step more
             Case{10, 119, 95, 1, 2},
             Case{13, 119, 95, 7, 7},
             Case{14, 640, 480, 200, 650},  // the tenth column: 200 + 9 x 50
             Case{16, 120, 90, 10, 28},     // 10 + 9 x (10 div 4)
             Case{19, 119, 95, 8, 26},
             Case{20, 119, 95, 12, 39},
             Case{14, 119, 95, 3, 3},  // N div 4 = 0: no stagger
             Case{21, 119, 95, 32, 32},
             Case{22, 1, 1, 5, 5},
         }) {
        EXPECT_EQ(run(effect, w, h, steps).frames, frames) << "effect " << effect << " N " << steps;
    }
}

TEST_F(SlidesTest, SlideFromLeftShowsEachQuarterOfTheWay) {
    Run r = run(5, 120, 90, 4);
    ASSERT_EQ(r.paints.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const int shown = 30 * (i + 1);  // displacement -0.75 W, -0.5 W, -0.25 W, 0
        EXPECT_EQ(r.paints[i].destRect, (Rect{0, 0, shown, 90})) << i;
        EXPECT_EQ(r.paints[i].sourceRect, (Rect{120 - shown, 0, 120, 90})) << i;
        EXPECT_FALSE(r.fromOld[i]);
    }
}

// The first (and where telling, the last) paints of a few variants, worked
// out by hand from each piece's start, move and region.
TEST_F(SlidesTest, FirstAndLastPaints) {
    struct Expected {
        size_t index;  // from the start; from the end when `fromEnd`
        bool fromEnd;
        Rect source, dest;
        bool oldPicture;
    };
    struct Case {
        const char* what;
        int effect, w, h, steps;
        size_t paintCount;
        std::vector<Expected> paints;
    };
    const std::vector<Case> cases = {
        // X = -90, Y = -67.5: the bottom edge 22.5 rounds to 22.
        {"from up left", 1, 120, 90, 4, 4, {{0, false, {90, 68, 120, 90}, {0, 0, 30, 22}, false}}},
        {"from bottom right", 3, 120, 90, 4, 4, {{0, false, {0, 0, 30, 22}, {90, 68, 120, 90}, false}}},
        // Halves of 59 and 60 columns, moving 14.875 a step. At rest the
        // right half's -0.5 rounds to even and stops one column short.
        {"door close",
         9,
         119,
         95,
         4,
         8,
         {{0, false, {44, 0, 59, 95}, {0, 0, 15, 95}, false},
          {1, false, {59, 0, 75, 95}, {103, 0, 119, 95}, false},
          {1, true, {0, 0, 59, 95}, {0, 0, 59, 95}, false},
          {0, true, {60, 0, 119, 95}, {59, 0, 118, 95}, false}}},
        // Old doors in place at first, then the two windows one pixel either
        // side of the middle; in the fifth frame the doors and the left
        // window repaint their last rectangles and the right window reaches
        // the left edge.
        {"door open",
         10,
         120,
         90,
         4,
         20,
         {{0, false, {0, 0, 60, 90}, {0, 0, 60, 90}, true},
          {1, false, {60, 0, 120, 90}, {60, 0, 120, 90}, true},
          {2, false, {59, 0, 74, 90}, {59, 0, 74, 90}, false},
          {3, false, {46, 0, 61, 90}, {46, 0, 61, 90}, false},
          {3, true, {45, 0, 60, 90}, {0, 0, 15, 90}, true},
          {2, true, {60, 0, 75, 90}, {105, 0, 120, 90}, true},
          {1, true, {104, 0, 119, 90}, {104, 0, 119, 90}, false},
          {0, true, {0, 0, 1, 90}, {0, 0, 1, 90}, false}}},
        // Windows ceil(7.375) = 8 wide; the doors round their start to 7 and -7.
        {"door open, fractional move",
         10,
         118,
         90,
         8,
         0,
         {{0, false, {0, 0, 59, 90}, {0, 0, 59, 90}, true},
          {1, false, {59, 0, 118, 90}, {59, 0, 118, 90}, true},
          {2, false, {58, 0, 66, 90}, {58, 0, 66, 90}, false},
          {3, false, {52, 0, 60, 90}, {52, 0, 60, 90}, false}}},
        // Each quarter from the side it turns to: left, top, bottom, right.
        {"iris close",
         12,
         120,
         90,
         4,
         16,
         {{0, false, {45, 0, 60, 45}, {0, 0, 15, 45}, false},
          {1, false, {60, 34, 120, 45}, {60, 0, 120, 11}, false},
          {2, false, {0, 45, 60, 56}, {0, 79, 60, 90}, false},
          {3, false, {60, 45, 75, 90}, {105, 45, 120, 90}, false}}},
        // First frame: row 1's left part and row 10's right part, which
        // starts at 0.1 W; the last frame ends with every piece at rest,
        // row 10's left part holding only [0, 12).
        {"columns from sides",
         19,
         120,
         90,
         8,
         0,
         {{0, false, {105, 0, 120, 9}, {0, 0, 15, 9}, false},
          {1, false, {12, 81, 15, 90}, {117, 81, 120, 90}, false},
          {10, true, {0, 81, 12, 90}, {0, 81, 12, 90}, false},
          {0, true, {120, 0, 120, 9}, {120, 0, 120, 9}, false}}},
        // The odd pieces first (from above, from the left), then the even
        // ones (from below, from the right).
        {"jaws vertical",
         13,
         120,
         90,
         4,
         40,
         {{0, false, {0, 68, 12, 90}, {0, 0, 12, 22}, false},
          {4, false, {96, 68, 108, 90}, {96, 0, 108, 22}, false},
          {5, false, {12, 0, 24, 22}, {12, 68, 24, 90}, false}}},
        {"jaws horizontal",
         15,
         120,
         90,
         4,
         40,
         {{0, false, {90, 0, 120, 9}, {0, 0, 30, 9}, false}, {5, false, {0, 9, 30, 18}, {90, 9, 120, 18}, false}}},
        // Only the first column shows in the first frame (the second starts
        // at round(-112.5) = -112 and is still beyond its region); the tenth
        // starts at -292 and ends at +0.5, in place.
        {"falling columns",
         14,
         120,
         90,
         8,
         // Column k first shows (zero rows high at first) in frame 1, 2, 4,
         // 6, 8, ..., 18 of 26 and repaints its last rectangles once done.
         26 + 25 + 23 + 21 + 19 + 17 + 15 + 13 + 11 + 9,
         {{0, false, {0, 79, 12, 90}, {0, 0, 12, 11}, false},
          {1, false, {0, 68, 12, 90}, {0, 0, 12, 22}, false},
          {0, true, {108, 0, 120, 90}, {108, 0, 120, 90}, false}}},
        // First frame: column 1's top part and column 10's bottom part, whose
        // region starts a row above its share, [8, 90).
        {"columns from up and bottom",
         20,
         120,
         90,
         8,
         0,
         {{0, false, {0, 79, 12, 90}, {0, 0, 12, 11}, false},
          {1, false, {108, 8, 120, 11}, {108, 87, 120, 90}, false}}},
        // Columns of 12 or 13 pixels; each starts ceil(12.1) = 13 off and
        // moves 3.025 a step, so it stops 0.9 short (the final paint completes it).
        {"blinds right",
         21,
         121,
         95,
         4,
         40,
         {{0, false, {10, 0, 12, 95}, {0, 0, 2, 95}, false},
          {9, false, {118, 0, 121, 95}, {108, 0, 111, 95}, false},
          {9, true, {1, 0, 12, 95}, {0, 0, 11, 95}, false}}},
        {"blinds left",
         22,
         121,
         95,
         4,
         40,
         {{0, false, {0, 0, 2, 95}, {10, 0, 12, 95}, false}, {9, true, {0, 0, 11, 95}, {1, 0, 12, 95}, false}}},
    };
    for (const Case& c : cases) {
        Run r = run(c.effect, c.w, c.h, c.steps);
        if (c.paintCount) {
            EXPECT_EQ(r.paints.size(), c.paintCount) << c.what;
        }
        for (const Expected& e : c.paints) {
            ASSERT_LT(e.index, r.paints.size()) << c.what;
            const size_t i = e.fromEnd ? r.paints.size() - 1 - e.index : e.index;
            const auto& p = r.paints[i];
            const char* end = e.fromEnd ? " from the end" : "";
            EXPECT_EQ(p.sourceRect, e.source) << c.what << " paint " << e.index << end;
            EXPECT_EQ(p.destRect, e.dest) << c.what << " paint " << e.index << end;
            EXPECT_EQ(r.fromOld[i], e.oldPicture) << c.what << " paint " << e.index << end;
        }
    }
}

TEST_F(SlidesTest, StaggeredRowsStopShortWhenNIsNotAMultipleOfFour) {
    // Row 2 starts at -150 and moves 12 a step for 12 steps: it ends 6 (0.05 W) short.
    Run r = run(16, 120, 90, 10);
    for (int y : {9, 17}) {
        EXPECT_EQ(r.screen.at(0, y), MakePixel(6, static_cast<uint8_t>(y), kNewTag));
        EXPECT_EQ(r.screen.at(113, y), MakePixel(119, static_cast<uint8_t>(y), kNewTag));
    }
    // The final paint completes the picture.
    EXPECT_TRUE(SamePixels(run(16, 120, 90, 10, false).screen, Tagged(120, 90, kNewTag)));
}

// For every effect of the family: a point the effect has not reached halfway.
struct Probe {
    int effect;
    double fx, fy;  // as fractions of the picture
    bool inPlace;   // the old picture in place; otherwise the old picture moved
};
const Probe kProbes[] = {
    {1, 0.9, 0.9, true},    {2, 0.1, 0.9, true},    {3, 0.1, 0.1, true},   {4, 0.9, 0.1, true},   {5, 0.9, 0.5, true},
    {6, 0.1, 0.5, true},    {7, 0.5, 0.1, true},    {8, 0.5, 0.9, true},   {9, 0.5, 0.5, true},   {10, 0.1, 0.5, false},
    {11, 0.45, 0.45, true}, {12, 0.45, 0.45, true}, {13, 0.05, 0.9, true}, {14, 0.95, 0.9, true}, {15, 0.9, 0.05, true},
    {16, 0.9, 0.95, true},  {17, 0.1, 0.9, true},   {18, 0.9, 0.1, true},  {19, 0.9, 0.05, true}, {20, 0.05, 0.9, true},
    {21, 0.08, 0.5, true},  {22, 0.02, 0.5, true},
};

TEST_F(SlidesTest, EveryEffectStaysInsideAndShowsTheOldPictureWhereItHasNotArrived) {
    constexpr int w = 119, h = 95, steps = 8;
    const Rect bounds = Rect::FromSize(w, h);
    for (const Probe& probe : kProbes) {
        // Halfway: stopped (and closing) at the end of frame 4's wait, so frame 5 is the last.
        Run r = run(probe.effect, w, h, steps, true, kFrameTime * 4, &TransitionEngine::stopRequested);
        EXPECT_EQ(r.frames, 5) << probe.effect;
        ASSERT_FALSE(r.paints.empty()) << probe.effect;
        for (const auto& p : r.paints) {
            EXPECT_TRUE(Inside(p.destRect, bounds)) << probe.effect;
            EXPECT_TRUE(Inside(p.sourceRect, bounds)) << probe.effect;
            EXPECT_EQ(p.sourceRect.width(), p.destRect.width()) << probe.effect;
            EXPECT_EQ(p.sourceRect.height(), p.destRect.height()) << probe.effect;
        }
        const int x = static_cast<int>(probe.fx * w), y = static_cast<int>(probe.fy * h);
        const Pixel32 seen = r.screen.at(x, y);
        EXPECT_EQ(PixelB(seen), kOldTag) << probe.effect;
        if (probe.inPlace) {
            EXPECT_EQ(seen, MakePixel(static_cast<uint8_t>(x), static_cast<uint8_t>(y), kOldTag)) << probe.effect;
        }
    }
}

TEST_F(SlidesTest, EveryEffectEndsOnTheNewPicture) {
    struct Size {
        int w, h, steps;
    };
    for (const Probe& probe : kProbes) {
        for (auto [w, h, steps] :
             {Size{119, 95, 8}, Size{120, 90, 10}, Size{64, 48, 1}, Size{1, 1, 3}, Size{3, 2, 7}}) {
            EXPECT_TRUE(SamePixels(run(probe.effect, w, h, steps, false).screen, Tagged(w, h, kNewTag)))
                << "effect " << probe.effect << " at " << w << "x" << h << " N " << steps;
        }
        // Without the final paint, effects that move whole pieces into place
        // already show the whole new picture after their last frame.
        if (probe.effect <= 9 || (probe.effect >= 11 && probe.effect <= 13) || probe.effect == 15 ||
            probe.effect == 17 || probe.effect == 18) {
            EXPECT_TRUE(SamePixels(run(probe.effect, 120, 80, 8).screen, Tagged(120, 80, kNewTag))) << probe.effect;
        }
    }
}

TEST_F(SlidesTest, StopAndSkipEndTheFamilyWithinOneFrame) {
    constexpr int w = 60, h = 40, steps = 8;
    for (const Probe& probe : kProbes) {
        // Paints made by the end of each frame of an uninterrupted run,
        // taken at the first sleep of the wait that follows the frame.
        std::vector<size_t> paintsAfterFrame;
        {
            InlineInvoker invoker;
            VirtualClock clock;
            ScriptedRandom random;
            TransitionEngine engine(invoker, clock, random);
            engine.stepCount = steps;
            engine.closing = true;
            PaintRecorder target(Tagged(w, h, kOldTag));
            TransitionRun transition(engine, probe.effect, target, Tagged(w, h, kNewTag), kFrameTime);
            clock.onSleep = [&] {
                if (clock.sleeps % kFrameTime == 1) paintsAfterFrame.push_back(target.paints.size());
            };
            transition.run();
        }
        ASSERT_GE(paintsAfterFrame.size(), 4u) << probe.effect;

        // A request in the middle of frame 3's wait: frame 4 is drawn, then the family ends.
        Run skipped = run(probe.effect, w, h, steps, false, 2 * kFrameTime + 3, &TransitionEngine::skipRequested);
        EXPECT_EQ(skipped.paints.size(), paintsAfterFrame[3] + 1) << probe.effect;
        EXPECT_TRUE(SamePixels(skipped.screen, Tagged(w, h, kNewTag))) << probe.effect;

        Run stopped = run(probe.effect, w, h, steps, true, 2 * kFrameTime + 3, &TransitionEngine::stopRequested);
        EXPECT_EQ(stopped.paints.size(), paintsAfterFrame[3]) << probe.effect;
    }
}

}  // namespace
}  // namespace kestrel
