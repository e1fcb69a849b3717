#pragma once
// Main-thread invokers for tests.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/main_thread.h"

namespace kestrel::testing {

// Runs invoked work in place, on the calling thread, and keeps posted work
// until the test runs it: for running a transition directly on the test thread.
class InlineInvoker : public MainThreadInvoker {
public:
    void invoke(const std::function<void()>& work) override { work(); }
    void post(std::function<void()> work) override { posted.push_back(std::move(work)); }
    void runPosted() {
        while (!posted.empty()) {
            auto work = std::move(posted.front());
            posted.pop_front();
            work();
        }
    }
    std::deque<std::function<void()>> posted;
};

// A message queue served by the test thread, as the Windows message loop
// serves the worker's requests: invoke blocks the worker until the test
// thread has run the work in pump().
class QueueInvoker : public MainThreadInvoker {
public:
    void invoke(const std::function<void()>& work) override {
        std::unique_lock lock(mutex_);
        bool done = false;
        std::exception_ptr failure;
        queue_.push_back([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            std::lock_guard inner(mutex_);
            done = true;
        });
        changed_.notify_all();
        changed_.wait(lock, [&] { return done; });
        // As with a synchronous call to the main thread, its error reaches the caller.
        if (failure) std::rethrow_exception(failure);
    }
    void post(std::function<void()> work) override {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        changed_.notify_all();
    }

    // Serves the queue on the calling thread until `until` holds or the
    // deadline passes; returns whether `until` held.
    bool pump(const std::function<bool()>& until, std::chrono::milliseconds deadline = std::chrono::seconds(20)) {
        auto end = std::chrono::steady_clock::now() + deadline;
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(mutex_);
                if (queue_.empty()) {
                    if (until()) return true;
                    if (std::chrono::steady_clock::now() > end) return false;
                    changed_.wait_for(lock, std::chrono::milliseconds(5));
                    continue;
                }
                work = std::move(queue_.front());
                queue_.pop_front();
            }
            work();
            changed_.notify_all();
            mainThreadRuns++;
        }
    }
    // The thread that pumps: work run by pump() runs here.
    int mainThreadRuns = 0;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace kestrel::testing
