// Fade effects (numbers 115 to 120): the soft edge's ramp and steps, the
// blend values of the whole-picture fades, frame counts, the rectangles of
// chosen frames, and for every effect the behaviour shared by all effects
// (ends on the new picture, paints only inside the target, leaves the old
// picture where nothing has arrived yet, stops within a frame).

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fakes/invokers.h"
#include "fakes/paint_recorder.h"
#include "fakes/scripted_random.h"
#include "fakes/virtual_clock.h"
#include "support/pictures.h"
#include "trans/engine.h"
#include "trans/soft_edge.h"
#include "trans/transition_run.h"

namespace kestrel {
namespace {

using namespace kestrel::testing;

constexpr int kCrossfade = 115;
constexpr int kFadeToBlack = 116;
constexpr int kFadeUnfoldFromLeft = 117;
constexpr int kFadeUnfoldFromRight = 118;
constexpr int kFadeUnfoldFromUp = 119;
constexpr int kFadeUnfoldFromBottom = 120;
constexpr int kFrameTime = 9;
// With a clock that only moves when slept on, every frame waits in 1 ms naps.
constexpr int kSleepsPerFrame = kFrameTime;

bool IsFadeUnfold(int effect) { return effect >= kFadeUnfoldFromLeft; }
// The whole-picture fades paint once per frame, the fade unfolds twice: the
// solid window, then the soft edge.
int PaintsPerFrame(int effect) { return IsFadeUnfold(effect) ? 2 : 1; }

// Old and new differ at every pixel (blue), and each pixel carries its own
// position, so a copy from the wrong place or picture shows. The alpha bytes
// are not opaque: the fades must not depend on them.
Bitmap32 OldPattern(int w, int h) {
    Bitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.at(x, y) = MakePixel(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x11, 0);
    return b;
}

Bitmap32 NewPattern(int w, int h) {
    Bitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.at(x, y) = MakePixel(static_cast<uint8_t>(y * 3), static_cast<uint8_t>(x * 2 + 1), 0xEE, 0);
    return b;
}

// Colours only: the screen's alpha byte shows nothing.
bool SameColor(Pixel32 a, Pixel32 b) { return (a & 0x00FFFFFFu) == (b & 0x00FFFFFFu); }

bool SameColors(const Bitmap32& a, const Bitmap32& b, const Rect& r) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (!SameColor(a.at(x, y), b.at(x, y))) return false;
    return true;
}

bool Inside(const Rect& r, int w, int h) {
    return r.isEmpty() || (r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h);
}

// Keeps the screen after every paint: the fades paint from Scratch, which
// the next frame overwrites.
class FrameRecorder : public PaintRecorder {
public:
    using PaintRecorder::PaintRecorder;
    void paint(const Bitmap32& source, const Rect& sourceRect, const Rect& destRect) override {
        PaintRecorder::paint(source, sourceRect, destRect);
        screens.push_back(screen.clone());
    }
    std::vector<Bitmap32> screens;
};

// One whole effect run synchronously on the test transition.
struct EffectRun {
    EffectRun(int effectNumber, Bitmap32 oldPicture, Bitmap32 newPicture, int steps, bool closing = false)
        : effect(effectNumber),
          engine(invoker, clock, random),
          target(oldPicture.clone()),
          old(std::move(oldPicture)),
          fresh(std::move(newPicture)) {
        engine.stepCount = steps;
        engine.closing = closing;
        transition = std::make_unique<TransitionRun>(engine, effect, target, fresh, kFrameTime);
    }
    EffectRun(int effectNumber, int w, int h, int steps, bool closing = false)
        : EffectRun(effectNumber, OldPattern(w, h), NewPattern(w, h), steps, closing) {}
    void execute() { transition->run(); }

    // The family's own paints: all but the final paint, if there was one.
    size_t familyPaints() const { return target.paints.size() - (engine.closing ? 0 : 1); }
    int frames() const { return static_cast<int>(familyPaints()) / PaintsPerFrame(effect); }
    const PaintRecorder::Paint& paint(int frame, int which = 0) const {
        return target.paints.at(static_cast<size_t>(frame * PaintsPerFrame(effect) + which));
    }
    // The screen at the end of frame `frame` (0-based).
    const Bitmap32& screenAfter(int frame) const {
        return target.screens.at(static_cast<size_t>((frame + 1) * PaintsPerFrame(effect) - 1));
    }

    int effect;
    InlineInvoker invoker;
    VirtualClock clock;
    ScriptedRandom random;
    TransitionEngine engine;
    FrameRecorder target;
    Bitmap32 old;
    Bitmap32 fresh;
    std::unique_ptr<TransitionRun> transition;
};

TEST(SoftEdge, RampRunsFromTheRevealedSideToTheOldSide) {
    struct Case {
        RampDirection direction;
        int depth;
        std::vector<int> alphas;
    };
    const Case cases[] = {
        {RampDirection::FallsLeftToRight, 5, {255, 192, 128, 64, 0}},
        {RampDirection::RisesLeftToRight, 5, {0, 64, 128, 192, 255}},
        {RampDirection::FallsTopToBottom, 3, {255, 128, 0}},  // 127.5 rounds up
        {RampDirection::RisesTopToBottom, 3, {0, 128, 255}},
        {RampDirection::RisesLeftToRight, 11, {0, 26, 51, 77, 102, 128, 153, 179, 204, 230, 255}},
        {RampDirection::RisesLeftToRight, 2, {0, 255}},
        // One pixel deep: the opaque side.
        {RampDirection::FallsLeftToRight, 1, {255}},
        {RampDirection::RisesTopToBottom, 1, {255}},
    };
    for (const auto& c : cases)
        for (int i = 0; i < c.depth; ++i)
            EXPECT_EQ(SoftEdge::rampAlpha(c.direction, i, c.depth), c.alphas[static_cast<size_t>(i)])
                << "direction " << static_cast<int>(c.direction) << ", depth " << c.depth << ", at " << i;
}

TEST(SoftEdge, StepTakesThePictureUnderTheBandIntoTheTile) {
    const Bitmap32 picture = NewPattern(20, 4);
    // Five wide, moving right by 2.5 per step, two steps, alpha rising to the right.
    SoftEdge edge(picture, {3, 0}, {5, 4}, {2.5, 0}, 2, RampDirection::RisesLeftToRight);
    EXPECT_EQ(edge.destRect, (Rect{3, 0, 8, 4}));
    ASSERT_EQ(edge.tile.width(), 5);
    ASSERT_EQ(edge.tile.height(), 4);

    EXPECT_TRUE(edge.step());
    EXPECT_EQ(edge.destRect, (Rect{3, 0, 8, 4}));
    EXPECT_EQ(edge.sourceRect, edge.destRect);
    const std::array<int, 5> ramp = {0, 64, 128, 192, 255};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_TRUE(SameColor(edge.tile.at(x, y), picture.at(3 + x, y))) << x << "," << y;
            EXPECT_EQ(PixelA(edge.tile.at(x, y)), ramp[static_cast<size_t>(x)]) << x << "," << y;
        }

    // 5.5 and 10.5 round to even: the band is four wide this time; the tile
    // takes four columns and keeps its fifth.
    EXPECT_FALSE(edge.step());
    EXPECT_EQ(edge.destRect, (Rect{6, 0, 10, 4}));
    for (int x = 0; x < 4; ++x) EXPECT_TRUE(SameColor(edge.tile.at(x, 2), picture.at(6 + x, 2))) << x;
    EXPECT_TRUE(SameColor(edge.tile.at(4, 2), picture.at(7, 2)));
    EXPECT_EQ(PixelA(edge.tile.at(3, 2)), 192);

    EXPECT_FALSE(edge.step());  // out of steps: nothing changes
    EXPECT_EQ(edge.destRect, (Rect{6, 0, 10, 4}));
    EXPECT_DOUBLE_EQ(edge.position.x, 8);
}

TEST(SoftEdge, ClippedAndInvisibleBands) {
    const Bitmap32 picture = NewPattern(20, 10);

    // Past the left edge: the visible part lands at the tile's left edge.
    SoftEdge left(picture, {-2, 0}, {5, 10}, {0, 0}, 1, RampDirection::RisesLeftToRight);
    left.step();
    EXPECT_EQ(left.destRect, (Rect{0, 0, 3, 10}));
    EXPECT_EQ(left.sourceRect, left.destRect);
    EXPECT_TRUE(SameColor(left.tile.at(0, 4), picture.at(0, 4)));
    EXPECT_TRUE(SameColor(left.tile.at(2, 4), picture.at(2, 4)));

    // Past the bottom edge, ramp along the rows.
    SoftEdge bottom(picture, {0, 8}, {20, 4}, {0, 0}, 1, RampDirection::FallsTopToBottom);
    bottom.step();
    EXPECT_EQ(bottom.destRect, (Rect{0, 8, 20, 10}));
    EXPECT_TRUE(SameColor(bottom.tile.at(7, 1), picture.at(7, 9)));
    EXPECT_EQ(PixelA(bottom.tile.at(7, 1)), 170);

    // Wholly outside: both rectangles empty.
    SoftEdge outside(picture, {21, 0}, {5, 10}, {0, 0}, 1, RampDirection::FallsLeftToRight);
    outside.step();
    EXPECT_EQ(outside.destRect, Rect{});
    EXPECT_EQ(outside.sourceRect, Rect{});
}

// The fades' blend: background + (foreground - background) * a / 255 per
// channel, within one unit.
Pixel32 Expected(Pixel32 background, Pixel32 foreground, int a) {
    auto mix = [&](int b, int f) { return static_cast<uint8_t>(b + (f - b) * a / 255.0 + 0.5); };
    return MakePixel(mix(PixelR(background), PixelR(foreground)), mix(PixelG(background), PixelG(foreground)),
                     mix(PixelB(background), PixelB(foreground)));
}

bool WithinOne(Pixel32 a, Pixel32 b) {
    return std::abs(PixelR(a) - PixelR(b)) <= 1 && std::abs(PixelG(a) - PixelG(b)) <= 1 &&
           std::abs(PixelB(a) - PixelB(b)) <= 1;
}

TEST(RunFade, BlendValuesFollowTheRisingMasterAlpha) {
    const Pixel32 kOld = MakePixel(200, 10, 50, 0);
    const Pixel32 kNew = MakePixel(20, 250, 91, 0);  // not opaque: the fade makes it so
    const Pixel32 kBlack = MakePixel(0, 0, 0);
    struct Case {
        int effect, steps, frame;  // frame 0-based; v = (frame + 1) * d
        Pixel32 background, foreground;
        int alpha;
    };
    const Case cases[] = {
        {kCrossfade, 32, 0, kOld, kNew, 23},  // d = 23
        {kCrossfade, 32, 5, kOld, kNew, 138},
        {kCrossfade, 32, 10, kOld, kNew, 253},  // the last frame stops short of full strength
        {kCrossfade, 800, 0, kOld, kNew, 1},    // d raised to 1
        {kCrossfade, 800, 253, kOld, kNew, 254},
        // d = 2: the old picture darkens at 255 - 2v, the new one brightens at 2v - 254.
        {kFadeToBlack, 382, 0, kBlack, kOld, 251},
        {kFadeToBlack, 382, 62, kBlack, kOld, 3},  // v = 126
        {kFadeToBlack, 382, 63, kBlack, kNew, 2},  // v = 128: the darkest frame
        {kFadeToBlack, 382, 126, kBlack, kNew, 254},
        // d = 1: v = 127 shows black alone.
        {kFadeToBlack, 800, 125, kBlack, kOld, 3},
        {kFadeToBlack, 800, 126, kBlack, kNew, 0},
        {kFadeToBlack, 800, 127, kBlack, kNew, 2},
        {kFadeToBlack, 800, 253, kBlack, kNew, 254},
    };
    for (const auto& c : cases) {
        EffectRun run(c.effect, Filled(4, 3, kOld), Filled(4, 3, kNew), c.steps);
        run.execute();
        const Bitmap32& screen = run.screenAfter(c.frame);
        const Pixel32 want = Expected(c.background, c.foreground, c.alpha);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) {
                ASSERT_EQ(PixelA(screen.at(x, y)), 255) << "effect " << c.effect << ", frame " << c.frame;
                ASSERT_TRUE(WithinOne(screen.at(x, y), want))
                    << "effect " << c.effect << ", N " << c.steps << ", frame " << c.frame << ": got " << std::hex
                    << screen.at(x, y) << ", want " << want;
            }
        }
        EXPECT_EQ(run.paint(c.frame).source, &run.transition->scratch);
        EXPECT_EQ(run.paint(c.frame).destRect, (Rect{0, 0, 4, 3}));
    }
}

TEST(FadeFamily, FrameCounts) {
    struct Case {
        int effect, w, h, steps, frames;
    };
    const Case cases[] = {
        // floor(254 / d), d = max(765 div N, 1).
        {kCrossfade, 119, 95, 32, 11},
        {kCrossfade, 20, 16, 256, 127},
        {kCrossfade, 20, 16, 800, 254},
        {kCrossfade, 20, 16, 3, 0},  // d = 255: no frame at all
        {kCrossfade, 1, 1, 1, 0},
        {kFadeToBlack, 119, 95, 32, 11},
        {kFadeToBlack, 20, 16, 10, 3},  // d = 76
        // N frames from the left and the top, N + 1 from the right and the bottom.
        {kFadeUnfoldFromLeft, 119, 95, 32, 32},
        {kFadeUnfoldFromRight, 119, 95, 32, 33},
        {kFadeUnfoldFromUp, 119, 95, 32, 32},
        {kFadeUnfoldFromBottom, 119, 95, 32, 33},
        {kFadeUnfoldFromLeft, 64, 48, 10, 10},
        {kFadeUnfoldFromBottom, 64, 48, 10, 11},
        {kFadeUnfoldFromLeft, 1, 1, 1, 1},
        {kFadeUnfoldFromRight, 1, 1, 1, 2},
        {kFadeUnfoldFromUp, 7, 5, 1, 1},
        {kFadeUnfoldFromBottom, 7, 5, 1, 2},
    };
    for (const auto& c : cases) {
        EffectRun run(c.effect, c.w, c.h, c.steps);
        run.execute();
        EXPECT_EQ(run.familyPaints(), static_cast<size_t>(c.frames * PaintsPerFrame(c.effect)))
            << "effect " << c.effect << " at " << c.w << "x" << c.h << ", N " << c.steps;
    }
}

TEST(RunFadeUnfold, RectanglesOfChosenFrames) {
    // 119 x 95, N = 32: cw = 4, ch = 3, the soft edge 12 wide or 10 deep;
    // the window moves 3.71875 across or 2.96875 down per step.
    struct Case {
        int effect, frame;
        Rect window, edge;
    };
    const Case cases[] = {
        {kFadeUnfoldFromLeft, 0, {0, 0, 4, 95}, {4, 0, 16, 95}},
        {kFadeUnfoldFromLeft, 1, {4, 0, 8, 95}, {8, 0, 20, 95}},          // 3.72 .. 7.72, 7.72 .. 19.72
        {kFadeUnfoldFromLeft, 28, {104, 0, 108, 95}, {108, 0, 119, 95}},  // the edge clipped at the right
        {kFadeUnfoldFromLeft, 31, {115, 0, 119, 95}, {}},                 // the edge beyond the picture
        {kFadeUnfoldFromRight, 0, {115, 0, 119, 95}, {103, 0, 115, 95}},
        {kFadeUnfoldFromRight, 30, {3, 0, 7, 95}, {0, 0, 3, 95}},  // -8.56 .. 3.44: clipped at the left
        {kFadeUnfoldFromRight, 32, {0, 0, 0, 95}, {}},             // the window's extra step; the edge is out
        {kFadeUnfoldFromUp, 0, {0, 0, 119, 3}, {0, 3, 119, 13}},
        {kFadeUnfoldFromUp, 31, {0, 92, 119, 95}, {}},
        {kFadeUnfoldFromBottom, 0, {0, 92, 119, 95}, {0, 82, 119, 92}},
        {kFadeUnfoldFromBottom, 1, {0, 89, 119, 92}, {0, 79, 119, 89}},
    };
    for (const auto& c : cases) {
        EffectRun run(c.effect, 119, 95, 32);
        run.execute();
        const auto& window = run.paint(c.frame, 0);
        const auto& edge = run.paint(c.frame, 1);
        EXPECT_EQ(window.source, &run.transition->newPicture);
        EXPECT_EQ(window.sourceRect, c.window) << "effect " << c.effect << ", frame " << c.frame;
        EXPECT_EQ(window.destRect, c.window) << "effect " << c.effect << ", frame " << c.frame;
        EXPECT_EQ(edge.source, &run.transition->scratch);
        EXPECT_EQ(edge.sourceRect, c.edge) << "effect " << c.effect << ", frame " << c.frame;
        EXPECT_EQ(edge.destRect, c.edge) << "effect " << c.effect << ", frame " << c.frame;
    }
}

TEST(RunFadeUnfold, TheSoftEdgeBlendsTheNewPictureOverTheOld) {
    // Frame 0 at 119 x 95, N = 32: the edge is 12 columns or 10 rows deep;
    // its alpha is ceil(d * 255 / (depth - 1)) at distance d from the side of
    // the old picture, so it is opaque where it touches the window.
    struct Case {
        int effect;
        Rect band;
        bool across;
        bool oldSideFirst;  // the old picture lies left of or above the band
    };
    const Case cases[] = {
        {kFadeUnfoldFromLeft, {4, 0, 16, 95}, true, false},
        {kFadeUnfoldFromRight, {103, 0, 115, 95}, true, true},
        {kFadeUnfoldFromUp, {0, 3, 119, 13}, false, false},
        {kFadeUnfoldFromBottom, {0, 82, 119, 92}, false, true},
    };
    for (const auto& c : cases) {
        EffectRun run(c.effect, 119, 95, 32);
        run.execute();
        const Bitmap32& screen = run.screenAfter(0);
        const int depth = c.across ? c.band.width() : c.band.height();
        for (int y = c.band.top; y < c.band.bottom; ++y)
            for (int x = c.band.left; x < c.band.right; ++x) {
                const int i = c.across ? x - c.band.left : y - c.band.top;
                const int d = c.oldSideFirst ? i : depth - 1 - i;
                const int alpha = (d * 255 + depth - 2) / (depth - 1);
                ASSERT_TRUE(WithinOne(screen.at(x, y), Expected(run.old.at(x, y), run.fresh.at(x, y), alpha)))
                    << "effect " << c.effect << " at " << x << "," << y;
            }
        // Outside the window and the band the old picture still shows.
        const Rect window = run.paint(0, 0).destRect;
        for (int y = 0; y < 95; ++y)
            for (int x = 0; x < 119; ++x)
                if (!c.band.contains(x, y) && !window.contains(x, y)) {
                    ASSERT_TRUE(SameColor(screen.at(x, y), run.old.at(x, y))) << "effect " << c.effect;
                }
    }
}

TEST(RunFadeUnfold, ABandWiderThanItsTileShowsTheOldPictureInTheExtraColumn) {
    // 50 wide, N = 20: the edge is 5 wide and moves 2.5 per step; in frame 3
    // it spans 10.5 .. 15.5, which rounds to the six columns 10 .. 15. The
    // tile covers five of them; the sixth keeps the old picture.
    EffectRun run(kFadeUnfoldFromLeft, 50, 6, 20);
    run.execute();
    EXPECT_EQ(run.paint(3, 1).destRect, (Rect{10, 0, 16, 6}));
    const Bitmap32& screen = run.screenAfter(3);
    for (int y = 0; y < 6; ++y) {
        EXPECT_TRUE(SameColor(screen.at(10, y), run.fresh.at(10, y))) << y;
        EXPECT_TRUE(SameColor(screen.at(14, y), run.old.at(14, y))) << y;
        EXPECT_TRUE(SameColor(screen.at(15, y), run.old.at(15, y))) << y;
    }
}

// Where each fade unfold has arrived after `frame` of 119 x 95 at N = 32:
// the revealed part and the part still untouched.
struct Zones {
    Rect revealed, untouched;
};
Zones ZonesAfter(int effect, int frame) {
    const int reach = static_cast<int>(3.71875 * frame), reachDown = static_cast<int>(2.96875 * frame);
    switch (effect) {
        case kFadeUnfoldFromLeft:
            return {{0, 0, reach, 95}, {reach + 4 + 13, 0, 119, 95}};
        case kFadeUnfoldFromRight:
            return {{119 - reach, 0, 119, 95}, {0, 0, 119 - reach - 4 - 13, 95}};
        case kFadeUnfoldFromUp:
            return {{0, 0, 119, reachDown}, {0, reachDown + 3 + 11, 119, 95}};
        default:
            return {{0, 95 - reachDown, 119, 95}, {0, 0, 119, 95 - reachDown - 3 - 11}};
    }
}

TEST(FadeFamily, EveryEffectEndsOnTheNewPictureAndPaintsOnlyInside) {
    struct Size {
        int w, h, steps;
    };
    for (int effect = kCrossfade; effect <= kFadeUnfoldFromBottom; ++effect) {
        for (auto [w, h, steps] : {Size{119, 95, 32}, Size{1, 1, 1}, Size{20, 16, 40}, Size{9, 7, 800}}) {
            EffectRun run(effect, w, h, steps);
            run.execute();
            EXPECT_TRUE(SameColors(run.target.screen, run.fresh, run.fresh.bounds()))
                << "effect " << effect << " at " << w << "x" << h << ", N " << steps;

            EffectRun closing(effect, w, h, steps, true);
            closing.execute();
            for (const auto& p : closing.target.paints) {
                EXPECT_TRUE(Inside(p.sourceRect, w, h) && Inside(p.destRect, w, h))
                    << "effect " << effect << " at " << w << "x" << h;
                EXPECT_EQ(p.sourceRect, p.destRect) << "effect " << effect;
            }
        }
    }
}

TEST(FadeFamily, MidPointFrames) {
    for (int effect = kCrossfade; effect <= kFadeUnfoldFromBottom; ++effect) {
        EffectRun run(effect, 119, 95, 32, true);
        run.execute();
        const int mid = run.frames() / 2;
        const Bitmap32& screen = run.screenAfter(mid);
        if (IsFadeUnfold(effect)) {
            const Zones zones = ZonesAfter(effect, mid);
            EXPECT_TRUE(SameColors(screen, run.fresh, zones.revealed)) << "effect " << effect;
            EXPECT_TRUE(SameColors(screen, run.old, zones.untouched)) << "effect " << effect;
            EXPECT_FALSE(zones.untouched.isEmpty());
        } else {
            // Every channel of every pixel lies between the two pictures'
            // (crossfade) or between black and the pictures' (fade to black),
            // and the frame shows neither picture.
            bool anyDiffers = false;
            for (int y = 0; y < 95; ++y)
                for (int x = 0; x < 119; ++x) {
                    const Pixel32 s = screen.at(x, y), o = run.old.at(x, y), n = run.fresh.at(x, y);
                    auto between = [&](uint8_t v, uint8_t a, uint8_t b) {
                        const int low = effect == kCrossfade ? std::min(a, b) : 0;
                        return v >= low && v <= std::max(a, b);
                    };
                    ASSERT_TRUE(between(PixelR(s), PixelR(o), PixelR(n)) && between(PixelG(s), PixelG(o), PixelG(n)) &&
                                between(PixelB(s), PixelB(o), PixelB(n)))
                        << "effect " << effect << " at " << x << "," << y;
                    anyDiffers |= !SameColor(s, o) && !SameColor(s, n);
                }
            EXPECT_TRUE(anyDiffers) << "effect " << effect;
        }
    }
}

TEST(FadeFamily, StopAndSkipEndWithinAFrame) {
    for (int effect = kCrossfade; effect <= kFadeUnfoldFromBottom; ++effect) {
        for (bool skip : {false, true}) {
            EffectRun run(effect, 64, 48, 16, !skip);
            std::atomic<bool>& flag = skip ? run.engine.skipRequested : run.engine.stopRequested;
            run.clock.onSleep = [&] {
                if (run.clock.sleeps == 3 * kSleepsPerFrame + 1) flag = true;
            };
            run.execute();
            // Asked during the fourth frame's wait: the fades look at the
            // flags before a frame, the unfolds after the one that follows.
            EXPECT_EQ(run.frames(), IsFadeUnfold(effect) ? 5 : 4)
                << "effect " << effect << (skip ? " skipped" : " stopped");
            if (skip) {
                EXPECT_TRUE(SameColors(run.target.screen, run.fresh, run.fresh.bounds())) << "effect " << effect;
            } else {
                EXPECT_FALSE(SameColors(run.target.screen, run.fresh, run.fresh.bounds())) << "effect " << effect;
            }
        }
    }
}

}  // namespace
}  // namespace kestrel
