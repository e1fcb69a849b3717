#pragma once
// A borderless window over the primary screen that shows a full-screen
// show's first frame before the show's own windows exist. It is shown in the
// show's window colour while the first picture is still being decoded, gets
// the frame once it is composed, and is destroyed when the show's window
// covers it with the same frame.

#include <windows.h>

#include "gfx/bitmap32.h"

namespace kestrel::win32 {

class FirstFrameWindow {
public:
    // Shown at once at the primary screen's top left, width × height (the
    // screen's size), not yet painted.
    FirstFrameWindow(COLORREF color, int width, int height);
    ~FirstFrameWindow();
    FirstFrameWindow(const FirstFrameWindow&) = delete;
    FirstFrameWindow& operator=(const FirstFrameWindow&) = delete;

    bool valid() const { return window_ != nullptr; }

    // Paints the window in its colour.
    void showColor();
    // Paints `frame`, which is the window's size, instead of the colour.
    void show(Bitmap32 frame);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HWND window);

    HWND window_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    COLORREF color_;
    Bitmap32 frame_;
};

}  // namespace kestrel::win32
