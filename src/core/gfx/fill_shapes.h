#pragma once
// Filled shapes without outline, for the gradient backgrounds. Each covers
// exactly the pixels of the region of the same shape (what GDI's FillRgn
// paints), so a shape and its region can never disagree by a pixel.

#include <span>

#include "gfx/bitmap32.h"
#include "gfx/region.h"

namespace kestrel {

// The rectangle (left, top, right, bottom), right and bottom exclusive;
// inverted coordinates are swapped as for a rectangle region.
void FillRectangle(Bitmap32& dest, int left, int top, int right, int bottom, Pixel32 color);
// The ellipse in the box (left, top, right, bottom), as Region::EllipseRegion.
void FillEllipse(Bitmap32& dest, int left, int top, int right, int bottom, Pixel32 color);
// The polygon closed back to its first point, as Region::PolygonRegion.
void FillPolygon(Bitmap32& dest, std::span<const Point> points, PolygonFill fill, Pixel32 color);

}  // namespace kestrel
