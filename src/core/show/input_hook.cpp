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
    Point pos = c_.screen.cursorPos();
    bool moved = std::abs(pos.x - SavedCursorPos_.x) > kMouseMoveTolerance ||
                 std::abs(pos.y - SavedCursorPos_.y) > kMouseMoveTolerance;
    if (c_.mode.PresentationMode && moved) {
        // A presentation measures from the last movement that showed the
        // bar; a show keeps measuring from where the cursor was at its start,
        // so small movements add up there.
        SavedCursorPos_ = pos;
        window_.ShowPresPanel();
        c_.cursor.SetCursorShown(true);
    }
    if (!c_.header.ExitMouseMove && moved) {
        c_.cursor.SetCursorShown(true);
        moved = false;
    }
    return moved;
}

bool InputHook::exitOnInput(const InputEvent& input) {
    if (c_.mode.PresentationMode && input == InputEvent::Clicked(MouseButton::Left)) {
        // A click on the bar's place, shown or not, belongs to the bar.
        Point pos = c_.screen.cursorPos();
        if (!window_.PresPanelBounds().contains(pos.x, pos.y)) window_.ActNextExecute();
    }
    const bool key = input.kind == InputKind::KeyDown || input.kind == InputKind::KeyUp;
    if (key && c_.header.ExitKeyboard) return true;
    const bool buttonOrActivation = input.kind == InputKind::ButtonDown || input.kind == InputKind::Activation;
    if (buttonOrActivation && c_.header.ExitMouseButton) return true;
    if (c_.header.ExitESC && IsPressed(input, Key::Escape)) return true;
    return false;
}

void InputHook::DeactivateScrSaver(const InputEvent& input) {
    // The password box is open: what is typed there must not end the show.
    if (c_.mode.ShowSuspended) return;

    bool exit = input.kind == InputKind::MouseMove ? mouseMoved() : exitOnInput(input);

    // F1 and F2 act only on a key press that ends the show anyway.
    if (exit && IsPressed(input, Key::F1) && !c_.F1Link.empty()) c_.ExitLink = c_.F1Link;
    if (exit && IsPressed(input, Key::F2) && c_.header.WallpaperKey) {
        exit = false;
        wallpaperKeyDown_ = true;
        window_.SetCurrentImageAsWallpaper();
    } else if (wallpaperKeyDown_ && input == InputEvent::Released(Key::F2)) {
        // The release of the F2 that set the wallpaper belongs to that press:
        // the show goes on. (An F2 held since before the show, whose press
        // the hook never saw, ends it on release like any other key.)
        exit = false;
        wallpaperKeyDown_ = false;
    }
    // A finish that is not requested does nothing, so only requests go out.
    if (exit) window_.FinishScreenSaver(true);
}

}  // namespace kestrel
