#pragma once
// The soft edge of the fade-unfold effects: a band that runs just ahead of a
// reveal window. At every step it takes the new picture under the band into
// its tile, whose alpha channel holds a fixed ramp from fully opaque (the
// side that touches the revealed part) to fully transparent (the side of the
// old picture); the family blends that tile over the old picture.

#include <cstdint>
#include <vector>

#include "gfx/bitmap32.h"
#include "gfx/picture_limits.h"
#include "gfx/rect.h"
#include "trans/piece_geometry.h"

namespace kestrel {

// The direction of the alpha ramp across the tile.
enum class RampDirection {
    FallsLeftToRight,
    RisesLeftToRight,
    FallsTopToBottom,
    RisesTopToBottom,
};

class SoftEdge {
public:
    SoftEdge() = default;
    // A band of `extent` over `picture` whose corner starts at `start` and
    // moves by `move` for `steps` steps, its ramp running in `direction`.
    SoftEdge(const Bitmap32& picture, Point start, SignedSize extent, Vec move, int steps, RampDirection direction);

    PixelSize pictureSize;
    int remaining = 0;
    Vec position;
    Vec size;
    Vec perStep;
    const Bitmap32* picture = nullptr;
    Rect destRect;
    Rect sourceRect;
    // size.x × size.y: the new picture under the band, the ramp in its alpha.
    Bitmap32 tile;
    RampDirection direction = RampDirection::FallsLeftToRight;

    // Takes the band's rectangle at its current place, clamped to the picture
    // (both rectangles empty when the band lies outside it), fills the tile
    // from the new picture there, then moves the band. False, changing
    // nothing, when no steps remain; otherwise whether steps remain after
    // this one.
    bool step();

    // The ramp's alpha at column (ramps across) or row (ramps down) `i` of a
    // tile `depth` pixels deep in the direction of the ramp.
    static uint8_t rampAlpha(RampDirection direction, int i, int depth);

private:
    // The ramp per column or per row; it never changes, so it is worked out
    // once.
    std::vector<uint8_t> ramp_;
};

}  // namespace kestrel
