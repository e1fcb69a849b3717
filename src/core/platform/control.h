#pragma once
// A control of a window as the show's logic sees it: where it is, whether it
// is shown and whether it is enabled. Panels, tool-bar actions and check
// boxes are all this from the logic's side.

#include "gfx/rect.h"

namespace kestrel {

class Control {
public:
    virtual ~Control() = default;

    // In the parent's client coordinates (the main window covers the primary
    // screen from its top-left corner, so these are screen pixels there).
    virtual Rect bounds() const = 0;
    virtual void setBounds(const Rect& bounds) = 0;

    virtual bool visible() const = 0;
    virtual void setVisible(bool visible) = 0;

    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

}  // namespace kestrel
