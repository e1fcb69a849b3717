#include "gfx/fill_shapes.h"

#include "gfx/region_copy.h"

namespace kestrel {

void FillRectangle(Bitmap32& dest, int left, int top, int right, int bottom, Pixel32 color) {
    FillRegion(dest, Region::RectRegion(left, top, right, bottom), color);
}

void FillEllipse(Bitmap32& dest, int left, int top, int right, int bottom, Pixel32 color) {
    FillRegion(dest, Region::EllipseRegion(left, top, right, bottom), color);
}

void FillPolygon(Bitmap32& dest, std::span<const Point> points, PolygonFill fill, Pixel32 color) {
    FillRegion(dest, Region::PolygonRegion(points, fill), color);
}

}  // namespace kestrel
