#pragma once
// The shell seam over the system: the default action for an address or file,
// a program started with its own console and waited for, and the message box.
// Texts are 8-bit ANSI, as the payload stores them.

#include <windows.h>

#include "platform/shell.h"

namespace kestrel::win32 {

class WinShell final : public Shell {
public:
    // `owner` is the window message boxes belong to (may be null).
    explicit WinShell(HWND owner = nullptr) : owner_(owner) {}
    void setOwner(HWND owner) { owner_ = owner; }

    bool openDefault(std::string_view target, ShowState show) override;
    std::optional<unsigned long> runAndWait(std::string_view commandLine) override;
    void messageBox(std::string_view text, std::string_view caption, MessageIcon icon) override;

private:
    HWND owner_;
};

}  // namespace kestrel::win32
