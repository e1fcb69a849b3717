/*
 * Answers the control-library seam with the system loader. exportsRegisterServer loads the file as
 * a library with error boxes suppressed and reports whether it exports DllRegisterServer,
 * unloading it through a scope guard. shortPath asks for the short form of a path and returns it
 * in the ANSI code page, or the long path when no short form can be had.
 */
#include "win32/platform/win_control_library.h"

#include <windows.h>

#include <string>
#include <vector>

namespace kestrel::win32 {

namespace {

// Converts in two passes: the first call sizes the result, and the second fills a string of
// exactly that many bytes. Empty input or a failed sizing gives an empty string.
std::string WideToAnsi(const std::wstring& text) {
    if (text.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// Frees the library whatever path leaves the check.
struct LoadedLibrary {
    HMODULE module;
    ~LoadedLibrary() {
        if (module) FreeLibrary(module);
    }
};

}  // namespace

bool WinControlLibrary::exportsRegisterServer(const std::filesystem::path& file) {
    // The control's own folder first for what it depends on; no error box
    // for a file that is not a library.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // The guard holds the module as soon as it loads, so both returns below free it.
    LoadedLibrary library{LoadLibraryExW(file.wstring().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)};
    // The old mode is restored at once, so the suppression covers only the load.
    SetErrorMode(previousMode);
    if (!library.module) return false;
    return GetProcAddress(library.module, "DllRegisterServer") != nullptr;
}

std::string WinControlLibrary::shortPath(const std::filesystem::path& file) {
    const std::wstring longPath = file.wstring();
    // A call with no buffer returns the size needed, terminator included. Zero means the path
    // cannot be shortened (for example, it does not exist), and the long path is used as it is.
    const DWORD size = GetShortPathNameW(longPath.c_str(), nullptr, 0);
    if (size == 0) return WideToAnsi(longPath);
    std::vector<wchar_t> buffer(size);
    const DWORD length = GetShortPathNameW(longPath.c_str(), buffer.data(), size);
    // On success the length excludes the terminator. A length at or above the buffer's size means
    // the answer grew between the two calls.
    if (length == 0 || length >= size) return WideToAnsi(longPath);
    return WideToAnsi(std::wstring(buffer.data(), length));
}

}  // namespace kestrel::win32
