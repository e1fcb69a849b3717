#pragma once
// The show's input hook: every message the main thread's loop takes from its
// queue passes through onInput first, as an InputEvent, which decides from the exit
// settings whether that input ends the show. It also handles F1 (the address
// opened at the end becomes the F1 address) and F2 (the picture on screen
// becomes the wallpaper), and in a presentation shows the control bar when
// the mouse moves and advances on a click beside the bar.
//
// The release of an F2 that set the wallpaper does not end the show either:
// the key press as a whole is the wallpaper command.
//
// The hook never swallows a message: every one is dispatched normally after
// it. The exit settings and the two addresses are read live, so a change to
// them (the presentation's fixed exit rules, F1) counts from the next message.

#include <array>

#include "gfx/rect.h"
#include "payload/format.h"
#include "platform/screen.h"
#include "show/input_event.h"
#include "show/mode_flags.h"
#include "show/slide_show_state.h"

namespace kestrel {

// How far (in pixels, on either axis) the cursor may stray from where it was
// last stored before the movement counts.
inline constexpr int kMouseMoveTolerance = 5;

// What the hook asks of the show.
class InputHookWindow {
public:
    virtual ~InputHookWindow() = default;
    // Ends the show (asking for the password where one is set).
    virtual void finishShow(bool exitRequested) = 0;
    virtual void useShownPictureAsWallpaper() = 0;
};

// What the hook asks of the presentation bar.
class InputHookPresentation {
public:
    virtual ~InputHookPresentation() = default;
    // Shows the bar and restarts its hide timer.
    virtual void showPanel() = 0;
    // The bar's rectangle in screen pixels, whether shown or not.
    virtual Rect panelBounds() const = 0;
    // The bar's Next.
    virtual void next() = 0;
};

// What the hook uses besides the show's state.
struct InputHookServices {
    const ShowModeFlags& mode;
    Screen& screen;
    CursorVisibility& cursor;
};

// It reads the exit settings (ExitMouseMove, ExitMouseButton, ExitKeyboard,
// ExitESC, WallpaperKey) and F1Link from the show's state, and writes
// ExitLink, which is opened when the show closes.
class InputHook {
public:
    InputHook(SlideShowState& state, const InputHookServices& services, InputHookWindow& window,
              InputHookPresentation& presentation)
        : state_(state), services_(services), window_(window), presentation_(presentation) {}

    // The main form has been shown: mouse movement is measured from here.
    void saveCursorPos() { savedCursorPos_ = services_.screen.cursorPos(); }
    Point savedCursorPos() const { return savedCursorPos_; }

    // The hook itself (DeactivateScrSaver), for every message taken from the
    // queue.
    void onInput(const InputEvent& input);

private:
    bool mouseMoved();
    bool exitOnInput(const InputEvent& input);

    SlideShowState& state_;
    InputHookServices services_;
    InputHookWindow& window_;
    InputHookPresentation& presentation_;
    Point savedCursorPos_;
    bool wallpaperKeyDown_ = false;  // F2 has set the wallpaper and is not yet released
};

}  // namespace kestrel
