#pragma once
// The soft edge of the fade-unfold effects: a band that runs just ahead of a
// reveal window. At every step it takes the new picture under the band into
// its tile, whose alpha channel holds a fixed ramp from fully opaque (the
// side that touches the revealed part) to fully transparent (the side of the
// old picture); the family blends that tile over the old picture.

#include <vector>

#include "gfx/bitmap32.h"
#include "platform/transition_target.h"

namespace kestrel {

class TFoldFade {
public:
    // The direction of the alpha ramp across the tile.
    enum : int {
        kFallsLeftToRight = 1,
        kRisesLeftToRight = 2,
        kFallsTopToBottom = 3,
        kRisesTopToBottom = 4,
    };

    int PicWidth = 0;
    int PicHeight = 0;
    int Remaining = 0;
    double X = 0, Y = 0;
    double SizeW = 0, SizeH = 0;
    double DX = 0, DY = 0;
    const Bitmap32* Picture = nullptr;
    const Bitmap32* OldPicture = nullptr;
    TransitionTarget* Target = nullptr;
    Rect DestRect;
    Rect SourceRect;
    // SizeW x SizeH: the new picture under the band, the ramp in its alpha.
    Bitmap32 Tile;
    int Mode = kFallsLeftToRight;

    void Init(int X0, int Y0, int mode, const Bitmap32& oldPicture, const Bitmap32& picture, TransitionTarget* target,
              double dY, double dX, int steps, int sizeH, int sizeW);

    // Takes the band's rectangle at its current place, clamped to the picture
    // (both rectangles empty when the band lies outside it), fills the tile
    // from the new picture there, then moves the band. False, changing
    // nothing, when no steps remain; otherwise whether steps remain after
    // this one.
    bool Step();

    // The ramp's alpha at column (modes 1, 2) or row (modes 3, 4) `i` of a
    // tile `depth` pixels deep in the direction of the ramp.
    static uint8_t RampAlpha(int mode, int i, int depth);

private:
    // The ramp per column (modes 1, 2) or per row (modes 3, 4); it never
    // changes, so it is worked out once.
    std::vector<uint8_t> ramp_;
};

}  // namespace kestrel
