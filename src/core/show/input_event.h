#pragma once
// Input as the show's rules see it. The Windows shell turns each message it
// takes from its queue into one of these before the show sees it, so the
// rules never handle message numbers or key codes.

namespace kestrel {

enum class InputKind {
    KeyDown,
    KeyUp,
    MouseMove,
    ButtonDown,
    Activation,  // a window or the application was activated or deactivated
    Other,       // anything no rule names: timers, paints, button releases, ...
};

// The keys the rules tell apart. A key pressed with Alt (a system key) is
// Other, whichever it is: it counts as a key, never as Escape, F1 or F2.
enum class Key { Escape, F1, F2, Other };

enum class MouseButton { Left, Right, Middle };

struct InputEvent {
    InputKind kind = InputKind::Other;
    Key key = Key::Other;                    // KeyDown and KeyUp
    MouseButton button = MouseButton::Left;  // ButtonDown

    constexpr bool operator==(const InputEvent&) const = default;

    static constexpr InputEvent Pressed(Key key) { return {InputKind::KeyDown, key}; }
    static constexpr InputEvent Released(Key key) { return {InputKind::KeyUp, key}; }
    static constexpr InputEvent Moved() { return {InputKind::MouseMove}; }
    static constexpr InputEvent Clicked(MouseButton button) { return {InputKind::ButtonDown, Key::Other, button}; }
    static constexpr InputEvent Activated() { return {InputKind::Activation}; }
};

}  // namespace kestrel
