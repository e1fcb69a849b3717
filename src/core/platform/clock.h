#pragma once
// The millisecond clock and sleep that pace animations. Tests use a virtual
// clock that advances when slept on.

#include <cstdint>

namespace kestrel {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since some fixed point; wraps around like the system tick.
    virtual uint32_t tickCount() = 0;
    virtual void sleep(int milliseconds) = 0;
};

}  // namespace kestrel
