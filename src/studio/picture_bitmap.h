#pragma once
// A picture of ours as a GDI bitmap, for the studio's list images and its
// preview pane: a top-down 32-bit DIB section the caller owns.

#include <windows.h>

#include "gfx/bitmap32.h"

namespace kestrel::studio {

// What the bitmap's alpha channel says.
enum class BitmapAlpha {
    Opaque,         // every pixel opaque, as a frame is drawn
    Premultiplied,  // colours premultiplied by alpha, as image lists draw them
};

// Null when GDI refuses the memory.
HBITMAP PictureBitmap(const Bitmap32& picture, BitmapAlpha alpha);

}  // namespace kestrel::studio
