#pragma once
// A video frame on its way from the decoder's texture to the screen: a DIB
// section of the video's size that the rows of the mapped texture are copied
// into, drawn into the display rectangle of a window by GDI. GDI drawing
// shows in every window, child or top-level, where a Direct3D swap chain on
// a child window may not.

#include <windows.h>

#include <cstddef>

#include "gfx/picture_limits.h"
#include "gfx/rect.h"
#include "win32/gdi/gdi_handles.h"

namespace kestrel::win32 {

class MfFrameSurface {
public:
    // Throws MediaError when GDI refuses the memory.
    explicit MfFrameSurface(PixelSize size);

    PixelSize size() const { return size_; }
    // Copies a frame of this size whose rows lie `pitch` bytes apart, 32-bit
    // BGRA (what a mapped B8G8R8A8 texture holds).
    void copyFrom(const void* pixels, ptrdiff_t pitch);
    // Draws the frame stretched over `destination` (in `dc`'s coordinates)
    // and paints the rest of `area` in `letterbox`.
    void draw(HDC dc, const Rect& destination, const Rect& area, COLORREF letterbox);

private:
    PixelSize size_;
    DibSection dib_;
};

}  // namespace kestrel::win32
