#pragma once
// The show's timers over window timers: every WindowTimer of a thread ticks
// through one hidden message-only window of that thread, so ticks arrive as
// WM_TIMER messages between other messages, late ticks coalesce, and a timer
// is only armed while it is enabled with a positive interval. An error thrown
// by a handler stops at the tick (it goes to the debugger's output); it never
// unwinds into the system's message dispatch.

#include <windows.h>

#include <functional>

#include "platform/timer.h"

namespace kestrel::win32 {

class WindowTimer final : public Timer {
public:
    // Create and use on the thread whose message loop runs the ticks.
    // Starts disabled with `interval` milliseconds.
    explicit WindowTimer(int interval = 1000);
    ~WindowTimer() override;
    WindowTimer(const WindowTimer&) = delete;
    WindowTimer& operator=(const WindowTimer&) = delete;

    int interval() const override { return interval_; }
    void setInterval(int milliseconds) override;
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;
    void setOnTimer(std::function<void()> onTimer) override { onTimer_ = std::move(onTimer); }

    // The hidden window's procedure sends each tick here.
    void tick();

private:
    // Arms or disarms the system timer to match enabled_ and interval_; a
    // re-arm starts a full period.
    void update();

    int interval_;
    bool enabled_ = false;
    bool armed_ = false;
    UINT_PTR id_;
    std::function<void()> onTimer_;
};

}  // namespace kestrel::win32
