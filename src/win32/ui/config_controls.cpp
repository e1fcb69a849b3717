/*
 * Makes the dialog's message font for a given DPI. It uses user32's per-DPI metrics call when that
 * exists, otherwise the system metrics rescaled from the screen's DPI.
 */
#include "win32/ui/config_controls.h"

namespace kestrel::win32 {
namespace {

using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

template <class Fn>
Fn User32Function(const char* name) {
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    // Falls back to 96 so the rescale below never divides by zero.
    return dpi > 0 ? dpi : 96;
}

}  // namespace

HFONT CreateDialogFont(int dpi) {
    // Looked up once per process; null when user32 lacks the function.
    static const auto forDpi = User32Function<SystemParametersInfoForDpiFn>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0, static_cast<UINT>(dpi))) {
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return nullptr;
    // The system's metrics are for the screen's DPI.
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, ScreenDpi());
    // For example, a height of -12 at screen DPI 96 becomes -18 for a dpi of 144.
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

}  // namespace kestrel::win32
