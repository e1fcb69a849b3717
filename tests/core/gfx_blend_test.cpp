/*
 * Tests the blend primitives: Div255Round, the per-pixel rule shared by BlendRow and
 * BlendRowReference, BlendRowOverColor over a single background colour, BlendPictures on whole
 * pictures with rect clipping and in-place output, and DrawBlended clipping. Every fast routine
 * must equal its reference bit for bit. BaselineVectorsOnly is flipped every other round to cover
 * both vector widths and is reset to false when the loop ends.
 */
#include "gfx/blend.h"

#include "gfx/cpu_features.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

namespace kestrel {
namespace {

TEST(Blend, DivisionBy255RoundsToNearestOverTheWholeRange) {
    // (2t + 255) / 510 equals floor(t / 255 + 0.5), i.e. t / 255 rounded to nearest. The loop
    // covers 0..65025, every product of two bytes.
    for (uint32_t t = 0; t <= 255 * 255; ++t) ASSERT_EQ(Div255Round(t), (t * 2 + 255) / 510) << t;
}

// The cases fit out = bg + (fg - bg) x w / 255, with w = fg alpha x master / 255 and alpha moving
// towards 255 by the same weight. For example, 200 over 100 at master 51 gives 200 - 20 = 180. A
// foreground of alpha 0 leaves the background as it was.
TEST(Blend, PixelRule) {
    struct Case {
        Pixel32 bg, fg;
        uint8_t master;
        Pixel32 out;
    } cases[] = {
        {MakePixel(0, 0, 0), MakePixel(255, 255, 255), 255, MakePixel(255, 255, 255)},
        {MakePixel(0, 0, 0), MakePixel(255, 255, 255), 0, MakePixel(0, 0, 0)},
        {MakePixel(0, 0, 0), MakePixel(255, 100, 1), 128, MakePixel(128, 50, 1)},  // 127.5->128, 50.2, 0.5->1
        {MakePixel(200, 10, 7), MakePixel(100, 20, 7), 51, MakePixel(180, 12, 7)},
        // The pixel's own alpha scales with the master alpha: 128 x 128 / 255 = 64.
        {MakePixel(0, 0, 0), MakePixel(255, 0, 0, 128), 128, MakePixel(64, 0, 0)},
        // Alpha coverage grows towards 255: 0 + 255 x 64 / 255.
        {0, MakePixel(255, 0, 0, 64), 255, MakePixel(64, 0, 0, 64)},
        {MakePixel(9, 9, 9, 100), MakePixel(1, 2, 3, 0), 255, MakePixel(9, 9, 9, 100)},
    };
    for (const auto& c : cases) {
        Pixel32 out = 0;
        // Both routines are called on the same one-pixel row and must give the same result.
        BlendRowReference(&c.bg, &c.fg, &out, 1, c.master);
        EXPECT_EQ(out, c.out) << std::hex << c.bg << " " << c.fg << " " << int(c.master);
        BlendRow(&c.bg, &c.fg, &out, 1, c.master);
        EXPECT_EQ(out, c.out);
    }
}

// Random rows whose alpha mixes opaque, transparent and partial groups, so
// that every branch of the fast path meets the reference.
std::vector<Pixel32> RandomRow(std::mt19937& rng, int n) {
    std::vector<Pixel32> v(static_cast<size_t>(n));
    // One style per row: all opaque, all transparent, random alpha, or about a third opaque mixed
    // with random alpha.
    const int style = static_cast<int>(rng() % 4);
    for (auto& p : v) {
        p = rng() & 0x00FFFFFF;
        uint32_t a = style == 0   ? 255
                     : style == 1 ? 0
                     : style == 2 ? rng() & 0xFF
                                  : (rng() % 3 == 0 ? 255 : rng() & 0xFF);
        p |= a << 24;
    }
    return v;
}

TEST(Blend, FastRowMatchesReference) {
    std::mt19937 rng(7);
    for (int round = 0; round < 800; ++round) {
        BaselineVectorsOnly() = round % 2 == 1;  // both the widest loops and the baseline ones
        // Lengths run 0..36, including empty rows and lengths that leave a partial group at the
        // end.
        const int n = static_cast<int>(rng() % 37);
        const auto master = static_cast<uint8_t>(round % 3 == 0 ? 255 : rng() & 0xFF);
        auto bg = RandomRow(rng, n), fg = RandomRow(rng, n);
        std::vector<Pixel32> want(bg.size()), got(bg.size());
        BlendRowReference(bg.data(), fg.data(), want.data(), n, master);
        BlendRow(bg.data(), fg.data(), got.data(), n, master);
        ASSERT_EQ(got, want) << "round " << round;
        // Output aliasing the background row must give the same result.
        BlendRow(bg.data(), fg.data(), bg.data(), n, master);  // in place
        ASSERT_EQ(bg, want) << "round " << round;
    }
    BaselineVectorsOnly() = false;
}

// An opaque foreground over any background at any master alpha (a fade of
// two photos): every pair of channel values, in every channel, including the
// background's alpha, meets the reference exactly.
TEST(Blend, OpaqueForegroundMatchesReferenceForEveryChannelPair) {
    std::vector<Pixel32> bg(65536), fg(65536);
    for (uint32_t i = 0; i < 65536; ++i) {
        // The high byte of i is the background value, also used as its alpha, and the low byte is
        // the foreground value. The channel is chosen by i % 3, and the foreground is always
        // opaque.
        const uint32_t b = i >> 8, f = i & 0xFF, shift = 8 * (i % 3);
        bg[i] = (b << shift) | (b << 24);
        fg[i] = (f << shift) | 0xFF000000u;
    }
    std::vector<Pixel32> want(bg.size()), got(bg.size());
    for (int master = 0; master <= 255; ++master) {
        BlendRowReference(bg.data(), fg.data(), want.data(), 65536, static_cast<uint8_t>(master));
        BlendRow(bg.data(), fg.data(), got.data(), 65536, static_cast<uint8_t>(master));
        ASSERT_EQ(got, want) << "master " << master;
    }
}

TEST(Blend, RowOverOneColourMatchesReference) {
    std::mt19937 rng(9);
    for (int round = 0; round < 800; ++round) {
        BaselineVectorsOnly() = round % 2 == 1;
        const int n = static_cast<int>(rng() % 150);
        // A fifth of the rounds use master 255, a fifth master 0, and a third of the rounds use a
        // black background.
        const auto master = static_cast<uint8_t>(round % 5 == 0 ? 255 : round % 5 == 1 ? 0 : rng() & 0xFF);
        const Pixel32 background = round % 3 == 0 ? MakePixel(0, 0, 0) : static_cast<Pixel32>(rng());
        auto fg = RandomRow(rng, n);
        std::vector<Pixel32> want(fg.size()), got(fg.size());
        BlendRowOverColorReference(background, fg.data(), want.data(), n, master);
        BlendRowOverColor(background, fg.data(), got.data(), n, master);
        ASSERT_EQ(got, want) << "round " << round;
        // Output aliasing the foreground row must give the same result.
        BlendRowOverColor(background, fg.data(), fg.data(), n, master);  // in place
        ASSERT_EQ(fg, want) << "round " << round;
    }
    BaselineVectorsOnly() = false;
}

// Whole pictures, from tiny ones to frames large enough that the result is
// streamed past the cache, and rectangles that start off the 32-byte grid.
TEST(Blend, PicturesMatchReferenceAtEverySize) {
    struct Case {
        int w, h;
        Rect rect;
    } cases[] = {
        {1, 1, {0, 0, 1, 1}},
        {7, 3, {0, 0, 7, 3}},
        {1, 300, {0, 0, 1, 300}},
        {300, 1, {0, 0, 300, 1}},
        {31, 17, {3, 2, 30, 17}},
        {3840, 2160, {0, 0, 3840, 2160}},
        {3841, 2161, {1, 0, 3840, 2161}},
    };
    std::mt19937 rng(3);
    for (const Case& c : cases) {
        Bitmap32 bg(c.w, c.h), fg(c.w, c.h);
        for (int y = 0; y < c.h; ++y) {
            auto b = RandomRow(rng, c.w), f = RandomRow(rng, c.w);
            std::copy(b.begin(), b.end(), bg.row(y));
            std::copy(f.begin(), f.end(), fg.row(y));
        }
        for (uint8_t master : {uint8_t{0}, uint8_t{77}, uint8_t{255}}) {
            Bitmap32 want = bg.clone(), got = bg.clone(), inPlace = bg.clone();
            // The expected picture is built row by row inside the clipped rect only. Outside it,
            // want keeps bg's pixels, so BlendPictures must leave those untouched in its output.
            const Rect r = Intersect(c.rect, bg.bounds());
            for (int y = r.top; y < r.bottom; ++y)
                BlendRowReference(bg.row(y) + r.left, fg.row(y) + r.left, want.row(y) + r.left, r.width(), master);
            BlendPictures(bg, fg, master, got, c.rect);
            // inPlace is passed as both background and output.
            BlendPictures(inPlace, fg, master, inPlace, c.rect);
            for (int y = 0; y < c.h; ++y) {
                ASSERT_TRUE(std::equal(got.row(y), got.row(y) + c.w, want.row(y)))
                    << c.w << "x" << c.h << " master " << int(master) << " row " << y;
                ASSERT_TRUE(std::equal(inPlace.row(y), inPlace.row(y) + c.w, want.row(y)))
                    << c.w << "x" << c.h << " master " << int(master) << " in place, row " << y;
            }
        }
    }
}

TEST(Blend, PicturesMustMatchInSizeAndRectsClip) {
    Bitmap32 bg(4, 3), fg(4, 3), out(4, 3), small(3, 3);
    bg.clear(MakePixel(0, 0, 0));
    fg.clear(MakePixel(255, 255, 255));
    out.clear(MakePixel(1, 1, 1));
    // A foreground of a different size throws invalid_argument.
    EXPECT_THROW(BlendPictures(bg, small, 10, out), std::invalid_argument);
    // The rect is clipped to x >= 2 and y >= 1. Opaque white at master 255 gives white there, and
    // out keeps (1, 1, 1) elsewhere.
    BlendPictures(bg, fg, 255, out, Rect{2, 1, 10, 10});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(out.at(x, y), x >= 2 && y >= 1 ? MakePixel(255, 255, 255) : MakePixel(1, 1, 1)) << x << "," << y;
    // With no rect the whole picture is blended, here writing into the background itself.
    BlendPictures(bg, fg, 255, bg);
    EXPECT_EQ(bg.at(0, 0), MakePixel(255, 255, 255));
}

TEST(Blend, DrawBlendedClipsAtEveryEdge) {
    Bitmap32 tile(3, 3);
    tile.clear(MakePixel(200, 0, 0));
    struct Case {
        int x, y;
        Rect part;
        int expectPainted;
    } cases[] = {
        {0, 0, {0, 0, 3, 3}, 9},   {-2, -1, {0, 0, 3, 3}, 2},  // hangs off top-left: 1 column x 2 rows
        {3, 2, {0, 0, 3, 3}, 2},                               // off bottom-right: 1 x 2 (dest is 4 x 4)
        {1, 1, {-1, -1, 2, 2}, 4},                             // part outside the tile: its inside lands at (2, 2)
        {5, 0, {0, 0, 3, 3}, 0},
    };
    for (const auto& c : cases) {
        Bitmap32 dest(4, 4);
        dest.clear(MakePixel(0, 0, 0));
        DrawBlended(dest, c.x, c.y, tile, c.part);
        int painted = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) painted += dest.at(x, y) == MakePixel(200, 0, 0);
        EXPECT_EQ(painted, c.expectPainted) << c.x << "," << c.y;
    }
    Bitmap32 dest(4, 4);
    DrawBlended(dest, 1, 1, tile, Rect{-1, -1, 2, 2});
    // Destination (1, 1) corresponds to tile (-1, -1), outside the tile, so it keeps the new
    // picture's zero.
    EXPECT_EQ(dest.at(1, 1), 0u);
    EXPECT_EQ(dest.at(2, 2), MakePixel(200, 0, 0));
}

}  // namespace
}  // namespace kestrel
