#pragma once
// The shell services the show uses: opening a web address or file with its
// default action, starting a program and waiting for it, and the message box.

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

enum class ShowState { Normal, Maximized };

enum class MessageIcon { None, Information, Warning, Error };

class Shell {
public:
    virtual ~Shell() = default;

    // Hands `target` (a web address or a file) to the shell's default action.
    // False when the shell refused it. Never throws.
    virtual bool openDefault(std::string_view target, ShowState show) = 0;

    // Starts `commandLine` as a new process with normal priority and its own
    // console, shown normally, and waits without a time limit for it to end.
    // Its exit code, or nothing when it could not be started.
    virtual std::optional<unsigned long> runAndWait(std::string_view commandLine) = 0;

    // A modal message box with one OK button.
    virtual void messageBox(std::string_view text, std::string_view caption, MessageIcon icon) = 0;
};

}  // namespace kestrel
