/*
 * Maps Control's bounds, visibility and enabled state onto a child window, converting its screen
 * rectangle into the parent's client coordinates.
 */
#include "win32/ui/child_control.h"

namespace kestrel::win32 {

Rect ChildControl::bounds() const {
    RECT rect{};
    // If the window's rectangle cannot be read, the result is an empty Rect.
    if (!GetWindowRect(window_, &rect)) return {};
    // Screen to the parent's client coordinates (nothing to do without one).
    if (HWND parent = GetParent(window_)) MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right, rect.bottom};
}

void ChildControl::setBounds(const Rect& bounds) {
    SetWindowPos(window_, nullptr, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// This reads the WS_VISIBLE style rather than IsWindowVisible, so the parents' visibility does not
// count.
bool ChildControl::visible() const { return (GetWindowLongPtrW(window_, GWL_STYLE) & WS_VISIBLE) != 0; }

// SW_SHOWNA shows the control without activating it.
void ChildControl::setVisible(bool visible) { ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE); }

bool ChildControl::enabled() const { return IsWindowEnabled(window_) != FALSE; }

void ChildControl::setEnabled(bool enabled) { EnableWindow(window_, enabled ? TRUE : FALSE); }

}  // namespace kestrel::win32
