#pragma once
// Virtual time for the show: main-thread timers that tick only when the test
// advances time, in order of their due times, plus the Clock that animations
// sleep on. Sleeping moves time on but fires nothing, as a blocking sleep on
// the main thread delivers no timer messages; timers that fell due during a
// sleep tick (once each) at the next advance.

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/timer.h"

namespace kestrel::testing {

class VirtualTimers : public Clock {
public:
    class VirtualTimer : public Timer {
    public:
        VirtualTimer(VirtualTimers& owner, std::string name) : owner_(owner), name_(std::move(name)) {}

        int interval() const override { return interval_; }
        void setInterval(int milliseconds) override {
            if (milliseconds == interval_) return;
            interval_ = milliseconds;
            if (enabled_) arm();
        }
        bool enabled() const override { return enabled_; }
        void setEnabled(bool enabled) override {
            if (enabled == enabled_) return;
            enabled_ = enabled;
            if (enabled_) arm();
        }
        void setOnTimer(std::function<void()> onTimer) override { onTimer_ = std::move(onTimer); }

        const std::string& name() const { return name_; }
        // When the running period ends, in virtual milliseconds; meaningful
        // only while ticking().
        uint64_t due() const { return due_; }
        bool ticking() const { return enabled_ && interval_ > 0; }
        int ticks = 0;

    private:
        friend class VirtualTimers;
        void arm() {
            due_ = owner_.now() + static_cast<uint64_t>(interval_ > 0 ? interval_ : 0);
            order_ = owner_.nextOrder_++;
        }

        VirtualTimers& owner_;
        std::string name_;
        int interval_ = 1000;
        bool enabled_ = false;
        uint64_t due_ = 0;
        uint64_t order_ = 0;  // breaks ties between equal due times: armed first, ticks first
        std::function<void()> onTimer_;
    };

    struct Tick {
        uint64_t at;
        std::string timer;
        bool operator==(const Tick&) const = default;
    };

    // A new timer, disabled, 1000 ms, owned by this object.
    VirtualTimer& create(std::string name) {
        timers_.push_back(std::make_unique<VirtualTimer>(*this, std::move(name)));
        return *timers_.back();
    }

    uint64_t now() const { return now_.load(); }

    // Clock: the low 32 bits, wrapping as the system tick does.
    uint32_t tickCount() override { return static_cast<uint32_t>(now_.load()); }
    void sleep(int milliseconds) override { now_ += static_cast<uint64_t>(milliseconds > 0 ? milliseconds : 0); }

    // Moves time on by `milliseconds`, running every tick that falls due on
    // the way in order of due time; a handler's changes to any timer count
    // for the ticks that follow. Stops early after `maxTicks` ticks (a guard
    // against a 1 ms timer that never stops). Returns the ticks run.
    int advance(uint64_t milliseconds, int maxTicks = 100000) {
        uint64_t end = now() + milliseconds;
        int count = 0;
        while (count < maxTicks) {
            VirtualTimer* next = earliest();
            if (next == nullptr || next->due_ > end) break;
            fire(*next);
            ++count;
        }
        if (count < maxTicks && now() < end) now_ = end;
        return count;
    }

    // Jumps to the earliest due tick and runs it; false when no timer ticks.
    bool runNext() {
        VirtualTimer* next = earliest();
        if (next == nullptr) return false;
        fire(*next);
        return true;
    }

    // Every tick run so far, in order.
    std::vector<Tick> log;

private:
    VirtualTimer* earliest() {
        VirtualTimer* best = nullptr;
        for (auto& timer : timers_) {
            if (!timer->ticking()) continue;
            if (best == nullptr || timer->due_ < best->due_ ||
                (timer->due_ == best->due_ && timer->order_ < best->order_))
                best = timer.get();
        }
        return best;
    }

    void fire(VirtualTimer& timer) {
        if (timer.due_ > now()) now_ = timer.due_;
        // The next period counts from this tick, so a late tick comes once.
        timer.arm();
        ++timer.ticks;
        log.push_back({now(), timer.name_});
        // A copy: the handler may replace itself.
        if (auto handler = timer.onTimer_) handler();
    }

    std::atomic<uint64_t> now_{0};
    uint64_t nextOrder_ = 0;
    std::vector<std::unique_ptr<VirtualTimer>> timers_;
};

}  // namespace kestrel::testing
