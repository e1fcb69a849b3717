#include "win32/host/first_frame_window.h"

#include <utility>

#include "win32/gdi/gdi_handles.h"
#include "win32/gdi/window_class.h"

namespace kestrel::win32 {

namespace {

constexpr wchar_t kFirstFrameClass[] = L"KestrelFirstFrame";

// The timer that closes the window. A timer message comes only when the
// queue is empty, after the thread has waited for messages, which is when
// Wine puts the windows' painting on screen; the desktop window manager of
// Windows composes the show's painting by its next frame, well within the
// delay.
constexpr UINT_PTR kCloseTimer = 1;
constexpr UINT kCloseDelayMs = 100;

}  // namespace

FirstFrameWindow::FirstFrameWindow(COLORREF color, int width, int height)
    : width_(width), height_(height), color_(color) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // No cursor of its own: the show hides it as it starts.
    RegisterWindowClass({.name = kFirstFrameClass, .procedure = WindowProc});
    // Not topmost: a message box the start may show comes above it. A tool
    // window: no task-bar button for the moment it is there.
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kFirstFrameClass, L"", WS_POPUP | WS_VISIBLE, 0, 0, width_, height_,
                              nullptr, nullptr, instance, this);
}

FirstFrameWindow::~FirstFrameWindow() { close(); }

void FirstFrameWindow::showColor() {
    if (window_) UpdateWindow(window_);
}

void FirstFrameWindow::show(Bitmap32 frame) {
    if (!window_) return;
    frame_ = std::move(frame);
    // Painted now: the show's start keeps the thread busy until its own
    // window is up.
    InvalidateRect(window_, nullptr, FALSE);
    UpdateWindow(window_);
}

void FirstFrameWindow::stayAbove(HWND showWindow) {
    if (!window_) return;
    // An owned window stays above its owner, whatever brings the owner to
    // the top; topmost, as the show's window is. Never activated: the keys
    // go to the show's window.
    SetWindowLongPtrW(window_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(showWindow));
    SetWindowLongPtrW(window_, GWL_EXSTYLE, GetWindowLongPtrW(window_, GWL_EXSTYLE) | WS_EX_NOACTIVATE);
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void FirstFrameWindow::closeWhenCovered() {
    if (!window_) return;
    // Without a timer it goes now: a moment of black is better than a frame
    // that stays over the show.
    if (!SetTimer(window_, kCloseTimer, kCloseDelayMs, nullptr)) close();
}

void FirstFrameWindow::close() {
    if (window_) DestroyWindow(window_);
}

void FirstFrameWindow::paint(HWND window) {
    PAINTSTRUCT paintStruct{};
    HDC dc = BeginPaint(window, &paintStruct);
    if (frame_.isEmpty()) {
        const RECT all{0, 0, width_, height_};
        GdiObject<HBRUSH> brush(CreateSolidBrush(color_));
        FillRect(dc, &all, brush.get());
    } else {
        DrawBitmap(dc, frame_, 0, 0);
    }
    EndPaint(window, &paintStruct);
}

LRESULT CALLBACK FirstFrameWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowObject<FirstFrameWindow>(window, message, lParam);
    switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            if (self) {
                self->paint(window);
                return 0;
            }
            break;
        case WM_TIMER:
            if (self && wParam == kCloseTimer) {
                KillTimer(window, kCloseTimer);
                self->close();
                return 0;
            }
            break;
        case WM_NCDESTROY:
            if (self) self->window_ = nullptr;
            break;
    }
    return DefaultWindowMessage(window, message, wParam, lParam);
}

}  // namespace kestrel::win32
