#pragma once
// The user's own playlist: full paths of sound files stored as text values
// "item0", "item1", ... in the "\PlayList" subkey of the show's settings key.
// The list ends at the first index whose value is absent; values after such
// a gap are never read.

#include <string>
#include <string_view>
#include <vector>

#include "platform/key_value_store.h"

namespace kestrel {

// The stored name of entry `index`: "item" + index in decimal, no padding.
std::string PlaylistValueName(size_t index);

// For the show: every entry up to the first gap, an empty text kept as an
// empty entry so that indices match the stored names. Empty when the show
// has no key of its own or the key cannot be opened or created. A value of
// the wrong type throws StoreError (the payload read then fails as a whole).
std::vector<std::string> LoadCustomPlayListNoWindow(KeyValueStore& store, std::string_view saverName);

// For the playlist editor: the same entries without the empty ones.
std::vector<std::string> LoadCustomPlayList(KeyValueStore& store, std::string_view saverName);

// Stores `lines` as item0..itemN-1 and deletes "item" + N, so that both
// loaders stop there; longer lists saved earlier may leave values beyond
// that gap, which are never read. False, writing nothing, when the key can
// be neither opened nor created. A refused write throws StoreError.
bool SaveCustomPlayList(KeyValueStore& store, std::string_view saverName, const std::vector<std::string>& lines);

}  // namespace kestrel
