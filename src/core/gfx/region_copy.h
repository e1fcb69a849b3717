#pragma once
// Pixel operations through a region: only the rows and spans the region
// covers are touched, so a small region on a large picture costs little.

#include "gfx/bitmap32.h"
#include "gfx/region.h"

namespace kestrel {

// Copies the pixels of `source` that `region` covers into `dest` at the same
// coordinates, limited to both pictures.
void CopyThroughRegion(Bitmap32& dest, const Bitmap32& source, const Region& region);

// Sets every pixel of `dest` that `region` covers to `color`.
void FillRegion(Bitmap32& dest, const Region& region, Pixel32 color);

}  // namespace kestrel
