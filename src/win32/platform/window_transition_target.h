#pragma once
// A window's client area as the surface of a transition. Both calls run on
// the window's own thread (the main thread); they draw straight onto the
// window's device context, outside WM_PAINT, as the transition's frames must
// appear while it runs.

#include <windows.h>

#include "platform/transition_target.h"

namespace kestrel::win32 {

class WindowTransitionTarget : public TransitionTarget {
public:
    // `hwnd` is not owned and must outlive the target.
    explicit WindowTransitionTarget(HWND hwnd) : hwnd_(hwnd) {}

    // Reads the client area from its top-left corner, over `into`'s size;
    // every pixel read is opaque. Parts outside the client area read black.
    void snapshot(Bitmap32& into) override;
    // A source rectangle that reaches outside `source` throws
    // std::invalid_argument and paints nothing.
    void paint(const Bitmap32& source, const Rect& sourceRect, const Rect& destRect) override;

private:
    HWND hwnd_;
};

}  // namespace kestrel::win32
