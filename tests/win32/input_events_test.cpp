// The messages the show's input rules see, and as what.

#include <gtest/gtest.h>

#include "win32/host/input_events.h"

namespace kestrel::win32 {
namespace {

// Escape, F1 and F2 each map to their own key, and every other key maps to Other. The same keys
// sent as system messages (held with Alt) also map to Other, so the result depends on the message
// as well as the virtual key. All three activation messages become Activated even when wParam says
// the window is losing activation. Button releases, timers, hot keys and paint become the
// default-constructed event.
TEST(InputEvents, EachMessageBecomesTheInputItStandsFor) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        InputEvent expected;
    };
    const Case cases[] = {
        {"escape down", WM_KEYDOWN, VK_ESCAPE, InputEvent::Pressed(Key::Escape)},
        {"escape up", WM_KEYUP, VK_ESCAPE, InputEvent::Released(Key::Escape)},
        {"F1 down", WM_KEYDOWN, VK_F1, InputEvent::Pressed(Key::F1)},
        {"F2 up", WM_KEYUP, VK_F2, InputEvent::Released(Key::F2)},
        {"a letter", WM_KEYDOWN, 'A', InputEvent::Pressed(Key::Other)},
        {"escape with Alt", WM_SYSKEYDOWN, VK_ESCAPE, InputEvent::Pressed(Key::Other)},
        {"F1 with Alt", WM_SYSKEYDOWN, VK_F1, InputEvent::Pressed(Key::Other)},
        {"F2 released with Alt", WM_SYSKEYUP, VK_F2, InputEvent::Released(Key::Other)},
        {"mouse move", WM_MOUSEMOVE, 0, InputEvent::Moved()},
        {"left", WM_LBUTTONDOWN, MK_LBUTTON, InputEvent::Clicked(MouseButton::Left)},
        {"right", WM_RBUTTONDOWN, MK_RBUTTON, InputEvent::Clicked(MouseButton::Right)},
        {"middle", WM_MBUTTONDOWN, MK_MBUTTON, InputEvent::Clicked(MouseButton::Middle)},
        {"activate", WM_ACTIVATE, WA_INACTIVE, InputEvent::Activated()},
        {"non-client activate", WM_NCACTIVATE, FALSE, InputEvent::Activated()},
        {"activate application", WM_ACTIVATEAPP, TRUE, InputEvent::Activated()},
        {"button up", WM_LBUTTONUP, 0, InputEvent{}},
        {"timer", WM_TIMER, 1, InputEvent{}},
        {"print screen hot key", WM_HOTKEY, 1, InputEvent{}},
        {"paint", WM_PAINT, 0, InputEvent{}},
    };
    for (const Case& c : cases) {
        // Labels any failure with the row's name, because every row runs through the same
        // EXPECT_EQ.
        SCOPED_TRACE(c.name);
        // Zero-initialised, so hwnd, lParam, time and pt are all zero; each row must convert
        // correctly with only message and wParam filled in.
        MSG message{};
        message.message = c.message;
        message.wParam = c.wParam;
        EXPECT_EQ(InputEventFromMessage(message), c.expected);
    }
}

}  // namespace
}  // namespace kestrel::win32
