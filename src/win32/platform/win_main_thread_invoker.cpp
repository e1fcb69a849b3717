#include "win32/platform/win_main_thread_invoker.h"

#include <string>
#include <utility>

#include "win32/gdi/window_class.h"

namespace kestrel::win32 {
namespace {

constexpr wchar_t kClassName[] = L"KestrelMainThreadInvoker";
// The class is private to this program, so a message in the application range
// cannot mean anything else to it.
constexpr UINT kRunQueueMessage = WM_APP + 1;

void RegisterInvokerClass(WNDPROC proc) {
    // Every invoker uses the same class.
    if (!RegisterWindowClass({.name = kClassName, .procedure = proc}))
        throw std::runtime_error("cannot register the main-thread invoker's window class");
}

void ReportDroppedError(const char* what) {
    std::string text = "Kestrel: error in work run on the main thread: ";
    text += what;
    text += '\n';
    OutputDebugStringA(text.c_str());
}

}  // namespace

WinMainThreadInvoker::WinMainThreadInvoker() : mainThreadId_(GetCurrentThreadId()) {
    RegisterInvokerClass(&WindowProc);
    hwnd_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd_) throw std::runtime_error("cannot create the main-thread invoker's window");
}

WinMainThreadInvoker::~WinMainThreadInvoker() { shutdown(); }

void WinMainThreadInvoker::shutdown() {
    close();
    if (hwnd_) {
        HWND hwnd = std::exchange(hwnd_, nullptr);
        DestroyWindow(hwnd);
    }
}

void WinMainThreadInvoker::invoke(const std::function<void()>& work) {
    if (isMainThread()) {
        work();
        return;
    }
    Waiter waiter;
    enqueue(Request{[&work] { work(); }, &waiter});
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return waiter.done; });
    if (waiter.failure) std::rethrow_exception(waiter.failure);
}

void WinMainThreadInvoker::post(std::function<void()> work) {
    try {
        enqueue(Request{std::move(work), nullptr});
    } catch (const InvokerClosedError&) {
        // Posted after shutdown: dropped, as documented.
    }
}

void WinMainThreadInvoker::enqueue(Request request) {
    std::lock_guard lock(mutex_);
    if (closed_) throw InvokerClosedError();
    const bool wasEmpty = queue_.empty();
    queue_.push_back(std::move(request));
    // One message per batch: the window procedure runs the queue until it is
    // empty, and the next request after that posts again.
    if (wasEmpty && !PostMessageW(hwnd_, kRunQueueMessage, 0, 0)) {
        queue_.pop_back();
        throw InvokerClosedError();
    }
}

void WinMainThreadInvoker::runQueue() {
    for (;;) {
        Request request;
        {
            std::lock_guard lock(mutex_);
            if (closed_ || queue_.empty()) return;
            request = std::move(queue_.front());
            queue_.pop_front();
        }
        // Nothing may unwind through the window procedure into the system.
        std::exception_ptr failure;
        try {
            request.work();
        } catch (const std::exception& e) {
            failure = std::current_exception();
            if (!request.waiter) ReportDroppedError(e.what());
        } catch (...) {
            failure = std::current_exception();
            if (!request.waiter) ReportDroppedError("unknown error");
        }
        if (request.waiter) {
            {
                std::lock_guard lock(mutex_);
                request.waiter->failure = failure;
                request.waiter->done = true;
            }
            finished_.notify_all();
        }
    }
}

void WinMainThreadInvoker::close() {
    std::deque<Request> dropped;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        closed_ = true;
        dropped.swap(queue_);
        for (Request& request : dropped) {
            if (!request.waiter) continue;
            request.waiter->failure = std::make_exception_ptr(InvokerClosedError());
            request.waiter->done = true;
        }
    }
    finished_.notify_all();
    // `dropped` goes here, outside the lock: a dropped function's captures may
    // do anything when destroyed.
}

LRESULT CALLBACK WinMainThreadInvoker::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowObject<WinMainThreadInvoker>(hwnd, message, lParam);
    if (self) {
        switch (message) {
            case kRunQueueMessage:
                self->runQueue();
                return 0;
            case WM_DESTROY:
                // Also when the system destroys the window as the main thread ends.
                self->close();
                self->hwnd_ = nullptr;
                ForgetWindowObject(hwnd);
                return 0;
            default:
                break;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace kestrel::win32
