#pragma once
// A monitor besides the primary one that shows pictures: a monitor window
// with the show's display filling it, its bitmap the monitor's size. It is
// made hidden, so that the show can put its first picture on the display
// before it shows over the monitor's cover.

#include <windows.h>

#include <memory>
#include <string>

#include "gfx/rect.h"
#include "show/show.h"
#include "win32/platform/display_surface_window.h"
#include "win32/platform/window_dpi.h"
#include "win32/ui/monitor_window.h"

namespace kestrel::win32 {

class SecondMonitorWindow final : public SecondMonitorForm {
public:
    // Throws std::runtime_error when a window cannot be made.
    SecondMonitorWindow(HWND owner, const Rect& monitor, const std::wstring& title);
    ~SecondMonitorWindow() override;
    SecondMonitorWindow(const SecondMonitorWindow&) = delete;
    SecondMonitorWindow& operator=(const SecondMonitorWindow&) = delete;

    DisplaySurface& display() override { return *display_; }
    void show() override { frame_.show(); }
    int dpi() const override { return WindowDpi(frame_.window()); }
    HWND window() const { return frame_.window(); }

private:
    MonitorWindow frame_;
    std::unique_ptr<DisplaySurfaceWindow> display_;
};

}  // namespace kestrel::win32
