#pragma once
// A taskbar that records whether it is shown.

#include <string>
#include <vector>

#include "platform/taskbar.h"

namespace kestrel::testing {

class FakeTaskbar : public Taskbar {
public:
    void hide() override {
        calls.emplace_back("hide");
        shown = false;
    }
    void showWithoutActivating() override {
        calls.emplace_back("show");
        shown = true;
    }

    bool shown = true;
    std::vector<std::string> calls;
};

}  // namespace kestrel::testing
