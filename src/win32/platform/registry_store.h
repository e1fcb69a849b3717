#pragma once
// The key-value store over the registry, rooted at HKEY_CURRENT_USER unless
// another root is given (HKEY_LOCAL_MACHINE for the system's own values).
// Numbers are REG_DWORD; texts are REG_SZ (REG_EXPAND_SZ is read too, as
// stored, without expanding), converted between the wide registry and our
// 8-bit texts through the ANSI code page.

#include <windows.h>

#include "platform/key_value_store.h"

namespace kestrel::win32 {

// Owns one open registry key.
class RegistryKeyHandle {
public:
    RegistryKeyHandle() = default;
    explicit RegistryKeyHandle(HKEY key) : key_(key) {}
    ~RegistryKeyHandle() { reset(); }
    RegistryKeyHandle(RegistryKeyHandle&& other) noexcept : key_(other.release()) {}
    RegistryKeyHandle& operator=(RegistryKeyHandle&& other) noexcept {
        if (this != &other) {
            reset();
            key_ = other.release();
        }
        return *this;
    }
    RegistryKeyHandle(const RegistryKeyHandle&) = delete;
    RegistryKeyHandle& operator=(const RegistryKeyHandle&) = delete;

    HKEY get() const { return key_; }
    HKEY release() {
        HKEY key = key_;
        key_ = nullptr;
        return key;
    }
    void reset() {
        if (key_) RegCloseKey(key_);
        key_ = nullptr;
    }

private:
    HKEY key_ = nullptr;
};

class RegistryStore : public KeyValueStore {
public:
    explicit RegistryStore(HKEY root = HKEY_CURRENT_USER) : root_(root) {}

    std::unique_ptr<StoreKey> openKey(std::string_view path) override;
    std::unique_ptr<StoreKey> createKey(std::string_view path) override;

private:
    HKEY root_;
};

}  // namespace kestrel::win32
