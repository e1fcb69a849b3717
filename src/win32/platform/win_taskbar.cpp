#include "win32/platform/win_taskbar.h"

namespace kestrel::win32 {

void WinTaskbar::hide() {
    // Looked up on every call: the shell may have restarted and made a new one.
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    if (!taskbar || !IsWindowVisible(taskbar)) return;
    ShowWindow(taskbar, SW_HIDE);
    hidden_ = taskbar;
}

void WinTaskbar::showWithoutActivating() {
    HWND taskbar = hidden_;
    hidden_ = nullptr;
    if (taskbar && IsWindow(taskbar)) ShowWindow(taskbar, SW_SHOWNA);
}

}  // namespace kestrel::win32
