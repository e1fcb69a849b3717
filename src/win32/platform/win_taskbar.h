#pragma once
// The system's taskbar: the top-level window of class "Shell_TrayWnd".
//
// Showing it again restores what hiding it changed: a taskbar that was not
// visible when hidden (an auto-hidden one, or a desktop whose shell keeps
// the window hidden) is left hidden, so a show never brings up a taskbar
// that was not there.

#include <windows.h>

#include "platform/taskbar.h"

namespace kestrel::win32 {

class WinTaskbar final : public Taskbar {
public:
    void hide() override;
    // Shows the window that the last hide() took off the screen, if any.
    void showWithoutActivating() override;

private:
    HWND hidden_ = nullptr;
};

}  // namespace kestrel::win32
