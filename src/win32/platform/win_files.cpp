/*
 * Serves the file seam with Win32 calls. The Windows and system folders come through one helper
 * that retries once with the size the system asks for. File tests and deletion work on single
 * paths.
 */
#include "win32/platform/win_files.h"

#include <windows.h>

#include <string>

#include "win32/host/module_path.h"

namespace kestrel::win32 {

namespace {

// A folder from one of the "give me a directory" calls, which report the
// size they need when the buffer is short.
template <class Query>
std::filesystem::path FolderFrom(Query query) {
    std::wstring buffer(MAX_PATH, L'\0');
    UINT length = query(buffer.data(), static_cast<UINT>(buffer.size()));
    // A result at or above the buffer's size is the size needed, terminator included. The query is
    // retried once with that size.
    if (length >= buffer.size()) {
        buffer.assign(length, L'\0');
        length = query(buffer.data(), static_cast<UINT>(buffer.size()));
    }
    // Zero means failure, and a second short buffer means the folder changed between calls. Either
    // gives an empty path.
    if (length == 0 || length >= buffer.size()) return {};
    buffer.resize(length);
    while (buffer.size() > 3 && (buffer.back() == L'\\' || buffer.back() == L'/')) buffer.pop_back();
    return std::filesystem::path(buffer);
}

}  // namespace

std::filesystem::path WinFiles::ownPath() { return ModulePath().value_or(std::filesystem::path()); }

std::filesystem::path WinFiles::windowsFolder() {
    return FolderFrom([](wchar_t* buffer, UINT size) { return GetWindowsDirectoryW(buffer, size); });
}

std::filesystem::path WinFiles::systemFolder() {
    return FolderFrom([](wchar_t* buffer, UINT size) { return GetSystemDirectoryW(buffer, size); });
}

bool WinFiles::exists(const std::filesystem::path& file) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    // Directories count as absent, so this is true only for entries that are not folders.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool WinFiles::remove(const std::filesystem::path& file) { return DeleteFileW(file.c_str()) != FALSE; }

}  // namespace kestrel::win32
