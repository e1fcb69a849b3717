/*
 * Tests Bitmap32: new pixels are zero, clear and setAllAlpha set every pixel, BgrToPixels turns
 * packed 3-byte rows into pixels, Wrap works over caller memory with its own row stride, and
 * copyFrom clips a source part against both pictures.
 */
#include "gfx/bitmap32.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace kestrel {
namespace {

TEST(Bitmap32, NewPicturesAreTransparentBlackAndClearSetsEveryPixel) {
    Bitmap32 b(3, 2);
    EXPECT_EQ(b.at(2, 1), 0u);
    b.clear(MakePixel(1, 2, 3));
    b.setAllAlpha(9);
    EXPECT_EQ(b.at(0, 0), MakePixel(1, 2, 3, 9));
    EXPECT_EQ(b.at(2, 1), MakePixel(1, 2, 3, 9));
    EXPECT_THROW(b.setSize(-1, 2), std::invalid_argument);
}

TEST(Bitmap32, PackedBgrRowsBecomeOpaquePixels) {
    // Three pixels use nine bytes; the tenth, 0xAA, must not be read into a fourth pixel.
    const uint8_t bgr[] = {0x01, 0x02, 0x03, 0xFF, 0x00, 0x80, 0x10, 0x20, 0x30, 0xAA};
    // out[3] is a guard that must keep its value after converting three pixels.
    Pixel32 out[4] = {0, 0, 0, 0x12345678};
    BgrToPixels(bgr, out, 3);
    EXPECT_EQ(out[0], MakePixel(0x03, 0x02, 0x01));
    EXPECT_EQ(out[1], MakePixel(0x80, 0x00, 0xFF));
    EXPECT_EQ(out[2], MakePixel(0x30, 0x20, 0x10));
    EXPECT_EQ(out[3], 0x12345678u) << "wrote past the row";
}

TEST(Bitmap32, WrappedMemoryKeepsItsStrideAndCannotResize) {
    std::vector<Pixel32> memory(6, 0xEE);
    // The stride of three pixels per row with a width of two leaves the third value of each row
    // outside the picture, so it must stay 0xEE.
    Bitmap32 b = Bitmap32::Wrap(memory.data(), 2, 2, 3 * sizeof(Pixel32));
    b.clear(1);
    EXPECT_EQ(memory, (std::vector<Pixel32>{1, 1, 0xEE, 1, 1, 0xEE}));
    Bitmap32 copy = b.clone();
    EXPECT_TRUE(copy.ownsPixels());
    EXPECT_EQ(copy.at(1, 1), 1u);
    // A wrapped picture does not own its memory, so resizing throws logic_error, unlike the
    // invalid_argument for a negative size.
    EXPECT_THROW(b.setSize(4, 4), std::logic_error);
}

TEST(Bitmap32, CopyFromClipsToBothPictures) {
    Bitmap32 source(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) source.at(x, y) = static_cast<Pixel32>(10 * y + x + 1);
    struct Case {
        Rect part;
        int x, y;
        std::vector<Pixel32> dest;  // 3 x 2 destination, row by row
    } cases[] = {
        {{0, 0, 3, 3}, 0, 0, {1, 2, 3, 11, 12, 13}},
        {{0, 0, 3, 3}, 1, 1, {0, 0, 0, 0, 1, 2}},
        {{0, 0, 3, 3}, -1, -2, {22, 23, 0, 0, 0, 0}},
        {{-1, 0, 1, 1}, 0, 0, {0, 1, 0, 0, 0, 0}},  // the part outside the source keeps its place
        {{2, 2, 9, 9}, 0, 0, {23, 0, 0, 0, 0, 0}},
        {{0, 0, 3, 3}, 3, 0, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        Bitmap32 dest(3, 2);
        dest.copyFrom(source, c.part, c.x, c.y);
        std::vector<Pixel32> got;
        for (int y = 0; y < 2; ++y) got.insert(got.end(), dest.row(y), dest.row(y) + 3);
        EXPECT_EQ(got, c.dest) << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace kestrel
