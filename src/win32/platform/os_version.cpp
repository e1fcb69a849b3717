/*
 * Fills an OsVersion from GetVersionExW's extended record. The service-pack text is converted to
 * UTF-8, and a failed query gives no value.
 */
#include "win32/platform/os_version.h"

#include <windows.h>

#include "win32/platform/ansi_text.h"

namespace kestrel::win32 {

std::optional<OsVersion> QueryOsVersion() {
    OSVERSIONINFOEXW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) return std::nullopt;
    OsVersion version;
    version.platformId = info.dwPlatformId;
    version.major = info.dwMajorVersion;
    version.minor = info.dwMinorVersion;
    version.servicePack = WideToUtf8(info.szCSDVersion);
    return version;
}

}  // namespace kestrel::win32
