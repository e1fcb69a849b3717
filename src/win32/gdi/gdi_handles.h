#pragma once
// Owners of the GDI objects our drawing code makes: a memory DC with a
// 32-bit top-down DIB section selected into it, and any deletable object
// (font, brush, region), and a window's paint.

#include <windows.h>

#include <utility>

#include "gfx/bitmap32.h"

namespace kestrel::win32 {

template <class Handle>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle handle) : handle_(handle) {}
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    GdiObject(GdiObject&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    ~GdiObject() {
        if (handle_) DeleteObject(handle_);
    }
    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    Handle handle_ = nullptr;
};

// A width × height 32-bit DIB section, top-down, selected into its own memory
// DC; its pixels are reachable as a Bitmap32 that wraps them. Check valid():
// GDI may refuse the memory.
class DibSection {
public:
    DibSection(int width, int height);
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;
    ~DibSection();

    bool valid() const { return bitmap_ != nullptr; }
    HDC dc() const { return dc_; }
    // GDI's drawing must be finished (GdiFlush) before the pixels are read;
    // pixels() does that.
    Bitmap32& pixels();

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    Bitmap32 pixels_;
};

// Selects an object into a DC for the scope, and puts the old one back.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject() { SelectObject(dc_, previous_); }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// One WM_PAINT's drawing: BeginPaint when made, EndPaint when it goes, so
// the window's update region is validated on every path.
class WindowPaint {
public:
    explicit WindowPaint(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
    WindowPaint(const WindowPaint&) = delete;
    WindowPaint& operator=(const WindowPaint&) = delete;
    ~WindowPaint() { EndPaint(window_, &paint_); }

    HDC dc() const { return dc_; }
    // The part of the window to paint.
    const RECT& area() const { return paint_.rcPaint; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// Copies `bitmap` onto `dc` with its top-left corner at (x, y), one pixel for
// one pixel.
void DrawBitmap(HDC dc, const Bitmap32& bitmap, int x, int y);

}  // namespace kestrel::win32
