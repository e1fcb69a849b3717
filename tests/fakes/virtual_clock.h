#pragma once
// A clock that only moves when slept on, so paced loops run instantly.

#include <atomic>
#include <functional>

#include "platform/clock.h"

namespace kestrel::testing {

class VirtualClock : public Clock {
public:
    uint32_t tickCount() override { return now.load(); }
    void sleep(int milliseconds) override {
        now += static_cast<uint32_t>(milliseconds > 0 ? milliseconds : 0);
        ++sleeps;
        if (onSleep) onSleep();
    }
    std::atomic<uint32_t> now{0};
    std::atomic<int> sleeps{0};
    // Runs at every sleep: tests use it to press "stop" at a given moment.
    std::function<void()> onSleep;
};

}  // namespace kestrel::testing
