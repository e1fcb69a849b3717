#include "gfx/color.h"

#include <gtest/gtest.h>

#include "platform/system_colors.h"

namespace kestrel {
namespace {

TEST(Color, ValuesBecomeOpaquePixels) {
    SystemColorTable system;
    system.set(5, 0x00C0B0A0);   // window
    system.set(15, 0x00102030);  // button face
    struct Case {
        Color color;
        Pixel32 pixel;
    } cases[] = {
        {0x000000FF, MakePixel(0xFF, 0, 0)},  // red is the low byte
        {0x00FF0000, MakePixel(0, 0, 0xFF)},  // blue the third
        {0x00123456, MakePixel(0x56, 0x34, 0x12)},
        {0x7F123456, MakePixel(0x56, 0x34, 0x12)},  // the top byte carries no colour
        {static_cast<Color>(0x8000000F), MakePixel(0x30, 0x20, 0x10)},
        {static_cast<Color>(0x80000005), MakePixel(0xA0, 0xB0, 0xC0)},
        {static_cast<Color>(0xFF000105), MakePixel(0xA0, 0xB0, 0xC0)},  // only the low byte indexes
        {static_cast<Color>(0x800000FF), MakePixel(0, 0, 0)},           // beyond the table: black
    };
    for (const auto& c : cases) EXPECT_EQ(ColorToPixel(c.color, system), c.pixel) << std::hex << c.color;
}

TEST(Color, PixelsRoundTripThroughColourValues) {
    const Pixel32 p = MakePixel(1, 2, 3, 4);
    EXPECT_EQ(PixelToColor(p), 0x00030201);
    EXPECT_EQ(RgbColorToPixel(PixelToColor(p)), MakePixel(1, 2, 3));
}

}  // namespace
}  // namespace kestrel
