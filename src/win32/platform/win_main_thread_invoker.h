#pragma once
// Running work on the main thread from other threads: a hidden message-only
// window, created on the main thread, receives a private message whenever work
// is queued and runs the queue from its window procedure. Every message loop
// of the main thread, modal ones included, therefore serves the queue.
//
// Shutdown: after shutdown() (or the destructor, or the system destroying the
// hidden window when the main thread ends) no work from other threads runs
// any more (the main thread's own invoke() still runs in place). Work still
// queued is dropped; a caller blocked in invoke() is released with
// InvokerClosedError, as is every later invoke(); later post() calls are
// dropped. The object itself must outlive every thread that uses it.

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <stdexcept>

#include "platform/main_thread.h"

namespace kestrel::win32 {

// The main thread no longer runs work: the requested work did not run.
class InvokerClosedError : public std::runtime_error {
public:
    InvokerClosedError() : std::runtime_error("the main thread no longer runs requested work") {}
};

class WinMainThreadInvoker : public MainThreadInvoker {
public:
    // Construct on the main thread: the thread that creates the object is the
    // one that runs the work. Throws std::runtime_error when the hidden window
    // cannot be created.
    WinMainThreadInvoker();
    ~WinMainThreadInvoker() override;
    WinMainThreadInvoker(const WinMainThreadInvoker&) = delete;
    WinMainThreadInvoker& operator=(const WinMainThreadInvoker&) = delete;

    // On the main thread itself the work runs at once, in place.
    void invoke(const std::function<void()>& work) override;
    // Runs in order with invoked work. An error escaping posted work has no
    // caller to go to: it is written to the debugger output and dropped.
    void post(std::function<void()> work) override;

    // Stops serving work (see above). Main thread only; repeated calls do nothing.
    void shutdown();

    bool isMainThread() const { return GetCurrentThreadId() == mainThreadId_; }

private:
    // A caller waiting in invoke(): lives on that caller's stack until `done`.
    struct Waiter {
        bool done = false;
        std::exception_ptr failure;
    };
    struct Request {
        std::function<void()> work;
        Waiter* waiter = nullptr;  // null for posted work
    };

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void enqueue(Request request);
    void runQueue();
    void close();

    DWORD mainThreadId_;
    HWND hwnd_ = nullptr;
    std::mutex mutex_;
    std::condition_variable finished_;
    std::deque<Request> queue_;
    bool closed_ = false;
};

}  // namespace kestrel::win32
