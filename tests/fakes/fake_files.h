#pragma once
// Files for the show's logic backed by the real file system under a test's
// folder, recording every deletion it was asked for.

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/files.h"

namespace kestrel::testing {

class FakeFiles : public Files {
public:
    explicit FakeFiles(std::filesystem::path root)
        : own(root / "show.scr"), windows(root / "WINDOWS"), system(root / "WINDOWS" / "system32") {}

    std::filesystem::path ownPath() override { return own; }
    std::filesystem::path windowsFolder() override { return windows; }
    std::filesystem::path systemFolder() override { return system; }
    bool exists(const std::filesystem::path& file) override {
        std::error_code error;
        return std::filesystem::exists(file, error);
    }
    bool remove(const std::filesystem::path& file) override {
        removed.push_back(file);
        std::error_code error;
        return std::filesystem::remove(file, error);
    }

    std::filesystem::path own;
    std::filesystem::path windows;
    std::filesystem::path system;
    std::vector<std::filesystem::path> removed;
};

}  // namespace kestrel::testing
