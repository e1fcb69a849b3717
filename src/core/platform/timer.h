#pragma once
// A main-thread timer with the semantics the show's timers rely on, those of
// a window timer: it ticks once per period while enabled, and every tick runs
// on the main thread between other messages, never inside another handler.
//
// - Enabling a disabled timer starts a full period; enabling an enabled one
//   changes nothing.
// - Changing the interval of an enabled timer starts a new full period;
//   setting the interval it already has changes nothing.
// - Disabling it drops the period in progress; the interval stays.
// - A timer whose interval is 0 or less never ticks.
// - A tick that comes late (the main thread was busy) comes once, not once
//   per period missed.

#include <functional>

namespace kestrel {

class Timer {
public:
    virtual ~Timer() = default;

    virtual int interval() const = 0;
    virtual void setInterval(int milliseconds) = 0;

    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;

    // The tick handler; it may change this timer or any other one.
    virtual void setOnTimer(std::function<void()> onTimer) = 0;
};

}  // namespace kestrel
