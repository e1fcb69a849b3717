#pragma once
// The per-user key-value store the settings and the own playlist live in.
// On Windows it is the registry under HKEY_CURRENT_USER; tests use an
// in-memory tree.
//
// Key paths are written as the registry takes them: components separated by
// backslashes, e.g. "\Software\Glowmere\My Show". A leading backslash makes
// the path absolute from the root; the store has no current key, so a path
// without one names the same key. Key and value names compare without regard
// to letter case, as in the registry.
//
// Values are 32-bit numbers (REG_DWORD) or texts (REG_SZ). Texts are 8-bit
// ANSI bytes, exactly as the payload stores its strings.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrel {

// A failed store operation: a value of the wrong type or absent, a write the
// store refused. Reading the settings lets it escape, which fails the
// payload read as a whole.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One open key; closed when the object goes.
class StoreKey {
public:
    virtual ~StoreKey() = default;

    virtual bool valueExists(std::string_view name) const = 0;

    // Typed reads. Throw StoreError when the value is absent or has another
    // type (a text read as a number, a number read as a text, or any other
    // registry type).
    virtual int32_t readNumber(std::string_view name) const = 0;
    virtual std::string readText(std::string_view name) const = 0;

    // Writes create or replace the value, whatever its type was. Throw
    // StoreError when the store refuses.
    virtual void writeNumber(std::string_view name, int32_t value) = 0;
    virtual void writeText(std::string_view name, std::string_view value) = 0;

    // Removes one value; false when it did not exist or could not be removed.
    virtual bool deleteValue(std::string_view name) = 0;
};

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    // Opens an existing key for reading. Nothing when the key is absent or
    // cannot be opened; the key is never created.
    virtual std::unique_ptr<StoreKey> openKey(std::string_view path) = 0;

    // Opens a key for reading and writing, creating it and any missing
    // parents. Nothing when it can be neither opened nor created.
    virtual std::unique_ptr<StoreKey> createKey(std::string_view path) = 0;
};

}  // namespace kestrel
