#pragma once
// The main thread's message loop. Every message taken from the queue passes
// through the hook first (the show's input rule: it may end the show on a
// key or mouse message); a message the hook handles is not dispatched.
//
// A quit is requested by posting a quit message: the requesting handler
// finishes its remaining steps, and the loop ends when it reaches it.

#include <windows.h>

#include <functional>

namespace kestrel::win32 {

class MessageLoop {
public:
    // True when the message was handled and must not be dispatched.
    using Hook = std::function<bool(const MSG& message)>;

    void setHook(Hook hook) { hook_ = std::move(hook); }
    void clearHook() { hook_ = nullptr; }
    bool hooked() const { return static_cast<bool>(hook_); }

    // Runs until the quit message; returns its exit code.
    int run();

private:
    Hook hook_;
};

// Posts the quit message with `exitCode` and remembers that a quit is on
// its way.
void RequestQuit(int exitCode = 0);
bool QuitRequested();

}  // namespace kestrel::win32
