#include "show/input_hook.h"

#include <algorithm>
#include <cstdlib>

namespace kestrel {

namespace {

bool IsKeyMessage(uint32_t message) {
    return message == kMsgKeyDown || message == kMsgKeyUp || message == kMsgSysKeyDown || message == kMsgSysKeyUp;
}

bool IsButtonOrActivation(uint32_t message) {
    return message == kMsgActivate || message == kMsgNcActivate || message == kMsgActivateApp ||
           message == kMsgLeftButtonDown || message == kMsgRightButtonDown || message == kMsgMiddleButtonDown;
}

bool IsKeyDown(const HookMessage& message, uintptr_t key) {
    return message.message == kMsgKeyDown && message.wParam == key;
}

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

bool InputHook::exitOnMessage(const HookMessage& message) {
    if (c_.mode.PresentationMode && message.message == kMsgLeftButtonDown) {
        // A click on the bar's place, shown or not, belongs to the bar.
        Point pos = c_.screen.cursorPos();
        if (!window_.PresPanelBounds().contains(pos.x, pos.y)) window_.ActNextExecute();
    }
    if (IsKeyMessage(message.message) && c_.header.ExitKeyboard) return true;
    if (IsButtonOrActivation(message.message) && c_.header.ExitMouseButton) return true;
    if (c_.header.ExitESC && IsKeyDown(message, kVkEscape)) return true;
    return false;
}

void InputHook::DeactivateScrSaver(const HookMessage& message) {
    // The password box is open: what is typed there must not end the show.
    if (c_.mode.ShowSuspended) return;

    bool exit = message.message == kMsgMouseMove ? mouseMoved() : exitOnMessage(message);

    // F1 and F2 act only on a key press that ends the show anyway.
    if (exit && IsKeyDown(message, kVkF1) && !c_.F1Link.empty()) c_.ExitLink = c_.F1Link;
    if (exit && IsKeyDown(message, kVkF2) && c_.header.WallpaperKey) {
        exit = false;
        wallpaperKeyDown_ = true;
        window_.SetCurrentImageAsWallpaper();
    } else if (wallpaperKeyDown_ && message.message == kMsgKeyUp && message.wParam == kVkF2) {
        // The release of the F2 that set the wallpaper belongs to that press:
        // the show goes on. (An F2 held since before the show, whose press
        // the hook never saw, ends it on release like any other key.)
        exit = false;
        wallpaperKeyDown_ = false;
    }
    // A finish that is not requested does nothing, so only requests go out.
    if (exit) window_.FinishScreenSaver(true);
}

ExitBoxChecks cbExitKeyboardClick(ExitBoxChecks checked, ExitBox clicked) {
    if (std::none_of(checked.begin(), checked.end(), [](bool on) { return on; }))
        checked[static_cast<size_t>(clicked)] = true;
    return checked;
}

}  // namespace kestrel
