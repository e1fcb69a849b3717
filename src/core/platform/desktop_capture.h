#pragma once
// Reading what the screen shows: the desktop background of the show, and the
// first frame of a show that starts from the desktop. The shell reads the
// desktop window's device context; tests hand out a fixed picture.

#include "gfx/bitmap32.h"
#include "gfx/rect.h"

namespace kestrel {

class DesktopCapture {
public:
    virtual ~DesktopCapture() = default;
    // Copies the screen's pixels, from (0, 0) over the screen's width and
    // height, onto `canvas` at (0, 0), clipped to the canvas. The copied
    // pixels are opaque; canvas pixels beyond the screen keep their content.
    virtual void captureDesktop(Bitmap32& canvas) = 0;
    // The same from `origin` (virtual-screen pixels) over the canvas's size:
    // what another monitor shows. A capture that reads only the primary
    // monitor copies that one for (0, 0) and nothing elsewhere.
    virtual void captureDesktopAt(Bitmap32& canvas, Point origin) {
        if (origin.x == 0 && origin.y == 0) captureDesktop(canvas);
    }
};

}  // namespace kestrel
