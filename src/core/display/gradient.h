#pragma once
// Two-colour background fills. A fill is a list of shapes (rectangles,
// ellipses, polygons without outline) painted one after the other, each in
// the colour of its step between colour 1 and colour 2; later shapes cover
// earlier ones. Shapes cover exactly the pixels of the region of the same
// shape (see gfx/fill_shapes.h).

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/bitmap32.h"
#include "gfx/color.h"
#include "gfx/rect.h"
#include "gfx/region.h"

namespace kestrel {

class SystemColorSource;

// The fill styles PaintGradient knows.
enum FillStyle : int {
    kFillVerticalBands = 0,    // colour 1 left, colour 2 right
    kFillHorizontalBands = 1,  // colour 1 top, colour 2 bottom
    kFillEllipses = 2,         // colour 1 outside, colour 2 in the centre
    kFillRectangles = 3,       // colour 1 at the border, colour 2 in the centre
    kFillMirroredRows = 4,     // colour 1 top and bottom, colour 2 in the middle
    kFillMirroredColumns = 5,  // colour 1 left and right, colour 2 in the middle
    kFillFans = 10,            // four fans of thin triangles from the centre
    kFillDiagonal = 12,        // colour 2 along the diagonal from bottom-left to top-right
};

// BackStyle (0..8) to the fill style that paints it.
inline constexpr std::array<uint8_t, 9> StyleTable{0, 1, 0, 2, 3, 4, 5, 10, 12};

// The fill style of a BackStyle value. Values outside 0..8 cannot come from
// the random style and have no table entry; they paint vertical bands, as
// BackStyle 0 does.
int FillStyleFor(int32_t backStyle);

// Per channel, the low byte of channel1 + MulDiv(step, channel2 - channel1,
// steps): colour 1 at step 0, colour 2 at step `steps`. Both colours are RGB
// values (no system codes). With steps 0 MulDiv yields -1, so every channel
// is one below colour 1's (wrapping), as the arithmetic says.
Pixel32 GradientStepColor(Color color1, Color color2, int step, int steps);

// One shape of a fill. Rectangles and ellipses use points[0] as (left, top)
// and points[1] as (right, bottom); polygons use the first `pointCount`.
struct GradientShape {
    enum class Kind { Rectangle, Ellipse, Polygon };
    Kind kind = Kind::Rectangle;
    std::array<Point, 4> points{};
    int pointCount = 0;
    Pixel32 color = 0;
};

// The shapes of `fillStyle` on a width × height picture, in painting order.
// Colours must be RGB values. Unknown fill styles give vertical bands.
std::vector<GradientShape> GradientShapes(int fillStyle, Color color1, Color color2, int width, int height);

// Paints the fill on a rect.right × rect.bottom picture and copies it onto
// `canvas` at (0, 0) (clipped). Pixels that no shape covers are colour 1.
// System colour codes are resolved through `systemColors`.
void PaintGradient(Bitmap32& canvas, int fillStyle, Color color1, const Rect& rect, Color color2,
                   const SystemColorSource& systemColors);
// Shape after shape, in order, with the fill shapes of gfx/fill_shapes.h:
// what PaintGradient must match pixel for pixel.
void PaintGradientReference(Bitmap32& canvas, int fillStyle, Color color1, const Rect& rect, Color color2,
                            const SystemColorSource& systemColors);

}  // namespace kestrel
