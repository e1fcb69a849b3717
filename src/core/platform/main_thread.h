#pragma once
// Running work on the main (user-interface) thread from another thread.

#include <functional>

namespace kestrel {

class MainThreadInvoker {
public:
    virtual ~MainThreadInvoker() = default;
    // Runs `work` on the main thread and returns once it has run; an error
    // thrown by `work` is thrown again here. Called from a worker thread while
    // the main thread keeps serving its messages.
    virtual void invoke(const std::function<void()>& work) = 0;
    // Queues `work` to run on the main thread later; returns at once.
    virtual void post(std::function<void()> work) = 0;
};

}  // namespace kestrel
