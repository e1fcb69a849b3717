#include "win32/platform/window_dpi.h"

namespace kestrel::win32 {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
// MDT_EFFECTIVE_DPI: the DPI the user's scale setting gives the monitor.
constexpr int kEffectiveDpi = 0;

template <class Function>
Function Export(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// Looked up once: neither function is in every system this program runs on
// (nor in every import library it is built with).
GetDpiForWindowFn DpiForWindow() {
    static const auto function = Export<GetDpiForWindowFn>(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
    return function;
}

GetDpiForMonitorFn DpiForMonitor() {
    // From the system folder only; the library stays loaded for the
    // program's life, as the function is kept.
    static const auto function = Export<GetDpiForMonitorFn>(
        LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32), "GetDpiForMonitor");
    return function;
}

int SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi;
}

}  // namespace

int WindowDpi(HWND window) {
    if (window) {
        if (const GetDpiForWindowFn forWindow = DpiForWindow()) {
            if (const UINT dpi = forWindow(window); dpi > 0) return static_cast<int>(dpi);
        }
        if (const GetDpiForMonitorFn forMonitor = DpiForMonitor()) {
            UINT dpiX = 0, dpiY = 0;
            const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
            if (SUCCEEDED(forMonitor(monitor, kEffectiveDpi, &dpiX, &dpiY)) && dpiX > 0) return static_cast<int>(dpiX);
        }
    }
    const int dpi = SystemDpi();
    return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace kestrel::win32
