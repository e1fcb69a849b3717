#pragma once
// The desktop wallpaper: asking the system to apply it.

#include <filesystem>

namespace kestrel {

class DesktopWallpaper {
public:
    virtual ~DesktopWallpaper() = default;
    // The wallpaper values of the current user ("Control Panel\Desktop") are
    // already written; the system applies `file` with them and tells every
    // top-level window that the wallpaper changed. On Windows:
    // SystemParametersInfo(SPI_SETDESKWALLPAPER, ..., SPIF_SENDCHANGE). The
    // registry values are not written again by this call. Never throws: the
    // system reports nothing the show could act on.
    virtual void setDeskWallpaper(const std::filesystem::path& file) = 0;
};

}  // namespace kestrel
