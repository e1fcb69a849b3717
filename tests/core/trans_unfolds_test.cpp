// Unfold and line-sweep effects (numbers 23 to 64): window and frame counts,
// the rectangles of chosen frames, stripes and passes, and for every effect
// the behaviour shared by the family (ends on the new picture, paints only
// inside the target, leaves the old picture where nothing has arrived yet,
// stops within a frame).

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fakes/invokers.h"
#include "fakes/paint_recorder.h"
#include "fakes/scripted_random.h"
#include "fakes/virtual_clock.h"
#include "gfx/stretch.h"
#include "support/pictures.h"
#include "trans/engine.h"
#include "trans/transition_run.h"

namespace kestrel {
namespace {

using namespace kestrel::testing;

constexpr int kFirstUnfold = 23;
constexpr int kLastUnfold = 64;
constexpr int kFrameTime = 9;

// Old and new differ at every pixel (blue), and each pixel carries its own
// position, so a copy from the wrong place or picture shows.
Bitmap32 OldPattern(int w, int h) {
    Bitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.at(x, y) = MakePixel(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x11);
    return b;
}

Bitmap32 NewPattern(int w, int h) {
    Bitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.at(x, y) = MakePixel(static_cast<uint8_t>(y), static_cast<uint8_t>(x), 0xEE);
    return b;
}

// Windows per variant, variants 1 to 42.
constexpr std::array<int, 42> kWindowCounts = {
    1,  1,  1,  1,  2,  2,  2,  2,  2,  2,   // unfolds from edges, corners, sides, middle
    4,  4,  10, 10, 10, 10, 2,  2,  20, 20,  // corners, iris, jaws and columns
    2,  2,  2,  2,  32, 32, 32, 32, 32, 32,  // lines, thirty-two lines
    32, 32, 32, 32, 4,  4,  4,  4,  10, 10,  // thirty-two lines, cross lines, sweeps
    4,  4,                                   // downloads
};
int WindowCount(int variant) { return kWindowCounts.at(static_cast<size_t>(variant - 1)); }

// One whole effect run synchronously on the test transition.
struct EffectRun {
    EffectRun(int effect, int w, int h, int steps, bool closing = false)
        : engine(invoker, clock, random), target(OldPattern(w, h)), old(OldPattern(w, h)), fresh(NewPattern(w, h)) {
        engine.stepCount = steps;
        engine.closing = closing;
        transition = std::make_unique<TransitionRun>(engine, effect, target, fresh, kFrameTime);
    }
    void execute() { transition->run(); }

    // The family's own paints: all but the final paint, if there was one.
    size_t familyPaints() const { return target.paints.size() - (engine.closing ? 0 : 1); }
    int frames(int variant) const { return static_cast<int>(familyPaints()) / WindowCount(variant); }
    const PaintRecorder::Paint& paint(int variant, int frame, int window) const {
        return target.paints.at(static_cast<size_t>(frame * WindowCount(variant) + window));
    }
    // The screen after the first `frames` frames.
    Bitmap32 screenAfter(int variant, int frames) const {
        Bitmap32 screen = old.clone();
        const size_t count = static_cast<size_t>(frames * WindowCount(variant));
        for (size_t i = 0; i < count && i < target.paints.size(); ++i) {
            const auto& p = target.paints[i];
            if (!p.sourceRect.isEmpty() && !p.destRect.isEmpty()) StretchCopy(screen, p.destRect, fresh, p.sourceRect);
        }
        return screen;
    }

    InlineInvoker invoker;
    VirtualClock clock;
    ScriptedRandom random;
    TransitionEngine engine;
    PaintRecorder target;
    Bitmap32 old;
    Bitmap32 fresh;
    std::unique_ptr<TransitionRun> transition;
};

struct Config {
    int w, h, n;
};
// The sizes of the frame-count table's columns: the preview's N, a step
// count that is not a multiple of 4, N = 1 on a tiny picture, and N larger
// than half the picture.
constexpr std::array<Config, 4> kConfigs{{{119, 95, 32}, {64, 48, 10}, {7, 5, 1}, {20, 16, 40}}};

TEST(RunUnfolds, WindowAndFrameCountsPerVariant) {
    struct Case {
        int variant;
        std::array<int, 4> frames;  // one per kConfigs entry
    };
    const Case cases[] = {
        {1, {32, 10, 1, 40}},  {2, {33, 11, 2, 41}},    {3, {32, 10, 1, 40}},     {4, {33, 11, 2, 41}},
        {5, {32, 10, 1, 40}},  {6, {33, 11, 2, 41}},    {7, {33, 11, 2, 41}},     {8, {33, 11, 2, 41}},
        {9, {33, 11, 2, 41}},  {10, {33, 11, 2, 41}},   {11, {34, 12, 3, 42}},    {12, {33, 11, 2, 41}},
        {13, {33, 11, 2, 41}}, {14, {176, 55, 1, 220}}, {15, {33, 11, 2, 41}},    {16, {176, 55, 1, 220}},
        {17, {33, 11, 2, 41}}, {18, {33, 11, 2, 41}},   {19, {75, 24, 2, 94}},    {20, {75, 24, 2, 94}},
        {21, {32, 10, 1, 10}}, {22, {32, 10, 1, 8}},    {23, {64, 20, 2, 20}},    {24, {64, 20, 2, 16}},
        {25, {64, 20, 2, 80}}, {26, {65, 21, 3, 81}},   {27, {65, 21, 3, 81}},    {28, {64, 20, 2, 80}},
        {29, {33, 11, 2, 41}}, {30, {64, 20, 2, 80}},   {31, {65, 21, 3, 81}},    {32, {65, 21, 3, 81}},
        {33, {64, 20, 2, 80}}, {34, {33, 11, 2, 41}},   {35, {64, 20, 2, 16}},    {36, {64, 20, 2, 16}},
        {37, {64, 20, 2, 16}}, {38, {64, 20, 2, 16}},   {39, {101, 41, 41, 131}}, {40, {101, 41, 41, 131}},
        {41, {32, 8, 1, 16}},  {42, {32, 8, 1, 16}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < kConfigs.size(); ++i) {
            const Config& cfg = kConfigs[i];
            EffectRun run(kFirstUnfold - 1 + c.variant, cfg.w, cfg.h, cfg.n);
            run.execute();
            SCOPED_TRACE("variant " + std::to_string(c.variant) + " at " + std::to_string(cfg.w) + "x" +
                         std::to_string(cfg.h) + " N=" + std::to_string(cfg.n));
            EXPECT_EQ(run.familyPaints() % static_cast<size_t>(WindowCount(c.variant)), 0u);
            EXPECT_EQ(run.frames(c.variant), c.frames[i]);
        }
    }
}

TEST(RunUnfolds, SweepAtALargeStepCount) {
    // A sweep at N = 256: L = 85, ten columns, the last one a step longer.
    EffectRun sweep(61, 40, 30, 256);
    sweep.execute();
    EXPECT_EQ(sweep.frames(39), 851);
}

TEST(RunUnfolds, RectanglesOfChosenFrames) {
    struct Case {
        const char* what;
        int variant, w, h, n;
        int frame, window;  // frame 0-based; -1 for the last frame
        Rect rect;
    };
    const Case cases[] = {
        // 4 pixels a step across 1024: the first and last of 256 frames.
        {"from left, first", 1, 1024, 768, 256, 0, 0, {0, 0, 4, 768}},
        {"from left, last", 1, 1024, 768, 256, -1, 0, {1020, 0, 1024, 768}},
        // From the right one step more: the last one is empty but visible.
        {"from right, first", 2, 1024, 768, 256, 0, 0, {1020, 0, 1024, 768}},
        {"from right, one before last", 2, 1024, 768, 256, 255, 0, {0, 0, 4, 768}},
        {"from right, last", 2, 1024, 768, 256, -1, 0, {0, 0, 0, 768}},
        // From the middle: 119/64 = 1.859375 a step, windows 2 wide.
        {"middle, right window first", 10, 119, 95, 32, 0, 0, {59, 0, 61, 95}},
        {"middle, left window first", 10, 119, 95, 32, 0, 1, {57, 0, 59, 95}},
        {"middle, left window at step 32", 10, 119, 95, 32, 31, 1, {0, 0, 1, 95}},
        // x = 116.640625 at its 32nd and last step; repainted in frame 33.
        {"middle, right window repeats", 10, 119, 95, 32, -1, 0, {117, 0, 119, 95}},
        // x = -0.5: both edges left of the picture.
        {"middle, left window leaves", 10, 119, 95, 32, -1, 1, {}},
        // Two bands from the top left: the column comes down, the row across.
        {"up left, column", 5, 64, 48, 8, 1, 0, {8, 0, 16, 6}},
        {"up left, row", 5, 64, 48, 8, 1, 1, {0, 6, 16, 12}},
        // Corners: quarter windows from outside; 0.5 * 64 / 8 = 4 a step.
        {"corners, bottom right", 11, 64, 48, 8, 8, 1, {32, 24, 64, 48}},
        // Visible on its edges, clamped to nothing: it keeps its place.
        {"corners, top right at start", 11, 64, 48, 8, 0, 2, {64, 0, 64, 0}},
        // Iris: the band from the right starts with nothing to show.
        {"iris, from the right", 12, 64, 48, 8, 1, 2, {60, 24, 64, 48}},
        // Falling columns: column 2 starts half a picture up.
        {"falling columns, second", 14, 100, 48, 8, 4, 1, {10, 0, 20, 6}},
        // Columns from the sides: the last left window starts 2.25 W out,
        // the first right window runs along the bottom edge, zero rows high.
        {"columns horizontally, row 10", 19, 80, 50, 8, 0, 9, {}},
        {"columns horizontally, j = 1", 19, 80, 50, 8, 3, 10, {39, 50, 50, 50}},
        {"columns horizontally, j = 2 outside", 19, 80, 50, 8, 0, 11, {}},
        {"columns horizontally, j = 2 entering", 19, 80, 50, 8, 1, 11, {79, 45, 80, 50}},
        // Lines from the sides: period 64/8 = 8, stripes 4 wide.
        {"lines from sides, left", 21, 64, 48, 8, 1, 0, {8, 0, 12, 48}},
        {"lines from sides, right", 21, 64, 48, 8, 1, 1, {52, 0, 56, 48}},
        // The returning window is one pixel thicker and enters at step L + 1.
        {"left & back, unseen", 23, 64, 48, 8, 6, 1, {}},
        {"left & back, entering", 23, 64, 48, 8, 8, 1, {59, 0, 64, 48}},
        {"left & back, last", 23, 64, 48, 8, -1, 1, {3, 0, 8, 48}},
        // Cross lines: the first horizontal window starts on the last row.
        {"cross bottom left, rows", 35, 64, 48, 8, 0, 1, {0, 44, 64, 47}},
        // 32 lines of ceil(50/32) = 2 rows; even lines start a width out.
        {"32 lines, line 2 first", 25, 40, 50, 4, 0, 1, {}},
        {"32 lines, line 2 entering", 25, 40, 50, 4, 4, 1, {0, 2, 10, 4}},
        {"32 lines, line 27 below the picture", 25, 40, 50, 4, 0, 26, {}},
        {"32 vertical lines, line 3", 30, 64, 48, 8, 0, 2, {4, 0, 6, 6}},
        // Sweep: L = 10; the tenth column, coming up, enters at frame 90.
        {"sweep, first column", 39, 119, 95, 32, 0, 0, {0, 0, 12, 10}},
        {"sweep, tenth column unseen", 39, 119, 95, 32, 88, 9, {}},
        {"sweep, tenth column enters", 39, 119, 95, 32, 89, 9, {107, 94, 119, 95}},
        {"sweep, tenth column last", 39, 119, 95, 32, -1, 9, {107, 0, 119, 0}},
    };
    for (const Case& c : cases) {
        EffectRun run(kFirstUnfold - 1 + c.variant, c.w, c.h, c.n);
        run.execute();
        const int frame = c.frame < 0 ? run.frames(c.variant) - 1 : c.frame;
        EXPECT_EQ(run.paint(c.variant, frame, c.window).destRect, c.rect) << c.what;
    }
}

TEST(RunUnfolds, DownloadPaintsOneQuarterOfEveryPeriodPerPass) {
    // N = 32: L = 8 and a period of 8 pixels; pass k fills columns 2k, 2k + 1
    // of every period during its own 8 frames.
    EffectRun run(63, 64, 48, 32, true);
    run.execute();
    ASSERT_EQ(run.frames(41), 32);
    for (int pass = 1; pass <= 4; ++pass) {
        const Bitmap32 screen = run.screenAfter(41, 8 * pass);
        for (int x = 0; x < 64; ++x) {
            const bool arrived = x % 8 < 2 * pass;
            for (int y : {0, 47}) {
                EXPECT_EQ(screen.at(x, y), arrived ? run.fresh.at(x, y) : run.old.at(x, y))
                    << "pass " << pass << " x " << x;
            }
        }
    }
}

TEST(RunUnfolds, ThirtyTwoLinesArriveInTwoHalves) {
    struct Case {
        int effect;
        bool horizontal;  // lines are rows (else columns)
        int w, h, line;   // picture size, line thickness
    };
    // At N = 8, after 8 frames the odd lines are new and the even ones still
    // old, whichever side each half comes from; after all frames every line is.
    const Case cases[] = {{47, true, 16, 768, 24},
                          {47, true, 64, 64, 2},
                          {48, true, 64, 64, 2},
                          {52, false, 64, 64, 2},
                          {55, false, 64, 64, 2}};
    for (const Case& c : cases) {
        EffectRun run(c.effect, c.w, c.h, 8, true);
        run.execute();
        const int variant = c.effect - kFirstUnfold + 1;
        const Bitmap32 half = run.screenAfter(variant, 8);
        const int length = c.horizontal ? c.h : c.w;
        for (int i = 0; i < length; ++i) {
            const bool oddLine = (i / c.line) % 2 == 0;
            const int x = c.horizontal ? c.w / 2 : i;
            const int y = c.horizontal ? i : c.h / 2;
            ASSERT_EQ(half.at(x, y), oddLine ? run.fresh.at(x, y) : run.old.at(x, y)) << c.effect << " at " << i;
        }
        EXPECT_TRUE(SamePixels(run.target.screen, run.fresh)) << c.effect;
    }
}

// Every effect of the family, at a few sizes.
TEST(RunUnfolds, EveryEffectEndsOnTheNewPictureAndPaintsOnlyInside) {
    const Config configs[] = {{119, 95, 32}, {64, 48, 10}, {1, 1, 1}, {7, 5, 3}};
    for (int effect = kFirstUnfold; effect <= kLastUnfold; ++effect) {
        const int variant = effect - kFirstUnfold + 1;
        for (const Config& cfg : configs) {
            SCOPED_TRACE("effect " + std::to_string(effect) + " at " + std::to_string(cfg.w) + "x" +
                         std::to_string(cfg.h) + " N=" + std::to_string(cfg.n));
            {
                EffectRun run(effect, cfg.w, cfg.h, cfg.n);
                run.execute();
                EXPECT_TRUE(SamePixels(run.target.screen, run.fresh));
            }
            EffectRun run(effect, cfg.w, cfg.h, cfg.n, true);
            run.execute();
            const Rect bounds = Rect::FromSize(cfg.w, cfg.h);
            for (const auto& p : run.target.paints) {
                EXPECT_EQ(p.source, &run.transition->newPicture);
                EXPECT_EQ(p.sourceRect, p.destRect);  // revealed in place
                if (!p.destRect.isEmpty()) {
                    EXPECT_EQ(Intersect(p.destRect, bounds), p.destRect);
                }
                // Never inverted: a window clamped to nothing has zero size.
                EXPECT_LE(p.destRect.left, p.destRect.right);
                EXPECT_LE(p.destRect.top, p.destRect.bottom);
            }
            // Halfway through, where nothing has arrived the old picture shows.
            if (cfg.w > 1) {
                const Bitmap32 mid = run.screenAfter(variant, run.frames(variant) / 2);
                int oldLeft = 0;
                for (int y = 0; y < cfg.h; ++y)
                    for (int x = 0; x < cfg.w; ++x) {
                        const Pixel32 p = mid.at(x, y);
                        ASSERT_TRUE(p == run.old.at(x, y) || p == run.fresh.at(x, y)) << x << "," << y;
                        oldLeft += p == run.old.at(x, y);
                    }
                if (cfg.n > 4) {
                    EXPECT_GT(oldLeft, 0);
                }
            }
        }
    }
}

TEST(RunUnfolds, EveryEffectLeavesNoGapsOfItsOwn) {
    // Without the final paint, the windows alone cover the picture when N
    // divides it evenly. "Cross Lines From Bottom Right" starts both its
    // first windows one pixel inside the far edges, so its bottom right
    // pixel is left to the final paint.
    for (int effect = kFirstUnfold; effect <= kLastUnfold; ++effect) {
        EffectRun run(effect, 80, 40, 8, true);
        run.execute();
        Bitmap32 expected = run.fresh.clone();
        if (effect == 59) expected.at(79, 39) = run.old.at(79, 39);
        EXPECT_TRUE(SamePixels(run.target.screen, expected)) << "effect " << effect;
    }
}

TEST(RunUnfolds, StopAndSkipEndEveryEffectWithinOneFrame) {
    // A request that arrives while frame 4 waits: frame 5 is still painted,
    // then the family ends; a skip also gets the final paint.
    constexpr int kSleepsPerFrame = kFrameTime;
    for (int effect = kFirstUnfold; effect <= kLastUnfold; ++effect) {
        const int variant = effect - kFirstUnfold + 1;
        for (bool skip : {false, true}) {
            EffectRun run(effect, 64, 48, 16, !skip);
            std::atomic<bool>& flag = skip ? run.engine.skipRequested : run.engine.stopRequested;
            run.clock.onSleep = [&] {
                if (run.clock.sleeps == 3 * kSleepsPerFrame + 1) flag = true;
            };
            run.execute();
            EXPECT_EQ(run.frames(variant), 5) << "effect " << effect << (skip ? " skipped" : " stopped");
            if (skip) {
                EXPECT_TRUE(SamePixels(run.target.screen, run.fresh)) << "effect " << effect;
            }
        }
    }
}

}  // namespace
}  // namespace kestrel
