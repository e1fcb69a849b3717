#pragma once
// A borderless window over the primary screen that shows a full-screen
// show's first frame before the show's own windows exist. It is shown in the
// show's window colour while the first picture is still being decoded, gets
// the frame once it is composed, and goes only once the show's window, shown
// beneath it, has its own painting of the same frame on screen: a window
// that is shown is on screen before its painting is (under Wine its area is
// black until the thread next waits for messages), so going as the show's
// window is shown would let a black frame through.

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

    // Keeps the window above `showWindow` (hidden yet, and topmost), which is
    // about to be shown and painted beneath it.
    void stayAbove(HWND showWindow);
    // The show's window is shown and painted: the window goes once that
    // painting has reached the screen (the thread has waited for messages).
    void closeWhenCovered();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HWND window);
    void close();

    HWND window_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    COLORREF color_;
    Bitmap32 frame_;
};

}  // namespace kestrel::win32
