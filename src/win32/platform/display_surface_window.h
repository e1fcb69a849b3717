#pragma once
// A display of the show on Windows: a child window that paints itself from a
// DIB section, which core sees as the display's Bitmap32. Writing into the
// bitmap changes nothing on screen until repaint() or a WM_PAINT; inside an
// update bracket WM_PAINT leaves the window as it is, so a transition can
// still read the old picture off the window. The window itself is the
// transition's canvas.

#include <windows.h>

#include "gfx/bitmap32.h"
#include "platform/display_surface.h"
#include "win32/platform/window_transition_target.h"

namespace kestrel::win32 {

class DisplaySurfaceWindow final : public DisplaySurface {
public:
    // A child of `parent` at `bounds` (parent client pixels), hidden, with
    // an empty bitmap. Throws std::runtime_error when the window cannot be
    // made.
    DisplaySurfaceWindow(HWND parent, const RECT& bounds);
    ~DisplaySurfaceWindow() override;
    DisplaySurfaceWindow(const DisplaySurfaceWindow&) = delete;
    DisplaySurfaceWindow& operator=(const DisplaySurfaceWindow&) = delete;

    // A new bitmap of this size, every pixel opaque black. Throws
    // std::runtime_error when the DIB section cannot be made.
    void resizeBitmap(int width, int height);

    Bitmap32& bitmap() override { return bitmap_; }
    void beginUpdate() override { ++updating_; }
    void endUpdate() override {
        if (updating_ > 0) --updating_;
    }
    void repaint() override;
    void repaintArea(const Rect& area) override;
    TransitionTarget& canvas() override { return canvas_; }

    HWND window() const { return window_; }
    bool updating() const { return updating_ > 0; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void paint(HDC dc, const RECT& area);
    void freeBitmap();

    HWND window_ = nullptr;
    HBITMAP dib_ = nullptr;
    void* bits_ = nullptr;
    Bitmap32 bitmap_;
    int updating_ = 0;
    WindowTransitionTarget canvas_;
};

}  // namespace kestrel::win32
