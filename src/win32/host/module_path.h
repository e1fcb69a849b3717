#pragma once
// The full path of the running program's own file.

#include <filesystem>
#include <optional>

namespace kestrel::win32 {

// Nothing when the system cannot tell; paths longer than MAX_PATH are fine.
std::optional<std::filesystem::path> ModulePath();

}  // namespace kestrel::win32
