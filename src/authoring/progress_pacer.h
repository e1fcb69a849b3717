#pragma once
// How often a worker tells a window of its progress. Each message is work
// for the window's thread, a repaint of the progress bar; a build of 500
// photographs would ask for 500 of them while its packing threads want the
// processor, where a few a second look the same.

#include <chrono>
#include <cstddef>

namespace kestrel::authoring {

class ProgressPacer {
public:
    using Clock = std::chrono::steady_clock;

    // Ten a second by default: the bar moves smoothly, the window hardly works.
    explicit ProgressPacer(Clock::duration interval = std::chrono::milliseconds(100)) : interval_(interval) {}

    // Whether `done` of `total` is worth telling at `now`: the first count,
    // the last, and in between one an interval at most.
    bool due(size_t done, size_t total, Clock::time_point now = Clock::now()) {
        if (told_ && done < total && now - last_ < interval_) return false;
        told_ = true;
        last_ = now;
        return true;
    }

private:
    Clock::duration interval_;
    Clock::time_point last_{};
    bool told_ = false;
};

}  // namespace kestrel::authoring
