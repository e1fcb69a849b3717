#include "win32/window_clock.h"

#include <windows.h>

namespace kestrel::win32 {

// GetTickCount wraps after 49.7 days, as the clock's users expect.
uint32_t WindowClock::tickCount() { return GetTickCount(); }

void WindowClock::sleep(int milliseconds) { Sleep(milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0); }

}  // namespace kestrel::win32
