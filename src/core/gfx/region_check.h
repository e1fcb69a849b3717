#pragma once
// The invariants of a region's banded form (region.h), checked after every
// region is built or combined in builds that define KESTREL_CHECK_REGIONS
// (debug and sanitizer builds): a combine that breaks them stops the program
// at once, with what broke, instead of drawing a wrong shape much later.
//
// A sound region's rectangles are
// - not empty;
// - grouped in bands: consecutive rectangles of equal top, all with the same
//   bottom;
// - in bands ordered top to bottom that do not overlap;
// - inside a band, ordered left to right and neither overlapping nor
//   touching (touching spans are joined);
// - such that two bands that meet (one's bottom is the next one's top)
//   differ in their spans (equal ones are merged into one band);
// and the bounding box is the smallest box holding them, (0, 0, 0, 0) for
// the empty region.

#include <span>
#include <string>

#include "gfx/rect.h"
#include "gfx/region.h"

namespace kestrel {

// What breaks the invariants, naming the first rectangle or band at fault;
// empty when the rectangles and the box make a sound region.
std::string FindRegionFault(std::span<const Rect> rects, const Rect& boundingBox);
inline std::string FindRegionFault(const Region& region) {
    return FindRegionFault(region.rects(), region.boundingBox());
}

// Aborts with FindRegionFault's message (and where the region was made) when
// the region is not sound.
void CheckRegionOrAbort(const Region& region, const char* madeBy);

// The check every region construction and combination runs: the one above
// in builds with KESTREL_CHECK_REGIONS, nothing in others.
inline void DebugCheckRegion([[maybe_unused]] const Region& region, [[maybe_unused]] const char* madeBy) {
#ifdef KESTREL_CHECK_REGIONS
    CheckRegionOrAbort(region, madeBy);
#endif
}

}  // namespace kestrel
