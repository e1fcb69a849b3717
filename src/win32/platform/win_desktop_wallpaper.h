#pragma once
// Applying the desktop wallpaper through the system's parameters call.

#include "platform/wallpaper.h"

namespace kestrel::win32 {

class WinDesktopWallpaper final : public DesktopWallpaper {
public:
    void setDeskWallpaper(const std::filesystem::path& file) override;
};

}  // namespace kestrel::win32
