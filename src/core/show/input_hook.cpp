#include "show/input_hook.h"

#include <algorithm>
#include <cstdlib>

namespace kestrel {

namespace {

bool IsPressed(const InputEvent& input, Key key) { return input.kind == InputKind::KeyDown && input.key == key; }

}  // namespace

bool InputHook::mouseMoved() {
    // The system's cursor position, not the message's own coordinates: those
    // are relative to whichever window the message is for.
    Point pos = services_.screen.cursorPos();
    bool moved = std::abs(pos.x - savedCursorPos_.x) > kMouseMoveTolerance ||
                 std::abs(pos.y - savedCursorPos_.y) > kMouseMoveTolerance;
    if (services_.mode.presentationMode && moved) {
        // A presentation measures from the last movement that showed the
        // bar; a show keeps measuring from where the cursor was at its start,
        // so small movements add up there.
        savedCursorPos_ = pos;
        presentation_.showPanel();
        services_.cursor.setCursorShown(true);
    }
    if (!state_.data.header().ExitMouseMove && moved) {
        services_.cursor.setCursorShown(true);
        moved = false;
    }
    return moved;
}

bool InputHook::exitOnInput(const InputEvent& input) {
    if (services_.mode.presentationMode && input == InputEvent::Clicked(MouseButton::Left)) {
        // A click on the bar's place, shown or not, belongs to the bar.
        Point pos = services_.screen.cursorPos();
        if (!presentation_.panelBounds().contains(pos.x, pos.y)) presentation_.next();
    }
    const bool key = input.kind == InputKind::KeyDown || input.kind == InputKind::KeyUp;
    if (key && state_.data.header().ExitKeyboard) return true;
    const bool buttonOrActivation = input.kind == InputKind::ButtonDown || input.kind == InputKind::Activation;
    if (buttonOrActivation && state_.data.header().ExitMouseButton) return true;
    if (state_.data.header().ExitESC && IsPressed(input, Key::Escape)) return true;
    return false;
}

void InputHook::onInput(const InputEvent& input) {
    // The password box is open: what is typed there must not end the show.
    if (services_.mode.showSuspended) return;

    bool exit = input.kind == InputKind::MouseMove ? mouseMoved() : exitOnInput(input);

    // F1 and F2 act only on a key press that ends the show anyway.
    if (exit && IsPressed(input, Key::F1) && !state_.data.payload.strings.F1Link.empty())
        state_.data.payload.strings.ExitLink = state_.data.payload.strings.F1Link;
    if (exit && IsPressed(input, Key::F2) && state_.data.header().WallpaperKey) {
        exit = false;
        wallpaperKeyDown_ = true;
        window_.useShownPictureAsWallpaper();
    } else if (wallpaperKeyDown_ && input == InputEvent::Released(Key::F2)) {
        // The release of the F2 that set the wallpaper belongs to that press:
        // the show goes on. (An F2 held since before the show, whose press
        // the hook never saw, ends it on release like any other key.)
        exit = false;
        wallpaperKeyDown_ = false;
    }
    // A finish that is not requested does nothing, so only requests go out.
    if (exit) window_.finishShow(true);
}

}  // namespace kestrel
