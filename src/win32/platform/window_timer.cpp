#include "win32/platform/window_timer.h"

#include <map>
#include <stdexcept>
#include <string>

#include "win32/gdi/window_class.h"

namespace kestrel::win32 {

namespace {

constexpr wchar_t kTimerWindowClass[] = L"KestrelTimerWindow";

// The thread's hidden window and the timers that tick through it.
struct TimerHost {
    HWND window = nullptr;
    std::map<UINT_PTR, WindowTimer*> timers;
    UINT_PTR nextId = 1;

    ~TimerHost() {
        if (window && IsWindow(window)) DestroyWindow(window);
    }
};

thread_local TimerHost host;

// A handler's error has nowhere to go from a tick: it is written to the
// debugger's output and the timer goes on as the handler left it.
void ReportTickError(const char* what) {
    std::string text = "Kestrel: error in a timer's handler: ";
    text += what;
    text += '\n';
    OutputDebugStringA(text.c_str());
}

LRESULT CALLBACK TimerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        // A tick queued for a timer that is gone by now finds nothing.
        const auto found = host.timers.find(wParam);
        // Nothing may unwind through the window procedure into the system.
        try {
            if (found != host.timers.end()) found->second->tick();
        } catch (const std::exception& error) {
            ReportTickError(error.what());
        } catch (...) {
            ReportTickError("unknown error");
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND TimerWindow() {
    if (host.window) return host.window;
    RegisterWindowClass({.name = kTimerWindowClass, .procedure = TimerWindowProc});
    host.window = CreateWindowExW(0, kTimerWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!host.window) throw std::runtime_error("the timers' window cannot be created");
    return host.window;
}

}  // namespace

WindowTimer::WindowTimer(int interval) : interval_(interval), id_(host.nextId++) {
    TimerWindow();
    host.timers[id_] = this;
}

WindowTimer::~WindowTimer() {
    if (armed_) KillTimer(host.window, id_);
    host.timers.erase(id_);
}

void WindowTimer::setInterval(int milliseconds) {
    if (milliseconds == interval_) return;
    interval_ = milliseconds;
    if (enabled_) {
        // A new interval on a running timer starts a new full period.
        if (armed_) KillTimer(host.window, id_);
        armed_ = false;
        update();
    }
}

void WindowTimer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    update();
}

void WindowTimer::update() {
    const bool wanted = enabled_ && interval_ > 0;
    if (wanted && !armed_) {
        armed_ = SetTimer(TimerWindow(), id_, static_cast<UINT>(interval_), nullptr) != 0;
    } else if (!wanted && armed_) {
        // Also drops a tick already queued.
        KillTimer(host.window, id_);
        armed_ = false;
    }
}

void WindowTimer::tick() {
    if (!enabled_ || !armed_) return;
    // The handler may change or delete this timer: run a copy.
    const std::function<void()> handler = onTimer_;
    if (handler) handler();
}

}  // namespace kestrel::win32
