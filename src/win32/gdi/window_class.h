#pragma once
// The plumbing every window of ours shares: its class, registered once, and
// the object behind it. CreateWindowEx is given the object as its creation
// parameter; the window procedure records it in the window's user data when
// the window is first created and finds it there for every later message,
// and forgets it as the window goes.

#include <windows.h>

namespace kestrel::win32 {

// A window class of this program. Unset fields are left to the system: no
// cursor (the window keeps whatever the cursor was), no background brush
// (the window paints itself), no icon.
struct WindowClass {
    const wchar_t* name = nullptr;
    WNDPROC procedure = DefWindowProcW;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    HICON icon = nullptr;
};

// Registers `windowClass` in this program unless it already is (another
// window of the class, or another thread, registered it first). False when
// it cannot be registered.
inline bool RegisterWindowClass(const WindowClass& windowClass) {
    WNDCLASSEXW registration{};
    registration.cbSize = sizeof(registration);
    registration.lpfnWndProc = windowClass.procedure;
    registration.hInstance = GetModuleHandleW(nullptr);
    registration.hCursor = windowClass.cursor;
    registration.hbrBackground = windowClass.background;
    registration.hIcon = windowClass.icon;
    registration.lpszClassName = windowClass.name;
    return RegisterClassExW(&registration) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The object `window` serves, for its window procedure to call with each
// message: recorded at WM_NCCREATE from the creation parameter; null for the
// few messages before it and once ForgetWindowObject was called.
template <class T>
T* WindowObject(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The window's messages find no object from now on: it is being destroyed,
// or its object is going first.
inline void ForgetWindowObject(HWND window) { SetWindowLongPtrW(window, GWLP_USERDATA, 0); }

// The end of every window procedure of ours, for the messages it leaves to
// the system: the window's object is forgotten as the window goes
// (WM_NCDESTROY), and the system's default handling runs.
inline LRESULT DefaultWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCDESTROY) ForgetWindowObject(window);
    return DefWindowProcW(window, message, wParam, lParam);
}

// The window procedure of a page of a tabbed window: a plain child window
// that holds controls. Their reports go to the top-level window, which
// handles every page's controls.
inline LRESULT CALLBACK PageWindowProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_HSCROLL:
            return SendMessageW(GetAncestor(page, GA_ROOT), message, wParam, lParam);
        default:
            return DefWindowProcW(page, message, wParam, lParam);
    }
}

}  // namespace kestrel::win32
