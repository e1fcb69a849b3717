#pragma once
// The system's clocks and waits for pacing: the millisecond tick
// (GetTickCount) and Sleep, and for transition frames the performance
// counter and a waitable timer, a high-resolution one where the system has
// it, otherwise an ordinary one with the timer resolution raised to 1 ms
// while a transition runs.

#include <cstdint>
#include <mutex>

#include "platform/clock.h"

namespace kestrel::win32 {

class WindowClock : public Clock {
public:
    WindowClock();
    ~WindowClock() override;
    WindowClock(const WindowClock&) = delete;
    WindowClock& operator=(const WindowClock&) = delete;

    uint32_t tickCount() override;
    void sleep(int milliseconds) override;
    int64_t microseconds() override;
    void sleepUntil(int64_t deadline) override;
    void beginPreciseWaits() override;
    void endPreciseWaits() override;

private:
    // Creates the timer on first use; false when none can be had.
    bool makeTimer();

    // Performance counter counts per second.
    int64_t frequency_ = 1;
    // Guards the timer and the resolution hold, should two transition
    // workers ever share the clock.
    std::mutex mutex_;
    void* timer_ = nullptr;  // a waitable timer HANDLE
    bool timerTried_ = false;
    bool highResolution_ = false;
    bool resolutionRaised_ = false;
};

}  // namespace kestrel::win32
