#include "gfx/stretch.h"

#include "gfx/cpu_features.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kestrel {
namespace {

// Pixel value 100 + x on row 0, 200 + x on row 1, ...
Bitmap32 Numbered(int w, int h) {
    Bitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.at(x, y) = static_cast<Pixel32>(100 * (y + 1) + x);
    return b;
}

std::vector<Pixel32> Row(const Bitmap32& b, int y) { return {b.row(y), b.row(y) + b.width()}; }

TEST(StretchCopy, NearestSourcePixelUnderEachCentre) {
    struct Case {
        int sourceWidth, destWidth;
        std::vector<Pixel32> row;
    } cases[] = {
        {3, 3, {100, 101, 102}}, {2, 5, {100, 100, 101, 101, 101}},           {5, 2, {101, 103}},
        {4, 2, {101, 103}},      {3, 7, {100, 100, 101, 101, 101, 102, 102}}, {7, 3, {101, 103, 105}},
    };
    for (const auto& c : cases) {
        Bitmap32 source = Numbered(c.sourceWidth, 1), dest(c.destWidth, 1);
        StretchCopy(dest, source);
        EXPECT_EQ(Row(dest, 0), c.row) << c.sourceWidth << " -> " << c.destWidth;
    }
}

TEST(StretchCopy, RowsFollowTheSameRule) {
    Bitmap32 source = Numbered(1, 2), dest(1, 5);
    StretchCopy(dest, source);
    std::vector<Pixel32> column;
    for (int y = 0; y < 5; ++y) column.push_back(dest.at(0, y));
    EXPECT_EQ(column, (std::vector<Pixel32>{100, 100, 200, 200, 200}));
}

TEST(StretchCopy, ClipsToBothPictures) {
    Bitmap32 source = Numbered(4, 1);
    struct Case {
        Rect destRect, sourceRect;
        std::vector<Pixel32> row;  // destination is 4 x 1, filled with 7 first
    } cases[] = {
        // Twice as wide, starting left of the destination: offsets 2..5 land.
        {{-2, 0, 6, 1}, {0, 0, 4, 1}, {101, 101, 102, 102}},
        // Source rectangle partly left of the source: those pixels stay.
        {{0, 0, 4, 1}, {-2, 0, 2, 1}, {7, 7, 100, 101}},
        // Equal sizes are a plain copy, clipped the same way.
        {{1, 0, 5, 1}, {0, 0, 4, 1}, {7, 100, 101, 102}},
        {{0, 0, 2, 1}, {1, 0, 3, 1}, {101, 102, 7, 7}},
        // Empty rectangles draw nothing.
        {{0, 0, 0, 1}, {0, 0, 4, 1}, {7, 7, 7, 7}},
        {{0, 0, 4, 1}, {2, 0, 2, 1}, {7, 7, 7, 7}},
    };
    for (const auto& c : cases) {
        Bitmap32 dest(4, 1);
        dest.clear(7);
        StretchCopy(dest, c.destRect, source, c.sourceRect);
        EXPECT_EQ(Row(dest, 0), c.row) << c.destRect.left << "," << c.destRect.right << " <- " << c.sourceRect.left
                                       << "," << c.sourceRect.right;
    }
}

// The shortcuts (copying a row already written, straight row copies at equal
// widths) against the rule applied pixel by pixel, over random rectangles
// that reach outside both pictures.
TEST(StretchCopy, ShortcutsMatchThePlainRule) {
    std::mt19937 random(11);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const Bitmap32 source = Numbered(23, 17);
    for (int round = 0; round < 2000; ++round) {
        Rect destRect{pick(-5, 20), pick(-5, 20), 0, 0};
        destRect.right = destRect.left + pick(1, 40);
        destRect.bottom = destRect.top + pick(1, 40);
        Rect sourceRect{pick(-3, 20), pick(-3, 15), 0, 0};
        sourceRect.right = sourceRect.left + (round % 3 == 0 ? destRect.width() : pick(1, 30));
        sourceRect.bottom = sourceRect.top + pick(1, 20);

        Bitmap32 got(24, 24), want(24, 24);
        got.clear(7);
        want.clear(7);
        StretchCopy(got, destRect, source, sourceRect);
        const bool equalSizes = destRect.width() == sourceRect.width() && destRect.height() == sourceRect.height();
        if (equalSizes) {
            want.copyFrom(source, sourceRect, destRect.left, destRect.top);
        } else {
            for (int y = std::max(destRect.top, 0); y < std::min(destRect.bottom, 24); ++y) {
                for (int x = std::max(destRect.left, 0); x < std::min(destRect.right, 24); ++x) {
                    int sx =
                        sourceRect.left + NearestSourceOffset(x - destRect.left, destRect.width(), sourceRect.width());
                    int sy =
                        sourceRect.top + NearestSourceOffset(y - destRect.top, destRect.height(), sourceRect.height());
                    if (sx >= 0 && sx < source.width() && sy >= 0 && sy < source.height())
                        want.at(x, y) = source.at(sx, sy);
                }
            }
        }
        for (int y = 0; y < 24; ++y) ASSERT_EQ(Row(got, y), Row(want, y)) << "round " << round << " row " << y;
    }
}

// Shrinking by a little copies runs of columns; every width and height
// change, down to single rows and columns, against the rule pixel by pixel.
TEST(StretchCopy, RunCopiesMatchThePlainRuleAtEverySize) {
    struct Case {
        int sourceW, sourceH, destW, destH;
    } cases[] = {
        {2, 1, 1, 1},
        {9, 1, 8, 1},
        {1, 9, 1, 8},
        {300, 1, 299, 1},
        {1, 300, 1, 299},
        {101, 37, 97, 40},
        {640, 3, 600, 5},
        {3840, 2160, 3839, 2159},
        {3840, 2160, 3600, 2100},
        {3840, 2160, 2900, 2160},
    };
    for (const Case& c : cases) {
        Bitmap32 source(c.sourceW, c.sourceH);
        for (int y = 0; y < c.sourceH; ++y)
            for (int x = 0; x < c.sourceW; ++x) source.at(x, y) = static_cast<Pixel32>(y * 65536 + x);
        Bitmap32 got(c.destW, c.destH);
        StretchCopy(got, source);
        for (int y = 0; y < c.destH; ++y) {
            const int sy = NearestSourceOffset(y, c.destH, c.sourceH);
            for (int x = 0; x < c.destW; ++x) {
                const int sx = NearestSourceOffset(x, c.destW, c.sourceW);
                ASSERT_EQ(got.at(x, y), source.at(sx, sy))
                    << c.sourceW << "x" << c.sourceH << " -> " << c.destW << "x" << c.destH << " at " << x << "," << y;
            }
        }
    }
}

// Rows gathered eight columns at a time (enlarging, or shrinking to no less
// than half) against the rule pixel by pixel, with the vector loops and
// without: groups that straddle the source's right end, groups that span more
// than sixteen source pixels beside ones that do not, and a source narrower
// than a group's sixteen pixels.
TEST(StretchCopy, GroupedGathersMatchThePlainRule) {
    struct Case {
        int sourceW, destW;
        Rect sourceRect;  // of a source sourceW x 3
    } cases[] = {
        {64, 100, {0, 0, 64, 3}},  // enlarging
        {64, 33, {0, 0, 64, 3}},   // shrinking to just over half
        {64, 31, {0, 0, 64, 3}},   // just under half: every group spans too far
        {64, 45, {20, 0, 64, 3}},  // ends at the source's right edge
        {64, 13, {40, 0, 64, 3}},  // a group whose base moves left
        {15, 40, {0, 0, 15, 3}},   // narrower than a group's span
        {40, 23, {3, 0, 37, 3}},   // tail after the last whole group
        {3840, 3400, {0, 0, 3840, 3}}, {3840, 1700, {1920, 0, 3840, 3}},
    };
    for (const bool baseline : {false, true}) {
        BaselineVectorsOnly() = baseline;
        for (const Case& c : cases) {
            Bitmap32 source(c.sourceW, 3);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < c.sourceW; ++x) source.at(x, y) = static_cast<Pixel32>(y * 65536 + x);
            Bitmap32 got(c.destW + 2, 2);
            got.clear(7);
            const Rect destRect{1, 0, c.destW + 1, 2};
            StretchCopy(got, destRect, source, c.sourceRect);
            for (int y = 0; y < 2; ++y) {
                const int sy = c.sourceRect.top + NearestSourceOffset(y, 2, c.sourceRect.height());
                EXPECT_EQ(got.at(0, y), 7u);
                EXPECT_EQ(got.at(c.destW + 1, y), 7u);
                for (int x = 0; x < c.destW; ++x) {
                    const int sx = c.sourceRect.left + NearestSourceOffset(x, c.destW, c.sourceRect.width());
                    ASSERT_EQ(got.at(x + 1, y), source.at(sx, sy))
                        << c.sourceW << " -> " << c.destW << (baseline ? " baseline" : "") << " at " << x << "," << y;
                }
            }
        }
    }
    BaselineVectorsOnly() = false;
}

}  // namespace
}  // namespace kestrel
