// Picture, panel, logo and caption placement on the frame.

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "display/arithmetic.h"
#include "display/placement.h"
#include "fakes/scripted_random.h"

namespace kestrel {
namespace {

using testing::ScriptedRandom;

// RoundHalfEven sends exact halves to the even neighbour (2.5 to 2, -1.5 to -2). MulDiv rounds
// halves away from zero: 1 × 1 / 2 = 0.5 gives 1, 1 × -3 / 2 = -1.5 gives -2, and 800 / 256 =
// 3.125 gives 3.
TEST(Arithmetic, RoundingRules) {
    struct Case {
        double value;
        int64_t even;
    };
    for (auto [value, even] : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{-0.5, 0}, Case{-1.5, -2}, Case{2.4999, 2},
                               Case{2.5001, 3}, Case{7.0, 7}}) {
        EXPECT_EQ(RoundHalfEven(value), even) << value;
    }
    struct MulDivCase {
        int32_t n, num, den, expected;
    };
    // A zero divisor yields -1. INT32_MAX × INT32_MAX / INT32_MAX must come back exactly, so the
    // product has to be formed wider than 32 bits.
    for (auto c : {MulDivCase{1, 800, 256, 3}, MulDivCase{2, 800, 256, 6}, MulDivCase{256, 800, 256, 800},
                   MulDivCase{1, 1, 2, 1}, MulDivCase{-1, 1, 2, -1}, MulDivCase{1, -3, 2, -2}, MulDivCase{5, 7, 0, -1},
                   MulDivCase{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}}) {
        EXPECT_EQ(MulDiv(c.n, c.num, c.den), c.expected) << c.n << " " << c.num << " " << c.den;
    }
}

TEST(FitRect, KeepsAspectAndRoundsHalvesToEven) {
    struct Case {
        int bw, bh, w, h;
        Rect expected;
    };
    // Rects read as left, top, right, bottom. Fitting 1000 × 500 into 800 × 600 scales by 0.8 to
    // 800 × 400, centred with (600 - 400) / 2 = 100 above. A zero-width picture or a zero-width
    // box gives the whole box.
    const Case cases[] = {
        {800, 600, 1000, 500, {0, 100, 800, 500}},
        {800, 600, 400, 300, {0, 0, 800, 600}},
        {800, 600, 300, 400, {175, 0, 625, 600}},
        // 5 × 3 / 2 = 7.5 rounds to 8; 5 × 5 / 2 = 12.5 rounds to 12.
        {5, 10, 2, 3, {0, 1, 5, 9}},
        {5, 20, 2, 5, {0, 4, 5, 16}},
        {800, 600, 0, 300, {0, 0, 800, 600}},
        {0, 600, 10, 10, {0, 0, 0, 600}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitRect(c.bw, c.bh, c.w, c.h), c.expected) << c.bw << "x" << c.bh << " " << c.w << "x" << c.h;
    }
}

TEST(PictureRect, EveryModeOnAnEightHundredBySixHundredScreen) {
    struct Case {
        int mode, iw, ih;
        std::initializer_list<int> randoms;
        Rect expected;
    };
    // Unchanged mode centres without scaling, so 1000 × 500 hangs over by (800 - 1000) / 2 = -100.
    // In the random modes a picture wider than the screen takes its draw as a negative left, 199
    // giving -199, while tops stay positive.
    const Case cases[] = {
        {kSizeFit, 400, 300, {}, {0, 0, 800, 600}},
        {kSizeFit, 300, 400, {}, {175, 0, 625, 600}},
        {kSizeFit, 301, 400, {}, {175, 0, 625, 600}},  // w = 451: one pixel narrower
        {kSizeFit, 1000, 500, {}, {0, 100, 800, 500}},
        {kSizeStretch, 10, 10, {}, {0, 0, 800, 600}},
        {kSizeUnchanged, 1000, 500, {}, {-100, 50, 900, 550}},
        {kSizeUnchanged, 200, 100, {}, {300, 250, 500, 350}},
        {kSizeReduce, 1000, 500, {}, {0, 100, 800, 500}},
        {kSizeReduce, 200, 100, {}, {300, 250, 500, 350}},
        {kSizeUnchangedRandom, 800, 600, {}, {0, 0, 800, 600}},
        {kSizeUnchangedRandom, 1000, 500, {199, 99}, {-199, 99, 801, 599}},
        {kSizeUnchangedRandom, 1000, 500, {0, 0}, {0, 0, 1000, 500}},
        {kSizeReduceRandom, 200, 100, {7, 9}, {7, 9, 207, 109}},
        // Too big in mode 5: fitted to (0, 100, 800, 500), then top := next(200).
        {kSizeReduceRandom, 1000, 500, {33}, {0, 33, 800, 433}},
        // Mode 7 and -5: fit, then a random place in the free band.
        {7, 300, 400, {0}, {0, 0, 450, 600}},
        {-5, 300, 400, {349}, {349, 0, 799, 600}},
    };
    for (const Case& c : cases) {
        ScriptedRandom random(c.randoms);
        EXPECT_EQ(PictureRect(c.mode, 800, 600, c.iw, c.ih, random), c.expected)
            << "mode " << c.mode << " " << c.iw << "x" << c.ih;
    }
}

// Only the place is drawn at random, never the size: the size a picture is
// read at can be known before it is read.
TEST(PictureRect, ItsSizeIsKnownWithoutTheDraws) {
    for (const int mode : std::initializer_list<int>{kSizeFit, kSizeStretch, kSizeUnchanged, kSizeUnchangedRandom,
                                                     kSizeReduce, kSizeReduceRandom, 7})
        for (const auto& [iw, ih] : {std::pair{1000, 500}, {300, 400}, {6000, 4000}, {799, 601}, {10, 10}}) {
            // Every draw takes its largest allowed answer, so the places are extreme. The size
            // must still match what PictureRectSize gives with no random source at all.
            ScriptedRandom random;  // answers the largest value each time
            const Rect rect = PictureRect(mode, 800, 600, iw, ih, random);
            EXPECT_EQ(PictureRectSize(mode, 800, 600, iw, ih), (PixelSize{rect.width(), rect.height()}))
                << "mode " << mode << " " << iw << "x" << ih;
        }
}

TEST(PictureRect, RandomRangesFollowTheFreeSpace) {
    ScriptedRandom random;
    PictureRect(kSizeUnchangedRandom, 800, 600, 1000, 500, random);
    EXPECT_EQ(random.asked, (std::vector<int>{200, 100}));  // x in (-200, 0], y in [0, 100)
    ScriptedRandom fit;
    PictureRect(9, 800, 600, 300, 400, fit);
    EXPECT_EQ(fit.asked, (std::vector<int>{350}));  // left 175 → next(350); top 0 → not drawn
}

TEST(PictureRect, EmptyPicture) {
    ScriptedRandom random;
    // A zero side throws in fit mode, whereas unchanged and reduce modes just give an empty rect,
    // so callers must expect both outcomes.
    EXPECT_THROW(PictureRect(kSizeFit, 800, 600, 0, 10, random), std::domain_error);
    EXPECT_TRUE(PictureRect(kSizeUnchanged, 800, 600, 0, 10, random).isEmpty());
    EXPECT_TRUE(PictureRect(kSizeReduce, 800, 600, 10, 0, random).isEmpty());
}

TEST(MediaPanelBounds, EveryMode) {
    struct Case {
        int mode;
        Rect content;
        std::initializer_list<int> randoms;
        PanelBounds expected;
    };
    // PanelBounds read as left, top, width, height. A 320 × 240 content left unchanged is centred
    // at (800 - 320) / 2 = 240 and (600 - 240) / 2 = 180, with its size taken one pixel larger
    // each way.
    const Case cases[] = {
        {kSizeStretch, {0, 0, 320, 240}, {}, {0, 0, 800, 600}},
        // FitRect(800, 600, 321, 241): width Round(321 × 600 / 241) = 799, then one more pixel each way.
        {kSizeFit, {0, 0, 320, 240}, {}, {0, 0, 800, 601}},
        {kSizeUnchanged, {0, 0, 320, 240}, {}, {240, 180, 321, 241}},
        // Too big: reduced like mode 0, FitRect(800, 600, 1601, 601) = (0, 150, 800, 450).
        {kSizeReduce, {0, 0, 1600, 600}, {}, {0, 150, 801, 301}},
        {kSizeUnchangedRandom, {0, 0, 320, 240}, {5, 6}, {5, 6, 321, 241}},
        {kSizeReduceRandom, {0, 0, 1600, 1200}, {}, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        ScriptedRandom random(c.randoms);
        EXPECT_EQ(MediaPanelBounds(c.mode, c.content, 800, 600, random), c.expected) << "mode " << c.mode;
    }
}

TEST(AlignRect, PositionCodesAndMargins) {
    struct Case {
        int position;
        Rect expected;
    };
    // A 100 × 50 element on 800 × 600 with mx = 10, my = 20.
    for (auto [position, expected] :
         {Case{0, {10, 20, 110, 70}}, Case{1, {690, 20, 790, 70}}, Case{2, {360, 20, 460, 70}},
          Case{3, {10, 530, 110, 580}}, Case{4, {690, 530, 790, 580}}, Case{5, {360, 530, 460, 580}},
          Case{7, {360, 295, 460, 345}}, Case{-1, {360, 295, 460, 345}}}) {
        // The sixth argument is the vertical margin and the seventh the horizontal one. Centred
        // places still add the margin: (800 - 100) / 2 + 10 = 360 and (600 - 50) / 2 + 20 = 295.
        // Codes outside the list, such as 7 and -1, fall back to the middle.
        EXPECT_EQ(AlignRect(800, 600, 100, 50, position, 20, 10), expected) << position;
    }
    // With both margins 10, the bottom-right corner sits at 600 - 10 - 50 = 540.
    EXPECT_EQ(AlignRect(800, 600, 100, 50, kBottomRight, 10, 10), (Rect{690, 540, 790, 590}));
}

}  // namespace
}  // namespace kestrel
