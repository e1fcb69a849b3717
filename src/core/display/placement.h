#pragma once
// Where things go on the frame: a picture by its sizing mode, the panel of a
// Flash movie or a video, and the logo and captions by their position code.

#include "gfx/picture_limits.h"
#include "gfx/rect.h"
#include "platform/random_source.h"

namespace kestrel {

// Sizing modes. Any other value fits the picture at a random place.
enum SizeMode : int {
    kSizeFit = 0,        // scaled to fit keeping aspect, centred
    kSizeStretch = 1,    // stretched to the whole screen
    kSizeUnchanged = 2,  // own size, centred (cropped when larger)
    kSizeUnchangedRandom = 3,
    kSizeReduce = 4,  // reduced to fit only when too big, centred
    kSizeReduceRandom = 5,
};

// Fits a width × height content into a box keeping its aspect, centred.
// Any zero gives the whole box.
Rect FitRect(int boxWidth, int boxHeight, int width, int height);

// The rectangle of a screenWidth × screenHeight frame that a picture of
// pictureWidth × pictureHeight occupies in `mode`. Throws std::domain_error
// for an empty picture in the fit mode, which cannot be scaled.
Rect PictureRect(int mode, int screenWidth, int screenHeight, int pictureWidth, int pictureHeight,
                 RandomSource& random);

// The size of the rectangle PictureRect gives: it depends on the sizes and
// the mode only, never on a random draw. Throws as PictureRect does.
PixelSize PictureRectSize(int mode, int screenWidth, int screenHeight, int pictureWidth, int pictureHeight);

// The bounds of the panel that shows a Flash movie or a video whose natural
// rectangle is `content`, on a screenWidth × screenHeight screen.
struct PanelBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PanelBounds&) const = default;
};
PanelBounds MediaPanelBounds(int mode, const Rect& content, int screenWidth, int screenHeight, RandomSource& random);

// Position codes shared by the logo and captions.
enum PositionCode : int {
    kTopLeft = 0,
    kTopRight = 1,
    kTopCentre = 2,
    kBottomLeft = 3,
    kBottomRight = 4,
    kBottomCentre = 5,
    // any other value: centred on both axes
};

// The rectangle of a w × h element on a frameWidth × frameHeight frame at
// `position`, shifted by the margins mx and my away from the edge it is
// aligned to (a plain offset on centred axes).
Rect AlignRect(int frameWidth, int frameHeight, int w, int h, int position, int my, int mx);

}  // namespace kestrel
