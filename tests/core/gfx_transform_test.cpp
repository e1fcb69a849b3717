/*
 * Tests the in-place bitmap transforms: horizontal mirroring, vertical flipping and grey
 * conversion. Numbered fills a bitmap so that each pixel's value names where it started. Pixels
 * reads the rows back in order, so each result can be compared as one flat list.
 */
#include "gfx/transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrel {
namespace {

// Each pixel holds y*10+x, so a value of 12 seen after a transform means that pixel started at x
// 2, y 1; the scheme stays unambiguous only for widths up to 10.
Bitmap32 Numbered(int w, int h) {
    Bitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.at(x, y) = static_cast<Pixel32>(y * 10 + x);
    return b;
}

std::vector<Pixel32> Pixels(const Bitmap32& b) {
    std::vector<Pixel32> v;
    // Only width pixels are copied from each row pointer, so any padding past the width in a
    // wrapped bitmap is left out of the list.
    for (int y = 0; y < b.height(); ++y) v.insert(v.end(), b.row(y), b.row(y) + b.width());
    return v;
}

TEST(Transform, MirrorAndFlipOnOddAndEvenSizes) {
    Bitmap32 m = Numbered(3, 2);
    MirrorHorizontal(m);
    // Rows 0 1 2 and 10 11 12 reverse within themselves; with an odd width the middle column stays
    // where it was.
    EXPECT_EQ(Pixels(m), (std::vector<Pixel32>{2, 1, 0, 12, 11, 10}));
    Bitmap32 f = Numbered(2, 3);
    FlipVertical(f);
    EXPECT_EQ(Pixels(f), (std::vector<Pixel32>{20, 21, 10, 11, 0, 1}));
    // Both together are a half turn.
    Bitmap32 t = Numbered(3, 3);
    MirrorHorizontal(t);
    FlipVertical(t);
    EXPECT_EQ(Pixels(t), (std::vector<Pixel32>{22, 21, 20, 12, 11, 10, 2, 1, 0}));
}

TEST(Transform, MirrorAndFlipWorkThroughAStride) {
    std::vector<Pixel32> memory = {1, 2, 99, 3, 4, 99};
    // Each row of memory is two pixels followed by a 99 that lies outside the bitmap; since it is
    // still 99 afterwards, both transforms touched only the two pixels of each row.
    Bitmap32 b = Bitmap32::Wrap(memory.data(), 2, 2, 12);
    MirrorHorizontal(b);
    FlipVertical(b);
    EXPECT_EQ(memory, (std::vector<Pixel32>{4, 3, 99, 2, 1, 99}));
}

TEST(Transform, GreyWeighsBlueGreenRedAsThreeSixOne) {
    struct Case {
        Pixel32 in;
        uint8_t grey;
    } cases[] = {
        {MakePixel(0, 0, 100), 30},                                // 0.3 x blue
        {MakePixel(0, 100, 0), 60},                                // 0.6 x green
        {MakePixel(100, 0, 0), 10},                                // 0.1 x red
        {MakePixel(255, 255, 255), 255}, {MakePixel(5, 0, 0), 0},  // 0.5 rounds to even 0
        {MakePixel(15, 0, 0), 2},                                  // 1.5 rounds to even 2
        {MakePixel(25, 0, 0), 2},                                  // 2.5 rounds to even 2
        {MakePixel(6, 0, 0), 1},                                   // 0.6
        {MakePixel(0, 1, 1), 1},                                   // 0.9
    };
    for (const auto& c : cases) {
        Bitmap32 b(1, 1);
        // The alpha byte is forced to 0x7F so that the expected value below shows grey conversion
        // writes the grey to all three colour channels and leaves alpha as it was.
        b.at(0, 0) = (c.in & 0x00FFFFFF) | 0x7F000000;
        MakeGrey(b);
        EXPECT_EQ(b.at(0, 0), MakePixel(c.grey, c.grey, c.grey, 0x7F)) << std::hex << c.in;
    }
}

}  // namespace
}  // namespace kestrel
