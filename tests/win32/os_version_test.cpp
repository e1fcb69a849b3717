/*
 * Checks that QueryOsVersion reports the NT platform and the same major and minor numbers that
 * ntdll's RtlGetVersion returns, which compatibility settings do not lower the way they can lower
 * GetVersionEx's answer.
 */
#include "win32/platform/os_version.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace kestrel::win32 {
namespace {

// The kernel's own answer, which no compatibility setting changes.
OSVERSIONINFOW KernelVersion() {
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    const auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    // If the export cannot be found, info stays zeroed, so the ASSERT_NE on the major version
    // stops the test instead of comparing the query against zeros.
    if (rtlGetVersion) rtlGetVersion(&info);
    return info;
}

TEST(OsVersion, ManifestedQueryReportsTheTrueVersion) {
    const std::optional<OsVersion> version = QueryOsVersion();
    ASSERT_TRUE(version.has_value());
    const OSVERSIONINFOW kernel = KernelVersion();
    ASSERT_NE(kernel.dwMajorVersion, 0u);
    EXPECT_EQ(version->platformId, OsVersion::kPlatformNt);
    EXPECT_EQ(version->major, kernel.dwMajorVersion);
    EXPECT_EQ(version->minor, kernel.dwMinorVersion);
}

}  // namespace
}  // namespace kestrel::win32
