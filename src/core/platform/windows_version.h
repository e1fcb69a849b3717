#pragma once
// Classifying the running Windows version into the generation codes that
// callers compare against (they test for "at least 5": Windows 2000 or later
// of the NT family).

#include <cstdint>
#include <optional>
#include <string>

namespace kestrel {

// What the operating system's version query reports.
struct OsVersion {
    static constexpr uint32_t kPlatformWindows9x = 1;  // VER_PLATFORM_WIN32_WINDOWS
    static constexpr uint32_t kPlatformNt = 2;         // VER_PLATFORM_WIN32_NT
    uint32_t platformId = 0;
    uint32_t major = 0;
    uint32_t minor = 0;
    std::string servicePack;  // the service-pack text
};

// -1 unrecognised or no answer, 0 Windows 95, 1 Windows 98, 2 Windows 98 SE,
// 3 Windows Me, 4 Windows NT 4 or earlier, 5 Windows 2000, 6 Windows XP
// (5.1), 7 any version 6.x. Every other version (5.2, 10.0) is -1.
int WindowsGeneration(const std::optional<OsVersion>& version);

}  // namespace kestrel
