#pragma once
// The second monitor's form: a borderless, black top-level window over the
// monitor's rectangle, owned by the hidden application window (no task-bar
// button), shown without taking the focus from the main window. Its display
// fills it, with a bitmap of the form's size.

#include <windows.h>

#include <memory>

#include "gfx/rect.h"
#include "show/show.h"
#include "win32/platform/display_surface_window.h"

namespace kestrel::win32 {

class SecondMonitorWindow final : public SecondMonitorForm {
public:
    // Throws std::runtime_error when a window cannot be made.
    SecondMonitorWindow(HWND owner, const Rect& monitor, const std::wstring& title);
    ~SecondMonitorWindow() override;
    SecondMonitorWindow(const SecondMonitorWindow&) = delete;
    SecondMonitorWindow& operator=(const SecondMonitorWindow&) = delete;

    DisplaySurface& display() override { return *display_; }
    HWND window() const { return window_; }

private:
    HWND window_ = nullptr;
    std::unique_ptr<DisplaySurfaceWindow> display_;
};

}  // namespace kestrel::win32
