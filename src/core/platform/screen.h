#pragma once
// The screen as the show sees it: the primary monitor's size, the list of
// monitors, and the mouse cursor (its position and whether it is shown).

#include <vector>

#include "gfx/rect.h"

namespace kestrel {

class Screen {
public:
    virtual ~Screen() = default;

    // The primary monitor's size in pixels, as a rectangle from (0, 0).
    virtual Rect primaryBounds() = 0;
    // Every monitor's rectangle in virtual-screen pixels, the primary first.
    virtual std::vector<Rect> monitors() = 0;

    // The cursor position in screen pixels.
    virtual Point cursorPos() = 0;
    // One raw show (true) or hide (false) request to the system. The system
    // counts these, so callers go through CursorVisibility below.
    virtual void showCursor(bool show) = 0;
};

// The one place that shows and hides the cursor for the show: it asks the
// system only when the wanted state differs from the last one it set, so its
// own requests alternate and never move the system's display count by more
// than one. The last state starts as hidden, because the host component has
// already hidden the cursor by its own request when a show starts: the first
// setCursorShown(false) changes nothing, the first setCursorShown(true) shows
// the cursor once.
class CursorVisibility {
public:
    explicit CursorVisibility(Screen& screen) : screen_(screen) {}

    void setCursorShown(bool show) {
        if (show == shown_) return;
        screen_.showCursor(show);
        shown_ = show;
    }
    bool shown() const { return shown_; }

private:
    Screen& screen_;
    bool shown_ = false;
};

}  // namespace kestrel
