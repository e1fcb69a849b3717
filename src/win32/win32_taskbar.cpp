#include "win32/win32_taskbar.h"

#include <windows.h>

namespace kestrel::win32 {

namespace {

// Looked up on every call: the shell may have restarted and made a new one.
HWND TaskbarWindow() { return FindWindowW(L"Shell_TrayWnd", nullptr); }

}  // namespace

void WinTaskbar::hide() {
    if (HWND taskbar = TaskbarWindow()) ShowWindow(taskbar, SW_HIDE);
}

void WinTaskbar::showWithoutActivating() {
    if (HWND taskbar = TaskbarWindow()) ShowWindow(taskbar, SW_SHOWNA);
}

}  // namespace kestrel::win32
