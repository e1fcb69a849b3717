/*
 * Implements a topmost tool window over one monitor's rectangle, painted solid in a single colour.
 * The constructor passes `this` as the creation parameter. WindowProc gets the object back through
 * WindowObject, keeps the handle from WM_NCCREATE on, and leaves every message it cannot route to
 * DefWindowProcW.
 */
#include "win32/ui/monitor_window.h"

#include <stdexcept>

#include "win32/gdi/window_class.h"

namespace kestrel::win32 {

namespace {

constexpr wchar_t kMonitorWindowClass[] = L"KestrelMonitorWindow";

}  // namespace

MonitorWindow::MonitorWindow(HWND owner, const Rect& monitor, COLORREF color, const std::wstring& title)
    : color_(color) {
    // Throws std::runtime_error when RegisterWindowClass reports failure, so the window is never
    // made in that case.
    if (!RegisterWindowClass(
            {.name = kMonitorWindowClass, .procedure = WindowProc, .cursor = LoadCursorW(nullptr, IDC_ARROW)}))
        throw std::runtime_error("the monitor window's class cannot be registered");
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kMonitorWindowClass, title.c_str(),
                              WS_POPUP | WS_CLIPCHILDREN, monitor.left, monitor.top, monitor.width(), monitor.height(),
                              owner, nullptr, GetModuleHandleW(nullptr), this);
    if (!window_) throw std::runtime_error("a monitor's window cannot be created");
}

MonitorWindow::~MonitorWindow() {
    if (!window_) return;
    // The object is detached from the window before DestroyWindow, whose messages are sent while
    // the object is being destroyed.
    ForgetWindowObject(window_);
    DestroyWindow(window_);
}

void MonitorWindow::show() {
    ShowWindow(window_, SW_SHOWNOACTIVATE);
    UpdateWindow(window_);
}

LRESULT CALLBACK MonitorWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowObject<MonitorWindow>(window, message, lParam);
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    // Set here because CreateWindowExW has not yet returned, yet handle() already uses window_
    // during creation.
    if (message == WM_NCCREATE) self->window_ = window;
    return self->handle(message, wParam, lParam);
}

LRESULT MonitorWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(window_, &client);
            HBRUSH brush = CreateSolidBrush(color_);
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
            DeleteObject(brush);
            // Returning nonzero tells the system the background is erased, so the default white
            // erase does not run.
            return 1;
        }
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace kestrel::win32
