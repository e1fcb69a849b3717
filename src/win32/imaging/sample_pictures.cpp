/*
 * Paints the two sample pictures pixel by pixel. For each pixel, region tests run in a fixed order
 * and the first that holds sets its colour, mostly a gradient made by Mix.
 */
#include "win32/imaging/sample_pictures.h"

#include <cstdint>

#include "show/config_box.h"

namespace kestrel::win32 {
namespace {

// Integer step from `from` towards `to`: position 1 of span 2 between 60 and 170 gives 60 +
// 110*1/2 = 115. A span of zero or less divides by 1 instead.
uint8_t Mix(int from, int to, int position, int span) {
    return static_cast<uint8_t>(from + (to - from) * position / (span > 0 ? span : 1));
}

bool InCircle(int x, int y, int cx, int cy, int r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }

}  // namespace

Bitmap32 MakeFirstSamplePicture() {
    Bitmap32 picture(kPreviewWidth, kPreviewHeight);
    const int h = kPreviewHeight;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < kPreviewWidth; ++x) {
            // A hill whose top follows a gentle curve across the picture.
            const int dx = x - 40;
            // The hill's edge is at row 60 where x is 40 and falls away on both sides: at x 10,
            // dx*dx/90 = 900/90 = 10, so the edge is at row 70.
            const int hillTop = 60 + dx * dx / 90;
            Pixel32 pixel;
            if (y >= hillTop) {
                // Under the edge, the green darkens with the distance below the hill's edge,
                // measured against the whole picture height.
                pixel = MakePixel(Mix(70, 20, y - hillTop, h), Mix(170, 110, y - hillTop, h), 40);
            } else if (InCircle(x, y, 88, 24, 13)) {
                pixel = MakePixel(255, 220, 40);
            } else {
                pixel = MakePixel(Mix(60, 170, y, h), Mix(120, 215, y, h), 250);
            }
            picture.at(x, y) = pixel;
        }
    }
    return picture;
}

Bitmap32 MakeSecondSamplePicture() {
    Bitmap32 picture(kPreviewWidth, kPreviewHeight);
    const int h = kPreviewHeight;
    const int horizon = 62;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < kPreviewWidth; ++x) {
            Pixel32 pixel;
            if (y >= horizon) {
                // Water, with the moon's reflection as a pale band.
                const bool reflection = x >= 22 && x < 42 && (y - horizon) % 4 < 2;
                pixel = reflection ? MakePixel(200, 190, 150) : MakePixel(10, Mix(30, 10, y - horizon, h), 60);
            } else if (InCircle(x, y, 32, 26, 11) && !InCircle(x, y, 37, 22, 10)) {
                pixel = MakePixel(240, 235, 200);
            } else {
                // This gradient spans only the rows above the horizon, so it reaches its end
                // colours at the waterline.
                pixel = MakePixel(Mix(70, 250, y, horizon), Mix(20, 140, y, horizon), Mix(120, 40, y, horizon));
            }
            picture.at(x, y) = pixel;
        }
    }
    return picture;
}

}  // namespace kestrel::win32
