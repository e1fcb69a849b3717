#pragma once
// A screen whose monitors and cursor the test sets, counting the system's
// show/hide requests the way the system does.

#include <vector>

#include "platform/screen.h"

namespace kestrel::testing {

class FakeScreen : public Screen {
public:
    Rect primaryBounds() override { return monitorList.empty() ? Rect{} : monitorList.front(); }
    std::vector<Rect> monitors() override { return monitorList; }
    Point cursorPos() override { return cursor; }
    void showCursor(bool show) override {
        displayCount += show ? 1 : -1;
        ++showCursorCalls;
    }

    // The cursor is visible while the system's display count is 0 or more.
    bool cursorVisible() const { return displayCount >= 0; }

    std::vector<Rect> monitorList{Rect::FromSize(800, 600)};
    Point cursor{400, 300};
    int displayCount = 0;
    int showCursorCalls = 0;
};

}  // namespace kestrel::testing
