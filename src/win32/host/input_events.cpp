#include "win32/host/input_events.h"

namespace kestrel::win32 {
namespace {

Key KeyOf(WPARAM virtualKey) {
    switch (virtualKey) {
        case VK_ESCAPE:
            return Key::Escape;
        case VK_F1:
            return Key::F1;
        case VK_F2:
            return Key::F2;
        default:
            return Key::Other;
    }
}

}  // namespace

InputEvent InputEventFromMessage(const MSG& message) {
    switch (message.message) {
        case WM_KEYDOWN:
            return InputEvent::Pressed(KeyOf(message.wParam));
        case WM_KEYUP:
            return InputEvent::Released(KeyOf(message.wParam));
        // With Alt held (or F10) the key is a system key: a key like any
        // other, never the Escape, F1 or F2 of the rules.
        case WM_SYSKEYDOWN:
            return InputEvent::Pressed(Key::Other);
        case WM_SYSKEYUP:
            return InputEvent::Released(Key::Other);
        case WM_MOUSEMOVE:
            return InputEvent::Moved();
        case WM_LBUTTONDOWN:
            return InputEvent::Clicked(MouseButton::Left);
        case WM_RBUTTONDOWN:
            return InputEvent::Clicked(MouseButton::Right);
        case WM_MBUTTONDOWN:
            return InputEvent::Clicked(MouseButton::Middle);
        case WM_ACTIVATE:
        case WM_NCACTIVATE:
        case WM_ACTIVATEAPP:
            return InputEvent::Activated();
        default:
            return {};
    }
}

}  // namespace kestrel::win32
