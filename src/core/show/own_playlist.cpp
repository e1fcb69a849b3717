/*
 * Reads and writes the user's playlist as numbered text values in one store key. Both loaders go
 * through ReadEntries, which walks item0, item1 and so on until the first missing name.
 * SaveCustomPlayList writes the same names in order and then deletes the next one, so that a later
 * read stops at the list's end. When PlaylistKeyPath yields no path, there is no key: loads are
 * empty and saves return false.
 */
#include "show/own_playlist.h"

#include <memory>
#include <optional>

#include "show/settings.h"

namespace kestrel {

namespace {

std::unique_ptr<StoreKey> OpenPlaylistKey(KeyValueStore& store, std::string_view saverName) {
    std::optional<std::string> path = PlaylistKeyPath(saverName);
    // A saver without a key path gives null, which ReadEntries turns into an empty list and
    // SaveCustomPlayList into false.
    if (!path) return nullptr;
    // Opened for writing in every case: the key is made on first use.
    return store.createKey(*path);
}

std::vector<std::string> ReadEntries(KeyValueStore& store, std::string_view saverName, bool keepEmpty) {
    std::vector<std::string> entries;
    std::unique_ptr<StoreKey> key = OpenPlaylistKey(store, saverName);
    if (!key) return entries;
    for (size_t i = 0;; ++i) {
        std::string name = PlaylistValueName(i);
        // With item0 and item1 present and item2 absent, two entries are read even if item3
        // exists.
        if (!key->valueExists(name)) break;
        std::string text = key->readText(name);
        // Dropping empty texts here means an entry's position no longer matches its stored name.
        if (keepEmpty || !text.empty()) entries.push_back(std::move(text));
    }
    return entries;
}

}  // namespace

std::string PlaylistValueName(size_t index) { return "item" + std::to_string(index); }

std::vector<std::string> LoadCustomPlayListNoWindow(KeyValueStore& store, std::string_view saverName) {
    return ReadEntries(store, saverName, true);
}

std::vector<std::string> LoadCustomPlayList(KeyValueStore& store, std::string_view saverName) {
    return ReadEntries(store, saverName, false);
}

bool SaveCustomPlayList(KeyValueStore& store, std::string_view saverName, const std::vector<std::string>& lines) {
    std::unique_ptr<StoreKey> key = OpenPlaylistKey(store, saverName);
    if (!key) return false;
    for (size_t i = 0; i < lines.size(); ++i) key->writeText(PlaylistValueName(i), lines[i]);
    std::string gap = PlaylistValueName(lines.size());
    // Saving 3 lines writes item0..item2 and removes item3.
    if (key->valueExists(gap)) key->deleteValue(gap);
    return true;
}

}  // namespace kestrel
