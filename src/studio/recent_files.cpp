/*
 * Keeps the most recent project paths as REG_SZ values File0, File1 and so on under one key of
 * HKEY_CURRENT_USER. LoadRecentFiles reads up to kRecentFileCount of these values in index order
 * and skips those that do not qualify. RememberRecentFile loads that list, moves the given path to
 * the front and writes the list back. RegistryKey opens the key for reading or creates it for
 * writing and closes it at scope exit. Both functions treat a key that cannot be opened as an
 * empty list.
 */
#include "studio/recent_files.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace kestrel::studio {
namespace {

constexpr wchar_t kKey[] = L"Software\\Kestrel\\Studio\\Recent";

// An open registry key, closed with the object.
class RegistryKey {
public:
    explicit RegistryKey(bool forWriting) {
        const LSTATUS status =
            forWriting ? RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key_, nullptr)
                       : RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &key_);
        // A failed open or create leaves a null handle, which callers test through get().
        if (status != ERROR_SUCCESS) key_ = nullptr;
    }
    ~RegistryKey() {
        if (key_) RegCloseKey(key_);
    }
    // Copying is deleted so the handle is never closed twice.
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

std::wstring ValueName(size_t index) { return L"File" + std::to_wstring(index); }

}  // namespace

std::vector<std::filesystem::path> LoadRecentFiles() {
    std::vector<std::filesystem::path> files;
    RegistryKey key(false);
    if (!key.get()) return files;
    for (size_t i = 0; i < kRecentFileCount; ++i) {
        wchar_t text[MAX_PATH * 4]{};
        // The size given is the buffer less one character, so even a value stored without a
        // terminator ends at the zeroed last slot.
        DWORD size = sizeof text - sizeof(wchar_t);
        DWORD type = 0;
        // Values of another type, values too long for the buffer and empty strings are skipped, so
        // the list can be shorter than kRecentFileCount.
        if (RegQueryValueExW(key.get(), ValueName(i).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text), &size) ==
                ERROR_SUCCESS &&
            type == REG_SZ && text[0] != L'\0')
            files.emplace_back(text);
    }
    return files;
}

std::vector<std::filesystem::path> RememberRecentFile(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> files = LoadRecentFiles();
    // Made absolute so the same project reached through different relative paths compares equal.
    const std::filesystem::path absolute = std::filesystem::absolute(path);
    // The comparison ignores case, and every matching entry is removed, not just the first.
    std::erase_if(files,
                  [&](const std::filesystem::path& file) { return _wcsicmp(file.c_str(), absolute.c_str()) == 0; });
    files.insert(files.begin(), absolute);
    // For example, five stored paths plus the new one make six, and the oldest is dropped.
    if (files.size() > kRecentFileCount) files.resize(kRecentFileCount);
    RegistryKey key(true);
    if (key.get()) {
        // The list is written from File0 onward in list order, newest first.
        for (size_t i = 0; i < files.size(); ++i) {
            const std::wstring& text = files[i].native();
            RegSetValueExW(key.get(), ValueName(i).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        }
    }
    return files;
}

}  // namespace kestrel::studio
