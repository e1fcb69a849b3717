#pragma once
// A clock that only moves when slept on, so paced loops run instantly. Its
// precise time is exact; its millisecond tick follows it, in steps of
// `tickStep` milliseconds (1 unless a test wants a coarse tick like Wine's
// 16 ms one).

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/clock.h"

namespace kestrel::testing {

class VirtualClock : public Clock {
public:
    uint32_t tickCount() override {
        const int64_t milliseconds = time.load() / 1000;
        // The tick wraps as the system's does.
        return static_cast<uint32_t>(milliseconds - milliseconds % std::max(tickStep, 1));
    }
    void sleep(int milliseconds) override {
        time += static_cast<int64_t>(std::max(milliseconds, 0)) * 1000;
        slept();
    }
    int64_t microseconds() override { return time.load(); }
    void sleepUntil(int64_t deadline) override {
        if (deadline > time.load()) time = deadline;
        slept();
    }
    void beginPreciseWaits() override { ++preciseWaitsHeld; }
    void endPreciseWaits() override { --preciseWaitsHeld; }

    // Sets the time to `tick` milliseconds.
    void setTick(uint32_t tick) { time = static_cast<int64_t>(tick) * 1000; }

    // Microseconds since the start.
    std::atomic<int64_t> time{0};
    int tickStep = 1;
    std::atomic<int> sleeps{0};
    // How many runs of precise waits are open.
    std::atomic<int> preciseWaitsHeld{0};
    // Runs at every sleep: tests use it to press "stop" at a given moment.
    std::function<void()> onSleep;

private:
    void slept() {
        ++sleeps;
        if (onSleep) onSleep();
    }
};

}  // namespace kestrel::testing
