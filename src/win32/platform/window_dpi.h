#pragma once
// The DPI a window is drawn at. The program is per-monitor DPI aware (its
// manifest says so), so its windows' sizes are in the screen's own pixels and
// the DPI tells how large they are in the units of a screen at 100 %.

#include <windows.h>

namespace kestrel::win32 {

// The DPI of `window`: its own (Windows 10 from 1607), else that of the
// monitor it is on (Windows 8.1), else the system's; 96 when none can be
// had.
int WindowDpi(HWND window);

}  // namespace kestrel::win32
