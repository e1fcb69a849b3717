#pragma once
// What the screen shows, read from the desktop window's device context. The
// process is per-monitor DPI aware, so the primary screen's size and the
// copied pixels are physical pixels.

#include "platform/desktop_capture.h"

namespace kestrel::win32 {

class WinDesktopCapture final : public DesktopCapture {
public:
    void captureDesktop(Bitmap32& canvas) override;
    // Any monitor's pixels, read from the screen's device context, whose
    // coordinates are the virtual screen's (the primary monitor's top-left
    // corner is the origin).
    void captureDesktopAt(Bitmap32& canvas, Point origin) override;
};

}  // namespace kestrel::win32
