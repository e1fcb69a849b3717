/*
 * Draws the two synthetic pictures an effect sheet moves between, each computed from pixel
 * coordinates alone, so any size gives the same pattern proportionally. The old picture is a blue
 * and white checker whose cells follow the smaller side, dimmed toward the bottom-right. The new
 * picture is alternating orange rings around the centre, crossed by dark grid lines.
 */
#include "test_pictures.h"

#include <algorithm>
#include <cmath>

namespace kestrel::tools {

namespace {

// Scales a channel by a percentage with integer division, kept within 0 to 255.
uint8_t Scale(int value, int percent) { return static_cast<uint8_t>(std::clamp(value * percent / 100, 0, 255)); }

}  // namespace

Bitmap32 MakeOldPicture(int width, int height) {
    Bitmap32 picture(width, height);
    // For 320x240 the cells are 240 / 12 = 20 pixels, never under 4.
    const int cell = std::max(4, std::min(width, height) / 12);
    // x + y at the bottom-right corner, so percent falls from 100 to exactly 45 there. For
    // 320x240, span is 558 and the corner gives 100 - 55 = 45. The max keeps a 1 by 1 picture from
    // dividing by zero.
    const int span = std::max(1, width + height - 2);
    for (int y = 0; y < height; ++y) {
        Pixel32* row = picture.row(y);
        for (int x = 0; x < width; ++x) {
            // 100% at the top-left corner down to 45% at the bottom-right one.
            const int percent = 100 - 55 * (x + y) / span;
            // Cells alternate in both directions, so the top-left cell is always white.
            const bool white = ((x / cell) + (y / cell)) % 2 == 0;
            row[x] = white ? MakePixel(Scale(255, percent), Scale(255, percent), Scale(255, percent))
                           : MakePixel(Scale(40, percent), Scale(80, percent), Scale(220, percent));
        }
    }
    return picture;
}

Bitmap32 MakeNewPicture(int width, int height) {
    Bitmap32 picture(width, height);
    const double cx = width / 2.0, cy = height / 2.0;
    const int ring = std::max(3, std::min(width, height) / 16);
    // For 320x240, rings change every 15 pixels of radius and grid lines fall every 30 pixels,
    // including column 0 and row 0.
    const int grid = std::max(5, std::min(width, height) / 8);
    for (int y = 0; y < height; ++y) {
        Pixel32* row = picture.row(y);
        for (int x = 0; x < width; ++x) {
            if (x % grid == 0 || y % grid == 0) {
                row[x] = MakePixel(60, 30, 10);
                continue;
            }
            // Distance from the pixel's centre to the picture's centre, truncated to whole pixels.
            const int r = static_cast<int>(std::hypot(x + 0.5 - cx, y + 0.5 - cy));
            row[x] = (r / ring) % 2 == 0 ? MakePixel(255, 140, 0) : MakePixel(250, 220, 150);
        }
    }
    return picture;
}

}  // namespace kestrel::tools
