#include "platform/clock.h"

#include <algorithm>
#include <limits>

namespace kestrel {

int64_t Clock::microseconds() {
    const uint32_t tick = tickCount();
    if (!ticksStarted_) {
        ticksStarted_ = true;
        ticks_ = tick;
    } else {
        // The tick wraps; the step since the last read is a signed 32-bit
        // difference.
        ticks_ += static_cast<int32_t>(tick - lastTick_);
    }
    lastTick_ = tick;
    return ticks_ * 1000;
}

void Clock::sleepUntil(int64_t deadline) {
    const int64_t rest = deadline - microseconds();
    if (rest <= 0) return;
    const int64_t milliseconds = std::min<int64_t>((rest + 999) / 1000, std::numeric_limits<int>::max());
    sleep(static_cast<int>(milliseconds));
}

}  // namespace kestrel
