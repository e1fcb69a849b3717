#include "win32/platform/window_transition_target.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace kestrel::win32 {
namespace {

// The window's device context, released on every path.
class WindowDc {
public:
    explicit WindowDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {
        if (!dc_) throw std::runtime_error("cannot get the window's device context");
    }
    ~WindowDc() { ReleaseDC(hwnd_, dc_); }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// A 32-bit top-down DIB section selected into a memory DC compatible with `dc`.
class DibCanvas {
public:
    DibCanvas(HDC dc, int width, int height) : dc_(CreateCompatibleDC(dc)) {
        if (!dc_) throw std::runtime_error("cannot create a memory device context");
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_ = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        if (!bitmap_ || !bits_) {
            DeleteDC(dc_);
            throw std::runtime_error("cannot create a DIB section");
        }
        previous_ = SelectObject(dc_, bitmap_);
        pixels_ = Bitmap32::Wrap(bits_, width, height, static_cast<ptrdiff_t>(width) * 4);
    }
    ~DibCanvas() {
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    HDC dc() const { return dc_; }
    // The DIB's pixels; GDI's pending drawing is flushed first.
    const Bitmap32& pixels() const {
        GdiFlush();
        return pixels_;
    }

private:
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
    Bitmap32 pixels_;
};

}  // namespace

void WindowTransitionTarget::snapshot(Bitmap32& into) {
    if (into.isEmpty()) return;
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int width = std::min<int>(into.width(), client.right - client.left);
    const int height = std::min<int>(into.height(), client.bottom - client.top);

    WindowDc window(hwnd_);
    // A new DIB section is all zeros: what lies outside the client area stays black.
    DibCanvas canvas(window.get(), into.width(), into.height());
    if (width > 0 && height > 0) BitBlt(canvas.dc(), 0, 0, width, height, window.get(), 0, 0, SRCCOPY);
    // GDI leaves the alpha byte undefined; what the screen shows is opaque.
    const Bitmap32& read = canvas.pixels();
    for (int y = 0; y < into.height(); ++y) {
        const Pixel32* from = read.row(y);
        Pixel32* to = into.row(y);
        for (int x = 0; x < into.width(); ++x) to[x] = from[x] | 0xFF000000u;
    }
}

void WindowTransitionTarget::paint(const Bitmap32& source, const Rect& sourceRect, const Rect& destRect) {
    if (sourceRect.isEmpty() || destRect.isEmpty()) return;
    if (Intersect(sourceRect, source.bounds()) != sourceRect)
        throw std::invalid_argument("paint source rectangle lies outside the picture");
    const ptrdiff_t stride = source.strideBytes();
    if (stride <= 0 || stride % 4 != 0) throw std::invalid_argument("paint source rows are not 32-bit aligned");

    // The DIB handed to GDI starts at the source's top row and is exactly as
    // tall as the source rectangle, so the source's vertical origin is 0 and
    // cannot be read against the wrong corner of a top-down DIB.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(stride / 4);
    info.bmiHeader.biHeight = -sourceRect.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    WindowDc window(hwnd_);
    SetStretchBltMode(window.get(), COLORONCOLOR);
    const int lines = StretchDIBits(window.get(), destRect.left, destRect.top, destRect.width(), destRect.height(),
                                    sourceRect.left, 0, sourceRect.width(), sourceRect.height(),
                                    source.row(sourceRect.top), &info, DIB_RGB_COLORS, SRCCOPY);
    if (lines == 0 || lines == static_cast<int>(GDI_ERROR)) throw std::runtime_error("painting onto the window failed");
}

}  // namespace kestrel::win32
