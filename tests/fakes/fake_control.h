/*
 * Implements each Control property as a plain field, so a test can set bounds, visibility or
 * enabled state and read back exactly the value it stored, with no window involved.
 */
#pragma once
// A control that only keeps its state.

#include "platform/control.h"

namespace kestrel::testing {

class FakeControl : public Control {
public:
    // A default-built control starts hidden but enabled, with default bounds.
    FakeControl() = default;
    FakeControl(Rect bounds, bool visible, bool enabled) : bounds_(bounds), visible_(visible), enabled_(enabled) {}

    Rect bounds() const override { return bounds_; }
    void setBounds(const Rect& bounds) override { bounds_ = bounds; }
    bool visible() const override { return visible_; }
    void setVisible(bool visible) override { visible_ = visible; }
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override { enabled_ = enabled; }

private:
    Rect bounds_;
    bool visible_ = false;
    bool enabled_ = true;
};

}  // namespace kestrel::testing
