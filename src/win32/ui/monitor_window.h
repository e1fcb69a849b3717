#pragma once
// A borderless top-level window over one monitor besides the primary one,
// filled with one colour: the blank cover of a monitor that shows no
// pictures, and the frame of a monitor that does (its display fills it).
// It is owned by the hidden application window (no task-bar button), shown
// without taking the focus from the main window. The program is per-monitor
// DPI aware, so the window's rectangle is its monitor's in physical pixels;
// a change of the monitor's scale leaves it there (WM_DPICHANGED's suggested
// rectangle is not taken), since the show's pixels are the screen's own.

#include <windows.h>

#include <string>

#include "gfx/color.h"
#include "gfx/rect.h"
#include "show/show.h"

namespace kestrel::win32 {

class MonitorWindow {
public:
    // Over `monitor` (virtual-screen pixels) in `color` (0x00BBGGRR), hidden.
    // Throws std::runtime_error when the window cannot be made.
    MonitorWindow(HWND owner, const Rect& monitor, COLORREF color, const std::wstring& title);
    ~MonitorWindow();
    MonitorWindow(const MonitorWindow&) = delete;
    MonitorWindow& operator=(const MonitorWindow&) = delete;

    // Shows it, above other windows, without activating it.
    void show();
    HWND window() const { return window_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
    COLORREF color_;
};

// A monitor that shows no pictures, covered in the show's window colour.
class MonitorCoverWindow final : public MonitorCover {
public:
    MonitorCoverWindow(HWND owner, const Rect& monitor, COLORREF color, const std::wstring& title)
        : window_(owner, monitor, color, title) {
        window_.show();
    }
    HWND window() const { return window_.window(); }

private:
    MonitorWindow window_;
};

}  // namespace kestrel::win32
