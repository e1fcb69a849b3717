#pragma once
// The screen seam over the system: the primary monitor, every monitor (the
// primary first), the cursor position and the raw show/hide request.

#include "platform/screen.h"

namespace kestrel::win32 {

class WinScreen final : public Screen {
public:
    Rect primaryBounds() override;
    std::vector<Rect> monitors() override;
    Point cursorPos() override;
    void showCursor(bool show) override;
};

}  // namespace kestrel::win32
