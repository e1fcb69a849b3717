#pragma once
// A desktop that records every request to apply a wallpaper, and can check
// at that moment what the store holds.

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/wallpaper.h"

namespace kestrel::testing {

class FakeDesktopWallpaper : public DesktopWallpaper {
public:
    void setDeskWallpaper(const std::filesystem::path& file) override {
        applied.push_back(file);
        if (onApply) onApply(file);
    }

    std::vector<std::filesystem::path> applied;
    std::function<void(const std::filesystem::path&)> onApply;
};

}  // namespace kestrel::testing
