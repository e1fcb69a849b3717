#pragma once
// A child window as the show's logic sees a control: its place in the
// parent's client area, its own visible flag and whether it is enabled.

#include <windows.h>

#include "platform/control.h"

namespace kestrel::win32 {

class ChildControl final : public Control {
public:
    explicit ChildControl(HWND window) : window_(window) {}
    HWND window() const { return window_; }

    Rect bounds() const override;
    void setBounds(const Rect& bounds) override;
    // The control's own flag, as set; a shown control inside a hidden parent
    // is still visible here.
    bool visible() const override;
    void setVisible(bool visible) override;
    bool enabled() const override;
    void setEnabled(bool enabled) override;

private:
    HWND window_;
};

}  // namespace kestrel::win32
