#pragma once
// The object behind a window of ours. CreateWindowEx is given the object as
// its creation parameter; the window procedure records it in the window's
// user data when the window is first created and finds it there for every
// later message.

#include <windows.h>

namespace kestrel::win32 {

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

}  // namespace kestrel::win32
