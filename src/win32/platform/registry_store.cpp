/*
 * Implements the key-value store over the Windows registry. Paths are checked and turned into wide
 * sub-key paths, then opened or created under the store's root. Each opened key is wrapped in a
 * StoreKey whose handle closes with it. Values are read and written through the wide registry
 * calls, with names and texts converted through the ANSI code page. Read failures, wrong types,
 * and write failures throw StoreError with the quoted value name. A bad path or a key that cannot
 * be opened gives a null pointer instead.
 */
#include "win32/platform/registry_store.h"

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "win32/platform/ansi_text.h"

namespace kestrel::win32 {

namespace {

std::string WideToAnsi(std::wstring_view text) {
    if (text.empty() || text.size() > INT_MAX) return {};
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string ansi(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), size, ansi.data(), length, nullptr, nullptr);
    return ansi;
}

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// The registry's path below the store's root. A leading separator only says
// "from the root" (the registry itself refuses one); one trailing separator
// is allowed as well. An empty component inside is refused here because the
// registry functions would otherwise skip it and open another key.
std::optional<std::wstring> SubKeyPath(std::string_view path) {
    // For example, "\A\B\" becomes "A\B". A doubled leading separator is refused below, because
    // one remains after the first is removed.
    if (path.starts_with('\\')) path.remove_prefix(1);
    if (path.ends_with('\\')) path.remove_suffix(1);
    // A zero inside the path would end the wide string that c_str() hands to the registry, so the
    // key opened would be another.
    if (path.find("\\\\") != std::string_view::npos || path.find('\0') != std::string_view::npos) return std::nullopt;
    if (path.starts_with('\\') || path.ends_with('\\')) return std::nullopt;
    // An empty path or a lone separator gives an empty sub-key path.
    return AnsiToWide(path);
}

class RegistryKey : public StoreKey {
public:
    explicit RegistryKey(RegistryKeyHandle key) : key_(std::move(key)) {}

    bool valueExists(std::string_view name) const override {
        const std::wstring wideName = AnsiToWide(name);
        return RegQueryValueExW(key_.get(), wideName.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    }

    int32_t readNumber(std::string_view name) const override {
        const std::wstring wideName = AnsiToWide(name);
        DWORD type = 0;
        DWORD size = 0;
        // The first query asks only for the type and size, so nothing is read into a buffer of the
        // wrong size.
        if (RegQueryValueExW(key_.get(), wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            throw StoreError(Quoted(name) + " does not exist");
        if (type != REG_DWORD || size != sizeof(DWORD)) throw StoreError(Quoted(name) + " is not a number");
        DWORD value = 0;
        size = sizeof(value);
        // The type is checked again because the value may have been rewritten between the two
        // queries.
        if (RegQueryValueExW(key_.get(), wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD)
            throw StoreError(Quoted(name) + " cannot be read");
        // The DWORD's bits are kept as they are. For example, 0xFFFFFFFF reads as -1, matching
        // what writeNumber stores for -1.
        return static_cast<int32_t>(value);
    }

    std::string readText(std::string_view name) const override {
        const std::wstring wideName = AnsiToWide(name);
        // The value may change between asking for its size and reading it.
        for (int attempt = 0; attempt < 4; ++attempt) {
            DWORD type = 0;
            DWORD size = 0;
            if (RegQueryValueExW(key_.get(), wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
                throw StoreError(Quoted(name) + " does not exist");
            if (type != REG_SZ && type != REG_EXPAND_SZ) throw StoreError(Quoted(name) + " is not a text");
            // The buffer holds one character more than the reported size, so a text stored without
            // its zero, or with an odd byte count, still ends in one. For example, 10 bytes gives
            // 6 characters, offered as 12 bytes.
            std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
            DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
            const LONG status = RegQueryValueExW(key_.get(), wideName.c_str(), nullptr, &type,
                                                 reinterpret_cast<BYTE*>(buffer.data()), &bytes);
            // The value grew after its size was asked, so the size is asked again.
            if (status == ERROR_MORE_DATA) continue;
            if (status != ERROR_SUCCESS) throw StoreError(Quoted(name) + " cannot be read");
            if (type != REG_SZ && type != REG_EXPAND_SZ) throw StoreError(Quoted(name) + " is not a text");
            // Stored texts need not end in a zero; the text ends at the first.
            std::wstring_view text(buffer.data(), bytes / sizeof(wchar_t));
            text = text.substr(0, text.find(L'\0'));
            return WideToAnsi(text);
        }
        throw StoreError(Quoted(name) + " keeps changing");
    }

    void writeNumber(std::string_view name, int32_t value) override {
        const std::wstring wideName = AnsiToWide(name);
        const DWORD data = static_cast<DWORD>(value);
        const LONG status = RegSetValueExW(key_.get(), wideName.c_str(), 0, REG_DWORD,
                                           reinterpret_cast<const BYTE*>(&data), sizeof(data));
        if (status != ERROR_SUCCESS) throw StoreError("cannot write " + Quoted(name));
    }

    void writeText(std::string_view name, std::string_view value) override {
        const std::wstring wideName = AnsiToWide(name);
        const std::wstring text = AnsiToWide(value);
        // The byte count includes the terminating zero that REG_SZ texts carry.
        const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
        const LONG status =
            RegSetValueExW(key_.get(), wideName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
        if (status != ERROR_SUCCESS) throw StoreError("cannot write " + Quoted(name));
    }

    bool deleteValue(std::string_view name) override {
        const std::wstring wideName = AnsiToWide(name);
        // False on any failure, including a value that does not exist.
        return RegDeleteValueW(key_.get(), wideName.c_str()) == ERROR_SUCCESS;
    }

private:
    RegistryKeyHandle key_;
};

}  // namespace

std::unique_ptr<StoreKey> RegistryStore::openKey(std::string_view path) {
    const std::optional<std::wstring> subKey = SubKeyPath(path);
    if (!subKey) return nullptr;
    HKEY key = nullptr;
    // The key is opened for reading only, so writes through it fail and throw StoreError.
    if (RegOpenKeyExW(root_, subKey->c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
    return std::make_unique<RegistryKey>(RegistryKeyHandle(key));
}

std::unique_ptr<StoreKey> RegistryStore::createKey(std::string_view path) {
    const std::optional<std::wstring> subKey = SubKeyPath(path);
    if (!subKey) return nullptr;
    HKEY key = nullptr;
    // Opens the key if it exists, otherwise creates it along with any missing keys on the path.
    // Non-volatile keys are kept across restarts.
    if (RegCreateKeyExW(root_, subKey->c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return std::make_unique<RegistryKey>(RegistryKeyHandle(key));
}

}  // namespace kestrel::win32
