// Region-shape effects 71-100 (ellipses, triangles, random cells): frame
// counts, where the new picture has arrived in chosen frames, what every
// effect shows on the way and at the end, and how stop and skip end them.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

#include "fakes/invokers.h"
#include "fakes/paint_recorder.h"
#include "fakes/virtual_clock.h"
#include "support/pictures.h"
#include "trans/engine.h"
#include "trans/region_effects.h"
#include "trans/transition_run.h"

namespace kestrel {
namespace {

using namespace kestrel::testing;

constexpr uint8_t kOldTag = 1;
constexpr uint8_t kNewTag = 2;
constexpr int kFrameTime = 9;

bool IsNew(const Bitmap32& screen, int x, int y) { return PixelB(screen.at(x, y)) == kNewTag; }

int CountNew(const Bitmap32& screen) {
    int count = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) count += IsNew(screen, x, y);
    return count;
}

// The smallest rectangle holding every pixel that shows the new picture.
Rect NewBox(const Bitmap32& screen) {
    Rect box;
    bool any = false;
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            if (!IsNew(screen, x, y)) continue;
            box = any ? Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                             std::max(box.bottom, y + 1)}
                      : Rect{x, y, x + 1, y + 1};
            any = true;
        }
    }
    return box;
}

// Every pixel shows the old or the new picture at its own place.
bool EveryPixelInPlace(const Bitmap32& screen, const Bitmap32& oldPicture, const Bitmap32& newPicture) {
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (screen.at(x, y) != oldPicture.at(x, y) && screen.at(x, y) != newPicture.at(x, y)) return false;
    return true;
}

// Answers from a list, then n - 1 (the largest value) once it runs out.
class ListRandom : public RandomSource {
public:
    explicit ListRandom(const std::vector<int>& answers) : answers_(answers.begin(), answers.end()) {}
    int next(int n) override {
        asked.push_back(n);
        if (n <= 0) return 0;
        if (answers_.empty()) return n - 1;
        const int answer = answers_.front();
        answers_.pop_front();
        if (answer < 0 || answer >= n) throw std::out_of_range("scripted answer outside [0, n)");
        return answer;
    }
    std::vector<int> asked;

private:
    std::deque<int> answers_;
};

// Keeps the screen after every paint from Scratch, that is after every frame.
class FrameRecorder : public PaintRecorder {
public:
    using PaintRecorder::PaintRecorder;
    void paint(const Bitmap32& source, const Rect& sourceRect, const Rect& destRect) override {
        PaintRecorder::paint(source, sourceRect, destRect);
        if (&source != scratch) return;
        ++frameCount;
        if (keepFrames) frames.push_back(screen.clone());
    }
    const Bitmap32* scratch = nullptr;
    bool keepFrames = true;
    int frameCount = 0;
    std::vector<Bitmap32> frames;
};

struct EffectRun {
    int effect;
    int width, height, steps;
    bool closing = true;           // no final paint: the last frame stays on screen
    bool keepFrames = true;        // off for long runs that only count frames
    std::vector<int> script = {};  // answers of the random source
    // Runs at every sleep of the pacing with the number of sleeps so far.
    std::function<void(TransitionEngine&, int)> onSleep = {};
};

struct EffectResult {
    Bitmap32 oldPicture, newPicture;
    int frameCount = 0;
    std::vector<Bitmap32> frames;
    std::vector<PaintRecorder::Paint> paints;
    Bitmap32 screen;
    std::vector<int> randomAsked;
    bool lastPaintFromNew = false;
};

EffectResult RunEffect(const EffectRun& run) {
    InlineInvoker invoker;
    VirtualClock clock;
    ListRandom random(run.script);
    TransitionEngine engine(invoker, clock, random);
    engine.stepCount = run.steps;
    engine.closing = run.closing;
    if (run.onSleep) clock.onSleep = [&] { run.onSleep(engine, clock.sleeps); };

    EffectResult result;
    result.oldPicture = Tagged(run.width, run.height, kOldTag);
    result.newPicture = Tagged(run.width, run.height, kNewTag);
    FrameRecorder target(result.oldPicture.clone());
    target.keepFrames = run.keepFrames;
    TransitionRun transition(engine, run.effect, target, result.newPicture, kFrameTime);
    target.scratch = &transition.scratch;
    transition.run();

    result.frameCount = target.frameCount;
    result.frames = std::move(target.frames);
    result.paints = target.paints;
    result.lastPaintFromNew = !target.paints.empty() && target.paints.back().source == &transition.newPicture;
    result.screen = std::move(target.screen);
    result.randomAsked = random.asked;
    return result;
}

// ---------------------------------------------------------------------------
// The shared helpers.

TEST(RegionHelpers, TriangleAndUnion) {
    // A right triangle with legs 4 along the top and 4 down the left: rows
    // 0..3 hold 4, 3, 2, 1 pixels (a pixel counts when its top-left corner
    // lies inside), the hypotenuse itself excluded.
    const Region t = TriangleRegion(0, 0, 0, 4, 4, 0);
    EXPECT_EQ(t.boundingBox(), (Rect{0, 0, 4, 4}));
    EXPECT_TRUE(t.contains(3, 0));
    EXPECT_TRUE(t.contains(0, 3));
    EXPECT_FALSE(t.contains(1, 3));
    EXPECT_FALSE(t.contains(2, 2));
    EXPECT_TRUE(TriangleRegion(5, 5, 5, 5, 5, 5).isEmpty());

    Region joined = Region::RectRegion(0, 0, 2, 2);
    AddRegion(joined, Region::RectRegion(10, 10, 12, 12));
    EXPECT_TRUE(joined.contains(1, 1));
    EXPECT_TRUE(joined.contains(11, 11));
    EXPECT_EQ(joined.boundingBox(), (Rect{0, 0, 12, 12}));
}

TEST(RegionHelpers, TriangleGridIsTheUnionOfItsTrianglesWithinThePicture) {
    struct Case {
        int width, height, a, b;
    };
    // Legs shorter than, equal to and longer than the cells; none; on odd sizes.
    for (auto [w, h, a, b] : {Case{119, 95, 16, 20}, Case{119, 95, 32, 40}, Case{119, 95, 66, 82}, Case{60, 36, 6, 10},
                              Case{60, 36, 0, 0}, Case{7, 5, 1, 3}, Case{1, 1, 3, 3}}) {
        Region expected;
        for (int j = 0; j <= 6; ++j)
            for (int k = 0; k <= 6; ++k) {
                const int x = w * j / 6, y = h * k / 6;
                AddRegion(expected, TriangleRegion(x, y, x, y + a, x + b, y));
            }
        // Columns right of the picture stay (they are never copied); rows below are left out.
        expected = expected & Region::RectRegion(0, 0, w + b + 1, h);
        EXPECT_TRUE(TriangleGridRegion(w, h, a, b) == expected) << w << "x" << h << " legs " << a << ", " << b;
    }
}

// ---------------------------------------------------------------------------
// Frame counts.

TEST(RegionEffects, FrameCounts) {
    struct Case {
        int effect, width, height, steps, frames;
        const char* why;
    };
    const Case cases[] = {
        {71, 119, 95, 32, 23, "ellipse out: frames 0..22, the first with i > 32 / 1.5"},
        {72, 119, 95, 32, 23, "ellipse in ends like ellipse out"},
        {71, 119, 95, 1, 2, "i > 0.67 at frame 1"},
        {73, 119, 95, 32, 50, "from the left: frames 0..49, the first with i > 48"},
        {74, 119, 95, 32, 50, "from the right"},
        {75, 119, 95, 32, 50, "from the top"},
        {76, 119, 95, 32, 50, "from the bottom"},
        {76, 119, 95, 1, 3, "i > 1.5 at frame 2"},
        {77, 119, 95, 32, 33, "triangles: frames 0..N"},
        {85, 119, 95, 32, 33, "chaos star: frames 0..N"},
        {95, 119, 95, 1, 2, "N = 1: frames 0 and 1"},
        {87, 119, 95, 32, 18, "grid: C = 16, frame 17 jumps to i = 33 and is the last"},
        {87, 119, 95, 5, 5, "grid: C = 3, frame 4 is the last"},
        {96, 8, 768, 256, 256, "one band of 3 rows per frame"},
        {96, 8, 100, 256, 100, "no more bands than rows"},
        {97, 10, 8, 16, 10, "no more columns than the width"},
        {98, 8, 768, 256, 195, "193 x 193 cells, 192 per frame"},
        {99, 8, 64, 32, 11, "D = 8: 81 cells, 8 per frame"},
        {100, 119, 95, 32, 121, "11 x 11 grid points, one per frame"},
        {100, 119, 95, 4, 64, "never more than N^3 frames"},
        {98, 8, 3, 32, 0, "a picture lower than 4 rows has no cells"},
    };
    for (const Case& c : cases) {
        const EffectResult r = RunEffect({.effect = c.effect,
                                          .width = c.width,
                                          .height = c.height,
                                          .steps = c.steps,
                                          .closing = false,
                                          .keepFrames = false});
        EXPECT_EQ(r.frameCount, c.frames) << c.effect << ": " << c.why;
        EXPECT_TRUE(r.lastPaintFromNew) << c.effect;
    }
}

// ---------------------------------------------------------------------------
// Where the new picture has arrived (a GDI region covers a pixel when its
// top-left corner is inside, and leaves out the last row and column of an
// ellipse's box).

TEST(RegionEffects, DiagonalFromUpLeftCoversHalfByMidwayAndAllAtTheEnd) {
    const EffectResult r = RunEffect({.effect = 77, .width = 119, .height = 95, .steps = 32});
    ASSERT_EQ(r.frames.size(), 33u);
    EXPECT_EQ(CountNew(r.frames[0]), 0);
    // Frame 16: the triangle (0, 0), (0, 95), (119, 0), pixels strictly above its diagonal.
    bool halfExact = true;
    for (int y = 0; y < 95; ++y)
        for (int x = 0; x < 119; ++x) halfExact &= IsNew(r.frames[16], x, y) == (95 * x < 119 * (95 - y));
    EXPECT_TRUE(halfExact);
    EXPECT_EQ(CountNew(r.frames[32]), 119 * 95);

    // The quarter clock pivoting at the bottom left completes the same half
    // at frame 18: d = ceil(18 * 214 / 32) = 121 passes W while d1 = 114 does not.
    const EffectResult clock = RunEffect({.effect = 88, .width = 119, .height = 95, .steps = 32});
    EXPECT_TRUE(SamePixels(clock.frames[18], r.frames[16]));
    EXPECT_LT(CountNew(clock.frames[17]), CountNew(clock.frames[18]));
}

TEST(RegionEffects, NewPictureBoxInChosenFrames) {
    struct Case {
        int effect, steps, frame;
        Rect box;
        const char* why;
    };
    // 119 x 95: R = 59, S = 47.
    const Case cases[] = {
        // cw = 4, ch = 3: the ellipse in (55, 44, 63, 50) lies in (55, 44, 62, 49).
        {71, 32, 1, {55, 44, 62, 49}, "ellipse out, first shape"},
        {71, 32, 0, {}, "ellipse out, nothing in frame 0"},
        // i = 29: the ellipse of (-116, 0, 116, 96) reaches column 114; at
        // i = 30 the rounded rectangle (-119, 0, 119, 96) reaches 117, the
        // last column stays old (the region leaves it out).
        {73, 32, 29, {0, 0, 115, 95}, "from the left, last ellipse"},
        {73, 32, 49, {0, 0, 118, 95}, "from the left, full rectangle but the last column"},
        {74, 32, 49, {0, 0, 119, 95}, "from the right: the full rectangle (0, 0, 2W, H + 1)"},
        // ceil(2 * 95 / 32) = 6, ceil(2 * 119 / 32) = 8: row 0 holds 8 pixels, rows 0..5.
        {77, 32, 1, {0, 0, 8, 6}, "diagonal from up left"},
        // Row 89 is empty (the edge starts at x = 119); row 94 starts at ceil(112.33).
        {79, 32, 1, {113, 90, 119, 95}, "diagonal from bottom right"},
        // Frames 0..8 of the clock: the hand sweeps the top edge, apex at (59, 47).
        {83, 32, 8, {0, 0, 119, 47}, "clock, first quarter"},
        // hi = 3, wi = 4 round (59, 47); the upper triangles start on row 45.
        {93, 32, 1, {55, 45, 63, 50}, "diamond out"},
        // One blade per side, each 4 columns or 3 rows from its corner.
        {81, 32, 1, {0, 0, 119, 95}, "propeller: blades in all four corners"},
    };
    for (const Case& c : cases) {
        const EffectResult r = RunEffect({.effect = c.effect, .width = 119, .height = 95, .steps = c.steps});
        ASSERT_LT(static_cast<size_t>(c.frame), r.frames.size()) << c.why;
        EXPECT_EQ(NewBox(r.frames[static_cast<size_t>(c.frame)]), c.box) << c.effect << ": " << c.why;
    }
}

TEST(RegionEffects, EllipseInShrinksTheOldPictureToTheCentre) {
    const EffectResult r = RunEffect({.effect = 72, .width = 119, .height = 95, .steps = 32});
    // The old picture left is round the centre and ever smaller.
    for (size_t f = 1; f < r.frames.size(); ++f) {
        EXPECT_GE(CountNew(r.frames[f]), CountNew(r.frames[f - 1])) << f;
        if (f <= 20) {
            EXPECT_FALSE(IsNew(r.frames[f], 59, 47)) << f;
        }
    }
    // Frame 10: l = 11, the ellipse in (15, 14, 103, 80); outside it the new picture.
    const Bitmap32& f10 = r.frames[10];
    EXPECT_TRUE(IsNew(f10, 0, 0));
    EXPECT_TRUE(IsNew(f10, 59, 13));
    EXPECT_FALSE(IsNew(f10, 59, 15));
    EXPECT_TRUE(IsNew(f10, 14, 47));
    EXPECT_FALSE(IsNew(f10, 16, 47));
    // Frame 21: l = 0, the box (59, 47, 59, 47) leaves a one-pixel hole at (58, 46).
    EXPECT_EQ(CountNew(r.frames[21]), 119 * 95 - 1);
    EXPECT_FALSE(IsNew(r.frames[21], 58, 46));
}

TEST(RegionEffects, GridTrianglesFillTheirCellsAtHalfTheSteps) {
    const EffectResult r = RunEffect({.effect = 87, .width = 119, .height = 95, .steps = 32});
    // i = 8: legs a = ceil(8 * 95 / 48) = 16 and b = ceil(8 * 119 / 48) = 20
    // from each of the 7 x 7 points; (1, 1) is inside, the middle of the
    // first cell's far corner (18, 14) is not.
    EXPECT_TRUE(IsNew(r.frames[8], 1, 1));
    EXPECT_FALSE(IsNew(r.frames[8], 18, 14));
    EXPECT_TRUE(IsNew(r.frames[8], 100, 80));   // the triangle of point (5, 5) at (99, 79)
    EXPECT_FALSE(IsNew(r.frames[8], 118, 94));  // the points on the right and bottom edges grow off the picture
    EXPECT_TRUE(IsNew(r.frames[8], 20, 16));    // the triangle of point (1, 1) at (19, 15)
    // At i = C each triangle spans two cells: the picture is covered.
    EXPECT_EQ(CountNew(r.frames[16]), 119 * 95);
}

TEST(RegionEffects, RandomLinesTakeTheShuffledBandsFromTheEnd) {
    // D = 4 bands of 2 rows. Swaps (0,3), (1,0), (2,0), (3,1) turn
    // 0 1 2 3 into 2 0 1 3, taken from the end: 3, 1, 0, 2.
    const EffectResult r = RunEffect({.effect = 96, .width = 5, .height = 8, .steps = 4, .script = {3, 0, 0, 1}});
    EXPECT_EQ(r.randomAsked, (std::vector<int>{4, 4, 4, 4}));
    const Rect expected[] = {{0, 6, 5, 8}, {0, 2, 5, 8}, {0, 0, 5, 8}, {0, 0, 5, 8}};
    const int counts[] = {10, 20, 30, 40};
    ASSERT_EQ(r.frames.size(), 4u);
    for (size_t f = 0; f < 4; ++f) {
        EXPECT_EQ(NewBox(r.frames[f]), expected[f]) << f;
        EXPECT_EQ(CountNew(r.frames[f]), counts[f]) << f;
    }

    // Vertical lines split the width: 10 columns into 3 bands 3, 3 and 4 wide.
    const EffectResult v = RunEffect({.effect = 97, .width = 10, .height = 4, .steps = 3, .script = {0, 1, 2}});
    EXPECT_EQ(NewBox(v.frames[0]), (Rect{6, 0, 10, 4}));
}

TEST(RandomCells, RectanglesPerGridPointIncludingThoseBeyondTheEdges) {
    // 6 x 8 at N = 3: D = min(3, 8 div 4) = 2, cells of 3 x 4, 9 grid pairs
    // (f, g) in 0..2, one per frame. Always answering 8 swaps every entry
    // with the last: the list becomes p8 p0 p1 ... p7 (pairs ordered f, g),
    // taken from the end. Pairs with f = 2 or g = 2 lie beyond the picture.
    const EffectResult r = RunEffect({.effect = 98, .width = 6, .height = 8, .steps = 3});
    ASSERT_EQ(r.frames.size(), 9u);
    const int counts[] = {0, 0, 0, 12, 24, 24, 36, 48, 48};  // p7 p6 p5 p4 p3 p2 p1 p0 p8
    for (size_t f = 0; f < 9; ++f) EXPECT_EQ(CountNew(r.frames[f]), counts[f]) << f;
    EXPECT_EQ(NewBox(r.frames[3]), (Rect{3, 4, 6, 8}));  // p4 = (1, 1)
    EXPECT_EQ(NewBox(r.frames[4]), (Rect{3, 0, 6, 8}));  // p3 = (1, 0)
}

TEST(RandomCells, EllipsesSpanTwoCellsRoundTheirGridPoint) {
    // D = 10 on 100 x 80, 121 pairs. Always answering 120 leaves the list
    // p120 p0 ... p119, so the first pair taken is p119 = (10, 9): the
    // ellipse in (90, 64, 110, 80) lies in (90, 64, 109, 79), cut at the
    // right edge.
    const EffectResult r = RunEffect({.effect = 100, .width = 100, .height = 80, .steps = 32});
    EXPECT_EQ(NewBox(r.frames[0]), (Rect{90, 64, 100, 79}));
    // Then p118 = (10, 8): the ellipse round (100, 64) in (90, 56, 110, 72).
    EXPECT_EQ(NewBox(r.frames[1]), (Rect{90, 56, 100, 79}));
}

// ---------------------------------------------------------------------------
// Every effect of the three families.

TEST(RegionEffects, EveryEffectPaintsScratchWholeAndEndsOnTheNewPicture) {
    for (int effect = 71; effect <= 100; ++effect) {
        SCOPED_TRACE(effect);
        const EffectResult r = RunEffect({.effect = effect, .width = 119, .height = 95, .steps = 32});
        ASSERT_GE(r.frames.size(), 2u);
        for (const auto& p : r.paints) {
            EXPECT_EQ(p.sourceRect, (Rect{0, 0, 119, 95}));
            EXPECT_EQ(p.destRect, (Rect{0, 0, 119, 95}));
        }
        // Half way the new picture has arrived in part, and every pixel is
        // one of the two pictures at its own place.
        const Bitmap32& mid = r.frames[r.frames.size() / 2];
        EXPECT_TRUE(EveryPixelInPlace(mid, r.oldPicture, r.newPicture));
        EXPECT_GT(CountNew(mid), 0);
        EXPECT_LT(CountNew(mid), 119 * 95);
        // What a frame showed stays.
        for (size_t f = 1; f < r.frames.size(); ++f) EXPECT_GE(CountNew(r.frames[f]), CountNew(r.frames[f - 1]));
        EXPECT_TRUE(EveryPixelInPlace(r.frames.back(), r.oldPicture, r.newPicture));

        // With the final paint the screen is the new picture, whatever the size.
        struct Size {
            int w, h, n;
        };
        for (auto [w, h, n] : {Size{119, 95, 32}, Size{37, 23, 7}, Size{1, 1, 1}, Size{2, 300, 3}, Size{300, 2, 64}}) {
            const EffectResult done = RunEffect(
                {.effect = effect, .width = w, .height = h, .steps = n, .closing = false, .keepFrames = false});
            EXPECT_TRUE(SamePixels(done.screen, done.newPicture)) << w << "x" << h << " N=" << n;
            EXPECT_TRUE(done.lastPaintFromNew);
        }
    }
}

TEST(RegionEffects, StopAndSkipEndEveryEffectWithoutAnotherFrame) {
    // Frame k waits 9 one-millisecond sleeps; a request during the wait of
    // frame k ends the routine before frame k + 1.
    struct Case {
        const char* flag;
        int duringFrame;
        bool closing;
    };
    for (const Case& c :
         {Case{"skip", 0, false}, Case{"skip", 3, false}, Case{"stop", 2, false}, Case{"stop", 5, true}}) {
        for (int effect = 71; effect <= 100; ++effect) {
            const int atSleep = c.duringFrame * kFrameTime + 4;
            const EffectResult r = RunEffect({.effect = effect,
                                              .width = 64,
                                              .height = 48,
                                              .steps = 32,
                                              .closing = c.closing,
                                              .keepFrames = false,
                                              .onSleep = [&](TransitionEngine& engine, int sleeps) {
                                                  if (sleeps != atSleep) return;
                                                  (std::string_view(c.flag) == "skip" ? engine.skipRequested
                                                                                      : engine.stopRequested) = true;
                                              }});
            EXPECT_EQ(r.frameCount, c.duringFrame + 1) << effect << " " << c.flag << " in frame " << c.duringFrame;
            EXPECT_EQ(r.lastPaintFromNew, !c.closing) << effect;
            if (!c.closing) {
                EXPECT_TRUE(SamePixels(r.screen, r.newPicture)) << effect;
            }
        }
    }
}

}  // namespace
}  // namespace kestrel
