#pragma once
// A display control of the show: the full-screen picture of the main window
// and the one on the second monitor. The control keeps a bitmap of its own
// size (the shell backs it with a DIB section) and paints its window from it.
//
// Writing into the bitmap never repaints by itself: the window keeps showing
// what it showed until repaint(), or until the system asks the control to
// paint. Between beginUpdate() and endUpdate() the control does not paint
// from its bitmap at all, not even when the system asks, so a picture can be
// put there while a transition still has to read the old one off the window.
// The window canvas is what transitions snapshot and paint on. All calls run
// on the main thread.

#include "gfx/bitmap32.h"
#include "platform/transition_target.h"

namespace kestrel {

class DisplaySurface {
public:
    virtual ~DisplaySurface() = default;
    // The control's bitmap, the size of the control.
    virtual Bitmap32& bitmap() = 0;
    // Brackets nest; painting from the bitmap resumes at the outermost end.
    // Neither repaints.
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;
    // Paints the whole window from the bitmap.
    virtual void repaint() = 0;
    // Paints the part `area` (control pixels) of the window from the bitmap,
    // for a change that lies within it; a control that cannot paint a part
    // paints the whole window.
    virtual void repaintArea(const Rect& area) {
        (void)area;
        repaint();
    }
    // The window itself, for transitions and for direct copies.
    virtual TransitionTarget& canvas() = 0;
};

// An update bracket that closes however its scope ends.
class DisplayUpdate {
public:
    explicit DisplayUpdate(DisplaySurface& surface) : surface_(surface) { surface_.beginUpdate(); }
    ~DisplayUpdate() { surface_.endUpdate(); }
    DisplayUpdate(const DisplayUpdate&) = delete;
    DisplayUpdate& operator=(const DisplayUpdate&) = delete;

private:
    DisplaySurface& surface_;
};

}  // namespace kestrel
