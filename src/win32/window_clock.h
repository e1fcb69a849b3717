#pragma once
// The system's millisecond tick and sleep, for pacing transitions.

#include "platform/clock.h"

namespace kestrel::win32 {

class WindowClock : public Clock {
public:
    uint32_t tickCount() override;
    void sleep(int milliseconds) override;
};

}  // namespace kestrel::win32
