#include "win32/ui/second_monitor_window.h"

namespace kestrel::win32 {

SecondMonitorWindow::SecondMonitorWindow(HWND owner, const Rect& monitor, const std::wstring& title)
    : frame_(owner, monitor, RGB(0, 0, 0), title) {
    display_ = std::make_unique<DisplaySurfaceWindow>(frame_.window(), RECT{0, 0, monitor.width(), monitor.height()});
    display_->resizeBitmap(monitor.width(), monitor.height());
    ShowWindow(display_->window(), SW_SHOWNA);
}

// The display, a child of the frame, goes before the frame's window.
SecondMonitorWindow::~SecondMonitorWindow() { display_.reset(); }

}  // namespace kestrel::win32
