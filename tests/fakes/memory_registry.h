/*
 * Keeps a tree of Node objects under root_, each holding subkeys and values in maps keyed by the
 * lower-cased name, so lookups ignore letter case while the Named entry keeps the spelling last
 * written. Paths are split by Normalise and walked by keyAt, and the result is handed out as a Key
 * that refers to its Node directly and adds its writes to the owner's record. The test arranges
 * and inspects the tree with set, get, keyExists and valueCount, which ignore the refusal flags
 * and the record. Key handles hold references into the tree, so they must not outlive the
 * registry.
 */
#pragma once
// An in-memory key-value store with the registry's rules: keys form a tree
// under one root, names compare without letter case, createKey makes missing
// parents, openKey never creates. It records every write and can be told to
// refuse key creation or writes.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/key_value_store.h"

namespace kestrel::testing {

class MemoryRegistry : public KeyValueStore {
public:
    // A value of a registry type the store does not read (REG_BINARY, ...).
    struct OtherType {
        bool operator==(const OtherType&) const = default;
    };
    using Value = std::variant<int32_t, std::string, OtherType>;

    struct Write {
        std::string key;  // normalised path, as given to the store
        std::string name;
        Value value;
        bool operator==(const Write&) const = default;
    };

    // Refuse to create keys (createKey of an absent key gives nothing).
    bool refuseCreate = false;
    // Refuse every write (writeNumber/writeText throw StoreError).
    bool refuseWrites = false;
    // Every successful write, in order.
    std::vector<Write> writes;

    // Test setup, bypassing the refusals and the write record.
    void set(std::string_view path, std::string_view name, Value value) {
        // Creates any missing parent keys whatever refuseCreate says. Setting a name again in
        // other letter case replaces the value and keeps only the new spelling.
        keyAt(Normalise(path), true)->values[Fold(name)] = {std::string(name), std::move(value)};
    }
    std::optional<Value> get(std::string_view path, std::string_view name) const {
        const Node* node = findKey(Normalise(path));
        if (!node) return std::nullopt;
        auto it = node->values.find(Fold(name));
        if (it == node->values.end()) return std::nullopt;
        return it->second.value;
    }
    bool keyExists(std::string_view path) const { return findKey(Normalise(path)) != nullptr; }
    size_t valueCount(std::string_view path) const {
        const Node* node = findKey(Normalise(path));
        return node ? node->values.size() : 0;
    }

    std::unique_ptr<StoreKey> openKey(std::string_view path) override {
        std::optional<std::vector<std::string>> parts = Normalise(path);
        // A path with an empty inner component, or one naming no existing key, gives nullptr.
        Node* node = parts ? findKey(parts) : nullptr;
        if (!node) return nullptr;
        // The path is rebuilt by Join, with each component in the caller's letter case, so
        // "Software\App\" and "\Software\App" both become "\Software\App".
        return std::make_unique<Key>(*this, *node, Join(*parts));
    }
    std::unique_ptr<StoreKey> createKey(std::string_view path) override {
        std::optional<std::vector<std::string>> parts = Normalise(path);
        if (!parts) return nullptr;
        // With refuseCreate set, an existing key still opens; only a missing component makes this
        // give nullptr.
        Node* node = keyAt(parts, !refuseCreate);
        if (!node) return nullptr;
        return std::make_unique<Key>(*this, *node, Join(*parts));
    }

private:
    struct Named {
        std::string name;
        Value value;
    };
    struct Node {
        // std::map keeps element addresses stable as siblings are added, which the Node reference
        // held by each Key relies on.
        std::map<std::string, Node> keys;     // by folded name
        std::map<std::string, Named> values;  // by folded name
    };

    class Key : public StoreKey {
    public:
        Key(MemoryRegistry& owner, Node& node, std::string path) : owner_(owner), node_(node), path_(std::move(path)) {}

        bool valueExists(std::string_view name) const override { return node_.values.contains(Fold(name)); }
        int32_t readNumber(std::string_view name) const override {
            const Value& value = find(name);
            if (!std::holds_alternative<int32_t>(value))
                throw StoreError("\"" + std::string(name) + "\" is not a number");
            return std::get<int32_t>(value);
        }
        std::string readText(std::string_view name) const override {
            const Value& value = find(name);
            if (!std::holds_alternative<std::string>(value))
                throw StoreError("\"" + std::string(name) + "\" is not a text");
            return std::get<std::string>(value);
        }
        void writeNumber(std::string_view name, int32_t value) override { write(name, value); }
        void writeText(std::string_view name, std::string_view value) override { write(name, std::string(value)); }
        // Deleting ignores refuseWrites and is not added to writes.
        bool deleteValue(std::string_view name) override { return node_.values.erase(Fold(name)) > 0; }

    private:
        const Value& find(std::string_view name) const {
            auto it = node_.values.find(Fold(name));
            if (it == node_.values.end()) throw StoreError("\"" + std::string(name) + "\" does not exist");
            return it->second.value;
        }
        void write(std::string_view name, Value value) {
            if (owner_.refuseWrites) throw StoreError("write refused");
            node_.values[Fold(name)] = {std::string(name), value};
            // The record uses the path as joined when the handle was opened, so two handles to one
            // key spelled in different case record different key strings.
            owner_.writes.push_back({path_, std::string(name), std::move(value)});
        }

        MemoryRegistry& owner_;
        Node& node_;
        std::string path_;
    };

    // Lower-cases byte by byte, so "Run" and "RUN" both map to "run".
    static std::string Fold(std::string_view name) {
        std::string folded(name);
        std::transform(folded.begin(), folded.end(), folded.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return folded;
    }
    // The components of a path; one leading and one trailing separator are
    // allowed, an empty component inside is not (the registry refuses it).
    static std::optional<std::vector<std::string>> Normalise(std::string_view path) {
        // Only one separator is stripped at each end. "\A\" gives {A}; "\\A" keeps one leading
        // separator, so its first part is empty and the path is refused; "" or "\" gives no parts,
        // which names the root.
        if (path.starts_with('\\')) path.remove_prefix(1);
        if (path.ends_with('\\')) path.remove_suffix(1);
        std::vector<std::string> parts;
        if (path.empty()) return parts;
        size_t start = 0;
        while (true) {
            size_t end = path.find('\\', start);
            // Passing npos to substr takes the rest of the string, so the last component needs no
            // special case.
            std::string_view part = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
            if (part.empty()) return std::nullopt;
            parts.emplace_back(part);
            if (end == std::string_view::npos) return parts;
            start = end + 1;
        }
    }
    // An empty list of parts joins to an empty string, the root's path.
    static std::string Join(const std::vector<std::string>& parts) {
        std::string path;
        for (const std::string& part : parts) path += "\\" + part;
        return path;
    }

    // Walks one component at a time. With create false, the first missing component ends the walk
    // with nullptr; with create true, each missing one is added empty, so parents exist before
    // their children.
    Node* keyAt(const std::optional<std::vector<std::string>>& parts, bool create) {
        if (!parts) return nullptr;
        Node* node = &root_;
        for (const std::string& part : *parts) {
            auto it = node->keys.find(Fold(part));
            if (it == node->keys.end()) {
                if (!create) return nullptr;
                it = node->keys.emplace(Fold(part), Node{}).first;
            }
            node = &it->second;
        }
        return node;
    }
    Node* findKey(const std::optional<std::vector<std::string>>& parts) { return keyAt(parts, false); }
    const Node* findKey(const std::optional<std::vector<std::string>>& parts) const {
        // keyAt changes the tree only when create is true, so calling it with false through
        // const_cast leaves the registry unchanged.
        return const_cast<MemoryRegistry*>(this)->keyAt(parts, false);
    }

    Node root_;
};

}  // namespace kestrel::testing
