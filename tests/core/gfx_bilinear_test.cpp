/*
 * Tests bilinear scaling. BilinearTapFor maps one destination column or row to a source index and
 * a weight in 256ths. DrawBilinear and DrawBilinearReference must agree on hand-computed rows, on
 * clipping and on random pictures and rects, in both opaque and blend modes. DrawBilinearOver
 * draws over a separate underlying picture. BaselineVectorsOnly is a global switch, flipped every
 * other round so both the widest and the baseline vector loops are checked. It is set back to
 * false afterwards so later tests see the default.
 */
#include "gfx/bilinear.h"

#include "gfx/cpu_features.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

namespace kestrel {
namespace {

Pixel32 Grey(uint8_t v, uint8_t a = 255) { return MakePixel(v, v, v, a); }

Bitmap32 GreyRow(std::vector<uint8_t> values) {
    Bitmap32 b(static_cast<int>(values.size()), 1);
    for (size_t i = 0; i < values.size(); ++i) b.at(static_cast<int>(i), 0) = Grey(values[i]);
    return b;
}

std::vector<int> GreyLevels(const Bitmap32& b, int y) {
    std::vector<int> v;
    for (int x = 0; x < b.width(); ++x) v.push_back(PixelG(b.at(x, y)));
    return v;
}

// The cases fit u = (i + 0.5) x sourceLength / destLength - 0.5, with index the clamped integer
// part and weight its fraction x 256. For example, i = 1 of 4 from 2 gives 0.25, so index 0 and
// weight 64, and 0 of 1 from 4 gives 1.5, so index 1 and weight 128.
TEST(Bilinear, TapsClampAtTheEdges) {
    struct Case {
        int i, destLength, sourceLength, index, weight;
    } cases[] = {
        {0, 4, 2, 0, 0},                     // u = -0.25 clamps to the first pixel
        {1, 4, 2, 0, 64},                    // u = 0.25
        {2, 4, 2, 0, 192}, {3, 4, 2, 1, 0},  // u = 1.25 clamps to the last
        {0, 1, 4, 1, 128},                   // the middle of four
        {5, 9, 9, 5, 0},                     // equal sizes hit pixel centres
        {0, 3, 1, 0, 0},
    };
    for (const auto& c : cases) {
        BilinearTap t = BilinearTapFor(c.i, c.destLength, c.sourceLength);
        EXPECT_EQ(t.index, c.index) << c.i << " of " << c.destLength << " from " << c.sourceLength;
        EXPECT_EQ(t.weight, c.weight) << c.i << " of " << c.destLength << " from " << c.sourceLength;
    }
}

// 0 and 255 scaled to 4 samples at u = 0.25 and 0.75 give 63.75 and 191.25, rounded to 64 and 191.
// Four pixels squeezed into one sample at u = 1.5 average 100 and 200 to 150.
TEST(Bilinear, HandComputedRows) {
    struct Case {
        std::vector<uint8_t> source;
        int destWidth;
        std::vector<int> levels;
    } cases[] = {
        {{10, 20, 30}, 3, {10, 20, 30}},
        {{0, 255}, 4, {0, 64, 191, 255}},
        {{0, 100, 200, 0}, 1, {150}},
        {{50}, 3, {50, 50, 50}},
    };
    for (const auto& c : cases) {
        Bitmap32 source = GreyRow(c.source);
        for (auto draw : {DrawBilinear, DrawBilinearReference}) {
            Bitmap32 dest(c.destWidth, 1);
            // Opaque mode writes samples as they are, so the grey levels are the interpolated
            // values alone.
            draw(dest, dest.bounds(), source, DrawMode::kOpaque);
            EXPECT_EQ(GreyLevels(dest, 0), c.levels) << c.destWidth;
        }
    }
}

// Blend mode mixes 51/255 of the red source into the blue destination: red 255 x 51 / 255 = 51,
// blue 255 - 51 = 204. Opaque mode copies the pixel, including its alpha 51.
TEST(Bilinear, BlendModeMixesBySourceAlphaOpaqueModeReplaces) {
    Bitmap32 source(1, 1);
    source.at(0, 0) = MakePixel(255, 0, 0, 51);
    for (auto draw : {DrawBilinear, DrawBilinearReference}) {
        Bitmap32 dest(2, 1);
        dest.clear(MakePixel(0, 0, 255));
        draw(dest, Rect{0, 0, 1, 1}, source, DrawMode::kBlend);
        draw(dest, Rect{1, 0, 2, 1}, source, DrawMode::kOpaque);
        EXPECT_EQ(dest.at(0, 0), MakePixel(51, 0, 204));
        EXPECT_EQ(dest.at(1, 0), MakePixel(255, 0, 0, 51));
    }
}

Bitmap32 RandomPicture(std::mt19937& rng, int w, int h, bool opaque) {
    Bitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.at(x, y) = static_cast<Pixel32>(rng()) | (opaque ? 0xFF000000u : 0);
    return b;
}

TEST(Bilinear, ClippedDrawEqualsTheVisiblePartOfAnUnclippedOne) {
    std::mt19937 rng(3);
    Bitmap32 source = RandomPicture(rng, 7, 5, false);
    // The same rect shifted by (5, 5) fits wholly inside the 20 x 20 picture. Matching it shows
    // that clipping does not move the sample positions of the visible part.
    const Rect rect{-3, -2, 9, 6};  // 12 x 8, hanging off the top-left of a 6 x 4 picture
    Bitmap32 whole(20, 20), clipped(6, 4);
    DrawBilinear(whole, rect.offsetBy(5, 5), source, DrawMode::kOpaque);
    DrawBilinear(clipped, rect, source, DrawMode::kOpaque);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) ASSERT_EQ(clipped.at(x, y), whole.at(x + 5, y + 5)) << x << "," << y;
}

TEST(Bilinear, FastPathMatchesReferenceOnRandomPicturesAndRects) {
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        BaselineVectorsOnly() = round % 2 == 1;  // both the widest loops and the baseline ones
        const int sw = 1 + static_cast<int>(rng() % 40), sh = 1 + static_cast<int>(rng() % 30);
        const int dw = 1 + static_cast<int>(rng() % 50), dh = 1 + static_cast<int>(rng() % 40);
        Bitmap32 source = RandomPicture(rng, sw, sh, round % 2 == 0);
        const int left = static_cast<int>(rng() % 60) - 20, top = static_cast<int>(rng() % 50) - 15;
        Rect rect{left, top, left + 1 + static_cast<int>(rng() % 80), top + 1 + static_cast<int>(rng() % 60)};
        // A quarter of the draws at the picture's own size (opaque and not), which has a path of its own.
        if (round % 8 >= 6) rect = Rect{left, top, left + sw, top + sh};
        const DrawMode mode = round % 3 == 0 ? DrawMode::kOpaque : DrawMode::kBlend;
        // The destination starts with random pixels, so blend-mode results depend on what is under
        // them.
        Bitmap32 want = RandomPicture(rng, dw, dh, false);
        Bitmap32 got = want.clone();
        DrawBilinearReference(want, rect, source, mode);
        DrawBilinear(got, rect, source, mode);
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x)
                ASSERT_EQ(got.at(x, y), want.at(x, y)) << "round " << round << " at " << x << "," << y;
    }
    BaselineVectorsOnly() = false;
}

TEST(Bilinear, DrawingOverAnotherPictureEqualsCopyingItThenBlending) {
    std::mt19937 rng(17);
    for (int round = 0; round < 200; ++round) {
        BaselineVectorsOnly() = round % 2 == 1;
        const int sw = 1 + static_cast<int>(rng() % 30), sh = 1 + static_cast<int>(rng() % 20);
        const int dw = 1 + static_cast<int>(rng() % 40), dh = 1 + static_cast<int>(rng() % 30);
        Bitmap32 source = RandomPicture(rng, sw, sh, round % 3 != 0);
        const int left = static_cast<int>(rng() % 50) - 15, top = static_cast<int>(rng() % 40) - 10;
        Rect rect{left, top, left + 1 + static_cast<int>(rng() % 60), top + 1 + static_cast<int>(rng() % 45)};
        if (round % 8 >= 6) rect = Rect{left, top, left + sw, top + sh};  // the picture's own size
        const Bitmap32 under = RandomPicture(rng, dw, dh, false);
        Bitmap32 want = RandomPicture(rng, dw, dh, false);
        Bitmap32 got = want.clone();
        // DrawBilinearOver must equal copying `under` into the visible part of the rect and then
        // blending the scaled source onto it. Pixels outside that part keep the destination's own
        // values in both.
        const Rect clip = Intersect(rect, want.bounds());
        want.copyFrom(under, clip, clip.left, clip.top);
        DrawBilinearReference(want, rect, source, DrawMode::kBlend);
        DrawBilinearOver(got, under, rect, source);
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x)
                ASSERT_EQ(got.at(x, y), want.at(x, y)) << "round " << round << " at " << x << "," << y;
    }
    BaselineVectorsOnly() = false;
    Bitmap32 dest(4, 4), smaller(3, 4);
    // The underlying picture must have the destination's size; a 3 x 4 under a 4 x 4 destination
    // throws invalid_argument.
    EXPECT_THROW(DrawBilinearOver(dest, smaller, dest.bounds(), dest), std::invalid_argument);
}

TEST(Bilinear, EmptyInputsDrawNothing) {
    Bitmap32 dest(3, 3), empty, source(2, 2);
    // Each call below has nothing to draw: an empty source, a zero-width rect, and a rect wholly
    // beyond the 3 x 3 destination. Every pixel must therefore keep the value 5.
    dest.clear(5);
    source.clear(MakePixel(1, 1, 1));
    DrawBilinear(dest, dest.bounds(), empty);
    DrawBilinear(dest, Rect{2, 2, 2, 3}, source);
    DrawBilinear(dest, Rect{3, 3, 9, 9}, source);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dest.at(x, y), 5u);
}

}  // namespace
}  // namespace kestrel
