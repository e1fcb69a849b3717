/*
 * Serves the shell seam by widening ANSI texts for the wide system calls. openDefault hands a
 * target to ShellExecute's open verb. runAndWait starts a program in its own console and blocks
 * until it exits. messageBox shows an OK box owned by owner_, with the mapped icon.
 */
#include "win32/platform/win_shell.h"

// Shell headers need windows.h first (win32_shell.h brings it).
#include <shellapi.h>

#include <string>

#include "win32/platform/ansi_text.h"

namespace kestrel::win32 {

namespace {

// Owns the two handles CreateProcess gives back.
class ProcessHandles {
public:
    // Takes the handles from a successful CreateProcess, and the destructor closes each one that
    // is not null. Copying is deleted, so no handle is closed twice.
    explicit ProcessHandles(const PROCESS_INFORMATION& info) : info_(info) {}
    ~ProcessHandles() {
        if (info_.hThread) CloseHandle(info_.hThread);
        if (info_.hProcess) CloseHandle(info_.hProcess);
    }
    ProcessHandles(const ProcessHandles&) = delete;
    ProcessHandles& operator=(const ProcessHandles&) = delete;
    HANDLE process() const { return info_.hProcess; }

private:
    PROCESS_INFORMATION info_;
};

// Maps the seam's icon to MessageBox flags. None, and any value not listed, adds no icon.
UINT IconFlags(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return MB_ICONINFORMATION;
        case MessageIcon::Warning:
            return MB_ICONWARNING;
        case MessageIcon::Error:
            return MB_ICONERROR;
        case MessageIcon::None:
            break;
    }
    return 0;
}

}  // namespace

bool WinShell::openDefault(std::string_view target, ShowState show) {
    if (target.empty()) return false;
    const std::wstring wide = AnsiToWide(target);
    const int showCommand = show == ShowState::Maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    // Values above 32 mean success.
    const auto result =
        reinterpret_cast<INT_PTR>(ShellExecuteW(owner_, L"open", wide.c_str(), nullptr, nullptr, showCommand));
    return result > 32;
}

std::optional<unsigned long> WinShell::runAndWait(std::string_view commandLine) {
    // CreateProcess may write into the command line it is given.
    std::wstring command = AnsiToWide(commandLine);
    command.push_back(L'\0');
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &info))
        return std::nullopt;
    ProcessHandles handles(info);
    // There is no timeout, so a child that never exits keeps the caller blocked.
    WaitForSingleObject(handles.process(), INFINITE);
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(handles.process(), &exitCode)) return std::nullopt;
    // A nonzero exit code is still returned as a value. Only a failed start or a failed query
    // gives nullopt.
    return exitCode;
}

void WinShell::messageBox(std::string_view text, std::string_view caption, MessageIcon icon) {
    const std::wstring wideText = AnsiToWide(text);
    const std::wstring wideCaption = AnsiToWide(caption);
    MessageBoxW(owner_, wideText.c_str(), wideCaption.c_str(), MB_OK | IconFlags(icon));
}

}  // namespace kestrel::win32
