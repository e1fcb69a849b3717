#pragma once
// The clocks and sleeps that pace animations: the millisecond tick (which
// wraps, like the system's) for timers and waits measured in whole
// milliseconds, and a precise clock in microseconds for transition frames.
// Tests use a virtual clock that advances when slept on.

#include <cstdint>

namespace kestrel {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since some fixed point; wraps around like the system tick.
    virtual uint32_t tickCount() = 0;
    virtual void sleep(int milliseconds) = 0;

    // Microseconds since some fixed point: monotonic, never wrapping, and as
    // fine as the system allows. A clock without a finer source counts its
    // ticks (extended past their wrap), which is only as precise as the tick.
    // Read from one thread at a time.
    virtual int64_t microseconds();
    // Returns once microseconds() has reached `deadline`, at once when it
    // has. A clock without a finer wait sleeps the rest in whole milliseconds.
    virtual void sleepUntil(int64_t deadline);

    // A run of precise waits (a transition) lies between these two calls; a
    // clock whose waits are only precise while the system's timer resolution
    // is raised raises it for that time. Calls pair up, one run at a time.
    virtual void beginPreciseWaits() {}
    virtual void endPreciseWaits() {}

private:
    // The tick extension of the default microseconds().
    bool ticksStarted_ = false;
    uint32_t lastTick_ = 0;
    int64_t ticks_ = 0;
};

// Holds a clock's precise waits for the lifetime of a scope.
class PreciseWaits {
public:
    explicit PreciseWaits(Clock& clock) : clock_(clock) { clock_.beginPreciseWaits(); }
    ~PreciseWaits() { clock_.endPreciseWaits(); }
    PreciseWaits(const PreciseWaits&) = delete;
    PreciseWaits& operator=(const PreciseWaits&) = delete;

private:
    Clock& clock_;
};

}  // namespace kestrel
