// The desktop capture against a window of a known colour at the screen's
// top-left corner. Windows appear on the screen some time after they are
// shown, so the test polls, with a generous deadline.

#include "win32/platform/win_desktop_capture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kestrel::win32 {
namespace {

// Its alpha is 4, while every captured pixel must be opaque, so a pixel that still holds this
// value was never written by the capture.
constexpr Pixel32 kSentinel = MakePixel(1, 2, 3, 4);

// A topmost, borderless 64×64 popup at the screen's origin whose class brush paints it red. The
// destructor destroys the window first, then unregisters the class, then deletes the brush the
// class used.
class RedWindow {
public:
    RedWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = brush_;
        wc.lpszClassName = L"KestrelCaptureTestRed";
        RegisterClassW(&wc);
        hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0,
                                64, 64, nullptr, nullptr, wc.hInstance, nullptr);
        UpdateWindow(hwnd_);
    }
    ~RedWindow() {
        if (hwnd_) DestroyWindow(hwnd_);
        UnregisterClassW(L"KestrelCaptureTestRed", GetModuleHandleW(nullptr));
        DeleteObject(brush_);
    }
    HWND hwnd() const { return hwnd_; }

private:
    // Member initialisers run before the constructor body, so the class registered there already
    // has a real brush.
    HBRUSH brush_ = CreateSolidBrush(RGB(255, 0, 0));
    HWND hwnd_ = nullptr;
};

// Dispatches everything queued for this thread without waiting, so the window can paint between
// captures.
void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

TEST(WinDesktopCapture, CopiesTheScreenOpaqueAndLeavesTheRestOfTheCanvas) {
    RedWindow window;
    ASSERT_NE(window.hwnd(), nullptr);
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // The canvas is 3 columns and 2 rows larger than the screen, so its extra edge shows whether
    // the capture wrote outside the screen's area.
    Bitmap32 canvas(screenW + 3, screenH + 2);
    WinDesktopCapture capture;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        PumpMessages();
        // The canvas is refilled before every attempt, so a pixel can only be red if this capture
        // wrote it.
        canvas.clear(kSentinel);
        capture.captureDesktop(canvas);
        // The loop ends once the window's red appears at (10, 10) or after 30 seconds; on a
        // timeout the expectations below report the failure.
        if (canvas.at(10, 10) == MakePixel(255, 0, 0) || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(canvas.at(10, 10), MakePixel(255, 0, 0));
    EXPECT_EQ(canvas.at(63, 63), MakePixel(255, 0, 0));
    // Sampling every seventh pixel of the screen area is enough to catch a capture that left alpha
    // unset.
    for (int y = 0; y < screenH; y += 7)
        for (int x = 0; x < screenW; x += 7) ASSERT_EQ(PixelA(canvas.at(x, y)), 255) << x << ", " << y;
    EXPECT_EQ(canvas.at(screenW, 0), kSentinel);
    EXPECT_EQ(canvas.at(0, screenH), kSentinel);
    // The last on-screen pixel may fall between the sampled ones, so its top byte, the alpha, is
    // checked on its own.
    EXPECT_EQ(canvas.at(screenW - 1, screenH - 1) >> 24, 255u);
}

TEST(WinDesktopCapture, ASmallerCanvasTakesTheScreensTopLeftCorner) {
    Bitmap32 canvas(5, 4);
    canvas.clear(kSentinel);
    WinDesktopCapture().captureDesktop(canvas);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelA(canvas.at(x, y)), 255);
    Bitmap32 empty;
    // A default-constructed bitmap gives the capture an empty target.
    WinDesktopCapture().captureDesktop(empty);  // nothing to copy into, nothing breaks
}

}  // namespace
}  // namespace kestrel::win32
