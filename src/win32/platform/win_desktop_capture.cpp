#include "win32/platform/win_desktop_capture.h"

#include <windows.h>

#include <algorithm>

#include "win32/gdi/gdi_handles.h"

namespace kestrel::win32 {

void WinDesktopCapture::captureDesktop(Bitmap32& canvas) {
    const int width = std::min(GetSystemMetrics(SM_CXSCREEN), canvas.width());
    const int height = std::min(GetSystemMetrics(SM_CYSCREEN), canvas.height());
    if (width <= 0 || height <= 0) return;
    DibSection copy(width, height);
    if (!copy.valid()) return;
    const HWND desktop = GetDesktopWindow();
    HDC screen = GetWindowDC(desktop);
    if (!screen) return;
    // CAPTUREBLT: layered windows are part of what the user sees.
    const bool copied = BitBlt(copy.dc(), 0, 0, width, height, screen, 0, 0, SRCCOPY | CAPTUREBLT);
    ReleaseDC(desktop, screen);
    if (!copied) return;
    // BitBlt leaves the alpha byte undefined; the screen is opaque.
    Bitmap32& pixels = copy.pixels();
    pixels.setAllAlpha(255);
    canvas.copyFrom(pixels, pixels.bounds(), 0, 0);
}

}  // namespace kestrel::win32
