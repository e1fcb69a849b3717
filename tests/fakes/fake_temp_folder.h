#pragma once
// The temporary folder is a fixed folder; the Windows generation is set by
// the test (there is no History folder, so every generation gets the folder).

#include <filesystem>
#include <optional>
#include <utility>

#include "payload/temp_files.h"

namespace kestrel::testing {

class FakeTempFolder : public TempFolderHost {
public:
    explicit FakeTempFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
    int windowsGeneration() override { return generation; }
    std::optional<std::filesystem::path> historyFolder() override { return std::nullopt; }
    bool directoryExists(const std::filesystem::path&) override { return false; }
    std::filesystem::path systemTempFolder() override { return folder_; }

    int generation = 6;

private:
    std::filesystem::path folder_;
};

}  // namespace kestrel::testing
