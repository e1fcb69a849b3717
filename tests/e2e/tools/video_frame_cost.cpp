// The show's own work per video frame under Wine: a frame as the mapped
// staging texture holds it (B8G8R8A8, rows padded to 256 bytes) copied into
// the DIB section and drawn with GDI over a window covering the screen, as
// MfVideoPlayer does on each shown frame. Prints the mean and the slowest of
// each size, in microseconds. Used by tests/e2e/video_cost.sh; a
// measurement, not a test.
//
//   video_frame_cost.exe [FRAMES]

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "win32/media/mf_frame_surface.h"

namespace {

using namespace kestrel;
using namespace kestrel::win32;

double Microseconds(LARGE_INTEGER from, LARGE_INTEGER to, LARGE_INTEGER frequency) {
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

void Measure(HWND window, PixelSize size, int frames) {
    const ptrdiff_t pitch = (size.width * 4 + 255) / 256 * 256;
    std::vector<unsigned char> mapped(static_cast<size_t>(pitch) * size.height);
    for (size_t i = 0; i < mapped.size(); ++i) mapped[i] = static_cast<unsigned char>(i * 7);
    MfFrameSurface surface(size);
    RECT client{};
    GetClientRect(window, &client);
    const Rect area{client.left, client.top, client.right, client.bottom};
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    double total = 0, slowest = 0;
    for (int i = 0; i < frames; ++i) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        HDC dc = GetDC(window);
        surface.copyFrom(mapped.data(), pitch);
        surface.draw(dc, area, area, RGB(0, 0, 0));
        GdiFlush();
        ReleaseDC(window, dc);
        QueryPerformanceCounter(&end);
        const double took = Microseconds(start, end, frequency);
        total += took;
        slowest = std::max(slowest, took);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    std::printf("%dx%d frame onto %ldx%ld: mean %.0f us, slowest %.0f us over %d frames\n", size.width, size.height,
                client.right, client.bottom, total / frames, slowest, frames);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    const int frames = argc > 1 ? std::max(1, _wtoi(argv[1])) : 200;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KestrelVideoFrameCost";
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(WS_EX_NOACTIVATE, windowClass.lpszClassName, L"video frame cost", WS_POPUP, 0, 0,
                                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    try {
        Measure(window, {640, 360}, frames);
        Measure(window, {1920, 1080}, frames);
    } catch (const std::exception& error) {
        std::printf("failed: %s\n", error.what());
        return 1;
    }
    DestroyWindow(window);
    return 0;
}
