/*
 * Serves the temp-folder host from the system: the Windows generation from the queried version,
 * the user's history folder, a directory test and the system's temp path.
 */
#include "win32/platform/win_temp_folder_host.h"

#include <windows.h>
// Shell headers need windows.h first.
#include <shlobj.h>

#include "platform/windows_version.h"
#include "win32/platform/os_version.h"

namespace kestrel::win32 {

int WinTempFolderHost::windowsGeneration() { return WindowsGeneration(QueryOsVersion()); }

std::optional<std::filesystem::path> WinTempFolderHost::historyFolder() {
    wchar_t buffer[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_HISTORY, nullptr, SHGFP_TYPE_CURRENT, buffer))) return std::nullopt;
    // A successful call that leaves the buffer empty counts as no folder.
    if (buffer[0] == L'\0') return std::nullopt;
    return std::filesystem::path(buffer);
}

bool WinTempFolderHost::directoryExists(const std::filesystem::path& folder) {
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::filesystem::path WinTempFolderHost::systemTempFolder() {
    // The answer ends with a backslash; MAX_PATH + 1 characters always suffice.
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    // Zero means failure. A length above MAX_PATH is the size needed, which this buffer cannot
    // hold. Both give an empty path.
    if (length == 0 || length > MAX_PATH) return {};
    return std::filesystem::path(std::wstring(buffer, length));
}

}  // namespace kestrel::win32
