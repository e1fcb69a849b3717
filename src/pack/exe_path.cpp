/*
 * Finds the path of the running program. On Windows it asks GetModuleFileNameW; elsewhere it reads
 * the /proc/self/exe link. It gives nullopt when either way fails.
 */
#include "exe_path.h"

#ifdef _WIN32
#include <windows.h>

#include <vector>
#endif

namespace kestrel::pack {

std::optional<std::filesystem::path> CurrentExecutablePath() {
#ifdef _WIN32
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::nullopt;
        // A result that fills the whole buffer may be truncated, so the buffer doubles (260, 520,
        // ...) and the call is tried again.
        if (length < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), length));
        buffer.resize(buffer.size() * 2);
    }
#else
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return path;
#endif
}

}  // namespace kestrel::pack
