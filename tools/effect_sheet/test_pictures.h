#pragma once
// The two pictures an effect sheet moves between. Every pixel differs from
// its neighbours and between the two, so a misplaced copy shows.

#include "gfx/bitmap32.h"

namespace kestrel::tools {

// Blue and white checker darkened by a diagonal gradient.
Bitmap32 MakeOldPicture(int width, int height);
// Orange concentric rings under a dark grid.
Bitmap32 MakeNewPicture(int width, int height);

}  // namespace kestrel::tools
