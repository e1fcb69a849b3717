#include "win32/host/message_loop.h"

namespace kestrel::win32 {

namespace {
bool quitRequested = false;
}  // namespace

void RequestQuit(int exitCode) {
    quitRequested = true;
    PostQuitMessage(exitCode);
}

bool QuitRequested() { return quitRequested; }

int MessageLoop::run() {
    MSG message{};
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(message.wParam);
        if (got == -1) return 1;
        // The hook may remove itself or install another while it runs.
        if (hook_) {
            const Hook hook = hook_;
            if (hook(message)) continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace kestrel::win32
