#pragma once
// The system's taskbar: the top-level window of class "Shell_TrayWnd".

#include "platform/taskbar.h"

namespace kestrel::win32 {

class WinTaskbar final : public Taskbar {
public:
    void hide() override;
    void showWithoutActivating() override;
};

}  // namespace kestrel::win32
