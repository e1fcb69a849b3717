#include "win32/media/mf_frame_surface.h"

#include "platform/media_player.h"

namespace kestrel::win32 {

MfFrameSurface::MfFrameSurface(PixelSize size) : size_(size), dib_(size.width, size.height) {
    if (!dib_.valid()) throw MediaError("no memory for a video frame");
}

void MfFrameSurface::copyFrom(const void* pixels, ptrdiff_t pitch) {
    const Bitmap32 frame = Bitmap32::Wrap(const_cast<void*>(pixels), size_.width, size_.height, pitch);
    Bitmap32& into = dib_.pixels();
    into.copyFrom(frame, frame.bounds(), 0, 0);
}

void MfFrameSurface::draw(HDC dc, const Rect& destination, const Rect& area, COLORREF letterbox) {
    if (Intersect(destination, area) != area) {
        // The border only: filling under the picture too would flicker.
        const int saved = SaveDC(dc);
        ExcludeClipRect(dc, destination.left, destination.top, destination.right, destination.bottom);
        GdiObject<HBRUSH> brush(CreateSolidBrush(letterbox));
        const RECT border{area.left, area.top, area.right, area.bottom};
        FillRect(dc, &border, brush.get());
        RestoreDC(dc, saved);
    }
    if (destination.width() == size_.width && destination.height() == size_.height) {
        BitBlt(dc, destination.left, destination.top, size_.width, size_.height, dib_.dc(), 0, 0, SRCCOPY);
        return;
    }
    // Nearest pixel: a frame is on screen for a few milliseconds, and a
    // smoothing stretch costs several times the copy.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, destination.left, destination.top, destination.width(), destination.height(), dib_.dc(), 0, 0,
               size_.width, size_.height, SRCCOPY);
}

}  // namespace kestrel::win32
