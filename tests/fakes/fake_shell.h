#pragma once
// A shell that records what it was asked to open, run and show.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace kestrel::testing {

class FakeShell : public Shell {
public:
    struct Opened {
        std::string target;
        ShowState show;
    };
    struct Message {
        std::string text;
        std::string caption;
        MessageIcon icon;
    };

    bool openDefault(std::string_view target, ShowState show) override {
        opened.push_back({std::string(target), show});
        return openSucceeds;
    }
    std::optional<unsigned long> runAndWait(std::string_view commandLine) override {
        ran.emplace_back(commandLine);
        if (onRun) onRun(ran.back());
        return runExitCode;
    }
    void messageBox(std::string_view text, std::string_view caption, MessageIcon icon) override {
        messages.push_back({std::string(text), std::string(caption), icon});
    }

    std::vector<Opened> opened;
    std::vector<std::string> ran;
    std::vector<Message> messages;
    bool openSucceeds = true;
    std::optional<unsigned long> runExitCode = 0;
    // Runs inside runAndWait, e.g. to make the program "install" a file.
    std::function<void(const std::string&)> onRun;
};

}  // namespace kestrel::testing
