// Zoom effects 103-114: the zoom's rectangles, the frames and rectangles of
// the variants, the scaled content they show, the screen on the way and at
// the end, and how a stop or skip ends the family.

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "fakes/invokers.h"
#include "fakes/paint_recorder.h"
#include "fakes/scripted_random.h"
#include "fakes/virtual_clock.h"
#include "support/pictures.h"
#include "trans/engine.h"
#include "trans/transition_run.h"
#include "trans/zooming_piece.h"

namespace kestrel {
namespace {

using namespace kestrel::testing;

constexpr uint8_t kOldTag = 1;
constexpr uint8_t kNewTag = 2;
constexpr int kFrameTime = 9;
constexpr int kFirstZoom = 103;

Pixel32 NewAt(int x, int y) { return MakePixel(static_cast<uint8_t>(x), static_cast<uint8_t>(y), kNewTag); }
Pixel32 OldAt(int x, int y) { return MakePixel(static_cast<uint8_t>(x), static_cast<uint8_t>(y), kOldTag); }

bool Inside(const Rect& r, const Rect& bounds) {
    return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom;
}

// Zooms per variant: two for the doors, four for the quarters.
int ZoomCount(int effect) {
    const int variant = effect - kFirstZoom + 1;
    return variant == 12 ? 4 : variant >= 10 ? 2 : 1;
}

// ---------------------------------------------------------------------------
// A zooming piece on its own.

TEST(ZoomingPiece, TheConstructorPutsEachArgumentInItsPlace) {
    const ZoomingPiece zoom({3, 4}, {5, 6}, Rect{1, 2, 38, 19}, EdgeSpeeds{-0.75, 1.5, -0.25, 0.5}, 7);
    EXPECT_EQ(zoom.position.x, 3);
    EXPECT_EQ(zoom.position.y, 4);
    EXPECT_EQ(zoom.shown, (Rect{1, 2, 38, 19}));
    EXPECT_EQ(zoom.speeds.bottom, 0.5);
    EXPECT_EQ(zoom.speeds.right, 1.5);
    EXPECT_EQ(zoom.speeds.top, -0.25);
    EXPECT_EQ(zoom.speeds.left, -0.75);
    EXPECT_EQ(zoom.remaining, 7);
    EXPECT_EQ(zoom.size.y, 6);
    EXPECT_EQ(zoom.size.x, 5);
}

TEST(ZoomingPiece, StepMovesEachEdgeByItsSpeedThenRounds) {
    struct Case {
        const char* what;
        int x0, y0, w0, h0;
        double left, right, top, bottom;
        Rect dest;  // after the first step
    };
    const Case cases[] = {
        {"grows from a point", 20, 10, 0, 0, -2.5, 2.5, -1.5, 1.5, {18, 8, 22, 12}},  // 17.5 and 22.5 to even
        {"right edge only", 0, 0, 0, 20, 0, 4.5, 0, 0, {0, 0, 4, 20}},
        {"left edge only", 40, 0, 0, 20, -4.5, 0, 0, 0, {36, 0, 40, 20}},  // 35.5 to even
        {"top edge only", 0, 20, 40, 0, 0, 0, -2.5, 0, {0, 18, 40, 20}},
        {"bottom edge only", 0, 0, 40, 0, 0, 0, 0, 3.5, {0, 0, 40, 4}},
        // Nothing is clipped: half a pixel beyond the left edge rounds to -2.
        {"past the edge", 1, 0, 0, 20, -2.5, 1, 0, 0, {-2, 0, 2, 20}},
    };
    for (const Case& c : cases) {
        ZoomingPiece zoom({c.x0, c.y0}, {c.w0, c.h0}, Rect{3, 2, 37, 18}, EdgeSpeeds{c.left, c.right, c.top, c.bottom},
                          3);
        EXPECT_TRUE(zoom.step()) << c.what;
        EXPECT_EQ(zoom.destRect, c.dest) << c.what;
        EXPECT_EQ(zoom.sourceRect, (Rect{3, 2, 37, 18})) << c.what;
    }
}

TEST(ZoomingPiece, RunsOutOfStepsAndThenKeepsItsLastRectangles) {
    ZoomingPiece zoom({0, 0}, {0, 0}, Rect{0, 0, 40, 20}, EdgeSpeeds{0, 20, 0, 10}, 2);
    EXPECT_TRUE(zoom.step());
    EXPECT_EQ(zoom.destRect, (Rect{0, 0, 20, 10}));
    EXPECT_FALSE(zoom.step());
    EXPECT_EQ(zoom.destRect, (Rect{0, 0, 40, 20}));
    EXPECT_FALSE(zoom.step());
    EXPECT_EQ(zoom.remaining, 0);
    EXPECT_EQ(zoom.size.x, 40);
    EXPECT_EQ(zoom.destRect, (Rect{0, 0, 40, 20}));
}

// ---------------------------------------------------------------------------
// The family, run synchronously through the engine.

class ZoomsTest : public ::testing::Test {
protected:
    struct Run {
        std::vector<PaintRecorder::Paint> paints;
        Bitmap32 screen;
        // The screen after the paints of a chosen frame.
        Bitmap32 frameScreen;
        int frames = 0;
        bool allFromScratch = true;
    };

    // Runs `effect` on a w x h target with N = steps. `closing` suppresses
    // the final paint; `interruptAtSleep` (> 0) sets `flag` at that sleep of
    // the frame waits; `keepFrame` (> 0) keeps the screen at the end of that frame.
    Run run(int effect, int w, int h, int steps, bool closing = true, int interruptAtSleep = 0,
            std::atomic<bool> TransitionEngine::*flag = &TransitionEngine::skipRequested, int keepFrame = 0) {
        InlineInvoker invoker;
        VirtualClock clock;
        ScriptedRandom random;
        TransitionEngine engine(invoker, clock, random);
        engine.stepCount = steps;
        engine.closing = closing;
        PaintRecorder target(Tagged(w, h, kOldTag));
        TransitionRun transition(engine, effect, target, Tagged(w, h, kNewTag), kFrameTime);
        Run result;
        clock.onSleep = [&] {
            if (clock.sleeps == interruptAtSleep) engine.*flag = true;
            // The first sleep after frame k's paints.
            if (keepFrame > 0 && clock.sleeps == (keepFrame - 1) * kFrameTime + 1)
                result.frameScreen = target.screen.clone();
        };
        transition.run();
        result.paints = target.paints;
        const size_t familyPaints = closing ? target.paints.size() : target.paints.size() - 1;
        for (size_t i = 0; i < familyPaints; ++i) {
            const auto& p = target.paints[i];
            if (p.source != &transition.scratch || p.sourceRect != p.destRect) result.allFromScratch = false;
        }
        result.screen = std::move(target.screen);
        // Every frame but the last waits out its whole frame time.
        result.frames = static_cast<int>(clock.tickCount()) / kFrameTime + 1;
        return result;
    }
};

TEST_F(ZoomsTest, EveryVariantLastsNFramesWithOnePaintPerZoom) {
    struct Size {
        int w, h, steps;
    };
    for (int effect = kFirstZoom; effect <= 114; ++effect) {
        for (auto [w, h, steps] : {Size{120, 90, 4}, Size{119, 95, 33}, Size{64, 48, 1}, Size{1, 1, 5}}) {
            Run r = run(effect, w, h, steps);
            EXPECT_EQ(r.frames, steps) << "effect " << effect << " N " << steps;
            EXPECT_EQ(r.paints.size(), static_cast<size_t>(steps * ZoomCount(effect)))
                << "effect " << effect << " N " << steps;
            EXPECT_TRUE(r.allFromScratch) << "effect " << effect;
        }
    }
}

TEST_F(ZoomsTest, ZoomInShowsTheWholePictureAtEachQuarterOfTheWay) {
    Run r = run(103, 1024, 768, 4);
    const Rect expected[] = {{384, 288, 640, 480}, {256, 192, 768, 576}, {128, 96, 896, 672}, {0, 0, 1024, 768}};
    ASSERT_EQ(r.paints.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(r.paints[i].destRect, expected[i]) << "frame " << i + 1;
}

// The rectangles painted in the first and last frames of a few variants,
// worked out by hand from each zoom's start, size and speeds.
TEST_F(ZoomsTest, FirstAndLastFrames) {
    struct Case {
        const char* what;
        int effect, w, h;
        std::vector<Rect> first, last;  // one per zoom, N = 4
    };
    const std::vector<Case> cases = {
        // 22.5 rounds to 22; 67.5 to 68.
        {"from up left", 104, 120, 90, {{0, 0, 30, 22}}, {{0, 0, 120, 90}}},
        {"from up right", 105, 120, 90, {{90, 0, 120, 22}}, {{0, 0, 120, 90}}},
        {"from bottom left", 106, 120, 90, {{0, 68, 30, 90}}, {{0, 0, 120, 90}}},
        {"from bottom right", 107, 120, 90, {{90, 68, 120, 90}}, {{0, 0, 120, 90}}},
        // A strip W/N wide at the left edge, widening to the right.
        {"from left", 108, 120, 90, {{0, 0, 30, 90}}, {{0, 0, 120, 90}}},
        {"from up", 109, 120, 90, {{0, 0, 120, 22}}, {{0, 0, 120, 90}}},
        {"from right", 110, 120, 90, {{90, 0, 120, 90}}, {{0, 0, 120, 90}}},
        {"from bottom", 111, 120, 90, {{0, 68, 120, 90}}, {{0, 0, 120, 90}}},
        // Halves move 14.875 a step; they meet where 59.5 rounds, at 60.
        {"door horizontal, odd width",
         112,
         119,
         95,
         {{0, 0, 15, 95}, {104, 0, 119, 95}},
         {{0, 0, 60, 95}, {60, 0, 119, 95}}},
        // 11.25 a step; 78.75 rounds to 79.
        {"door vertical", 113, 120, 90, {{0, 0, 120, 11}, {0, 79, 120, 90}}, {{0, 0, 120, 45}, {0, 45, 120, 90}}},
        // Quadrant centres (30, 22) ...; edges move 7.5 and 5.625 a step. In
        // the last frame the top edge -0.5 rounds to 0 and 44.5 to 44.
        {"quattro",
         114,
         120,
         90,
         {{22, 16, 38, 28}, {82, 16, 98, 28}, {22, 61, 38, 73}, {82, 61, 98, 73}},
         {{0, 0, 60, 44}, {60, 0, 120, 44}, {0, 44, 60, 90}, {60, 44, 120, 90}}},
        // W div 4 = 29 but W / 4 = 29.75: the first quarter ends at
        // (-0.75, -0.75), which rounds to -1 and is painted from 0. The
        // others start from centres a fraction short of their quadrant's
        // and end short of the right and bottom edges.
        {"quattro, sizes not divisible by 4",
         114,
         119,
         95,
         {},
         {{0, 0, 59, 47}, {58, 0, 118, 47}, {0, 46, 59, 94}, {58, 46, 118, 94}}},
    };
    for (const Case& c : cases) {
        Run r = run(c.effect, c.w, c.h, 4);
        const size_t zooms = static_cast<size_t>(ZoomCount(c.effect));
        ASSERT_EQ(r.paints.size(), 4 * zooms) << c.what;
        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(r.paints[i].destRect, c.first[i]) << c.what << " zoom " << i;
        for (size_t i = 0; i < c.last.size(); ++i)
            EXPECT_EQ(r.paints[3 * zooms + i].destRect, c.last[i]) << c.what << " zoom " << i;
    }
}

TEST_F(ZoomsTest, EachZoomShowsItsSourceScaledIntoItsRectangle) {
    // Zoom In, first frame on 120 x 80: the whole picture at a quarter of its
    // size in (45, 30, 75, 50); each shown pixel is the one under its centre.
    {
        Run r = run(103, 120, 80, 4, true, 0, &TransitionEngine::skipRequested, 1);
        const Bitmap32& s = r.frameScreen;
        EXPECT_EQ(s.at(45, 30), NewAt(2, 2));
        EXPECT_EQ(s.at(74, 49), NewAt(118, 78));
        EXPECT_EQ(s.at(60, 40), NewAt(62, 42));
        EXPECT_EQ(s.at(44, 30), OldAt(44, 30));
        EXPECT_EQ(s.at(75, 50), OldAt(75, 50));
    }
    // The doors: halfway, each half shows only its own half of the picture,
    // squeezed to half its width, and the middle still shows the old one.
    {
        Run r = run(112, 120, 80, 4, true, 0, &TransitionEngine::skipRequested, 2);
        const Bitmap32& s = r.frameScreen;
        for (int x = 0; x < 30; ++x) {
            EXPECT_EQ(s.at(x, 10), NewAt(2 * x + 1, 10)) << x;
            EXPECT_EQ(s.at(90 + x, 10), NewAt(60 + 2 * x + 1, 10)) << x;
        }
        EXPECT_EQ(s.at(30, 10), OldAt(30, 10));
        EXPECT_EQ(s.at(89, 10), OldAt(89, 10));
    }
    // The quarters, halfway on 120 x 80: the top right quarter shows the
    // picture's top right quarter at half size around its quadrant's centre.
    {
        Run r = run(114, 120, 80, 4, true, 0, &TransitionEngine::skipRequested, 2);
        const Bitmap32& s = r.frameScreen;
        EXPECT_EQ(s.at(75, 10), NewAt(61, 1));
        EXPECT_EQ(s.at(104, 29), NewAt(119, 39));
        EXPECT_EQ(s.at(74, 10), OldAt(74, 10));
        EXPECT_EQ(s.at(60, 40), OldAt(60, 40));
    }
}

// For every effect of the family: a point the effect has not reached halfway.
struct Probe {
    int effect;
    double fx, fy;  // as fractions of the picture
};
const Probe kProbes[] = {
    {103, 0.05, 0.05}, {104, 0.9, 0.9}, {105, 0.1, 0.9}, {106, 0.9, 0.1}, {107, 0.1, 0.1}, {108, 0.9, 0.5},
    {109, 0.5, 0.9},   {110, 0.1, 0.5}, {111, 0.5, 0.1}, {112, 0.5, 0.5}, {113, 0.5, 0.5}, {114, 0.5, 0.5},
};

TEST_F(ZoomsTest, EveryEffectStaysInsideAndShowsTheOldPictureWhereItHasNotArrived) {
    constexpr int steps = 8;
    struct Size {
        int w, h;
    };
    for (const Probe& probe : kProbes) {
        for (auto [w, h] : {Size{119, 95}, Size{121, 93}}) {
            const Rect bounds = Rect::FromSize(w, h);
            // The whole run, closing: every paint lies on the picture.
            for (const auto& p : run(probe.effect, w, h, steps).paints) {
                EXPECT_TRUE(Inside(p.destRect, bounds)) << probe.effect << " at " << w << "x" << h;
            }
            // Halfway: stopped (and closing) at the end of frame 4's wait, so frame 5 is the last.
            Run r = run(probe.effect, w, h, steps, true, kFrameTime * 4, &TransitionEngine::stopRequested);
            EXPECT_EQ(r.frames, 5) << probe.effect;
            const int x = static_cast<int>(probe.fx * w), y = static_cast<int>(probe.fy * h);
            EXPECT_EQ(r.screen.at(x, y), OldAt(x, y)) << probe.effect << " at " << w << "x" << h;
        }
    }
}

TEST_F(ZoomsTest, EveryEffectEndsOnTheNewPicture) {
    struct Size {
        int w, h, steps;
    };
    for (const Probe& probe : kProbes) {
        for (auto [w, h, steps] :
             {Size{119, 95, 8}, Size{120, 90, 7}, Size{64, 48, 1}, Size{1, 1, 3}, Size{3, 2, 7}, Size{2, 1, 1}}) {
            EXPECT_TRUE(SamePixels(run(probe.effect, w, h, steps, false).screen, Tagged(w, h, kNewTag)))
                << "effect " << probe.effect << " at " << w << "x" << h << " N " << steps;
        }
    }
    // Without the final paint, the zooms that grow to the whole picture
    // already show it unscaled after their last frame, even when the
    // per-step moves are not exact in binary (N = 7).
    for (int effect = 103; effect <= 111; ++effect) {
        for (int steps : {8, 7}) {
            EXPECT_TRUE(SamePixels(run(effect, 120, 80, steps).screen, Tagged(120, 80, kNewTag)))
                << effect << " N " << steps;
        }
    }
}

TEST_F(ZoomsTest, StopAndSkipEndTheFamilyWithinOneFrame) {
    constexpr int w = 60, h = 40, steps = 8;
    for (const Probe& probe : kProbes) {
        const size_t perFrame = static_cast<size_t>(ZoomCount(probe.effect));
        // A request in the middle of frame 3's wait: frame 4 is drawn, then the family ends.
        Run skipped = run(probe.effect, w, h, steps, false, 2 * kFrameTime + 3, &TransitionEngine::skipRequested);
        EXPECT_EQ(skipped.paints.size(), 4 * perFrame + 1) << probe.effect;
        EXPECT_TRUE(SamePixels(skipped.screen, Tagged(w, h, kNewTag))) << probe.effect;

        Run stopped = run(probe.effect, w, h, steps, true, 2 * kFrameTime + 3, &TransitionEngine::stopRequested);
        EXPECT_EQ(stopped.paints.size(), 4 * perFrame) << probe.effect;
    }
}

}  // namespace
}  // namespace kestrel
