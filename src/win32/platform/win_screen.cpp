#include "win32/platform/win_screen.h"

#include <windows.h>

namespace kestrel::win32 {

namespace {

struct MonitorList {
    std::vector<Rect> all;
    bool primaryFound = false;
};

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM param) {
    auto& list = *reinterpret_cast<MonitorList*>(param);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info)) return TRUE;
    const Rect bounds{info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom};
    // The system does not promise the primary monitor first; the show's main
    // window covers the first one, so the primary must lead. The others keep
    // the system's order.
    if ((info.dwFlags & MONITORINFOF_PRIMARY) && !list.primaryFound) {
        list.all.insert(list.all.begin(), bounds);
        list.primaryFound = true;
    } else {
        list.all.push_back(bounds);
    }
    return TRUE;
}

}  // namespace

Rect WinScreen::primaryBounds() { return Rect::FromSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)); }

std::vector<Rect> WinScreen::monitors() {
    MonitorList list;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&list));
    if (list.all.empty()) list.all.push_back(primaryBounds());
    return list.all;
}

Point WinScreen::cursorPos() {
    POINT point{};
    if (!GetCursorPos(&point)) return {};
    return {point.x, point.y};
}

void WinScreen::showCursor(bool show) { ShowCursor(show ? TRUE : FALSE); }

}  // namespace kestrel::win32
