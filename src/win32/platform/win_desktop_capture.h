#pragma once
// What the screen shows, read from the desktop window's device context. The
// process is per-monitor DPI aware, so the primary screen's size and the
// copied pixels are physical pixels.

#include "platform/desktop_capture.h"

namespace kestrel::win32 {

class WinDesktopCapture final : public DesktopCapture {
public:
    void captureDesktop(Bitmap32& canvas) override;
};

}  // namespace kestrel::win32
