#include "win32/platform/display_surface_window.h"

#include <stdexcept>

#include "win32/gdi/gdi_handles.h"
#include "win32/gdi/window_class.h"

namespace kestrel::win32 {

namespace {

constexpr wchar_t kDisplayClass[] = L"KestrelDisplay";

// The window is made before its canvas can name it: the canvas is rebuilt
// over the real handle right after.
HWND CreateDisplayWindow(HWND parent, const RECT& bounds, WNDPROC procedure, void* self) {
    if (!RegisterWindowClass(
            {.name = kDisplayClass, .procedure = procedure, .cursor = LoadCursorW(nullptr, IDC_ARROW)}))
        throw std::runtime_error("the display window class cannot be registered");
    // Clipped by its siblings, so that a transition painting straight onto
    // this window never covers the panels above it.
    HWND window = CreateWindowExW(0, kDisplayClass, L"", WS_CHILD | WS_CLIPSIBLINGS, bounds.left, bounds.top,
                                  bounds.right - bounds.left, bounds.bottom - bounds.top, parent, nullptr,
                                  GetModuleHandleW(nullptr), self);
    if (!window) throw std::runtime_error("the display window cannot be created");
    return window;
}

}  // namespace

DisplaySurfaceWindow::DisplaySurfaceWindow(HWND parent, const RECT& bounds)
    : window_(CreateDisplayWindow(parent, bounds, WindowProc, this)), canvas_(window_) {}

DisplaySurfaceWindow::~DisplaySurfaceWindow() {
    if (window_) {
        ForgetWindowObject(window_);
        DestroyWindow(window_);
    }
    freeBitmap();
}

void DisplaySurfaceWindow::freeBitmap() {
    bitmap_ = Bitmap32();
    if (dib_) DeleteObject(dib_);
    dib_ = nullptr;
    bits_ = nullptr;
}

void DisplaySurfaceWindow::resizeBitmap(int width, int height) {
    freeBitmap();
    if (width <= 0 || height <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down, as Bitmap32 rows are
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dib_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (!dib_ || !bits_) {
        dib_ = nullptr;
        throw std::runtime_error("the display's bitmap cannot be created");
    }
    bitmap_ = Bitmap32::Wrap(bits_, width, height, static_cast<ptrdiff_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        Pixel32* row = bitmap_.row(y);
        for (int x = 0; x < width; ++x) row[x] = MakePixel(0, 0, 0);
    }
}

void DisplaySurfaceWindow::repaint() {
    if (!window_) return;
    InvalidateRect(window_, nullptr, FALSE);
    UpdateWindow(window_);
}

void DisplaySurfaceWindow::repaintArea(const Rect& area) {
    if (!window_) return;
    const RECT invalid{area.left, area.top, area.right, area.bottom};
    InvalidateRect(window_, &invalid, FALSE);
    UpdateWindow(window_);
}

void DisplaySurfaceWindow::paint(HDC dc, const RECT& area) {
    if (updating()) return;  // the window keeps what it shows
    // Outside the bitmap the window is black. An area the bitmap covers is
    // not filled first: the copy replaces every pixel of it.
    const Rect painted{area.left, area.top, area.right, area.bottom};
    if (Intersect(painted, bitmap_.bounds()) != painted)
        FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (bitmap_.isEmpty()) return;
    if (dib_ && bitmap_.row(0) == bits_) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, dib_);
        BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory, area.left, area.top,
               SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        return;
    }
    // The bitmap was replaced by one of its own: paint it as it is.
    DrawBitmap(dc, bitmap_, 0, 0);
}

LRESULT CALLBACK DisplaySurfaceWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowObject<DisplaySurfaceWindow>(window, message, lParam);
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            WindowPaint paint(window);
            if (self) self->paint(paint.dc(), paint.area());
            return 0;
        }
        case WM_NCDESTROY:
            if (self) self->window_ = nullptr;
            break;
    }
    return DefaultWindowMessage(window, message, wParam, lParam);
}

}  // namespace kestrel::win32
