#pragma once
// The projects opened or saved last, newest first, kept for the File menu
// under HKEY_CURRENT_USER\Software\Kestrel\Studio\Recent.

#include <filesystem>
#include <vector>

namespace kestrel::studio {

inline constexpr size_t kRecentFileCount = 5;

// The list as stored; missing or empty values are skipped.
std::vector<std::filesystem::path> LoadRecentFiles();
// Puts `path` first (once) and stores the list. A failure to store is
// ignored: the list is a convenience.
std::vector<std::filesystem::path> RememberRecentFile(const std::filesystem::path& path);

}  // namespace kestrel::studio
