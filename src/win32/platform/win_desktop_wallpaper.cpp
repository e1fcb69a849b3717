#include "win32/platform/win_desktop_wallpaper.h"

#include <windows.h>

#include <string>

namespace kestrel::win32 {

void WinDesktopWallpaper::setDeskWallpaper(const std::filesystem::path& file) {
    // The file is named: without one the system would go back to its default
    // wallpaper. No SPIF_UPDATEINIFILE: the caller has written the user's
    // values already, this only applies them and tells every window.
    std::wstring path = file.wstring();
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, path.data(), SPIF_SENDCHANGE);
}

}  // namespace kestrel::win32
