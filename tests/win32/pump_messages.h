#pragma once
// Waiting in tests for things that arrive through the message loop.

#include <windows.h>

#include <chrono>
#include <functional>

namespace kestrel::win32 {

// Runs this thread's messages until `done` holds or the deadline passes.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds deadline = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

// A shown top-level window with a child "panel" filling its client area, as
// the main window holds its media panel. Both go with the object.
class PanelWindow {
public:
    PanelWindow(int width, int height) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"KestrelTestPanel";
        RegisterClassExW(&windowClass);
        // Shown without activation: an active window takes seconds to go under Wine.
        frame_ = CreateWindowExW(WS_EX_NOACTIVATE, L"KestrelTestPanel", L"panel test", WS_POPUP, 0, 0, width, height,
                                 nullptr, nullptr, windowClass.hInstance, nullptr);
        ShowWindow(frame_, SW_SHOWNOACTIVATE);
        panel_ = CreateWindowExW(0, L"KestrelTestPanel", L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                                 height, frame_, nullptr, windowClass.hInstance, nullptr);
    }
    PanelWindow(const PanelWindow&) = delete;
    PanelWindow& operator=(const PanelWindow&) = delete;
    ~PanelWindow() {
        if (frame_) DestroyWindow(frame_);
    }

    HWND frame() const { return frame_; }
    HWND panel() const { return panel_; }

private:
    HWND frame_ = nullptr;
    HWND panel_ = nullptr;
};

}  // namespace kestrel::win32
