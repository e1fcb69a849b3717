#include "win32/host/module_path.h"

#include <windows.h>

#include <string>

namespace kestrel::win32 {

std::optional<std::filesystem::path> ModulePath() {
    // GetModuleFileNameW truncates silently to the buffer, so grow it until
    // the answer fits (the extended-length limit is 32767 characters).
    std::wstring buffer(MAX_PATH, L'\0');
    while (buffer.size() <= 32768) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::nullopt;
        if (length < buffer.size()) {
            buffer.resize(length);
            return std::filesystem::path(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
    return std::nullopt;
}

}  // namespace kestrel::win32
