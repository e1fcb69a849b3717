#include "win32/ui/second_monitor_window.h"

#include <stdexcept>

#include "win32/gdi/window_class.h"

namespace kestrel::win32 {

namespace {

constexpr wchar_t kSecondFormClass[] = L"KestrelSecondMonitor";

void RegisterSecondFormClass() {
    if (!RegisterWindowClass({.name = kSecondFormClass,
                              .cursor = LoadCursorW(nullptr, IDC_ARROW),
                              .background = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))}))
        throw std::runtime_error("the second monitor's window class cannot be registered");
}

}  // namespace

SecondMonitorWindow::SecondMonitorWindow(HWND owner, const Rect& monitor, const std::wstring& title) {
    RegisterSecondFormClass();
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kSecondFormClass, title.c_str(),
                              WS_POPUP | WS_CLIPCHILDREN, monitor.left, monitor.top, monitor.width(), monitor.height(),
                              owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window_) throw std::runtime_error("the second monitor's window cannot be created");
    try {
        display_ = std::make_unique<DisplaySurfaceWindow>(window_, RECT{0, 0, monitor.width(), monitor.height()});
        display_->resizeBitmap(monitor.width(), monitor.height());
    } catch (...) {
        DestroyWindow(window_);
        throw;
    }
    ShowWindow(display_->window(), SW_SHOWNA);
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    UpdateWindow(window_);
}

SecondMonitorWindow::~SecondMonitorWindow() {
    display_.reset();
    if (window_) DestroyWindow(window_);
}

}  // namespace kestrel::win32
