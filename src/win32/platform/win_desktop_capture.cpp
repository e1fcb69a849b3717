#include "win32/platform/win_desktop_capture.h"

#include <windows.h>

#include <algorithm>

#include "win32/gdi/gdi_handles.h"

namespace kestrel::win32 {

namespace {

// Copies width × height pixels of `source` (the desktop window, or null for
// the whole virtual screen) from `origin` onto the canvas at (0, 0); nothing
// when the screen cannot be read.
void Capture(Bitmap32& canvas, HWND source, Point origin, int width, int height) {
    if (width <= 0 || height <= 0) return;
    DibSection copy(width, height);
    if (!copy.valid()) return;
    HDC screen = source ? GetWindowDC(source) : GetDC(nullptr);
    if (!screen) return;
    // CAPTUREBLT: layered windows are part of what the user sees.
    const bool copied = BitBlt(copy.dc(), 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY | CAPTUREBLT);
    ReleaseDC(source, screen);
    if (!copied) return;
    // BitBlt leaves the alpha byte undefined; the screen is opaque.
    Bitmap32& pixels = copy.pixels();
    pixels.setAllAlpha(255);
    canvas.copyFrom(pixels, pixels.bounds(), 0, 0);
}

}  // namespace

void WinDesktopCapture::captureDesktop(Bitmap32& canvas) {
    const int width = std::min(GetSystemMetrics(SM_CXSCREEN), canvas.width());
    const int height = std::min(GetSystemMetrics(SM_CYSCREEN), canvas.height());
    Capture(canvas, GetDesktopWindow(), {0, 0}, width, height);
}

void WinDesktopCapture::captureDesktopAt(Bitmap32& canvas, Point origin) {
    Capture(canvas, nullptr, origin, canvas.width(), canvas.height());
}

}  // namespace kestrel::win32
