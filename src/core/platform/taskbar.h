#pragma once
// The system's taskbar. Closing a video's device window can bring the
// taskbar up over the full-screen show, so the show hides it around that.

namespace kestrel {

class Taskbar {
public:
    virtual ~Taskbar() = default;
    // Both do nothing when the system has no taskbar window; neither throws.
    virtual void hide() = 0;
    // Shows it again without activating it, so the show keeps the focus.
    virtual void showWithoutActivating() = 0;
};

}  // namespace kestrel
